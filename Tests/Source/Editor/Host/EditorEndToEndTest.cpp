// The editor as the engineer meets it: the real plate editor on the test
// host, driven by mouse and keys on the plan surface (offscreen), with
// typed values sent on a mode's bus as its entry panel sends them. Model
// (x, y) m lies at pixel (20 x, 599 - 20 y); the grid is 0.5 m.
#include "Tests/Source/Editor/Host/EditorHost.h"

#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Editor/Unit_Communicator.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Editor/Unit_ObjSelectList.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_Util.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Unit_ObjectSelections;

namespace {

using TXY = std::pair<double, double>;

// What a subscriber of a bus heard: each notification with the bus point.
class TBusRecorder : public TSubscriber
{
public:
    struct TEntry
    {
        TNotifType Kind;
        TdPoint Point;
    };
    std::vector<TEntry> Heard;

    explicit TBusRecorder(TPntDataCommunicator* bus) : FBus(bus) { FBus->Subscribe(this); }
    void ProcessNotification() override { Heard.push_back({FBus->GetNotification(), FBus->GetPoint()}); }

private:
    TPntDataCommunicator* FBus;
};

// A handler that joins the pipe on top of the editor, as the section
// viewer's does, lets every event fall through and raises on each move
// once armed.
class TThrowingHandler : public TCommandHandlerBase, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TThrowingHandler, ICommandHandler, ICommandHandlerBase)
public:
    bool Armed = false;
    int Moves = 0;

    bool Transparent() override { return true; }
    void MouseMoveTo(int32_t, int32_t, int32_t) override
    {
        ++Moves;
        if (Armed)
            throw std::out_of_range("индекс списка вне границ");
    }
    void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override {}
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void Escape(bool&) override {}
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override {}
    void KeyPress(uint16_t) override {}
    void MouseLeave() override {}
};

class EditorEndToEndTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Host.Scene && Host.Project && Host.Painter) << "libraries in the bin folder"; }

    IBoreholeList& Boreholes() { return *Host.Model().GetGeology()->GetBoreholes(); }
    int32_t AddBorehole(double x, double y) { return Boreholes().CreateBorehole(x, y)->GetID(); }
    TXY BoreholeAt(int32_t id)
    {
        TRef<IBorehole> b = Boreholes().GetItemByID(id);
        return b ? TXY{b->GetPosition()->GetX(), b->GetPosition()->GetY()} : TXY{NAN, NAN};
    }
    int32_t AddPlate(double x1, double y1, double x2, double y2)
    {
        TRef<IKVPolygon> contour = MakeCounted<TKVPolygon>();
        for (auto [x, y] : {TXY{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}})
            contour->GetPoints()->AddNew(x, y);
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(contour);
        const int32_t id = Host.Model().GetPlates()->CreatePlate(contours.get())->GetID();
        Host.Undo().Clear();
        Host.Project->SetModified(false);
        return id;
    }
    std::vector<TXY> PlateContour(int32_t id)
    {
        std::vector<TXY> points;
        TRef<IKVPolygon> contour = Host.Model().GetPlates()->GetItemByID(id)->GetContours()->GetItem(0);
        for (int32_t i = 0; i < contour->GetPoints()->GetCount(); ++i)
            points.emplace_back(contour->GetPoints()->GetItem(i)->GetX(), contour->GetPoints()->GetItem(i)->GetY());
        return points;
    }
    // Made after the undo history was cleared, so only the editor's steps
    // count.
    int32_t AddBoreholeQuietly(double x, double y)
    {
        const int32_t id = AddBorehole(x, y);
        Host.Undo().Clear();
        Host.Project->SetModified(false);
        return id;
    }
    int Steps()
    {
        return static_cast<int>(Host.Undo().GetHistoryText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }
    TObjSelectList& SelectList() { return *Host.ModelEditor().GetSelectionsMngr()->GetObjSelectList(); }
    int Selected() { return SelectList().GetSelectionsCount(); }
    // A selection's marker or body lies under the pixel.
    bool MarkerAt(QPoint pixel)
    {
        bool changed = false;
        return Host.ModelEditor().GetSelectionsMngr()->CheckSubSelectn(pixel.x(), pixel.y(), changed) !=
               TGrabStatus::tgsFree;
    }
    // Press at from, move in steps to the end, release there.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        Host.Move(from);
        Host.Press(from, Qt::LeftButton, mods);
        Host.MoveInSteps(to);
        Host.Release(to, Qt::LeftButton, mods);
    }
    // The bus the mode's entry panel was shown with.
    template <class T> T* Bus(TVisioSetType set) { return dynamic_cast<T*>(Host.Panels->Buses[set]); }

    TEditorHost Host;
};

