// Object selections over the real core and plan scene: markers only when
// selected, the marker square and its index order, side points, plate
// working copies and their write-back, vertex deletion and insertion, point
// objects on the snapped cursor, line-load values and an empty scene
// container.
#include "Source/Editor/Unit_ObjectSelections.h"

#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelScanners.h"

#include "Common/Unit_CommonExceptions.h"
#include "Tests/Source/Editor/SelectionsPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Each test gets a fresh plan S. Changed starts false and is passed by reference to
// CheckSubSelectn, so EXPECT_TRUE(Changed) shows that one of the calls set it.
class ObjectSelections : public testing::Test
{
protected:
    TSelectionsPlan S;
    bool Changed = false;
};

// A highlighted plate offers nothing at its corner and refuses the grab. After Select() the same
// pixel hits marker 0, because (10, 10) is the first vertex of the polygon.
TEST_F(ObjectSelections, AHighlightingOffersNoMarkerAndRefusesAGrab)
{
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    auto plate = S.Make<TPlateSelection>(id, TSelectionStatus::tssHighLighted);
    ASSERT_TRUE(plate->GetValid());
    // S.Pixel maps plan metres to the screen pixel that the selections hit-test against.
    const QPoint corner = S.Pixel(10, 10);
    EXPECT_EQ(plate->CheckSubSelectn(corner.x(), corner.y(), Changed), TGrabStatus::tgsFree);
    EXPECT_FALSE(plate->TryGrab(corner.x(), corner.y()));
    plate->Select();
    EXPECT_EQ(plate->CheckSubSelectn(corner.x(), corner.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_TRUE(Changed);
    EXPECT_EQ(plate->GetSpecPoint().MarkerNum, 0);
}

// 0.4 m spans 8 px here, so the plan draws 20 px per metre. The marker square reaches 10 px on
// each axis from a vertex.
TEST_F(ObjectSelections, OfTwoMarkersWithinTheSquareTheLowerIndexIsTaken)
{
    // Vertices 0 and 1 are 8 px apart.
    const int32_t id = S.AddAreaLoad({{10, 10}, {10.4, 10}, {10.4, 15}, {10, 15}});
    // Make is called without a status, yet markers are offered below without a call to Select.
    auto load = S.Make<TPlgnLoadSelection>(id);
    const QPoint second = S.Pixel(10.4, 10);
    // On vertex 1's own pixel, vertex 0 is 8 px away and also inside its square. The scan keeps
    // the lower index, so marker 0 is reported.
    EXPECT_EQ(load->CheckSubSelectn(second.x(), second.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_EQ(load->GetSpecPoint().MarkerNum, 0) << "the lower index within 10 px on both axes";
    // Three pixels further right the point is 11 px from vertex 0, which is outside its square,
    // and only vertex 1 is left.
    EXPECT_EQ(load->CheckSubSelectn(second.x() + 3, second.y(), Changed), TGrabStatus::tgsMarker);
    EXPECT_EQ(load->GetSpecPoint().MarkerNum, 1) << "11 px from vertex 0";
    EXPECT_TRUE(Changed);
}

// An area load whose body can be grabbed everywhere.
class TGrabbableAreaLoad : public TPlgnLoadSelection
{
public:
    using TPlgnLoadSelection::TPlgnLoadSelection;
    // Reporting the body as grabbable at every point isolates the side-point rule from body
    // hit-testing.
    bool IsGrabBody(int32_t, int32_t) override { return true; }
};

// (15, 10.2) lies 0.2 m, or 4 px, above the bottom side. The offered side point is its foot on
// that side, (15, 10). While that side point is on offer, TryGrab fails even though the body
// answers true. (15, 15) is far from every side, so the body is hit and grabbed.
TEST_F(ObjectSelections, WhileASidePointIsOfferedAClickDoesNotGrabTheBody)
{
    const int32_t id = S.AddAreaLoad({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    auto load = S.Make<TGrabbableAreaLoad>(id);
    const QPoint side = S.Pixel(15, 10.2);
    EXPECT_EQ(load->CheckSubSelectn(side.x(), side.y(), Changed), TGrabStatus::tgsFree);
    EXPECT_EQ(load->GetSpecPoint().Status, TSpecPointStatus::spsNewSidePoint);
    EXPECT_DOUBLE_EQ(load->GetSpecPoint().X, 15);
    EXPECT_DOUBLE_EQ(load->GetSpecPoint().Y, 10);
    EXPECT_FALSE(load->TryGrab(side.x(), side.y()));
    const QPoint inside = S.Pixel(15, 15);
    EXPECT_EQ(load->CheckSubSelectn(inside.x(), inside.y(), Changed), TGrabStatus::tgsBody);
    EXPECT_TRUE(load->TryGrab(inside.x(), inside.y()));
}

// The right square's vertices 0 and 3 are replaced by the left square's vertices 1 and 2. The two
// contours then hold 8 entries but only 6 distinct points. Dragging (10, 0) to (11, 2) must move
// that one shared object in both contours and notify only it.
TEST_F(ObjectSelections, DraggingAPlateMarkerWritesOnlyThatVertexAndMovesItInBothContours)
{
    // Two squares whose contours share the point objects of the side x = 10.
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                   TSelectionsPlan::Polygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}})});
    TRef<IKVPointList> left = S.Plate(id)->GetPolygons()->GetItem(0)->GetPoints();
    TRef<IKVPointList> right = S.Plate(id)->GetPolygons()->GetItem(1)->GetPoints();
    right->SetItem(0, left->GetItem(1));
    right->SetItem(3, left->GetItem(2));
    auto plate = S.Make<TPlateSelection>(id);
    ASSERT_EQ(S.Plate(id)->GetUniquePoints()->GetCount(), 6);
    const QPoint from = S.Pixel(10, 0), to = S.Pixel(11, 2);
    ASSERT_TRUE(plate->TryGrab(from.x(), from.y()));
    ASSERT_EQ(plate->GetGrabStatus(), TGrabStatus::tgsMarker);
    // Record is called after the grab, so the Subscriber->Calls checks below cover only the drag
    // and the release.
    S.Record();
    // The cursor binder is moved to the target before DragTo gets the same pixel.
    S.Binder.SetCursorPos(to.x(), to.y());
    ASSERT_TRUE(plate->DragTo(to.x(), to.y()));
    EXPECT_TRUE(S.Subscriber->Calls.empty()) << "a drag step does not reach the project";
    EXPECT_FALSE(S.Plan.Project->IsModified());

    // The painter's calls are cleared so that only this Draw is inspected. Numbers is read as (x,
    // y) pairs, and each contour must contain (11, 2) exactly once.
    S.Plan.Painter->ClearCalls();
    plate->Draw(S.Plan.Painter.get());
    const auto drawn = S.Plan.Painter->CallsNamed(QStringLiteral("DrawPlateSelection"));
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& call : drawn) {
        int moved = 0;
        for (size_t i = 0; i + 1 < call.Numbers.size(); i += 2)
            moved += call.Numbers[i] == 11 && call.Numbers[i + 1] == 2;
        EXPECT_EQ(moved, 1) << "the shared vertex moved in each contour";
    }

    // The shared point object is located by its old coordinates before Release moves it. The
    // reference is kept so its new coordinates can be read afterwards.
    TRef<IKVPoint> shared;
    TRef<IKVPointList> unique = S.Plate(id)->GetUniquePoints();
    for (int32_t i = 0; i < unique->GetCount(); ++i)
        if (unique->GetItem(i)->GetX() == 10 && unique->GetItem(i)->GetY() == 0)
            shared = unique->GetItem(i);
    ASSERT_TRUE(shared);
    plate->Release();
    EXPECT_EQ(shared->GetX(), 11);
    EXPECT_EQ(shared->GetY(), 2);
    ASSERT_FALSE(S.Subscriber->Calls.empty());
    // Every notification's sender must be the shared point itself, so none of the other five
    // points was written.
    for (const auto& call : S.Subscriber->Calls)
        EXPECT_EQ(IdentityOf(call.Sender), IdentityOf(shared.get())) << "no other point is written";
}

