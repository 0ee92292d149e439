// The calculated project the report tests write reports of, built through
// the core's interfaces: two soils, seven boreholes (two groups of the
// borehole tables), two plates with their pressure, an area, a line and a
// point load, a regular and an irregular jet-grouting field.
#pragma once

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Geometry/Classes.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ReportFixture {

// Adds the four corners starting at (x0, y0) and going along x first: Rectangle(0, 0, 10, 10)
// gives (0,0), (10,0), (10,10), (0,10).
inline TRef<IKVPolygon> Rectangle(double x0, double y0, double x1, double y1)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon->GetPoints()->AddNew(x, y);
    return polygon;
}

// The report tests divide gamma by 1000 for kN/m³ and E by 1e6 for MPa, so the values are passed
// in N/m³ and Pa; phi is taken in degrees.
inline TRef<ISoil> AddSoil(IModel* model, const char* name, const char* ige, double e, double gamma, double phiDeg,
                           double c)
{
    TRef<ISoil> soil = model->GetGeology()->GetSoils()->AddSoil();
    soil->SetName(QString::fromUtf8(name));
    soil->SetIGE(QString::fromUtf8(ige));
    soil->SetE(e);
    soil->SetNu(0.3);
    soil->SetGamma(gamma);
    // Saturated weight is the natural one plus 1500, e.g. 18e3 gives 19.5e3.
    soil->SetGammaSat(gamma + 1500);
    // Converted to radians: 30 degrees gives about 0.5236.
    soil->SetPhi(phiDeg * std::numbers::pi / 180);
    soil->SetC(c);
    soil->SetIL(0.3);
    soil->SetSr(0.7);
    return soil;
}

// Creates one plate from a single rectangular contour; depth, stiffness and 0.6 thickness are the
// same for every plate.
inline TRef<IPlate> AddPlate(ITaluvoProject* project, double x0, double y0, double x1, double y1, double pressure)
{
    const TRef<IModel> model = project->GetModel();
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
    contours->AddCopyOf(Rectangle(x0, y0, x1, y1).get(), false);
    TRef<IPlate> plate = model->GetPlates()->CreatePlate(contours.get());
    plate->SetDepth(98);
    plate->SetE(30e9);
    plate->SetNu(0.2);
    plate->SetH(0.6);
    // A pressure of 0 adds no pressure entry for the plate.
    if (pressure != 0)
        model->GetLoads()->GetPlatePressures()->AddPressure(plate, pressure);
    return plate;
}

// The model only; boreholeCount boreholes on a row.
inline void BuildGeology(ITaluvoProject* project, int boreholeCount)
{
    const TRef<IModel> model = project->GetModel();
    const TRef<ISoil> sand = AddSoil(model.get(), "Песок средней крупности", "1", 20e6, 18e3, 30, 2e3);
    const TRef<ISoil> loam = AddSoil(model.get(), "Суглинок", "2", 12e6, 19.5e3, 20, 15e3);
    // Borehole i stands at x = -2 + 4i, with y alternating between -2 and 12. For i = 3 this is
    // (10, 12) at level 100.3, with sand 4.6 thick over loam 30 thick.
    for (int i = 0; i < boreholeCount; ++i) {
        const TRef<IBorehole> borehole =
            model->GetGeology()->GetBoreholes()->CreateBorehole(-2 + 4.0 * i, i % 2 == 0 ? -2.0 : 12.0);
        borehole->GetPosition()->SetZ(100 + 0.1 * i);
        borehole->GetSoilLayers()->AddLayer(sand, 4 + 0.2 * i);
        borehole->GetSoilLayers()->AddLayer(loam, 30);
    }
}

inline void BuildModel(ITaluvoProject* project)
{
    // Seven boreholes make the Word report split its layer tables into two groups, of five and two
    // boreholes.
    BuildGeology(project, 7);
    // A flexible plate makes the report state that the plate is treated as fully flexible.
    project->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    // Plate 1 covers 0..10 by 0..10 at 150e3, and plate 2 covers 14..20 by 0..6 at 100e3, printed
    // as "100,00" kPa.
    AddPlate(project, 0, 0, 10, 10, 150e3);
    AddPlate(project, 14, 0, 20, 6, 100e3);
    const TRef<ILoadCollection> loads = project->GetModel()->GetLoads();
    // Printed by the Word report as an intensity of "20,00" kPa.
    loads->GetAreaLoads()->CreateAreaLoad(Rectangle(2, 2, 5, 5).get(), 20e3, 0);
    // The report's line-load row shows 1, 1, 10, 9, 1, 20, the ends with their intensities divided
    // by 1000.
    loads->GetLinearLoads()->CreateLinearLoad(1, 1, 10e3, 0, 0, 9, 1, 20e3, 0, 0);
    // At (5, 5) with F, Mx and My printed as 100, 10 and 20 after division by 1000.
    loads->GetPointLoads()->CreatePointLoad(5, 5, 100e3, 10e3, 20e3);
    const TRef<IJetFieldList> jets = project->GetModel()->GetJetFields();
    const TRef<IJetField> regular = jets->CreateRegularField();
    // The regular field lies inside plate 2, and the irregular one below lies inside plate 1.
    regular->GetContour()->Assign(Rectangle(15, 1, 19, 5).get(), false, true);
    QueryRef<IJetFieldRegular>(regular)->SetStep(1.5);
    regular->SetDepth(98);
    regular->SetLength(5);
    const TRef<IJetField> irregular = jets->CreateIrregularField();
    irregular->GetContour()->Assign(Rectangle(6, 6, 9, 9).get(), false, true);
    // Three columns, which the report prints as the irregular field's column count.
    for (auto [x, y] : {std::pair{7.0, 7.0}, {8.0, 7.0}, {7.5, 8.0}})
        QueryRef<IJetFieldIrregular>(irregular)->GetColumns()->AddNew(x, y);
    irregular->SetDepth(98);
    irregular->SetLength(4);
    // Jet soil i gets E = 150e6 + 50e6·i, e.g. 200e6 for i = 1, printed as "200" MPa, and D 0.6,
    // printed as "600" mm.
    for (const TRef<IJetField>& field : {regular, irregular})
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
            field->GetJetSoil(i)->SetE(150e6 + 50e6 * i);
            field->GetJetSoil(i)->SetD(0.6);
        }
}

// Empty when the results are valid, else the core's report of why not.
inline std::string Calculate(ITaluvoProject* project)
{
    // PrepareScheme must run first because its scheme check decides whether Execute runs at all.
    // With errors, the results stay invalid and their report text comes back.
    const TRef<ICalculator> calculator = project->GetCalculator();
    calculator->PrepareScheme();
    if (project->GetResults()->GetSchemeCheck()->GetErrorCount() == 0)
        calculator->Execute();
    if (project->GetResults()->IsValid())
        return {};
    const std::string report = project->GetResults()->GetInfo()->GetReportText().toStdString();
    // Falls back to a fixed text so an invalid result never returns the empty string that callers
    // read as success.
    return report.empty() ? std::string("no valid results") : report;
}

} // namespace ReportFixture
