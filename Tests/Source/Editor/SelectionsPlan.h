// The snapping plan with the editor's context object wired to it (project,
// plan scene, cursor binder) and helpers that add model objects, for the
// tests of the object selections and the selection list.
#pragma once

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ObjSelectionsByKind.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"
#include "Tests/Source/Editor/SnappingPlan.h"

#include "Family/Interfaces/TaluvoCore/Loads.h"

#include <initializer_list>
#include <memory>
#include <utility>

using namespace Unit_ObjectSelections;

class TSelectionsPlan
{
public:
    // The context pack holds only pointers to the plan's containers and to the binder. Plan and
    // Binder are declared before Pack, so they are built before it and destroyed after it.
    TSelectionsPlan()
    {
        Pack.SetProjectContainer(&Plan.Projects);
        Pack.SetMainSceneContainer(&Plan.Container);
        Pack.SetCursorBinder(&Binder);
    }
    ~TSelectionsPlan()
    {
        // The body runs before the members are destroyed, so the subscriber and the project are
        // both still alive here. The check skips the call when the project library failed to load.
        if (Plan.Project)
            Plan.Project->Unsubscribe(Subscriber.get());
    }

    IModel& Model() { return Plan.Model(); }
    static QPoint Pixel(double x, double y) { return TSnappingPlan::Pixel(x, y); }

    int32_t AddPointLoad(double x, double y)
    {
        // The point load is created with value 1000 and both further values 0. Only its ID is
        // kept, and PointLoad looks the object up again by that ID.
        return Model().GetLoads()->GetPointLoads()->CreatePointLoad(x, y, 1000, 0, 0)->GetID();
    }
    TRef<IPointLoad> PointLoad(int32_t id) { return Model().GetLoads()->GetPointLoads()->GetItemByID(id); }

    static TRef<IKVPolygon> Polygon(std::initializer_list<std::pair<double, double>> points)
    {
        // Points are added in the order given; the list's order is the polygon's order.
        TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
        for (auto [x, y] : points)
            polygon->GetPoints()->AddNew(x, y);
        return polygon;
    }
    int32_t AddAreaLoad(std::initializer_list<std::pair<double, double>> points)
    {
        // The area load is created on the built polygon with value 500 and 0.
        return Model().GetLoads()->GetAreaLoads()->CreateAreaLoad(Polygon(points).get(), 500, 0)->GetID();
    }
    int32_t AddPlate(std::initializer_list<TRef<IKVPolygon>> contours)
    {
        TRef<IKVPolygonList> list = MakeCounted<TKVPolygonList>();
        for (const auto& c : contours)
            list->Add(c);
        // Each given polygon becomes one contour of a single new plate.
        return Model().GetPlates()->CreatePlate(list.get())->GetID();
    }
    TRef<IPlate> Plate(int32_t id) { return Model().GetPlates()->GetItemByID(id); }

    template <class T> std::unique_ptr<T> Make(int32_t id, TSelectionStatus status = TSelectionStatus::tssSelected)
    {
        // The selection is bound to the shared pack, and is selected unless another status is
        // passed.
        return TObjectSelectionBase::Create<T>(id, &Pack, status);
    }

    // Records what reaches the project from now on.
    void Record()
    {
        // Clearing both the recorded calls and the modified flag means later checks see only
        // changes made after this call.
        Subscriber->Calls.clear();
        Plan.Project->SetModified(false);
        Plan.Project->Subscribe(Subscriber);
    }

    TSnappingPlan Plan;
    // Built on the plan's container, so Plan must be declared before it.
    TCursorBinder Binder{&Plan.Container};
    TInfroStructPack Pack;
    TRef<TRecordingSubscriber> Subscriber = MakeCounted<TRecordingSubscriber>();
};