// Rotating by pi/2 about (10, 10) leaves that vertex in place, so it must receive no write while
// the other three do. The vector (10, 0) to (20, 10) turns into (0, 10), which lands on (10, 20).
TEST_F(ObjectSelections, AfterARotationAboutAVertexThatVertexIsNotWritten)
{
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    auto plate = S.Make<TPlateSelection>(id);
    plate->Rotate(10, 10, std::numbers::pi / 2);
    S.Record();
    plate->ApplyTransfToRealObj();
    TRef<IKVPointList> points = S.Plate(id)->GetUniquePoints();
    std::vector<IInterface*> written;
    for (const auto& call : S.Subscriber->Calls)
        written.push_back(IdentityOf(call.Sender));
    int32_t centre = -1;
    for (int32_t i = 0; i < points->GetCount(); ++i)
        if (points->GetItem(i)->GetX() == 10 && points->GetItem(i)->GetY() == 10)
            centre = i;
    ASSERT_GE(centre, 0);
    for (int32_t i = 0; i < points->GetCount(); ++i)
        EXPECT_EQ(std::count(written.begin(), written.end(), IdentityOf(points->GetItem(i).get())) > 0, i != centre)
            << "point " << i;
    // EXPECT_NEAR is used because a rotation through pi/2 leaves rounding error. centre + 1 is the
    // vertex after (10, 10), which is (20, 10) in the polygon order.
    EXPECT_NEAR(points->GetItem((centre + 1) % 4)->GetY(), 20, 1e-9) << "(20, 10) turned to (10, 20)";
}

