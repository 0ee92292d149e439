// The selection list over the real core and plan scene: highlightings and
// selections, Ctrl+click, grabbing and group dragging, writing on release
// and nothing on a cancelled drag, the special points below the answering
// entry, the selections scene's layer and an empty scene container.
#include "Source/Editor/Unit_ObjSelectList.h"

#include "Tests/Source/Editor/SelectionsPlan.h"

#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own list over the plan S; the list is separate from any manager, so tests
// fill it directly.
class ObjSelectList : public testing::Test
{
protected:
    // Wraps a model id in a point-load selection, selected unless another status is given.
    void AddLoad(int32_t id, TSelectionStatus status = TSelectionStatus::tssSelected)
    {
        List.Add(S.Make<TPntLoadSelection>(id, status));
    }

    TSelectionsPlan S;
    TObjSelectList List;
    // Output flag passed to CheckSubSelectn and read after each call.
    bool Changed = false;
};

// A grab is refused while any highlighting is in the list, even on a selected load. Once the
// highlightings are deleted, the same click grabs a.
TEST_F(ObjSelectList, NoGrabWhileAHighlightingExists)
{
    const int32_t a = S.AddPointLoad(10, 10), b = S.AddPointLoad(30, 30);
    AddLoad(a);
    AddLoad(b, TSelectionStatus::tssHighLighted);
    const QPoint p = S.Pixel(10, 10);
    EXPECT_FALSE(List.TryGrabObject(p.x(), p.y()));
    List.DeleteHighLightings();
    EXPECT_TRUE(List.TryGrabObject(p.x(), p.y()));
    EXPECT_EQ(List.GetGrabbedObjSelection()->GetObjectID(), a);
}

// Both loads sit at the same point. Ctrl+click removes b, the one added last, and leaves a. A
// click 100 pixels away hits nothing and answers false.
TEST_F(ObjSelectList, CtrlClickOnTwoOverlappingSelectionsRemovesTheOneAddedLast)
{
    const int32_t a = S.AddPointLoad(10, 10), b = S.AddPointLoad(10, 10);
    AddLoad(a);
    AddLoad(b);
    const QPoint p = S.Pixel(10, 10);
    ASSERT_TRUE(List.TryAddRemoveSelection(p.x(), p.y()));
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Item(0)->GetObjectID(), a);
    EXPECT_FALSE(List.TryAddRemoveSelection(p.x() + 100, p.y()));
}

// Highlighting an object that is already selected adds nothing. With a and b selected and c
// highlighted, TrySetSingleSelection keeps only c, now selected. It answers false once no
// highlighting is left.
TEST_F(ObjSelectList, HighlightingsAndSingleSelections)
{
    const int32_t a = S.AddPointLoad(10, 10), b = S.AddPointLoad(20, 10), c = S.AddPointLoad(30, 10);
    AddLoad(a);
    List.AddSingleHighLighting(S.Make<TPntLoadSelection>(a, TSelectionStatus::tssHighLighted));
    EXPECT_EQ(List.Count(), 1) << "an object already selected is not highlighted again";
    EXPECT_EQ(List.GetSelectionsCount(), 1);
    EXPECT_EQ(List.GetHighLightingsCount(), 0);

    AddLoad(b);
    List.AddSingleHighLighting(S.Make<TPntLoadSelection>(c, TSelectionStatus::tssHighLighted));
    ASSERT_TRUE(List.TrySetSingleSelection());
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Item(0)->GetObjectID(), c);
    EXPECT_EQ(List.Item(0)->GetSelectionStatus(), TSelectionStatus::tssSelected);
    EXPECT_FALSE(List.TrySetSingleSelection()) << "no highlighting left to promote";
}