void ExpectAt(const TXY& actual, double x, double y)
{
    EXPECT_NEAR(actual.first, x, 1e-9);
    EXPECT_NEAR(actual.second, y, 1e-9);
}

} // namespace

// The plan draws the model through the scene paint control; the picture is
// kept in the temporary folder to be looked at.
TEST_F(EditorEndToEndTest, PlanShowsTheModelAndTheSelection)
{
    AddPlate(10, 10, 14, 14);
    AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(12, 12));
    Host.Move(Host.Pixel(20, 20));
    const QImage picture = Host.Window->grab().toImage();
    picture.save(QDir::temp().filePath(QStringLiteral("TaluvoEditorHost.png")));
    // Inside grid cells, away from the grid lines.
    EXPECT_NE(picture.pixel(Host.Pixel(12.25, 12.25)), picture.pixel(Host.Pixel(30.25, 25.25))) << "the plate's fill";
    int dark = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            dark += qGray(picture.pixel(Host.Pixel(5, 5) + QPoint(dx, dy))) < 100;
    EXPECT_GT(dark, 0) << "the borehole's symbol";
    EXPECT_EQ(Host.Window->StatusText(0), QStringLiteral(" X = ") + TDoubleStrConverter::DoubleToStr(20, 2));
}

// ---------------------------------------------------------------- select, drag, box, delete

TEST_F(EditorEndToEndTest, ClickSelectsABoreholeAndTheNavigatorAsksForObjects)
{
    AddBoreholeQuietly(5, 5);
    EXPECT_EQ(Host.Window->Hint(), QStringLiteral("Выберите объекты"));
    Host.Click(Host.Pixel(5, 5));
    EXPECT_EQ(Selected(), 1);
    Host.Click(Host.Pixel(15, 15));
    EXPECT_EQ(Selected(), 0) << "a click on empty plan empties the selection";
}

TEST_F(EditorEndToEndTest, DraggingTheSelectedBoreholeLeavesItOnTheSnappedNodeInOneStep)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    const QPoint at = Host.Pixel(5, 5);
    Host.Click(at);
    Host.Press(at);
    Host.MoveInSteps(at + QPoint(40, -13));
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esDragging);
    Host.Release(at + QPoint(40, -13));

    // 40 px is 2 m; 13 px up is 0.65 m, on the grid 0.5 m.
    ExpectAt(BoreholeAt(id), 7, 5.5);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Host.Undo().GetUndoText(), QStringLiteral("Перенос объектов"));
    EXPECT_TRUE(MarkerAt(Host.Pixel(7, 5.5))) << "the markers sit on the moved borehole";
}