// Applying a marker deletes its vertex from the four-vertex load, leaving 3, and the offered point
// is cleared. On the three-vertex load the count stays 3 and the same marker remains offered.
TEST_F(ObjectSelections, AnAreaLoadOfFourLosesTheMarkedVertexAndOneOfThreeKeepsThem)
{
    const int32_t four = S.AddAreaLoad({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    const int32_t three = S.AddAreaLoad({{30, 10}, {40, 10}, {35, 20}});
    // Each tuple holds the load id, the vertex to hit and the vertex count expected after
    // ApplySubSelectn.
    for (auto [id, x, y, after] : {std::tuple{four, 20.0, 20.0, 3}, {three, 40.0, 10.0, 3}}) {
        auto load = S.Make<TPlgnLoadSelection>(id);
        const QPoint p = S.Pixel(x, y);
        ASSERT_EQ(load->CheckSubSelectn(p.x(), p.y(), Changed), TGrabStatus::tgsMarker);
        const int32_t marker = load->GetSpecPoint().MarkerNum;
        // ApplySubSelectn acts on whatever CheckSubSelectn last offered, which is the marker here.
        load->ApplySubSelectn();
        TRef<IKVPointList> points = S.Model().GetLoads()->GetAreaLoads()->GetItemByID(id)->GetPolygon()->GetPoints();
        EXPECT_EQ(points->GetCount(), after);
        EXPECT_EQ(load->GetMarkersCount(), after);
        if (id == three) {
            EXPECT_EQ(load->GetSpecPoint().Status, TSpecPointStatus::spsMarker) << "stays on the marker";
            EXPECT_EQ(load->GetSpecPoint().MarkerNum, marker);
        } else {
            EXPECT_EQ(load->GetSpecPoint().Status, TSpecPointStatus::spsUnknown);
            for (int32_t i = 0; i < points->GetCount(); ++i)
                EXPECT_FALSE(points->GetItem(i)->GetX() == 20 && points->GetItem(i)->GetY() == 20);
        }
    }
}

// At 0.25 m, or 5 px, above the bottom side, (15, 10.25) is offered as a side point. Applying it
// inserts (15, 10), so the contour has 5 vertices and that new vertex becomes the offered marker.
TEST_F(ObjectSelections, ASidePointFivePixelsFromAPlateSideBecomesAVertexAndTheOfferedMarker)
{
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    auto plate = S.Make<TPlateSelection>(id);
    const QPoint nearSide = S.Pixel(15, 10.25);
    EXPECT_EQ(plate->CheckSubSelectn(nearSide.x(), nearSide.y(), Changed), TGrabStatus::tgsFree);
    ASSERT_EQ(plate->GetSpecPoint().Status, TSpecPointStatus::spsNewSidePoint);
    plate->ApplySubSelectn();
    TRef<IKVPointList> contour = S.Plate(id)->GetContour();
    ASSERT_EQ(contour->GetCount(), 5);
    EXPECT_EQ(plate->GetMarkersCount(), 5);
    ASSERT_EQ(plate->GetSpecPoint().Status, TSpecPointStatus::spsMarker);
    TRef<IKVPoint> offered = contour->GetItem(plate->GetSpecPoint().MarkerNum);
    EXPECT_DOUBLE_EQ(offered->GetX(), 15);
    EXPECT_DOUBLE_EQ(offered->GetY(), 10);

    // (13, 10.4) is 8 px off the side and 40 px from the new vertex, so neither a side point nor a
    // marker is offered.
    const QPoint far = S.Pixel(13, 10.4);
    plate->CheckSubSelectn(far.x(), far.y(), Changed);
    EXPECT_EQ(plate->GetSpecPoint().Status, TSpecPointStatus::spsUnknown) << "8 px off the side";
}

// A fixed, non-adaptive grid snaps the drag target (10.15, 10.3) to the node (10, 10.5). The
// selection's X and Y hold that working copy, while the model keeps y = 10 until Release writes
// it.
TEST_F(ObjectSelections, APointObjectDraggedLessThanAGridStepLandsOnTheNode)
{
    TGridBinder grid(&S.Plan.Container);
    grid.SetIsAdaptiveGrid(false);
    grid.SetActive(true);
    S.Binder.Add(&grid);
    const int32_t id = S.AddPointLoad(10, 10);
    auto load = S.Make<TPntLoadSelection>(id);
    const QPoint from = S.Pixel(10, 10), to = S.Pixel(10.15, 10.3);
    ASSERT_TRUE(load->TryGrab(from.x(), from.y()));
    EXPECT_EQ(load->GetGrabStatus(), TGrabStatus::tgsBody);
    S.Binder.SetCursorPos(to.x(), to.y());
    ASSERT_TRUE(load->DragTo(to.x(), to.y()));
    EXPECT_EQ(load->GetX(), 10);
    EXPECT_EQ(load->GetY(), 10.5);
    EXPECT_EQ(S.PointLoad(id)->GetPosition()->GetY(), 10) << "not written before the release";
    load->Release();
    EXPECT_EQ(S.PointLoad(id)->GetPosition()->GetY(), 10.5);
    // grid is a local whose address was handed to the binder, so it is removed before the test
    // ends.
    S.Binder.Remove(&grid);
}

TEST_F(ObjectSelections, ALineLoadKeepsItsValuesWhenItsEndsAreDragged)
{
    // From the checks below, the start is at (10, 10) with value 100 and the end at (20, 10) with
    // value 300.
    auto line = S.Model().GetLoads()->GetLinearLoads()->CreateLinearLoad(10, 10, 100, 0, 0, 20, 10, 300, 0, 0);
    auto selection = S.Make<TLineLoadSelection>(line->GetID());
    const QPoint from = S.Pixel(20, 10), to = S.Pixel(25, 15);
    ASSERT_TRUE(selection->TryGrab(from.x(), from.y()));
    S.Binder.SetCursorPos(to.x(), to.y());
    selection->DragTo(to.x(), to.y());
    selection->Release();
    EXPECT_EQ(line->GetEndPoint()->GetPoint()->GetX(), 25);
    EXPECT_EQ(line->GetEndPoint()->GetPoint()->GetY(), 15);
    EXPECT_EQ(line->GetStartPoint()->GetValue(), 100);
    EXPECT_EQ(line->GetEndPoint()->GetValue(), 300);
    S.Plan.Painter->ClearCalls();
    selection->Draw(S.Plan.Painter.get());
    const auto drawn = S.Plan.Painter->CallsNamed(QStringLiteral("DrawLineLoadSelection"));
    ASSERT_EQ(drawn.size(), 1u);
    // Numbers carries a leading 0, then the unmoved start (10, 10), the dragged end (25, 15) and
    // the two values, which are unchanged.
    EXPECT_EQ(drawn[0].Numbers, (std::vector<double>{0, 10, 10, 25, 15, 100, 300}));
}

// Once its plate is deleted, the selection reports itself invalid. Translating it, writing back
// and restoring must then raise nothing, the contour becomes null and no pixel grabs it.
TEST_F(ObjectSelections, ASelectionWhoseObjectVanishedIsNotPresentAndWritesNothing)
{
    const int32_t id = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    auto plate = S.Make<TPlateSelection>(id);
    plate->DeleteObject();
    EXPECT_FALSE(plate->GetValid());
    EXPECT_FALSE(plate->CurrentlyValid());
    plate->Translate(1, 1);
    plate->ApplyTransfToRealObj();
    plate->RestoreDataFromRealObject();
    EXPECT_EQ(plate->GetContour(), nullptr);
    EXPECT_FALSE(plate->TryGrab(200, 600));
}

// This test uses its own plan rather than the fixture, so the scene can be removed before the
// selections are made. Every hit test misses without a scene, yet Release still writes the
// translation, moving vertex 0 from x = 10 to 11.
TEST(ObjectSelectionsWithoutScene, NothingIsHitAndNothingRaises)
{
    TSelectionsPlan s;
    const int32_t plateID = s.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    const int32_t loadID = s.AddPointLoad(10, 10);
    s.Plan.Container.SetScene(nullptr);
    auto plate = s.Make<TPlateSelection>(plateID);
    auto load = s.Make<TPntLoadSelection>(loadID);
    bool changed = true;
    EXPECT_EQ(plate->CheckSubSelectn(200, 600, changed), TGrabStatus::tgsFree);
    EXPECT_FALSE(plate->TryGrab(200, 600));
    EXPECT_FALSE(load->IsObjectAtPoint(200, 600));
    EXPECT_FALSE(load->TryGrab(200, 600));
    EXPECT_FALSE(load->DragTo(210, 600));
    plate->Translate(1, 1);
    plate->RefreshMarkers();
    plate->Release();
    EXPECT_EQ(s.Plate(plateID)->GetContour()->GetItem(0)->GetX(), 11) << "writing needs no scene";
}

} // namespace

namespace {

// This fixture adds helpers for irregular jet fields on top of the object-selection fixture.
class FieldSelections : public ObjectSelections
{
protected:
    // An irregular jet field with columns at (10, 10), (12, 10), (10, 13).
    TRef<IJetFieldIrregular> AddIrregularField()
    {
        // A failed query is reported, and nullptr is returned so that callers stop at their own
        // ASSERT_TRUE(field).
        TRef<IJetFieldIrregular> field = QueryRef<IJetFieldIrregular>(S.Model().GetJetFields()->CreateIrregularField());
        EXPECT_TRUE(field);
        if (!field)
            return nullptr;
        for (auto [x, y] : {std::pair{10.0, 10.0}, {12.0, 10.0}, {10.0, 13.0}})
            field->GetColumns()->AddNew(x, y);
        return field;
    }
    // Columns copies the column coordinates in list order, so whole fields can be compared as
    // vectors.
    static std::vector<std::pair<double, double>> Columns(IJetFieldIrregular* field)
    {
        std::vector<std::pair<double, double>> result;
        TRef<IKVPointList> columns = field->GetColumns();
        for (int32_t i = 0; i < columns->GetCount(); ++i)
            result.emplace_back(columns->GetItem(i)->GetX(), columns->GetItem(i)->GetY());
        return result;
    }
};

// Each ApplyTransfToRealObj writes into the field, so the scale starts from the translated
// columns: (11, 12) scaled by 2 about the origin gives (22, 24).
TEST_F(FieldSelections, AnIrregularFieldMovesAndScalesEveryColumn)
{
    TRef<IJetFieldIrregular> field = AddIrregularField();
    ASSERT_TRUE(field);
    auto selection = S.Make<TIrregularJetFieldSelection>(field->GetID());
    ASSERT_TRUE(selection->GetValid());
    EXPECT_EQ(selection->GetSelectionType(), TObjectSelectionType::ostpIrregJetField);
    EXPECT_EQ(selection->GetMarkersCount(), 0) << "no handles on an irregular field";
    selection->Translate(1, 2);
    selection->ApplyTransfToRealObj();
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Columns(field.get()), (P{{11, 12}, {13, 12}, {11, 15}}));
    selection->Scale(0, 0, 2, 2);
    selection->ApplyTransfToRealObj();
    EXPECT_EQ(Columns(field.get()), (P{{22, 24}, {26, 24}, {22, 30}}));
}

// With a NaN column size the pick radius is 0.5 m. A point at 0.45 m from the column hits and one
// at 0.55 m misses. Section shape 2 makes Draw throw ECEInvalidValue, and ADD_FAILURE catches a
// Draw that returns normally.
TEST_F(FieldSelections, AColumnOfAFieldWithoutSizeIsPickedWithinHalfAMetre)
{
    TRef<IJetFieldIrregular> field = AddIrregularField();
    ASSERT_TRUE(field);
    ASSERT_TRUE(std::isnan(field->GetColumnSize()));
    const int32_t column = field->GetColumns()->GetItem(0)->GetID();
    // The column selection is created from both the column ID and its field's ID.
    auto selection = TObjectSelectionBase::Create<TIrrJetPileSelection>(column, field->GetID(), &S.Pack,
                                                                        TSelectionStatus::tssSelected);
    ASSERT_TRUE(selection->GetValid());
    EXPECT_EQ(selection->GetRad(), 0.5);
    const QPoint in = S.Pixel(10.45, 10), out = S.Pixel(10.55, 10);
    EXPECT_TRUE(selection->IsObjectAtPoint(in.x(), in.y()));
    EXPECT_FALSE(selection->IsObjectAtPoint(out.x(), out.y()));

    field->SetSectionShape(2);
    ASSERT_EQ(field->GetSectionShape(), 2);
    try {
        selection->Draw(S.Plan.Painter.get());
        ADD_FAILURE() << "no error for shape 2";
    } catch (const ECEInvalidValue& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("GetGraphicsPSTByCorePST: PileShapeType"))) << e.what();
    }
}

