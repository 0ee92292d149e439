// The large project of the editor benchmarks: 10 000 objects (2 000 plates
// of 8 vertices, 4 000 boreholes, 2 000 point loads, 1 000 area loads,
// 1 000 line loads) and a DXF underlay of 20 000 lines, spread over
// 1000 x 500 m.
#pragma once

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <cmath>
#include <utility>

namespace EditorBench {

inline TRef<IKVPolygon> Octagon(double cx, double cy, double radius)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (int i = 0; i < 8; ++i)
        polygon->GetPoints()->AddNew(cx + radius * std::cos(i * M_PI / 4), cy + radius * std::sin(i * M_PI / 4));
    return polygon;
}

inline TRef<IKVPolygon> Square(double x, double y, double side)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}})
        polygon->GetPoints()->AddNew(px, py);
    return polygon;
}

// The objects spread over 1000 x 500 m; the underlay's lines over the same.
inline void BuildLargeProject(ITaluvoProject& project)
{
    project.BeginUpdate(true);
    IModel& model = *project.GetModel();
    for (int i = 0; i < 2000; ++i) {
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(Octagon(10 + (i % 50) * 20, 10 + (i / 50) * 12, 4));
        model.GetPlates()->CreatePlate(contours.get());
    }
    for (int i = 0; i < 4000; ++i)
        model.GetGeology()->GetBoreholes()->CreateBorehole(3 + (i % 100) * 10, 3 + (i / 100) * 12.3);
    for (int i = 0; i < 2000; ++i)
        model.GetLoads()->GetPointLoads()->CreatePointLoad(6 + (i % 50) * 20, 7 + (i / 50) * 12, 1e5, 0, 0);
    for (int i = 0; i < 1000; ++i)
        model.GetLoads()->GetAreaLoads()->CreateAreaLoad(Square(15 + (i % 40) * 25, 2 + (i / 40) * 20, 3).get(), 1e4,
                                                         0);
    for (int i = 0; i < 1000; ++i) {
        const double x = 1 + (i % 40) * 25, y = 5 + (i / 40) * 20;
        model.GetLoads()->GetLinearLoads()->CreateLinearLoad(x, y, 1e4, 0, 0, x + 6, y + 2, 1e4, 0, 0);
    }
    TRef<ISubstrate> underlay = project.GetAuxGeometry()->GetSubstrates()->AddSubstrate(QStringLiteral("survey"));
    TRef<ISubstrateGroup> group = underlay->AddGroup();
    for (int i = 0; i < 20000; ++i) {
        const double x = (i % 200) * 5 + 0.7, y = (i / 200) * 5 + 0.3;
        group->AddLine(x, y, x + 3.1, y + 1.7);
    }
    underlay->FitFrame();
    project.EndUpdate();
}

} // namespace EditorBench