// A handler that raises during a drag: the program goes on, the drag is
// cancelled as Esc would cancel it (the model untouched, the markers back
// on the borehole), and the user is told once however many moves fail.
TEST_F(EditorEndToEndTest, AHandlerThatRaisesDuringADragCancelsItAndIsShownOnce)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    const QPoint at = Host.Pixel(5, 5);
    const TRef<TThrowingHandler> handler = MakeCounted<TThrowingHandler>();
    handler->SetParent(QueryRef<ICommandHandlerBase>(Host.Editor->GetCommandPipe()));
    Host.Click(at);
    Host.Press(at);
    Host.MoveInSteps(at + QPoint(20, 0));
    ASSERT_EQ(Host.ActiveState(), TMdlEditorStateType::esDragging);

    handler->Armed = true;
    const int movesBefore = handler->Moves;
    Host.MoveInSteps(at + QPoint(60, -20));
    EXPECT_GT(handler->Moves, movesBefore + 1) << "several moves failed";
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    ASSERT_EQ(Host.App->Messages.size(), 1) << Host.App->Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Host.App->Messages[0], QStringLiteral("Операция прервана из-за ошибки: индекс списка вне границ"));
    ExpectAt(BoreholeAt(id), 5, 5);
    EXPECT_FALSE(Host.Project->IsModified());
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(MarkerAt(at)) << "the markers are back on the borehole";
    Host.Release(at + QPoint(60, -20));
    ExpectAt(BoreholeAt(id), 5, 5);

    // The editor works on: without the failing handler a drag moves it.
    handler->SetParent(nullptr);
    Host.Click(at);
    Drag(at, at + QPoint(40, 0));
    ExpectAt(BoreholeAt(id), 7, 5);
    EXPECT_EQ(Host.App->Messages.size(), 1);
}

TEST_F(EditorEndToEndTest, CtrlClickTogglesTheSelectionAndNeverDrags)
{
    const int32_t a = AddBoreholeQuietly(5, 5);
    AddBoreholeQuietly(10, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.Click(Host.Pixel(10, 5), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), 2);

    Host.Move(Host.Pixel(5, 5));
    Host.Press(Host.Pixel(5, 5), Qt::LeftButton, Qt::ControlModifier);
    Host.MoveInSteps(Host.Pixel(5, 5) + QPoint(40, 0));
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator) << "no drag, no box";
    Host.Release(Host.Pixel(5, 5) + QPoint(40, 0), Qt::LeftButton, Qt::ControlModifier);
    Host.Click(Host.Pixel(5, 5), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), 1);
    ExpectAt(BoreholeAt(a), 5, 5);
    EXPECT_EQ(Steps(), 0);
}

// A band drawn right to left catches what it touches; left to right only
// what lies wholly inside.
TEST_F(EditorEndToEndTest, BandDrawnRightToLeftCatchesAPlatePartlyInside)
{
    AddPlate(10, 10, 14, 14);
    const QPoint outside = Host.Pixel(14.3, 12);
    const QPoint inside = outside - QPoint(11, 0);
    const bool crossBefore = Host.Editor->CursorBinder()->GetCrossOn();
    Host.Move(outside);
    Host.Press(outside);
    Host.MoveInSteps(inside);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esBoxDragging);
    Host.Release(inside);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Host.Editor->CursorBinder()->GetCrossOn(), crossBefore);

    Host.Click(Host.Pixel(30, 25));
    Drag(inside, outside);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(EditorEndToEndTest, DeleteRemovesTheSelectionInOneStepAndNothingWithoutOne)
{
    AddBoreholeQuietly(5, 5);
    AddBoreholeQuietly(10, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.Click(Host.Pixel(10, 5), Qt::LeftButton, Qt::ControlModifier);
    Host.Key(Qt::Key_Delete);
    EXPECT_EQ(Boreholes().GetCount(), 0);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Host.Undo().GetUndoText(), QStringLiteral("Удаление объектов"));

    Host.Key(Qt::Key_Delete);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(EditorEndToEndTest, PlateVerticesAreDraggedInsertedAndDeleted)
{
    const int32_t id = AddPlate(10, 10, 14, 14);
    Host.Click(Host.Pixel(12, 12));
    ASSERT_EQ(Selected(), 1);
    Drag(Host.Pixel(14, 14), Host.Pixel(15, 15));
    EXPECT_EQ(PlateContour(id), (std::vector<TXY>{{10, 10}, {14, 10}, {15, 15}, {10, 14}}));

    // Over the middle of the bottom side a new point is offered; a right
    // click inserts it.
    Host.Move(Host.Pixel(12, 10));
    Host.Click(Host.Pixel(12, 10), Qt::RightButton);
    EXPECT_EQ(PlateContour(id).size(), 5u);
    // Over a vertex handle a right click deletes that vertex.
    Host.Move(Host.Pixel(15, 15));
    Host.Click(Host.Pixel(15, 15), Qt::RightButton);
    const std::vector<TXY> contour = PlateContour(id);
    EXPECT_EQ(contour.size(), 4u);
    EXPECT_EQ(std::count(contour.begin(), contour.end(), TXY{15, 15}), 0);
}

// ---------------------------------------------------------------- transforms

TEST_F(EditorEndToEndTest, TwoClicksTranslateTheSelectionByTheSnappedDifference)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsTranslate);
    Host.Click(Host.Pixel(1.1, 1.1));
    Host.MoveInSteps(Host.Pixel(3.4, 2.2));
    Host.Click(Host.Pixel(3.4, 2.2));
    // From (1, 1) to (3.5, 2) on the grid.
    ExpectAt(BoreholeAt(id), 7.5, 6);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Host.Undo().GetUndoText(), QStringLiteral("Перенос объектов"));
}