class ThreeLoads : public ObjSelectList
{
protected:
    // Three selected loads at x 10, 20 and 30 on y 10.
    ThreeLoads()
    {
        for (double x : {10.0, 20.0, 30.0})
            Ids.push_back(S.AddPointLoad(x, 10));
        for (int32_t id : Ids)
            AddLoad(id);
    }
    // Drags the middle load by one metre to the right.
    void DragMiddle()
    {
        // Recording starts after the grab, so only the drag and what follows are captured. The
        // cursor is placed at the target before TryDragTo. Each selection must then sit one metre
        // right, at 11 + 10 * i: 11, 21 and 31.
        const QPoint from = S.Pixel(20, 10), to = S.Pixel(21, 10);
        ASSERT_TRUE(List.TryGrabObject(from.x(), from.y()));
        S.Record();
        S.Binder.SetCursorPos(to.x(), to.y());
        ASSERT_TRUE(List.TryDragTo(to.x(), to.y()));
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<TPntLoadSelection*>(List.Item(i))->GetX(), 11 + 10 * i) << i;
    }
    // Reads the model's own position, not the selection's, so it shows what has really been
    // written.
    double ModelX(int32_t i) { return S.PointLoad(Ids[i])->GetPosition()->GetX(); }

    std::vector<int32_t> Ids;
};

// While dragging, the model stays at 10 and no subscriber call is made. Release ends the grab and
// writes 11, 21 and 31 into the model.
TEST_F(ThreeLoads, DraggingOneMovesAllAndReleaseWritesAll)
{
    DragMiddle();
    EXPECT_TRUE(S.Subscriber->Calls.empty());
    EXPECT_EQ(ModelX(0), 10) << "nothing written while dragging";
    List.Release();
    EXPECT_FALSE(List.GetIsSelectionGrabbed());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ModelX(i), 11 + 10 * i) << i;
}

// After the cancel, the selections and the model are back at 10, 20 and 30 and every grab status
// is free. The project is not modified and the undo text is unchanged. A later Release still
// writes nothing.
TEST_F(ThreeLoads, SkipDraggingPutsAllBackAndLeavesTheProjectUntouched)
{
    TRef<IUndoManager> undo = S.Plan.Project->GetUndoManager();
    const QString undoText = undo->GetUndoText();
    DragMiddle();
    List.SkipDragging();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<TPntLoadSelection*>(List.Item(i))->GetX(), 10 + 10 * i) << i;
        EXPECT_EQ(ModelX(i), 10 + 10 * i) << i;
        EXPECT_EQ(List.Item(i)->GetGrabStatus(), TGrabStatus::tgsFree) << i;
    }
    EXPECT_TRUE(S.Subscriber->Calls.empty());
    EXPECT_FALSE(S.Plan.Project->IsModified());
    EXPECT_EQ(undo->GetUndoText(), undoText);
    List.Release();
    EXPECT_TRUE(S.Subscriber->Calls.empty()) << "a release after the cancel writes nothing";
}

// The plate's corner is grabbed as a marker, dragged to (5, 5) and cancelled. A far point answers
// free, contour point 0 is still at x 10, and the corner is offered as a marker again.
TEST_F(ObjSelectList, AfterACancelledMarkerDragThePlanIsFreeAwayFromTheObject)
{
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    List.Add(S.Make<TPlateSelection>(id));
    const QPoint corner = S.Pixel(10, 10), to = S.Pixel(5, 5), away = S.Pixel(40, 35);
    ASSERT_TRUE(List.TryGrabObject(corner.x(), corner.y()));
    S.Binder.SetCursorPos(to.x(), to.y());
    ASSERT_TRUE(List.TryDragTo(to.x(), to.y()));
    List.SkipDragging();
    EXPECT_EQ(List.CheckSubSelectn(away.x(), away.y(), Changed), TGrabStatus::tgsFree);
    EXPECT_EQ(S.Plate(id)->GetContour()->GetItem(0)->GetX(), 10);
    EXPECT_EQ(List.CheckSubSelectn(corner.x(), corner.y(), Changed), TGrabStatus::tgsMarker)
        << "the restored marker is offered again";
}