// The first underlay's segments span a real area, and its four frame corners move by exactly (3,
// 4). The second underlay is one horizontal segment whose corners are collinear, and the
// translation leaves it in place.
TEST_F(FieldSelections, AnUnderlayMovesByExactlyTheTranslationAndCollinearCornersStay)
{
    S.Plan.AddUnderlay({{0, 0, 10, 0}, {10, 0, 10, 5}});
    S.Plan.AddUnderlay({{0, 20, 10, 20}});
    TRef<ISubstrateList> list = S.Plan.Project->GetAuxGeometry()->GetSubstrates();
    for (int32_t index : {0, 1}) {
        TRef<ISubstrate> underlay = list->GetItem(index);
        std::vector<std::pair<double, double>> before;
        for (int32_t i = 0; i < 4; ++i)
            before.emplace_back(underlay->GetFrame()->GetItem(i)->GetX(), underlay->GetFrame()->GetItem(i)->GetY());
        auto selection = S.Make<TSubStrateSelection>(underlay->GetID());
        ASSERT_TRUE(selection->GetValid());
        selection->Translate(3, 4);
        selection->ApplyTransfToRealObj();
        // The expected shift is (3, 4) for underlay 0 and zero for underlay 1.
        const double dx = index == 0 ? 3 : 0, dy = index == 0 ? 4 : 0;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(underlay->GetFrame()->GetItem(i)->GetX(), before[i].first + dx) << index << ", " << i;
            EXPECT_EQ(underlay->GetFrame()->GetItem(i)->GetY(), before[i].second + dy) << index << ", " << i;
        }
    }
}

} // namespace
