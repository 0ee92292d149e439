// Small builders shared by the geometry kernel's tests.
#pragma once

#include "Common/Geometry/Classes.h"

#include <initializer_list>
#include <utility>
#include <vector>

using TXY = std::pair<double, double>;

// Points are appended in the given order through AddNew. The optional notifier goes to the list.
inline TRef<IKVPointList> MakePointList(std::initializer_list<TXY> points, TRef<INotifier> notifier = nullptr)
{
    TRef<IKVPointList> list(MakeCounted<TKVPointList>(std::move(notifier)));
    for (const TXY& p : points)
        list->AddNew(p.first, p.second);
    return list;
}

// The notifier goes to the polygon; the points are added to the polygon's own point list.
inline TRef<IKVPolygon> MakePolygon(const std::vector<TXY>& points, TRef<INotifier> notifier = nullptr)
{
    TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>(std::move(notifier)));
    for (const TXY& p : points)
        polygon->GetPoints()->AddNew(p.first, p.second);
    return polygon;
}

// Every polygon in the list is built without a notifier.
inline TRef<IKVPolygonList> MakePolygonList(std::initializer_list<std::vector<TXY>> polygons)
{
    TRef<IKVPolygonList> list(MakeCounted<TKVPolygonList>());
    for (const std::vector<TXY>& p : polygons)
        list->Add(MakePolygon(p));
    return list;
}

// Reads the points back as pairs, so tests can compare whole lists with exact vector equality.
inline std::vector<TXY> CoordinatesOf(IKVPointList* points)
{
    std::vector<TXY> result;
    for (const TRef<IKVPoint>& p : points->ToArray())
        result.emplace_back(p->GetX(), p->GetY());
    return result;
}

// Corners in order from (x, y) along x, then up in y. For example, Square(5, 0, 1) gives (5,0),
// (6,0), (6,1), (5,1).
inline std::vector<TXY> Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}