// Checking the lower entry's corner marks entry 0. Checking the upper entry's corner lets entry 1
// answer with marker 0 and resets entry 0 below it. Checking the lower corner again asks entry 1
// first; it answers free and has its special point reset.
TEST_F(ObjSelectList, TheAnsweringEntryResetsTheSpecialPointsBelowItOnly)
{
    const int32_t below = S.AddAreaLoad({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    const int32_t top = S.AddAreaLoad({{30, 10}, {40, 10}, {40, 20}, {30, 20}});
    List.Add(S.Make<TPlgnLoadSelection>(below));
    List.Add(S.Make<TPlgnLoadSelection>(top));
    const QPoint belowCorner = S.Pixel(10, 10), topCorner = S.Pixel(30, 10);
    ASSERT_EQ(List.CheckSubSelectn(belowCorner.x(), belowCorner.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_TRUE(Changed);
    ASSERT_EQ(List.Item(0)->GetSpecPoint().Status, TSpecPointStatus::spsMarker);
    ASSERT_EQ(List.CheckSubSelectn(topCorner.x(), topCorner.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_TRUE(Changed);
    EXPECT_EQ(List.Item(0)->GetSpecPoint().Status, TSpecPointStatus::spsUnknown) << "below the answer: reset";
    EXPECT_EQ(List.Item(1)->GetSpecPoint().MarkerNum, 0);
    ASSERT_EQ(List.CheckSubSelectn(belowCorner.x(), belowCorner.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_EQ(List.Item(1)->GetSpecPoint().Status, TSpecPointStatus::spsUnknown) << "asked first, answered free";
}

// Painter calls are cleared just before the rebuild, so the count covers only this render: one
// selected load, one draw. The scene is removed at the end so the plan is left as it was found.
TEST_F(ObjSelectList, TheSelectionsSceneDrawsInTheThinLayerOnly)
{
    AddLoad(S.AddPointLoad(10, 10));
    auto scene = MakeCounted<TMdEditorSeltnScene>(&List);
    S.Plan.Scene->AddScene(scene);
    S.Plan.Painter->ClearCalls();
    S.Plan.Container.ReBuildAndRender();
    EXPECT_EQ(S.Plan.Painter->Count(QStringLiteral("DrawPntLoadSelection")), 1);
    S.Plan.Scene->RemoveScene(scene.get());
}

// Load b moves from (20, 10) by (1, 2) to (21, 12), then scales by 2 about the origin to (42, 24).
// Once a is removed from the model, restoring drops its selection, and deleting then removes b
// from the model.
TEST_F(ObjSelectList, GroupTransformsAndDeletionReachTheModel)
{
    const int32_t a = S.AddPointLoad(10, 10), b = S.AddPointLoad(20, 10);
    AddLoad(a);
    AddLoad(b);
    List.TranslateSelections(1, 2);
    List.ScaleSelections(0, 0, 2, 2);
    List.ApplyTransformsToRealObjects();
    EXPECT_EQ(S.PointLoad(b)->GetPosition()->GetX(), 42);
    EXPECT_EQ(S.PointLoad(b)->GetPosition()->GetY(), 24);
    S.Model().GetLoads()->GetPointLoads()->Remove(S.PointLoad(a));
    List.RestoreSelctDataFromRealObjects();
    ASSERT_EQ(List.Count(), 1) << "the vanished object's selection is dropped";
    List.DeleteSelectedObjects();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(S.PointLoad(b), nullptr);
}

// With no scene, CheckSubSelectn answers free and turns changed, set to true beforehand, to false.
// Every grab, drag and Ctrl+click answers false, and the other calls leave the load at x 10.
TEST(ObjSelectListWithoutScene, EveryOperationDoesNothing)
{
    TSelectionsPlan s;
    const int32_t a = s.AddPointLoad(10, 10);
    const int32_t plate = s.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    s.Plan.Container.SetScene(nullptr);
    TObjSelectList list;
    list.Add(s.Make<TPntLoadSelection>(a));
    list.Add(s.Make<TPlateSelection>(plate));
    bool changed = true;
    EXPECT_EQ(list.CheckSubSelectn(200, 600, changed), TGrabStatus::tgsFree);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(list.TryGrabObject(200, 600));
    EXPECT_FALSE(list.TryDragTo(220, 600));
    EXPECT_FALSE(list.TryAddRemoveSelection(200, 600));
    list.Release();
    list.SkipDragging();
    list.CorrectAllMarkers();
    list.ApplySubSelectn();
    EXPECT_EQ(s.PointLoad(a)->GetPosition()->GetX(), 10);
}

} // namespace
