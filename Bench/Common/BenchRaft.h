// The benchmark raft shared by the calculation and results-display
// benchmarks: a 60 x 40 m raft in survey coordinates on three boreholes of six
// soils with groundwater, under a plate pressure, two area loads, line loads
// along its edges and six point loads.
#pragma once

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Geometry/Classes.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace BenchRaft {

constexpr double X0 = 7'300'100, Y0 = 5'400'200; // survey coordinates
constexpr double Base = 147.5;                   // raft base level; mouths near 150

inline TRef<IKVPolygon> Rect(double x0, double y0, double x1, double y1)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon->GetPoints()->AddNew(X0 + x, Y0 + y);
    return polygon;
}

inline void AddGeology(IModel* model)
{
    // Fill, sand, loam, clay (aquitard), sandy loam, limestone: E, gamma,
    // gamma_sat, and the design resistance's phi (degrees), c and IL.
    const double soils[6][6] = {{8e6, 17e3, 19e3, 20, 5e3, NAN},    {28e6, 18e3, 20e3, 32, 1e3, NAN},
                                {14e6, 19e3, 20e3, 20, 22e3, 0.35}, {18e6, 19.5e3, 20.5e3, 16, 40e3, 0.2},
                                {22e6, 20e3, 21e3, 26, 12e3, 0.1},  {120e6, 23e3, 24e3, 40, 100e3, NAN}};
    const char* names[6] = {"Насыпной грунт", "Песок средней крупности", "Суглинок", "Глина", "Супесь", "Известняк"};
    std::vector<TRef<ISoil>> list;
    for (int32_t i = 0; i < 6; ++i) {
        const double* s = soils[i];
        list.push_back(model->GetGeology()->GetSoils()->AddSoil());
        list.back()->SetName(QString::fromUtf8(names[i]));
        list.back()->SetE(s[0]);
        list.back()->SetGamma(s[1]);
        list.back()->SetGammaSat(s[2]);
        list.back()->SetPhi(s[3] * std::numbers::pi / 180);
        list.back()->SetC(s[4]);
        list.back()->SetIL(s[5]);
    }
    struct THole
    {
        double X, Y, Mouth, H[6], Groundwater, Aquitard;
    };
    const THole holes[3] = {{-5, -8, 150.2, {1.5, 4.0, 6.5, 5.0, 9.0, 20}, 3.2, 12.0},
                            {68, -3, 149.6, {2.0, 3.0, 8.0, 4.0, 11.0, 20}, 2.8, 13.0},
                            {25, 50, 150.8, {1.0, 5.5, 5.0, 6.0, 7.0, 20}, 3.6, 11.5}};
    for (const THole& h : holes) {
        TRef<IBorehole> borehole = model->GetGeology()->GetBoreholes()->CreateBorehole(X0 + h.X, Y0 + h.Y);
        borehole->GetPosition()->SetZ(h.Mouth);
        for (int32_t i = 0; i < 6; ++i)
            borehole->GetSoilLayers()->AddLayer(list[i], h.H[i]);
        borehole->GetWaterLayers()->AddLayer(h.Groundwater, h.Aquitard, NAN, NAN, 0);
    }
}

inline void AddRaft(IModel* model)
{
    TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
    contour->AddCopyOf(Rect(0, 0, 60, 40).get(), false);
    TRef<IPlate> raft = model->GetPlates()->CreatePlate(contour.get());
    raft->SetDepth(Base);
    TRef<ILoadCollection> loads = model->GetLoads();
    loads->GetPlatePressures()->AddPressure(raft, 120e3);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(10, 12, 18, 20).get(), 90e3, 0);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(40, 20, 50, 30).get(), 90e3, 0);
    for (const double y : {2.0, 38.0})
        loads->GetLinearLoads()->CreateLinearLoad(X0 + 2, Y0 + y, 60e3, 0, 0, X0 + 58, Y0 + y, 60e3, 0, 0);
    for (const double x : {2.0, 58.0})
        loads->GetLinearLoads()->CreateLinearLoad(X0 + x, Y0 + 2, 60e3, 0, 0, X0 + x, Y0 + 38, 80e3, 0, 0);
    for (const double x : {15.3, 30.3, 45.3})
        for (const double y : {10.1, 29.9})
            loads->GetPointLoads()->CreatePointLoad(X0 + x, Y0 + y, 1.8e6, 0, 0);
}

// The raft in a project: the plate type, a mesh of about the element count
// given with the line loads as its edges, the geology and the raft.
inline void SetUpRaft(ITaluvoProject& project, TPlateType type, int32_t elements)
{
    TRef<ISettings> settings = project.GetSettings();
    settings->GetPlate()->SetPlateType(type);
    settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
    settings->GetMesh()->SetApproxCount(elements);
    settings->GetMesh()->SetIsLinearLoadsChangeMesh(true);
    AddGeology(project.GetModel().get());
    AddRaft(project.GetModel().get());
}

} // namespace BenchRaft
