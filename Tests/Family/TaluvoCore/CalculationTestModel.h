// Builds small calculation models through the core's model interfaces:
// soils, boreholes, rectangular flexible plates with their pressure.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Geometry/Classes.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

class TCalculationTestModel
{
public:
    explicit TCalculationTestModel(TRef<ITaluvoProject> project) : FProject(std::move(project))
    {
        FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    }

    IModel* Model() { return FProject->GetModel().get(); }

    TRef<ISoil> AddSoil(double e, double gamma, double gammaSat = NAN)
    {
        TRef<ISoil> soil = Model()->GetGeology()->GetSoils()->AddSoil();
        soil->SetE(e);
        soil->SetGamma(gamma);
        soil->SetGammaSat(gammaSat);
        return soil;
    }

    // Layers top down; the last one's thickness is how deep the borehole reaches.
    TRef<IBorehole> AddBorehole(double x, double y, double mouth,
                                const std::vector<std::pair<TRef<ISoil>, double>>& layers)
    {
        TRef<IBorehole> borehole = Model()->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
        borehole->GetPosition()->SetZ(mouth);
        for (const auto& [soil, thickness] : layers)
            borehole->GetSoilLayers()->AddLayer(soil, thickness);
        return borehole;
    }

    static TRef<IKVPolygon> Rectangle(double x0, double y0, double x1, double y1)
    {
        TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            polygon->GetPoints()->AddNew(x, y);
        return polygon;
    }

    // A plate on [x0, x1] x [y0, y1] with its base at level and a uniform
    // pressure (Pa; none when 0).
    TRef<IPlate> AddPlate(double x0, double y0, double x1, double y1, double level, double pressure)
    {
        return AddPlateOfRectangles({{x0, y0, x1, y1}}, level, pressure);
    }

    // A plate of rectangles {x0, y0, x1, y1}, each its own polygon (no
    // shared vertex objects).
    TRef<IPlate> AddPlateOfRectangles(const std::vector<std::array<double, 4>>& rectangles, double level,
                                      double pressure)
    {
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        for (const auto& r : rectangles)
            contours->AddCopyOf(Rectangle(r[0], r[1], r[2], r[3]).get(), false);
        TRef<IPlate> plate = Model()->GetPlates()->CreatePlate(contours.get());
        plate->SetDepth(level);
        if (pressure != 0)
            Model()->GetLoads()->GetPlatePressures()->AddPressure(plate, pressure);
        return plate;
    }

    void Calculate()
    {
        TRef<ICalculator> calculator = FProject->GetCalculator();
        calculator->PrepareScheme();
        calculator->Execute();
    }

private:
    TRef<ITaluvoProject> FProject;
};
