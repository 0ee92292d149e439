// A plan of 1 000 model objects over 200 x 100 m, made through the core:
// 200 plates, 380 boreholes, 20 regular pile fields under plates, 200 point
// loads, 100 area loads and 100 line loads.
#pragma once

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <utility>

namespace LargePlan {

inline TRef<IKVPolygon> Rectangle(double x, double y, double width, double height)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}})
        polygon->GetPoints()->AddNew(px, py);
    return polygon;
}

inline void Build(ITaluvoProject& project)
{
    project.BeginUpdate(true);
    IModel& model = *project.GetModel();
    for (int i = 0; i < 200; ++i) {
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(Rectangle(2 + (i % 20) * 10, 2 + (i / 20) * 10, 6, 5));
        model.GetPlates()->CreatePlate(contours.get());
    }
    for (int i = 0; i < 380; ++i)
        model.GetGeology()->GetBoreholes()->CreateBorehole(1 + (i % 40) * 5, 1 + (i / 40) * 10);
    for (int i = 0; i < 20; ++i) {
        TRef<IJetField> piles = model.GetPileFields()->CreateRegularField();
        piles->GetContour()->Assign(Rectangle(2.5 + i * 10, 92.5, 5, 4).get(), false, true);
    }
    for (int i = 0; i < 200; ++i)
        model.GetLoads()->GetPointLoads()->CreatePointLoad(4 + (i % 20) * 10, 4 + (i / 20) * 10, 1e5, 0, 0);
    for (int i = 0; i < 100; ++i)
        model.GetLoads()->GetAreaLoads()->CreateAreaLoad(Rectangle(3 + (i % 10) * 20, 8 + (i / 10) * 10, 3, 1).get(),
                                                         1e4, 0);
    for (int i = 0; i < 100; ++i) {
        const double x = 2 + (i % 10) * 20, y = 2 + (i / 10) * 10;
        model.GetLoads()->GetLinearLoads()->CreateLinearLoad(x, y, 1e4, 0, 0, x + 6, y, 1e4, 0, 0);
    }
    project.EndUpdate();
}

} // namespace LargePlan