TEST_F(EditorEndToEndTest, TypedDisplacementIsTheTotalAfterTheLineWasDragged)
{
    // A grid of 0.1 m, and a snapping distance of 3 px so that 0.3 m (6 px)
    // from the start point is not drawn back to it.
    TRef<IBindSettings> settings = Host.Editor->GetEditorSettings()->GetBinderSettings();
    settings->SetGridParams(0, 0, 0.1, 0.1);
    const int32_t tolerance = settings->GetCursorScreenTolerance();
    settings->SetCursorScreenTolerance(3);
    const int32_t id = AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsTranslate);
    Host.Click(Host.Pixel(1, 1));
    Host.MoveInSteps(Host.Pixel(1.3, 1));
    auto* bus = Bus<TPntDataCommunicator>(TVisioSetType::vsTranslate);
    ASSERT_TRUE(bus);
    EXPECT_NEAR(bus->GetPoint().x, 0.3, 1e-9) << "the bus shows the line's displacement";

    bus->SetPoint(TdPoint::Create(1, 0, 0));
    bus->Notify(TNotifType::ntGetDataFromGUI);
    ExpectAt(BoreholeAt(id), 6, 5);
    EXPECT_EQ(Steps(), 1);
    settings->SetCursorScreenTolerance(tolerance);
}

TEST_F(EditorEndToEndTest, ScalingByTwoDoublesTheDistancesAndZeroChangesNothing)
{
    const int32_t a = AddBoreholeQuietly(2, 2);
    const int32_t b = AddBoreholeQuietly(4, 3);
    Host.Click(Host.Pixel(2, 2));
    Host.Click(Host.Pixel(4, 3), Qt::LeftButton, Qt::ControlModifier);
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsScale);
    Host.Click(Host.Pixel(1.1, 0.9));
    auto* bus = Bus<TScaleCommunicator>(TVisioSetType::vsScale);
    ASSERT_TRUE(bus);

    bus->SetScale(0);
    bus->Notify(TNotifType::ntGetDataFromGUI);
    ExpectAt(BoreholeAt(a), 2, 2);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Host.Window->Hint(), QStringLiteral("Масштабный коэффициент не может быть равен нулю"));
    EXPECT_EQ(bus->GetStage(), 1) << "still waiting for a factor";

    bus->SetScale(2);
    bus->Notify(TNotifType::ntGetDataFromGUI);
    // About the snapped origin (1, 1).
    ExpectAt(BoreholeAt(a), 3, 3);
    ExpectAt(BoreholeAt(b), 7, 5);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Host.Undo().GetUndoText(), QStringLiteral("Масштабирование объектов"));
}

TEST_F(EditorEndToEndTest, RotationFromTheReferenceLineMakesAQuarterTurnInOneStep)
{
    const int32_t id = AddBoreholeQuietly(7, 5);
    Host.Click(Host.Pixel(7, 5));
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsRotate);
    Host.Click(Host.Pixel(5, 5));
    Host.MoveInSteps(Host.Pixel(8, 5));
    Host.Click(Host.Pixel(8, 5));
    Host.MoveInSteps(Host.Pixel(5, 8));
    auto* bus = Bus<TScaleCommunicator>(TVisioSetType::vsRotate);
    ASSERT_TRUE(bus);
    EXPECT_NEAR(bus->GetScale(), std::numbers::pi / 2, 1e-9);

    Host.Click(Host.Pixel(5, 8));
    ExpectAt(BoreholeAt(id), 5, 7);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Host.Undo().GetUndoText(), QStringLiteral("Поворот объектов"));
}

// ---------------------------------------------------------------- Esc

struct TEscCase
{
    const char* Name;
    // Starts the operation on the selected borehole at (5, 5).
    void (*Start)(EditorEndToEndTest& test, TEditorHost& host);
    TMdlEditorStateType After;
};

class EscTest : public EditorEndToEndTest, public testing::WithParamInterface<TEscCase>
{
};

// Esc in the middle of a drag, a box or a translation changes nothing of
// the model and puts the markers back on the objects.
TEST_P(EscTest, LeavesTheModelAndHistoryAsTheyWere)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    const bool crossBefore = Host.Editor->CursorBinder()->GetCrossOn();
    GetParam().Start(*this, Host);
    Host.Key(Qt::Key_Escape);

    EXPECT_EQ(Host.ActiveState(), GetParam().After);
    ExpectAt(BoreholeAt(id), 5, 5);
    EXPECT_FALSE(Host.Project->IsModified());
    EXPECT_EQ(Steps(), 0);
    if (GetParam().After == TMdlEditorStateType::esNavigator) {
        EXPECT_EQ(Host.Editor->CursorBinder()->GetCrossOn(), crossBefore);
    }
    if (Selected() > 0) {
        EXPECT_TRUE(MarkerAt(Host.Pixel(5, 5)));
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EscTest,
                         testing::Values(TEscCase{"Drag",
                                                  [](EditorEndToEndTest&, TEditorHost& host) {
                                                      host.Press(host.Pixel(5, 5));
                                                      host.MoveInSteps(host.Pixel(8, 6));
                                                  },
                                                  TMdlEditorStateType::esNavigator},
                                         TEscCase{"Box",
                                                  [](EditorEndToEndTest&, TEditorHost& host) {
                                                      host.Move(host.Pixel(10, 10));
                                                      host.Press(host.Pixel(10, 10));
                                                      host.MoveInSteps(host.Pixel(3, 3));
                                                  },
                                                  TMdlEditorStateType::esNavigator},
                                         TEscCase{"TranslationStage1",
                                                  [](EditorEndToEndTest&, TEditorHost& host) {
                                                      host.ModelEditor().ActivateChildState(
                                                          TMdlEditorStateType::esObjectsTranslate);
                                                      host.Click(host.Pixel(1, 1));
                                                      host.MoveInSteps(host.Pixel(4, 3));
                                                  },
                                                  TMdlEditorStateType::esObjectsTranslate}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditorEndToEndTest, UnprocessedEscInTranslationLeavesTheMode)
{
    AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsTranslate);
    Host.Key(Qt::Key_Escape);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Selected(), 1) << "the navigator below is only resumed";
}

// ---------------------------------------------------------------- undo and redo

TEST_F(EditorEndToEndTest, UndoAndRedoOfAMoveKeepTheObjectAndBringTheMarkers)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    Drag(Host.Pixel(5, 5), Host.Pixel(8, 6));
    ExpectAt(BoreholeAt(id), 8, 6);

    Host.PanelLog.clear();
    Host.ModelEditor().Undo();
    ExpectAt(BoreholeAt(id), 5, 5);
    EXPECT_EQ(Boreholes().GetCount(), 1);
    EXPECT_TRUE(MarkerAt(Host.Pixel(5, 5)));
    EXPECT_FALSE(MarkerAt(Host.Pixel(8, 6)));
    EXPECT_TRUE(Host.PanelLog.contains(QStringLiteral("RefreshCurrentVisio 0")));

    Host.ModelEditor().Redo();
    ExpectAt(BoreholeAt(id), 8, 6);
    EXPECT_TRUE(MarkerAt(Host.Pixel(8, 6)));
    EXPECT_FALSE(MarkerAt(Host.Pixel(5, 5)));
}

// ---------------------------------------------------------------- diagrams point

TEST_F(EditorEndToEndTest, DiagramsPointMarksAndReportsTheFoundNode)
{
    Host.ModelEditor().ActivateState(TMdlEditorStateType::esResDiagramsPnt);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator) << "refused while no results are shown";

    ResultsDisplayTest::BuildSmallModel(Host.Project.get());
    ResultsDisplayTest::Calculate(Host.Project.get());
    Host.Editor->ExecCommand(TEditorCommand::ecRefreshResMngr);
    Host.ModelEditor().ActivateState(TMdlEditorStateType::esResDiagramsPnt);
    ASSERT_EQ(Host.ActiveState(), TMdlEditorStateType::esResDiagramsPnt);
    EXPECT_EQ(Host.Window->Hint(), QStringLiteral("Укажите положение точки"));
    auto* bus = Bus<TPntDataCommunicator>(TVisioSetType::vsResDiagrams);
    ASSERT_TRUE(bus);
    TBusRecorder recorder(bus);

    const QPoint at = Host.Pixel(3.3, 2.7);
    double x = 0, y = 0;
    Host.Real(at, x, y);
    int32_t area = 0, plate = 0, node = 0;
    TRef<IResultsSoilNode> soilNode;
    double nodeX = NAN, nodeY = NAN, value = NAN;
    ASSERT_TRUE(
        Host.Project->GetResults()->GetInfo()->FindNodeAtPoint(area, plate, x, y, node, soilNode, nodeX, nodeY, value));
    Host.MoveInSteps(at);
    EXPECT_EQ(bus->GetPoint().x, nodeX);
    EXPECT_EQ(bus->GetPoint().y, nodeY);

    recorder.Heard.clear();
    Host.Click(at);
    ASSERT_FALSE(recorder.Heard.empty());
    EXPECT_EQ(recorder.Heard.back().Kind, TNotifType::ntGUIRefresh);
    EXPECT_EQ(recorder.Heard.back().Point.x, nodeX);
    EXPECT_EQ(recorder.Heard.back().Point.y, nodeY);
}

// ---------------------------------------------------------------- one whole sequence

// Select, move, rotate and undo both steps: also run on a real X window.
TEST_F(EditorEndToEndTest, SelectMoveRotateAndUndoSequence)
{
    const int32_t id = AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    ASSERT_EQ(Selected(), 1);
    Drag(Host.Pixel(5, 5), Host.Pixel(7, 5));
    ExpectAt(BoreholeAt(id), 7, 5);

    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsRotate);
    Host.Click(Host.Pixel(5, 5));
    Host.MoveInSteps(Host.Pixel(8, 5));
    Host.Click(Host.Pixel(8, 5));
    Host.MoveInSteps(Host.Pixel(5, 8));
    Host.Click(Host.Pixel(5, 8));
    ExpectAt(BoreholeAt(id), 5, 7);
    Host.Key(Qt::Key_Escape);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Steps(), 2);

    Host.ModelEditor().Undo();
    ExpectAt(BoreholeAt(id), 7, 5);
    Host.ModelEditor().Undo();
    ExpectAt(BoreholeAt(id), 5, 5);
    EXPECT_TRUE(MarkerAt(Host.Pixel(5, 5)));
    EXPECT_FALSE(Host.Undo().CanUndo());
}

// Keys typed over the plan reach the mode's entry panel as the editor's key
// codes, Shift+4 as the ";" key.
TEST_F(EditorEndToEndTest, TypedKeysReachTheTranslationBus)
{
    AddBoreholeQuietly(5, 5);
    Host.Click(Host.Pixel(5, 5));
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsTranslate);
    auto* bus = Bus<TPntDataCommunicator>(TVisioSetType::vsTranslate);
    ASSERT_TRUE(bus);
    TBusRecorder recorder(bus);
    Host.Key(Qt::Key_5);
    EXPECT_EQ(bus->GetAKey(), 53);
    EXPECT_EQ(recorder.Heard.back().Kind, TNotifType::ntProcessKey);
    Host.Key(Qt::Key_4, Qt::ShiftModifier);
    EXPECT_EQ(bus->GetAKey(), 186);
}
