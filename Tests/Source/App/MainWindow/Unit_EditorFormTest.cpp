// The main window with the whole editor behind it, offscreen (and the input
// cases once more on a real X window): its layout, the plan's mouse, wheel
// and keys as they reach the editor's command pipe, the ribbon's actions,
// the result display controls, the caption and the recent projects, dropped
// files, the clipboard picture, closing, and undo and redo by their keys.
#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/MainWindow/EditorFormRig.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/App/Unit_ExecutorDispatch.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/FormatSettings.h"
#include "Common/Controls/VirtualKeys.h"
#include "Common/Graphics/Field2D/External.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <cmath>

namespace {

using ES = TMdlEditorStateType;

QString OutputFolder()
{
    // The folder is created on each call; mkpath also succeeds when the folder already exists.
    const QString folder = QDir::currentPath() + QStringLiteral("/EditorFormTest");
    QDir().mkpath(folder);
    return folder;
}

// Notes a press of its key reaching the watched object.
class TKeyWatch : public QObject
{
public:
    // The watch is parented to the watched object, so it is deleted with it. The bool it sets must
    // outlive both.
    TKeyWatch(QObject* parent, int key, bool& heard) : QObject(parent), FKey(key), FHeard(heard) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == FKey)
            FHeard = true;
        // Returning false lets every event, Escape included, go on to the watched object.
        return false;
    }

private:
    int FKey;
    bool& FHeard;
};

class EditorFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The Russian format makes the comma the decimal separator, which status-bar texts such as
        // " X = 1,25" rely on.
        SetFormatSettings(TFormatSettings::Russian());
        ASSERT_TRUE(Rig.Ready()) << "libraries in the bin folder";
        // Activating the window lets key events sent to its handle reach the focus widget.
        Rig.Window->activateWindow();
        QApplication::setActiveWindow(Rig.Window.get());
    }

    QPoint Pixel(double x, double y) const
    {
        int32_t xe = 0, ye = 0;
        // Converts metres to plan pixels through the main scene's current view, so the result
        // follows every pan, fit and zoom.
        Rig.Scene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }
    QWindow* Handle() const { return Rig.Window->windowHandle(); }
    // Events go to the window handle, so plan pixels are translated into window coordinates first.
    QPoint InWindow(QPoint planPixel) const { return Rig.Plan()->mapTo(Rig.Window.get(), planPixel); }

    // Mouse and keys as the platform delivers them: through the window.
    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // Moving the QTest clock on by the double-click interval keeps this press from pairing
        // with the previous one into a double click.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        QTest::mousePress(Handle(), button, mods, InWindow(p));
    }
    void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(Handle(), button, mods, InWindow(p));
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // The move comes first, so the editor sees the point before the press.
        Move(p);
        Press(p, button, mods);
        Release(p, button, mods);
    }
    // The platform sends press, release, double click, release.
    void DoubleClick(QPoint p, Qt::MouseButton button)
    {
        Move(p);
        // The same clock advance keeps an earlier click from joining in, so exactly one double
        // click is produced.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        QTest::mouseDClick(Handle(), button, {}, InWindow(p));
        QTest::mouseRelease(Handle(), button, {}, InWindow(p));
    }
    // A move with the buttons held, sent to the plan as the platform does.
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton)
    {
        // The move is sent straight to the plan with the keyboard modifiers in force. Held buttons
        // make it a drag, while the event's own button stays NoButton as for any move.
        QMouseEvent move(QEvent::MouseMove, p, Rig.Plan()->mapToGlobal(p), Qt::NoButton, held,
                         QGuiApplication::keyboardModifiers());
        QApplication::sendEvent(Rig.Plan(), &move);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        // processEvents lets work queued by the key finish before the test checks its effect.
        QTest::keyClick(Handle(), key, mods);
        QApplication::processEvents();
    }

    // The plan's pixels per metre along x.
    double PlanZoom() const { return (Pixel(10, 0).x() - Pixel(0, 0).x()) / 10.0; }

    // A 10 x 8 m plate drawn with the ribbon's button and the mouse.
    void DrawPlate(double x0 = 5)
    {
        // The outline runs from x0 to x0 + 10 and from y 5 to y 13. The fifth click repeats the
        // first corner to close it, so the default x0 = 5 gives a plate over 5..15 x 5..13 m.
        Rig.Find("actPlateCreate")->trigger();
        for (auto [x, y] : {std::pair{10.0, 5.0}, {10.0, 13.0}, {0.0, 13.0}, {0.0, 5.0}, {10.0, 5.0}})
            Click(Pixel(x0 + x, y));
        // Back in the navigator, later clicks select objects instead of adding points to the
        // plate.
        Rig.ModelEditor().ActivateState(ES::esNavigator);
    }

    TEditorFormRig Rig;
};

// ---------------------------------------------------------------- layout

TEST_F(EditorFormTest, LayoutHasItsPanelsStatusBarAndRibbon)
{
    TEditorForm& w = *Rig.Window;
    EXPECT_EQ(w.minimumSize(), QSize(1000, 600));
    // A freshly built form, not the rig's window, is checked for starting maximised.
    EXPECT_TRUE(TEditorForm().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Rig.Find<QWidget>("pnlLeft")->width(), 25);
    QWidget* tree = w.GetModelTreePanel();
    QWidget* info = w.GetInfoPanel();
    EXPECT_EQ(tree->objectName(), QStringLiteral("pnlModelTree"));
    EXPECT_EQ(tree->width(), 160);
    EXPECT_EQ(std::pair(tree->minimumWidth(), tree->maximumWidth()), std::pair(150, 300));
    EXPECT_EQ(info->width(), 300);
    EXPECT_EQ(std::pair(info->minimumWidth(), info->maximumWidth()), std::pair(260, 400));
    EXPECT_EQ(Rig.Find<QLabel>("lblMdlTreeCaption")->text(), QStringLiteral("Структура"));
    EXPECT_EQ(Rig.Find<QLabel>("lblNoObject")->text(), QStringLiteral("Объект не выбран"));
    EXPECT_TRUE(Rig.Find<QLabel>("lblNoObject")->isVisible());
    EXPECT_FALSE(Rig.Find<QWidget>("pnlBtm")->isVisible()) << "the section panel waits for a section scene";
    EXPECT_EQ(w.GetPnlImage()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_FALSE(Rig.Find<QWidget>("pnlBetaLogo")->isVisible());

    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("x = "));
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel1")->text(), QStringLiteral("y = "));
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel0")->width(), 105);
    EXPECT_EQ(Rig.Find<QWidget>("StatusPanel2")->width(), 300);
    EXPECT_EQ(w.GetHintLabel()->objectName(), QStringLiteral("StatusPanel3"));
    QStringList toggles;
    for (const char* name : {"btn_GridSnapOn", "btnSnapToModel", "btnLinesOrto", "btnSnapToDXF"})
        toggles << Rig.Find<QToolButton>(name)->toolTip();
    EXPECT_EQ(
        toggles,
        (QStringList{QStringLiteral("Включить привязку к сетке"), QStringLiteral("Включить привязку к объектам модели"),
                     QStringLiteral("Ортогональное черчение"), QStringLiteral("Включить привязку к DXF")}));
    EXPECT_EQ(Rig.Find<QToolButton>("btnLinesOrto")->defaultAction(), Rig.Find("actOrtoLines"));
    // Shown: the model and DXF snapping on, the grid off.
    EXPECT_TRUE(Rig.Find<QToolButton>("btnSnapToModel")->isChecked());
    EXPECT_TRUE(Rig.Find<QToolButton>("btnSnapToDXF")->isChecked());
    EXPECT_FALSE(Rig.Find<QToolButton>("btn_GridSnapOn")->isChecked());
    // The grid binder itself is off, matching the unchecked grid button.
    EXPECT_FALSE(Rig.Editor->BindersPool()->GetGridBinder()->GetActive());

    TRibbon* ribbon = w.Ribbon();
    ASSERT_EQ(ribbon->count(), 2);
    EXPECT_EQ(ribbon->tabText(0), QStringLiteral("Расчетная схема"));
    EXPECT_EQ(ribbon->tabText(1), QStringLiteral("Анализ"));
    EXPECT_EQ(ribbon->currentIndex(), 0);
    EXPECT_EQ(w.styleSheet(), QString()) << "only the ribbon is styled";
    // The style sheet is read from a file in the program folder, so this fails when that file is
    // missing.
    EXPECT_TRUE(ribbon->styleSheet().contains(QStringLiteral("#rbnBase"))) << "Obsidian.qss from the program folder";
    // Keys reach the editor only while the plan holds the focus.
    EXPECT_EQ(QApplication::focusWidget(), Rig.Plan()) << "the plan is the key-input channel";
}

TEST_F(EditorFormTest, RibbonGroupsAndApplicationMenuInTheirOrder)
{
    // Collects the captions of a page's groups in the order they appear on the ribbon.
    auto groups = [&](int page) {
        QStringList captions;
        for (TRibbonGroup* group : Rig.Window->Ribbon()->Page(page)->Groups())
            captions << group->Caption();
        return captions;
    };
    EXPECT_EQ(Rig.Window->Ribbon()->Page(0)->objectName(), u"rbnpgModel"_qs);
    EXPECT_EQ(Rig.Window->Ribbon()->Page(1)->objectName(), u"rbnpgAnalysis"_qs);
    EXPECT_EQ(groups(0), (QStringList{u"Геология"_qs, u"Плиты"_qs, u"Нагрузки"_qs, u"ГЦЭ"_qs, u"Сваи"_qs,
                                      u"Редактирование"_qs, u"Сечение"_qs, u"Измерение"_qs}));
    EXPECT_EQ(groups(1), (QStringList{u"Расчет"_qs, u"Результаты"_qs, u"Результаты (плита)"_qs, u"Результаты (сваи)"_qs,
                                      u"Отчет"_qs}));
    QStringList menu;
    for (QAction* item : Rig.Window->Ribbon()->ApplicationMenu()->actions())
        menu << (item->isSeparator() ? u"-"_qs : item->menu() ? item->menu()->title() : item->objectName());
    EXPECT_EQ(menu,
              (QStringList{u"-"_qs, u"actNewProject"_qs, u"actOpenProject"_qs, u"actLoadLast"_qs, u"actSaveProject"_qs,
                           u"actSaveProjectAs"_qs, u"-"_qs, u"actLoadDXF"_qs, u"Справка"_qs, u"actExit"_qs}));
    QStringList quick;
    for (QAction* item : Rig.Window->Ribbon()->QuickAccessBar()->actions())
        quick << item->objectName();
    EXPECT_EQ(quick,
              (QStringList{u"actNewProject"_qs, u"actOpenProject"_qs, u"actSaveProject"_qs, u"actSaveProjectAs"_qs,
                           u"actAppSettings"_qs, u"actUndo"_qs, u"actRedo"_qs, u"actScreenShot"_qs}));
    // The first tool button on the model page is taken as the large soils button.
    auto* large = Rig.Find<QWidget>("rbnpgModel")->findChildren<QToolButton*>().front();
    EXPECT_EQ(large->defaultAction(), Rig.Find("actSoils"));
    EXPECT_EQ(large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(large->iconSize(), QSize(32, 32));
    EXPECT_FALSE(large->icon().isNull()) << "the SVG icons are in the resources";
    EXPECT_FALSE(Rig.Window->windowIcon().isNull());
    EXPECT_TRUE(Rig.Find("actSoils")->toolTip().contains(QStringLiteral("Нажмите F1 для справки")));
    EXPECT_EQ(Rig.Window->Ribbon()->ApplicationButton()->toolTip().contains(u"Главное меню"_qs), true);
    auto* rangeCount = Rig.Find<QSpinBox>("rseFieldRangeCount");
    // The range count is limited to 1..48; RangeCountIsClampedToItsLimits checks the same limits
    // on typed input.
    EXPECT_EQ(std::pair(rangeCount->minimum(), rangeCount->maximum()), std::pair(1, 48));
}

// ---------------------------------------------------------------- mouse

TEST_F(EditorFormTest, LeftDoubleClickIsOneDoubleClickAndTheNextClickPasses)
{
    const QPoint p(200, 150);
    // " 200 150 0" is the point as the pipe records it, followed by its third argument. The double
    // click yields one press, one release and one DoubleClick, with no second press.
    DoubleClick(p, Qt::LeftButton);
    const QString at = QStringLiteral(" 200 150 0");
    EXPECT_EQ(Rig.Pipe->Only({u"Left"_qs, u"Right"_qs, u"Double"_qs}),
              (QStringList{u"LeftMouseDwn"_qs + at, u"LeftMouseUp"_qs + at, u"DoubleClick"_qs}));
    Rig.Pipe->Calls.clear();
    // The next click after the double click must be a plain press and release; no double-click
    // state is left behind.
    Click(p);
    EXPECT_EQ(Rig.Pipe->Only({u"Left"_qs, u"Double"_qs}),
              (QStringList{u"LeftMouseDwn"_qs + at, u"LeftMouseUp"_qs + at}));
}

TEST_F(EditorFormTest, RightDoubleClickIsARightPress)
{
    // A right double click reaches the pipe as two ordinary right press and release pairs, with no
    // DoubleClick.
    DoubleClick(QPoint(200, 150), Qt::RightButton);
    const QString at = QStringLiteral(" 200 150 0");
    EXPECT_EQ(Rig.Pipe->Only({u"Right"_qs, u"Double"_qs}),
              (QStringList{u"RightMouseDwn"_qs + at, u"RightMouseUp"_qs + at, u"RightMouseDwn"_qs + at,
                           u"RightMouseUp"_qs + at}));
}

TEST_F(EditorFormTest, MiddleDragPansAndAMiddleDoubleClickFits)
{
    DrawPlate();
    Rig.Scene->Fit();
    const QPoint fitted = Pixel(5, 5);
    Rig.Pipe->Calls.clear();

    const QPoint from(300, 300);
    // This first move reaches the pipe and is cleared below, so only the moves after the pan
    // starts are counted.
    Move(from);
    Rig.Pipe->Calls.clear();
    Press(from, Qt::MiddleButton);
    Move(from + QPoint(15, 10), Qt::MiddleButton);
    Move(from + QPoint(30, 20), Qt::MiddleButton);
    // A move of (30, 20) px shifts the point at (5, 5) m by exactly (30, 20) px.
    EXPECT_EQ(Pixel(5, 5), fitted + QPoint(30, 20)) << "the plan follows the mouse";
    EXPECT_TRUE(Rig.Pipe->Only({u"MouseMoveTo"_qs}).isEmpty()) << "a pan is no editor move";
    // A move without the middle button ends the pan (its release was lost).
    Move(from + QPoint(40, 20));
    Move(from + QPoint(50, 20));
    EXPECT_EQ(Pixel(5, 5), fitted + QPoint(30, 20));
    // Once the pan has ended, moves go to the editor again: 300 + 40 and 300 + 20 give "340 320".
    EXPECT_EQ(Rig.Pipe->Only({u"MouseMoveTo"_qs}),
              (QStringList{u"MouseMoveTo 340 320 0"_qs, u"MouseMoveTo 350 320 0"_qs}));

    DoubleClick(from, Qt::MiddleButton);
    EXPECT_EQ(Pixel(5, 5), fitted) << "the middle double click fits the plan";
    // After the fit, a move with the middle button held does not pan.
    Move(from + QPoint(20, 0), Qt::MiddleButton);
    EXPECT_EQ(Pixel(5, 5), fitted) << "and starts no pan";
}

// The view changed by the middle button while the editor's last move was
// elsewhere on the model, then a left click with no move between: the
// whole stream goes through the window as the platform delivers it.
TEST_F(EditorFormTest, ClickRightAfterAPanOrFitLandsUnderTheCursor)
{
    DrawPlate();
    Rig.Find("actBoreHoles")->trigger();
    const TRef<IBoreholeList> boreholes = Rig.Project->GetModel()->GetGeology()->GetBoreholes();
    // The newest borehole must stand within 1 px (Manhattan) of where the press was made, with no
    // move sent between the view change and the click.
    const auto clickWithoutMoving = [&](QPoint at) {
        Press(at);
        Release(at);
        ASSERT_GT(boreholes->GetCount(), 0);
        const TRef<IKVPoint3d> made = boreholes->GetItem(boreholes->GetCount() - 1)->GetPosition();
        EXPECT_LE((Pixel(made->GetX(), made->GetY()) - at).manhattanLength(), 1)
            << "the borehole stands under the cursor";
    };
    {
        SCOPED_TRACE("pan");
        const QPoint from(300, 300);
        const QPoint to = from + QPoint(80, -60);
        double x = 0, y = 0;
        // The metre point under the cursor when the pan starts.
        Rig.Scene->ScreenToReal(from.x(), from.y(), x, y);
        QTest::mouseMove(Handle(), InWindow(from));
        Press(from, Qt::MiddleButton);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(Handle(), InWindow(from + (to - from) * i / 4));
        Release(to, Qt::MiddleButton);
        // After the pan, the metre point that was under the start pixel lies under the end pixel.
        ASSERT_EQ(Pixel(x, y), to) << "the plan followed the pan";
        clickWithoutMoving(to);
    }
    {
        SCOPED_TRACE("fit by the middle double click");
        const QPoint at(250, 200);
        double x = 0, y = 0;
        Rig.Scene->ScreenToReal(at.x(), at.y(), x, y);
        QTest::mouseMove(Handle(), InWindow(at));
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        QTest::mouseDClick(Handle(), Qt::MiddleButton, {}, InWindow(at));
        QTest::mouseRelease(Handle(), Qt::MiddleButton, {}, InWindow(at));
        // The fit moved the view by more than 20 px, so a borehole landing under the cursor proves
        // the click used the fitted view.
        ASSERT_GT((Pixel(x, y) - at).manhattanLength(), 20) << "the fit moved the plan under the cursor";
        clickWithoutMoving(at);
    }
}

TEST_F(EditorFormTest, SectionPansWithTheMiddleButtonAndFitsOnItsDoubleClick)
{
    // A second plan scene over the same project stands in for the section.
    TRef<IPlateScene> section;
    // Creates a second plan scene through the factory, gives it a plate painter and the rig's
    // project, and puts it in slot 2, which makes the section surface visible.
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(section));
    ASSERT_TRUE(section);
    section->SetGraph(Rig.App->CreatePainter(TPainterType::ptPlatePainter));
    QueryRef<IModelScene>(section)->SetProject(Rig.Project);
    DrawPlate();
    Rig.Editor->SetScene(section, 2);
    QWidget* surface = Rig.Window->SectionPaintControl();
    ASSERT_TRUE(surface->isVisible());
    const auto at = [&](double x, double y) {
        int32_t xe = 0, ye = 0;
        section->RealToScreen(x, y, xe, ye);
        return QPoint(xe, ye);
    };
    section->Fit();
    const QPoint fitted = at(5, 5);
    // The fitted scale is fractional: a shift reads to within a pixel.
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 1; };
    Rig.Pipe->Calls.clear();
    // Events are sent straight to the section surface, not through the window.
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, p, surface->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    const QPoint from(100, 80);
    send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, from + QPoint(12, 7), Qt::NoButton, Qt::MiddleButton);
    const QPoint panned = at(5, 5);
    EXPECT_TRUE(near(panned, fitted + QPoint(12, 7)));
    // A move without the middle button ends the pan, so the following move with the button held
    // changes nothing.
    send(QEvent::MouseMove, from + QPoint(30, 7), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseMove, from + QPoint(40, 7), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(at(5, 5), panned) << "a move without the button ended the pan";
    send(QEvent::MouseButtonDblClick, from, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_EQ(at(5, 5), fitted);
    // Panning and fitting the section send nothing to the editor's pipe.
    EXPECT_TRUE(Rig.Pipe->Calls.isEmpty()) << "the section sends nothing to the editor";
    // Clearing slot 2 hides the section surface again.
    Rig.Editor->SetScene(nullptr, 2);
    EXPECT_FALSE(surface->isVisible());
}

TEST_F(EditorFormTest, MoveIsPassedOnOnlyWhenThePointChanges)
{
    Move(QPoint(100, 100));
    // The repeated point is dropped; only a changed point reaches the editor.
    Move(QPoint(100, 100));
    Move(QPoint(101, 100));
    EXPECT_EQ(Rig.Pipe->Only({u"MouseMoveTo"_qs}),
              (QStringList{u"MouseMoveTo 100 100 0"_qs, u"MouseMoveTo 101 100 0"_qs}));
}

TEST_F(EditorFormTest, StatusBarShowsTheCursorOrItsSnappedPoint)
{
    // Raw coordinates: the grid is off, nothing to snap to.
    const QPoint raw(25, Rig.Plan()->height() - 1 - 25);
    Move(raw);
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel0")->text(), QStringLiteral(" X = 1,25"));
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel1")->text(), QStringLiteral(" Y = 1,25"));
    // The grid snaps to 1 m while the cross is shown.
    Rig.Find("actPlateCreate")->trigger();
    TGridBinder* grid = Rig.Editor->BindersPool()->GetGridBinder();
    grid->SetIsAdaptiveGrid(false);
    grid->SetGridParams(0, 0, 1, 1);
    Rig.Find<QToolButton>("btn_GridSnapOn")->click();
    ASSERT_TRUE(grid->GetActive());
    // Unsnapped, the point reads 23 / 20 = 1.15 m and 41 / 20 = 2.05 m. The 1 m grid snaps it to
    // 1,00 and 2,00.
    Move(QPoint(23, Rig.Plan()->height() - 1 - 41));
    ASSERT_TRUE(Rig.Editor->CursorBinder()->GetCrossOn());
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel0")->text(), QStringLiteral(" X = 1,00"));
    EXPECT_EQ(Rig.Find<QLabel>("StatusPanel1")->text(), QStringLiteral(" Y = 2,00"));
}

// ---------------------------------------------------------------- wheel

struct TWheelCase
{
    // Names the generated test.
    const char* Name;
    // Chooses the section surface and its scene instead of the plan.
    bool OverSection;
    Qt::KeyboardModifiers Mods;
    QPoint Delta;
    double Factor; // passed to the scene's Scale
};

class EditorFormWheel : public EditorFormTest, public testing::WithParamInterface<TWheelCase>
{
};

TEST_P(EditorFormWheel, ZoomsTheViewUnderTheCursorByTheFactor)
{
    const TWheelCase& c = GetParam();
    // A second plan scene stands in for the soil section.
    TRef<IPlateScene> section;
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(section));
    ASSERT_TRUE(section);
    section->SetGraph(Rig.App->CreatePainter(TPainterType::ptPlatePainter));
    Rig.Editor->SetScene(section, 2);
    ASSERT_TRUE(Rig.Window->SectionPaintControl()->isVisible());
    // The case's scene and surface are picked together, so the wheel goes where the zoom is
    // measured.
    IPlateScene& scene = c.OverSection ? *section : *static_cast<IPlateScene*>(Rig.Scene.get());
    QWidget* surface = c.OverSection ? Rig.Window->SectionPaintControl() : Rig.Plan();
    const QPoint at(surface->width() / 2, surface->height() / 2);
    // The pixel span of 1000 m divided by 1000 gives the zoom in pixels per metre to within 1/1000
    // px.
    auto zoom = [&] {
        int32_t x0, y0, x1, y1;
        scene.RealToScreen(0, 0, x0, y0);
        scene.RealToScreen(1000, 0, x1, y1);
        return (x1 - x0) / 1000.0;
    };
    // The expected zoom: the same scene scaled by the factor directly.
    // Pixels of 1000 m: read to 1/1000 px.
    const double before = zoom();
    // The expected zoom is found by scaling the scene by the factor at the same point and then
    // scaling it back. The assertion below checks that this round trip restored the view.
    scene.Scale(at.x(), at.y(), c.Factor);
    const double expected = zoom();
    scene.Scale(at.x(), at.y(), 1 / c.Factor);
    ASSERT_NEAR(zoom(), before, 0.002);

    // The wheel reaches the window first, as from the platform.
    const QPoint inWindow = surface->mapTo(Rig.Window.get(), at);
    // The wheel event carries window coordinates and the case's angle delta and is sent to the
    // window handle, so it is routed as it would be from the platform.
    QWheelEvent wheel(inWindow, surface->mapToGlobal(at), QPoint(), c.Delta, Qt::NoButton, c.Mods, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(Handle(), &wheel);
    EXPECT_NEAR(zoom(), expected, 0.002);
    // The zoom must also change by more than 0.1 px per metre, so a wheel that did nothing cannot
    // pass.
    EXPECT_GT(std::abs(zoom() - before), 0.1);
    Rig.Editor->SetScene(nullptr, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, EditorFormWheel,
    testing::Values(TWheelCase{"PlanDown", false, {}, {0, -120}, 1.1},
                    TWheelCase{"PlanUp", false, {}, {0, 120}, 1 / 1.1},
                    TWheelCase{"PlanCtrl", false, Qt::ControlModifier, {0, -120}, 1.0192448765},
                    TWheelCase{"PlanCtrlAltInX", false, Qt::ControlModifier | Qt::AltModifier, {-120, 0}, 1.0192448765},
                    TWheelCase{"PlanAltInX", false, Qt::AltModifier, {-120, 0}, 1.331},
                    TWheelCase{"PlanAltUpInX", false, Qt::AltModifier, {120, 0}, 1 / 1.331},
                    TWheelCase{"SectionDown", true, {}, {0, -120}, 1.1},
                    TWheelCase{"SectionCtrlUp", true, Qt::ControlModifier, {0, 120}, 1 / 1.1}),
    [](const testing::TestParamInfo<TWheelCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- keys

TEST_F(EditorFormTest, KeysGoOnKeyUpThroughTheKeyMapping)
{
    Rig.Pipe->Calls.clear();
    // A key press alone sends nothing to the pipe; the key goes on its release.
    QTest::keyPress(Rig.Plan(), Qt::Key_Delete);
    EXPECT_TRUE(Rig.Pipe->Only({u"Delete"_qs}).isEmpty()) << "not on key down";
    QTest::keyRelease(Rig.Plan(), Qt::Key_Delete);
    EXPECT_EQ(Rig.Pipe->Only({u"Delete"_qs}), QStringList{u"Delete"_qs});

    QTest::keyClick(Rig.Plan(), Qt::Key_Dollar, Qt::ShiftModifier);
    QTest::keyClick(Rig.Plan(), Qt::Key_5);
    // The last constructor argument marks this release as an auto-repeat, which must not send a
    // key press.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true);
    QApplication::sendEvent(Rig.Plan(), &repeated);
    EXPECT_EQ(Rig.Pipe->Only({u"KeyPress"_qs}), (QStringList{u"KeyPress 186"_qs, u"KeyPress 53"_qs}))
        << "Shift+4 is the semicolon key; an auto-repeat release is ignored";
}

TEST_F(EditorFormTest, ShiftFreezesTheDirectionAndTabStaysOnThePlan)
{
    // Shift is held after the first plate point and a move, so there is a direction to freeze; it
    // is frozen only while Shift is down.
    TCursorBinder* binder = Rig.Editor->CursorBinder();
    Rig.Find("actPlateCreate")->trigger();
    Click(Pixel(2, 2));
    Move(Pixel(6, 5));
    QTest::keyPress(Rig.Plan(), Qt::Key_Shift);
    EXPECT_TRUE(binder->GetIsDirectionFrozen());
    QTest::keyRelease(Rig.Plan(), Qt::Key_Shift);
    EXPECT_FALSE(binder->GetIsDirectionFrozen());
    // Tab does not move the focus away from the plan.
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Rig.Plan());
}

TEST_F(EditorFormTest, UnprocessedEscapeLeavesTheModeOrGoesToTheNavigator)
{
    Rig.Find("actMeasureLine")->trigger();
    ASSERT_EQ(Rig.ModelEditor().GetActiveState(), ES::esMeasureLine);
    // Escape reaches the pipe once as "Escape 0". The editor leaves the measuring mode because
    // nothing else handled the key.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Rig.Pipe->Only({u"Escape"_qs}), QStringList{u"Escape 0"_qs});
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esNavigator) << "the mode is left";

    Rig.Window->Ribbon()->setCurrentIndex(1);
    // Two modes are activated one after the other, so a return to the previous mode would show up
    // as esMeasureArea instead of the navigator.
    Rig.ModelEditor().ActivateState(ES::esMeasureArea);
    Rig.ModelEditor().ActivateState(ES::esMeasureLine);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esNavigator) << "on the analysis page straight to the navigator";

    // Focus in another control: the window sees Esc once, the control too.
    Rig.Window->Ribbon()->setCurrentIndex(0);
    Rig.ModelEditor().ActivateState(ES::esMeasureLine);
    // A line edit is added to the info panel and given the focus, so Escape starts in another
    // control.
    auto* edit = new QLineEdit(Rig.Window->GetInfoPanel());
    Rig.Window->GetInfoPanel()->layout()->addWidget(edit);
    edit->show();
    edit->setFocus();
    bool heard = false;
    // The watch only notes the key and passes it on.
    edit->installEventFilter(new TKeyWatch(edit, Qt::Key_Escape, heard));
    Rig.Pipe->Calls.clear();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Rig.Pipe->Only({u"Escape"_qs}), QStringList{u"Escape 0"_qs});
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esNavigator);
    EXPECT_TRUE(heard) << "the focused control still gets the key";
}

// ---------------------------------------------------------------- actions

struct TActionRow
{
    // Object name of the action.
    const char* Name;
    // Null skips the caption check; an empty string requires an empty caption.
    const char* Caption;
    // Null skips the status tip check; an empty string requires an empty tip.
    const char* Hint;
    // Always compared, so a default-constructed value requires the action to have no shortcut.
    QKeySequence Shortcut;
};

// Captions and hints are compared exactly, trailing or padding spaces included, as in "Расчет "
// and "Масштаб      ".
const TActionRow KActions[] = {
    {"actNewProject", "Новый", "Новый проект", QKeySequence(u"Ctrl+N"_qs)},
    {"actOpenProject", "Открыть", "Открыть существующий проект", QKeySequence(u"Ctrl+O"_qs)},
    {"actSaveProject", "Сохранить", "Сохранить проект", QKeySequence(u"Ctrl+S"_qs)},
    {"actSaveProjectAs", "Сохранить как...", "Сохранить проект под новым именем", QKeySequence(u"Shift+Ctrl+S"_qs)},
    {"actLoadLast", "Загружать последний проект", "Автоматически загружать последний поект при запуске приложения", {}},
    {"actLoadDXF", "Импорт из &DXF", "", {}},
    {"actExit", "Выход", "Завершение работы", {}},
    {"actHelp", "Справка", "", QKeySequence(u"F1"_qs)},
    {"actAbout", "О программе", "", {}},
    {"actAppSettings", "Настройки", "Настройки приложения", {}},
    {"actCalcSettings", "", "Настройки расчета", {}},
    {"actCalc", "Расчет ", "Запуск расчета", {}},
    {"actReport", "Отчёт", "Генерирование отчета", {}},
    {"actUndo", "Отменить", "", QKeySequence(u"Ctrl+Z"_qs)},
    {"actRedo", "Вернуть", "", QKeySequence(u"Ctrl+Y"_qs)},
    {"actScreenShot", "", "Скопировать изображение в буфер обмена", {}},
    {"actGluePlates", "Склеить", "Слияние ВСЕХ смежных плит", {}},
    {"actShowSectionPnl", "Показать", "Управление видимостью панели сечения грунта", {}},
    {"actOrtoLines", "", "Линии параллельные координатным осям", QKeySequence(u"F8"_qs)},
    {"actSoils", "Грунты", "Редактирование списка грунтов", {}},
    {"actBoreHoles", "Скважины", "Создание скважин", {}},
    {"actSoilSectionView", "Создать", "Создание сечения грунтового массива", {}},
    {"actPlateCreate", "Плита", "Создание плит", {}},
    {"actPointLoad", "В точке", "Создание точечных воздействий", {}},
    {"actLineLoad", "На линию", "Создание нагрузок на линию", {}},
    {"actPlgnLoad", "На область", "Создание нагрузок на область", {}},
    {"actJetFields", "Регулярно", "Создание группы ГЦЭ с регулярной схемой установки", {}},
    {"actIrregJetCreate", "Нерегулярно", "Создание группы ГЦЭ с нерегулярной схемой установки", {}},
    {"actPileField", "Регулярно", "Создание группы свай с регулярной схемой установки", {}},
    {"actIrregPileField", "Нерегулярно", "Создание группы свай с нерегулярной схемой установки", {}},
    {"actTranslate", "Перенос", "Перенос выделеной группы объектов", {}},
    {"actRotate", "Поворот", "Поворот выделеной группы объектов", {}},
    {"actScale", "Масштаб      ", "Масштабирование выделеной группы объектов", {}},
    {"actMeasureLine", "Линейка", "Определение расстояния между двумя точками", {}},
    {"actMeasureArea", "Область", "Определение площади и периметра", {}},
    {"actResDiags", "Диаграммы", "Построение диаграмм расчетных параметров в выбранной точке", {}},
    {"actSettlementField", "Осадка", "Осадка", {}},
    {"actSzpField", "P", "Давление под плитой", {}},
    {"actPlateSettlementField", "Sp ", "Осадка плиты", {}},
    {"actHcField", "Hc ", "Глубина сжимаемой толщи", {}},
    {"actCoSRField", " K ", "Коэффиицент постели", {}},
    {"actFieldPileForce", "Сваи - F", "Усилия в сваях", {}},
    {"actFieldPileSettlement", "Сваи - S", "Осадка свай", {}},
    {"actFieldAccuracyPlus", nullptr, "Увеличить количество знаков после запятой", {}},
    {"actFieldAccuracyMinus", nullptr, "Уменьшить количество знаков после запятой", {}},
    {"actFieldUserDefinedLims",
     nullptr,
     "Включение / отключение пользовательских настроек границ отображаемого интервала",
     {}},
    {"actIsoBands", "Изополосы", nullptr, {}},
    {"acSmoothField", "Непрерывно", nullptr, {}},
    {"actTriField", "Треугольники", nullptr, {}},
    {"actSoftPlates", "Абсолютно гибкие", nullptr, {}},
    {"actRigidPlates", "Абсолютно жесткие", nullptr, {}},
    {"actFiniteStiffnessPlates", "Конечной жесткости", nullptr, {}},
    {"actOpenDebugSettings", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+D"_qs)},
    {"actOpenUndoWnd", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+U"_qs)},
    {"actShowHideBetaLogo", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+B"_qs)},
    {"actMainMenuOpen", nullptr, nullptr, QKeySequence(u"Ctrl+M"_qs)},
    {"actDebugScreenShotSize", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+S"_qs)},
    {"actWindowSize1300x800", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+A"_qs)},
    {"actWindowSize1130x800", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+P"_qs)},
    {"actWindowSize1280x720", nullptr, nullptr, QKeySequence(u"Shift+Ctrl+Alt+V"_qs)},
};

TEST_F(EditorFormTest, EveryActionHasItsCaptionHintAndShortcut)
{
    // Undo and redo show their texts as hints only with a project step.
    Rig.Find("actUndo")->setStatusTip(QString());
    Rig.Find("actRedo")->setStatusTip(QString());
    for (const TActionRow& row : KActions) {
        SCOPED_TRACE(row.Name);
        QAction* action = Rig.Find(row.Name);
        ASSERT_TRUE(action);
        if (row.Caption) {
            EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption));
        }
        if (row.Hint) {
            EXPECT_EQ(action->statusTip(), QString::fromUtf8(row.Hint));
        }
        EXPECT_EQ(action->shortcut(), row.Shortcut);
    }
    EXPECT_TRUE(Rig.Find("actPlateCreate")->isVisible()) << "plates are drawn from the ribbon";
    // The polyline measure action exists with its caption but is hidden.
    EXPECT_FALSE(Rig.Find("actMeasurePolyLine")->isVisible());
    EXPECT_EQ(Rig.Find("actMeasurePolyLine")->text(), QStringLiteral("Полилиния"));
    // These tooltips start with their own bold header instead of the plain caption.
    EXPECT_TRUE(Rig.Find("actScale")->toolTip().startsWith(u"<b>Масштаб</b>"_qs)) << "its own screen tip header";
    EXPECT_TRUE(Rig.Find("actSettlementField")->toolTip().startsWith(u"<b>S       </b>"_qs));
}

TEST_F(EditorFormTest, EditorStateActionActsOnItsMarkAndLeavesTheMarkToTheEditor)
{
    QAction* soils = Rig.Find("actSoils");
    // The trigger starts the mode, and the check mark comes from the editor, so returning to the
    // navigator clears it.
    soils->trigger();
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esSoils);
    EXPECT_TRUE(soils->isChecked()) << "the editor's mark";
    Rig.ModelEditor().ActivateState(ES::esNavigator);
    EXPECT_FALSE(soils->isChecked());
    // A mark the editor set without the mode: the click leaves the mode
    // (which is not on), and the mark stays until the editor moves it.
    Rig.Window->SetEditorButtonState(ES::esSoils, true);
    soils->trigger();
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esNavigator) << "a checked button does not start its mode";
    EXPECT_TRUE(soils->isChecked());

    // Translate and scale: checking one unchecks the other, neither need be.
    Rig.Window->SetEditorButtonState(ES::esObjectsTranslate, true);
    Rig.Window->SetEditorButtonState(ES::esObjectsScale, true);
    EXPECT_FALSE(Rig.Find("actTranslate")->isChecked());
    Rig.Window->SetEditorButtonState(ES::esObjectsScale, false);
    EXPECT_FALSE(Rig.Find("actScale")->isChecked());
    Rig.Window->SetEditorButtonState(ES::esSoilSection, true);
    EXPECT_TRUE(Rig.Find("actSoilSectionView")->isChecked());
}

TEST_F(EditorFormTest, FileActionsCommitEditsAndGoToTheProjectManager)
{
    for (const char* name : {"actNewProject", "actOpenProject", "actSaveProject", "actSaveProjectAs"})
        Rig.Find(name)->trigger();
    // The four file actions reach the project manager in the order they were triggered.
    EXPECT_EQ(Rig.App->Manager->Calls,
              (QStringList{u"NewProject"_qs, u"OpenProject"_qs, u"SaveProject"_qs, u"SaveProjectAs"_qs}));
    Rig.App->Calls.clear();
    // The result controls must be enabled for the calculation and report actions to fire;
    // ResultControlsWithoutPilesOrResults shows the report action disabled otherwise.
    Rig.Window->SetResControlsEnableStatus(true);
    for (const char* name : {"actAppSettings", "actCalcSettings", "actLoadDXF", "actCalc", "actReport"})
        Rig.Find(name)->trigger();
    // The remaining actions go to the application as numbered commands and executor runs, in
    // trigger order.
    EXPECT_EQ(Rig.App->Calls, (QStringList{u"ExecAppCommand 3"_qs, u"ExecAppCommand 6"_qs, u"ExecAppCommand 7"_qs,
                                           u"RunExecutor 3"_qs, u"RunExecutor 1"_qs}));
    Rig.Find("actLoadLast")->trigger();
    // The load-last action sets the recent-projects flag.
    EXPECT_TRUE(Rig.App->Recent->LoadLast);
    Rig.Find("actOrtoLines")->trigger();
    // The ortho action turns on the editor's ortho switch and checks the button that carries it.
    EXPECT_TRUE(Rig.ModelEditor().Settings().GetSwitch(TModelEdtrSettingsSwitchType::estOrtoLines));
    EXPECT_TRUE(Rig.Find<QToolButton>("btnLinesOrto")->isChecked());
}

TEST_F(EditorFormTest, GluingMergesAdjacentPlatesInOneNamedStep)
{
    // The two plates cover 5..15 and 15..25 m in x, so they share the edge at x = 15.
    DrawPlate(5);
    DrawPlate(15);
    ASSERT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 2);
    Rig.Find("actGluePlates")->trigger();
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 1);
    EXPECT_EQ(Rig.Project->GetUndoManager()->GetUndoText(), QStringLiteral("Слияние плит"));
    // Ctrl+Z goes through the window and undoes the whole merge as one step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 2) << "one step undoes the merge";
}

TEST_F(EditorFormTest, SectionPanelFollowsTheEditorAndItsCheckBoxAsksTheApplication)
{
    QAction* show = Rig.Find("actShowSectionPnl");
    // The action asks the application for subsystem 1 but stays unchecked until the editor reports
    // the section monitor.
    show->trigger();
    EXPECT_EQ(Rig.App->Subsystems, std::vector<int>{1});
    EXPECT_FALSE(show->isChecked()) << "the panel shows when the section scene comes";
    Rig.Window->AdjustGUIForMonitor(TMonitorType::mtSoilSection, true);
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(Rig.Find<QWidget>("pnlBtm")->isVisible());
    Rig.Find<QToolButton>("btnBtmClose")->click();
    // The panel's close button asks the application with -1, recorded after the earlier 1.
    EXPECT_EQ(Rig.App->Subsystems, (std::vector<int>{1, -1}));
    Rig.Window->AdjustGUIForMonitor(TMonitorType::mtSoilSection, false);
    EXPECT_FALSE(Rig.Find<QWidget>("pnlBtm")->isVisible());
}

TEST_F(EditorFormTest, SlideButtonsHideAndShowTheSidePanels)
{
    QToolButton* slide = Rig.Find<QToolButton>("btnSlide");
    // Closing the info panel unchecks the slide button and switches its tooltip to "show"; a click
    // brings the panel back and switches the tooltip to "hide".
    Rig.Find<QToolButton>("btnInfoClose")->click();
    EXPECT_FALSE(Rig.Window->GetInfoPanel()->isVisible());
    EXPECT_FALSE(slide->isChecked());
    EXPECT_EQ(slide->toolTip(), QStringLiteral("Показать панель свойств"));
    slide->click();
    EXPECT_TRUE(Rig.Window->GetInfoPanel()->isVisible());
    EXPECT_EQ(slide->toolTip(), QStringLiteral("Скрыть панель свойств"));
    QToolButton* tree = Rig.Find<QToolButton>("btnSlideMdlTree");
    tree->click();
    EXPECT_FALSE(Rig.Window->GetModelTreePanel()->isVisible());
    EXPECT_EQ(tree->toolTip(), QStringLiteral("Показать дерево объектов"));
    // The hidden shortcut action shows the logo panel, which is hidden at start.
    Rig.Find("actShowHideBetaLogo")->trigger();
    EXPECT_TRUE(Rig.Find<QWidget>("pnlBetaLogo")->isVisible());
}

TEST_F(EditorFormTest, AnalysisTabSwitchesCaptionAndReportDisplay)
{
    Rig.ModelEditor().ActivateState(ES::esMeasureLine);
    // Opening the analysis page leaves the measuring mode, hides the no-object hint and returns
    // the focus to the plan.
    Rig.Window->Ribbon()->setCurrentIndex(1);
    EXPECT_EQ(Rig.ModelEditor().GetActiveState(), ES::esNavigator);
    // Find reports a missing label itself, so the comparison falls back to an empty text instead
    // of dereferencing null.
    EXPECT_EQ(Rig.Find<QLabel>("lblInfoCaption") ? Rig.Find<QLabel>("lblInfoCaption")->text() : QString(),
              QStringLiteral("Результаты"));
    EXPECT_FALSE(Rig.Find<QLabel>("lblNoObject")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Rig.Plan());
    Rig.Window->Ribbon()->setCurrentIndex(0);
    EXPECT_EQ(Rig.Find<QLabel>("lblInfoCaption")->text(), QStringLiteral("Свойства"));
    EXPECT_TRUE(Rig.Find<QLabel>("lblNoObject")->isVisible());
}

// ---------------------------------------------------------------- caption, recent, undo

TEST_F(EditorFormTest, CaptionNamesTheProjectAndTheRecentMenuIsNewestFirst)
{
    Rig.Window->RefreshCaption();
    // A project without a file name gives just the program name and version.
    EXPECT_EQ(Rig.Window->windowTitle(), QStringLiteral("Taluvo 1.0")) << "a project without a file";
    Rig.Project->SetFileName(QStringLiteral("/tmp/raft.tlux"));
    DrawPlate();
    ASSERT_TRUE(Rig.Project->IsModified());
    Rig.Window->RefreshCaption();
    // A file name and unsaved changes add " - " with the path and a trailing " *".
    EXPECT_EQ(Rig.Window->windowTitle(), QStringLiteral("Taluvo 1.0 - /tmp/raft.tlux *"));

    Rig.App->Recent->Names = {u"/p/newest.tlux"_qs, u"/p/older.tlux"_qs, u"/p/oldest.tlux"_qs};
    Rig.Window->RefreshRecentProjsList();
    EXPECT_EQ(Rig.Window->Ribbon()->RecentItems(), Rig.App->Recent->Names);
    // A second refresh rebuilds the list instead of adding to it, so the three names appear only
    // once.
    Rig.Window->RefreshRecentProjsList();
    EXPECT_EQ(Rig.Window->Ribbon()->RecentItems(), Rig.App->Recent->Names) << "refilled, not added to";
    // Triggering a recent item opens that file through OpenProjectAs.
    for (QAction* item : Rig.Window->Ribbon()->ApplicationMenu()->actions())
        if (item->text() == u"/p/older.tlux"_qs)
            item->trigger();
    EXPECT_EQ(Rig.App->Manager->Calls, QStringList{u"OpenProjectAs /p/older.tlux"_qs});
    Rig.App->Recent->LoadLast = true;
    // The saved load-last flag is read into the action's check mark.
    Rig.Window->ReadLoadLastProjectSettings();
    EXPECT_TRUE(Rig.Find("actLoadLast")->isChecked());
}

TEST_F(EditorFormTest, UndoAndRedoFollowTheHistory)
{
    QAction* undo = Rig.Find("actUndo");
    QAction* redo = Rig.Find("actRedo");
    // The undo and redo actions update only when this refresh is called, so the test calls it
    // before each check.
    Rig.Window->RefreshUndpoRedoStatus();
    EXPECT_FALSE(undo->isEnabled());
    DrawPlate();
    Rig.Window->RefreshUndpoRedoStatus();
    ASSERT_TRUE(undo->isEnabled());
    // The undo action's status tip shows the text of the project's next undo step.
    EXPECT_EQ(undo->statusTip(), Rig.Project->GetUndoManager()->GetUndoText());
    EXPECT_FALSE(undo->statusTip().isEmpty());
    EXPECT_FALSE(redo->isEnabled());
    // Ctrl+Z and Ctrl+Y go through the window; the project changes right away, and redo becomes
    // enabled.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 0);
    EXPECT_TRUE(redo->isEnabled());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 1);

    // Removing the project disables both actions and clears their tips with no refresh call.
    Rig.Editor->SetProject(nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->statusTip(), QString()) << "no hint without a project";
    EXPECT_EQ(redo->statusTip(), QString());
}

TEST_F(EditorFormTest, CtrlZInAnEditUndoesTheEditAndTheProjectStep)
{
    DrawPlate();
    DrawPlate(20);
    ASSERT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 2);
    // (10, 9) m lies inside the first plate (5..15 x 5..13 m), so the click selects it and shows
    // its panel in "Свойства".
    Click(Pixel(10, 9));
    // The first edit of the plate's panel in "Свойства".
    QLineEdit* edit = nullptr;
    // Takes the first edit in the panel that is visible and writable.
    for (QLineEdit* candidate : Rig.Window->GetInfoPanel()->findChildren<QLineEdit*>())
        if (!edit && candidate->isVisible() && !candidate->isReadOnly())
            edit = candidate;
    ASSERT_TRUE(edit) << "the plate's panel is shown";
    const QString before = edit->text();
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("7"));
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // With the focus in the edit, one Ctrl+Z both restores the edit's text and undoes one project
    // step, removing the second plate.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), before) << "the edit heard the key";
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 1) << "and the project stepped back once";
}

TEST_F(EditorFormTest, CtrlZDoesNothingBehindADialogOrDuringAJob)
{
    DrawPlate();
    Rig.Window->RefreshUndpoRedoStatus();
    // The calculation settings dialog, or any modal window, is open.
    QDialog dialog(Rig.Window.get());
    // The timer belongs to the dialog and fires inside its modal loop. Ctrl+Z goes to the dialog
    // and then to the main window, and neither press may undo the plate.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Handle(), Qt::Key_Z, Qt::ControlModifier);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 1);

    // A job reads the project on its worker thread under the progress window.
    class TWaitingJob : public TInterfacedObject, public virtual IExecutorController
    {
        TALUVO_INTERFACES(TWaitingJob, IExecutorController)
    public:
        std::atomic<bool> Go{false};
        QString GetName() override { return QStringLiteral("Отчет"); }
        double GetProgressStage() override { return 0; }
        // Reports the job as still running until Go is set, whether by the timer or by Terminate.
        bool IsUnfinished() override { return !Go; }
        int32_t GetNameLineCount() override { return 1; }
        void Execute() override
        {
            while (!Go)
                QThread::msleep(5);
        }
        void Terminate() override { Go = true; }
    };
    const TRef<TWaitingJob> job = MakeCounted<TWaitingJob>();
    TfrmProcessControl progress(Rig.Window.get());
    // 50 ms into the job, Ctrl+Z goes to the main window and to whatever modal window is active,
    // and the job is then released.
    QTimer::singleShot(50, Rig.Window.get(), [&] {
        QTest::keyClick(Handle(), Qt::Key_Z, Qt::ControlModifier);
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        job->Go = true;
    });
    RunExecutor(progress, job);
    // The count is read after RunExecutor returns; both presses must have left the plate in place.
    EXPECT_EQ(Rig.Project->GetModel()->GetPlates()->GetCount(), 1);
}

// ---------------------------------------------------------------- result controls

class EditorFormResults : public EditorFormTest
{
protected:
    void SetUp() override
    {
        EditorFormTest::SetUp();
        // A failed base SetUp returns early, so the result controls are not touched without a
        // ready window.
        if (HasFailure())
            return;
        Rig.Window->Ribbon()->setCurrentIndex(1);
        Rig.Window->SetResControlsEnableStatus(true);
    }
};

TEST_F(EditorFormResults, RangeCountIsClampedToItsLimits)
{
    auto* spin = Rig.Find<QSpinBox>("rseFieldRangeCount");
    const TRef<IField2DSettings> field = Rig.Project->GetSettings()->GetFields()->GetField2DSettings();
    // Typed text is committed with Return: 100 becomes 48, 0 becomes 1 and 12 stays 12. The spin
    // box and the project settings agree each time.
    for (auto [typed, stored] : {std::pair{u"100"_qs, 48}, std::pair{u"0"_qs, 1}, std::pair{u"12"_qs, 12}}) {
        SCOPED_TRACE(typed.toStdString());
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_EQ(field->GetRangeCount(), stored);
        EXPECT_EQ(spin->value(), stored);
    }
}

TEST_F(EditorFormResults, PaintModeAndPlateTypeGoToTheProjectSettings)
{
    const TRef<ISettings> settings = Rig.Project->GetSettings();
    Rig.Find("actTriField")->trigger();
    // The triangle action writes f2dctWholeTriangle into the field settings and moves the check
    // mark off the iso-bands action.
    EXPECT_EQ(settings->GetFields()->GetField2DSettings()->GetCalculationType(),
              TF2DCalculationType::f2dctWholeTriangle);
    EXPECT_TRUE(Rig.Find("actTriField")->isChecked());
    EXPECT_FALSE(Rig.Find("actIsoBands")->isChecked());
    Rig.Find("actRigidPlates")->trigger();
    EXPECT_EQ(settings->GetPlate()->GetPlateType(), TPlateType::ptRigid);
    // The settings are then changed behind the ribbon. Leaving and reopening the analysis page
    // reads them back, and f2dctTriangle shows as the "Непрерывно" action checked.
    settings->GetPlate()->SetPlateType(TPlateType::ptFiniteElement);
    settings->GetFields()->GetField2DSettings()->SetCalculationType(TF2DCalculationType::f2dctTriangle);
    Rig.Window->Ribbon()->setCurrentIndex(0);
    Rig.Window->Ribbon()->setCurrentIndex(1);
    EXPECT_TRUE(Rig.Find("actFiniteStiffnessPlates")->isChecked()) << "refreshed on opening the page";
    EXPECT_TRUE(Rig.Find("acSmoothField")->isChecked());
}

TEST_F(EditorFormResults, ResultControlsWithoutPilesOrResults)
{
    Rig.Window->SetResControlsEnableStatus(true);
    EXPECT_TRUE(Rig.Find("actSettlementField")->isEnabled());
    EXPECT_TRUE(Rig.Find<QSpinBox>("rseFieldRangeCount")->isEnabled());
    // With no piles in the results, the pile field and pile accuracy actions stay disabled even
    // though the result controls are enabled.
    for (const char* name :
         {"actFieldPileForce", "actFieldPileSettlement", "actPileFieldAccuracyPlus", "actPileFieldAccuracyMinus"})
        EXPECT_FALSE(Rig.Find(name)->isEnabled()) << name << ": no piles in the results";
    // The user limit edits stay disabled while the limits switch is off.
    EXPECT_FALSE(Rig.Find<QLineEdit>("edtFieldUserMin")->isEnabled()) << "the limits switch is off";
    Rig.Window->SetResControlsEnableStatus(false);
    EXPECT_FALSE(Rig.Find("actSettlementField")->isEnabled());
    EXPECT_FALSE(Rig.Find("actReport")->isEnabled());
}

// The small model calculated, the results display on the settlement field,
// the analysis page open.
class EditorFormCalculated : public EditorFormTest
{
protected:
    void SetUp() override
    {
        EditorFormTest::SetUp();
        if (HasFailure())
            return;
        // The small model is built and calculated. A failure in either stops the setup before the
        // results display is switched on.
        ResultsDisplayTest::BuildSmallModel(Rig.Project.get());
        ResultsDisplayTest::Calculate(Rig.Project.get());
        if (HasFailure())
            return;
        Rig.Editor->ExecCommand(TEditorCommand::ecActivateResMngr);
        Rig.Window->Ribbon()->setCurrentIndex(1);
        ASSERT_TRUE(Results().GetActive());
    }
    TResultsManagerBase& Results() const { return *Rig.Editor->ResultsManager(); }
    TRef<IOneField2DSettings> Field() const { return Results().GetCurrFieldSettings(); }
};

TEST_F(EditorFormCalculated, FieldButtonsShowTheirFieldOrSwitchItOff)
{
    QAction* settlement = Rig.Find("actSettlementField");
    QAction* hc = Rig.Find("actHcField");
    ASSERT_EQ(Results().GetFieldDataType(), TFieldDataType::dtSettlement);
    EXPECT_TRUE(settlement->isChecked());
    Rig.Scene->Fit();
    // Saves the window with the settlement field for inspection. A pixel inside the plate must
    // differ from one near the plan's corner, showing that the field is drawn.
    const QImage picture = Rig.Window->grab().toImage();
    picture.save(OutputFolder() + u"/AnalysisSettlement.png"_qs);
    const QPoint centre = InWindow(Pixel(6, 4));
    EXPECT_NE(picture.pixel(centre), picture.pixel(InWindow(QPoint(2, 2)))) << "the field over the plate";
    EXPECT_EQ(Rig.Find<QLabel>("lblInfoCaption")->text(), QStringLiteral("Результаты"));
    hc->trigger();
    EXPECT_EQ(Results().GetFieldDataType(), TFieldDataType::dtHc);
    EXPECT_TRUE(hc->isChecked()) << "the results display moved the mark";
    EXPECT_FALSE(settlement->isChecked());
    // Triggering the field that is already shown switches fields off (dtUnknown), and with no
    // field the limits switch is disabled.
    hc->trigger();
    EXPECT_EQ(Results().GetFieldDataType(), TFieldDataType::dtUnknown) << "a checked field switches the field off";
    EXPECT_FALSE(hc->isChecked());
    EXPECT_FALSE(Rig.Find("actFieldUserDefinedLims")->isEnabled()) << "no field, no limits";
    for (const char* name : {"actFieldPileForce", "actFieldPileSettlement", "actPileFieldAccuracyPlus"})
        EXPECT_FALSE(Rig.Find(name)->isEnabled()) << name << ": no piles in the results";
    EXPECT_TRUE(Rig.Find("actReport")->isEnabled());
}

TEST_F(EditorFormCalculated, DeveloperWindowRunsTheFieldsOffTheRibbon)
{
    const TFieldActionProvider& provider = Rig.Window->FieldActionProvider();
    // Every field type from 1 up to dtSpGrad, and each of the three pile field types, must have an
    // action.
    for (int t = 1; t <= static_cast<int>(TFieldDataType::dtSpGrad); ++t)
        EXPECT_TRUE(provider.GetFieldAction(static_cast<TFieldDataType>(t))) << "field type " << t;
    for (auto t :
         {TPileFieldDataType::pfdtStiffness, TPileFieldDataType::pfdtSettlement, TPileFieldDataType::pfdtForce})
        EXPECT_TRUE(provider.GetPileFieldAction(t));
    QAction* sp = provider.GetFieldAction(TFieldDataType::dtSp);
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->objectName(), QStringLiteral("actFieldSp"));
    // Triggering an action that is not on the ribbon still moves the field and its mark.
    sp->trigger();
    EXPECT_EQ(Results().GetFieldDataType(), TFieldDataType::dtSp);
    EXPECT_TRUE(sp->isChecked());
    EXPECT_FALSE(Rig.Find("actSettlementField")->isChecked());
}

TEST_F(EditorFormCalculated, DecimalsStayWithinZeroToFive)
{
    ASSERT_TRUE(Field());
    // Seven presses each way still stop at five and at zero added decimals.
    for (int i = 0; i < 7; ++i)
        Rig.Find("actFieldAccuracyPlus")->trigger();
    EXPECT_EQ(Field()->GetAddDigitCount(), 5);
    for (int i = 0; i < 7; ++i)
        Rig.Find("actFieldAccuracyMinus")->trigger();
    EXPECT_EQ(Field()->GetAddDigitCount(), 0);
}

TEST_F(EditorFormCalculated, UserLimitsAreTakenOnEnterTheSmallerAsTheMinimum)
{
    auto* min = Rig.Find<QLineEdit>("edtFieldUserMin");
    auto* max = Rig.Find<QLineEdit>("edtFieldUserMax");
    QAction* limits = Rig.Find("actFieldUserDefinedLims");
    ASSERT_TRUE(limits->isEnabled());
    EXPECT_FALSE(min->isEnabled());
    limits->trigger();
    // Switching the limits on enables the edits, which start with the data's own minimum at two
    // decimals.
    ASSERT_TRUE(Field()->GetIsUseMinimum());
    EXPECT_TRUE(limits->isChecked());
    ASSERT_TRUE(min->isEnabled());
    const TRef<IField2DDataSummary> data = Results().GetCurrDataSummary();
    EXPECT_EQ(min->text(), TDoubleStrConverter::DoubleToStr(data->GetMinimum(), 2)) << "the data's own limits";

    min->clear();
    // "7x.5" becomes "7,5": the letter is dropped and the point is turned into the comma.
    QTest::keyClicks(min, QStringLiteral("7x.5"));
    EXPECT_EQ(min->text(), QStringLiteral("7,5")) << "digits and one separator only";
    max->setText(QStringLiteral("2"));
    // With min 7.5 and max 2, Return stores the smaller value as the minimum: min 2, max 7.5.
    QTest::keyClick(max, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Field()->GetMinimum(), 2);
    EXPECT_DOUBLE_EQ(Field()->GetMaximum(), 7.5);

    min->setText(QStringLiteral("7,5"));
    max->clear();
    // With the max edit empty, the min edit's 7.5 stays the minimum, and the maximum is taken from
    // the data.
    QTest::keyClick(min, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Field()->GetMinimum(), 7.5) << "with an empty edit the first stays the minimum";
    EXPECT_DOUBLE_EQ(Field()->GetMaximum(), data->GetMaximum()) << "an empty limit is the data's at the refresh";
    limits->trigger();
    EXPECT_FALSE(Field()->GetIsUseMinimum());
    EXPECT_FALSE(min->isEnabled());
}

// A rigid run, then a flexible one, each followed by the results display's
// refresh as the application runs it after a calculation.
TEST_F(EditorFormResults, RangeEditsShowEachRunsDataAndTheSwitchTakesTheShownRange)
{
    // The cast to the concrete results manager is needed for ResFieldSceneSettings further down.
    TResultsManager& results = static_cast<TResultsManager&>(*Rig.Editor->ResultsManager());
    auto* min = Rig.Find<QLineEdit>("edtFieldUserMin");
    auto* max = Rig.Find<QLineEdit>("edtFieldUserMax");
    QAction* limits = Rig.Find("actFieldUserDefinedLims");
    const auto shown = [&] { return std::pair(min->text(), max->text()); };
    const auto range = [](const TRef<IField2DDataSummary>& data) {
        return std::pair(TDoubleStrConverter::DoubleToStr(data->GetMinimum(), 2),
                         TDoubleStrConverter::DoubleToStr(data->GetMaximum(), 2));
    };
    // The plate type chosen on the ribbon.
    const auto calculate = [&](const char* plateType) {
        Rig.Find(plateType)->trigger();
        const TRef<ICalculator> calculator = Rig.Project->GetCalculator();
        calculator->PrepareScheme();
        calculator->Execute();
        ASSERT_TRUE(Rig.Project->GetResults()->IsValid());
        Rig.Editor->ExecCommand(TEditorCommand::ecRefreshResMngr);
        ASSERT_EQ(results.GetFieldDataType(), TFieldDataType::dtSettlement);
    };
    ResultsDisplayTest::BuildSmallModel(Rig.Project.get());

    calculate("actRigidPlates");
    const TRef<IField2DDataSummary> rigid = results.GetCurrDataSummary();
    EXPECT_EQ(shown(), range(rigid));
    calculate("actSoftPlates");
    const TRef<IField2DDataSummary> flexible = results.GetCurrDataSummary();
    // The flexible minimum must be lower than the rigid one by more than 0.01, so equal texts
    // could not come from a stale range.
    ASSERT_LT(flexible->GetMinimum(), rigid->GetMinimum() - 0.01) << "the two runs' ranges differ";
    EXPECT_EQ(shown(), range(flexible)) << "the greyed edits show the new run's range";
    EXPECT_FALSE(min->isEnabled());
    const TRef<IOneField2DSettings> field = results.GetCurrFieldSettings();
    // While the switch is off, the shown range is only displayed; the field settings keep NaN
    // limits.
    EXPECT_TRUE(std::isnan(field->GetMinimum()) && std::isnan(field->GetMaximum()))
        << "nothing is written while the switch is off";
    Rig.Scene->Fit();
    Rig.Window->grab().save(OutputFolder() + u"/FlexibleRunRange.png"_qs);

    // Switching the limits on copies the shown flexible range into the field settings as both
    // limits.
    limits->trigger();
    ASSERT_TRUE(field->GetIsUseMinimum() && field->GetIsUseMaximum());
    EXPECT_DOUBLE_EQ(field->GetMinimum(), flexible->GetMinimum());
    EXPECT_DOUBLE_EQ(field->GetMaximum(), flexible->GetMaximum());
    EXPECT_EQ(shown(), range(flexible));
    EXPECT_TRUE(min->isEnabled());
    // The field is coloured between those bounds (rounded to the field's
    // one decimal) in all its ranges, none left for values beyond them.
    const TRef<IField2DColorRangeList> colours =
        results.ResFieldSceneSettings()->Field2DDataManager()->GetCurrColorRangeList();
    ASSERT_TRUE(colours && colours->GetCount() > 0);
    const std::string legend = colours->AsText().toStdString();
    // The number of colour ranges equals the project's range count. The outer bounds may differ
    // from the data by 0.05 because the field rounds to one decimal.
    EXPECT_EQ(colours->GetCount(), Rig.Project->GetSettings()->GetFields()->GetField2DSettings()->GetRangeCount())
        << legend;
    EXPECT_NEAR(colours->GetItem(0)->GetValue1(), flexible->GetMinimum(), 0.05) << legend;
    EXPECT_NEAR(colours->GetItem(colours->GetCount() - 1)->GetValue2(), flexible->GetMaximum(), 0.05) << legend;
    Rig.Window->grab().save(OutputFolder() + u"/FlexibleRunUserLimits.png"_qs);

    // Another field shows its own data's range, its switch off.
    Rig.Find("actHcField")->trigger();
    ASSERT_EQ(results.GetFieldDataType(), TFieldDataType::dtHc);
    EXPECT_FALSE(limits->isChecked());
    EXPECT_EQ(shown(), range(results.GetCurrDataSummary()));
    EXPECT_TRUE(std::isnan(results.GetCurrFieldSettings()->GetMinimum()));
}

// ---------------------------------------------------------------- the engineer's plan

// A realistic foundation drawn from the editor's script
// (Tests/Fixtures/Editor/RealisticFoundation.txt) as the engineer draws it:
// modes from the ribbon, the mouse on the plan, keys and undo through the
// window. The plan shows about 0..70 x 0..40 m at 20 px per metre.
TEST_F(EditorFormTest, RealisticFoundationDrawnThroughTheWindow)
{
    Rig.Window->resize(1600, 1000);
    QApplication::processEvents();
    const QWidget* plan = Rig.Plan();
    // The view is set to 20 px per metre from the plan's corner; for example, a plan 1401 px wide
    // spans 0..70 m.
    Rig.Painter->SetRealRect(0, 0, (plan->width() - 1) / 20.0, (plan->height() - 1) / 20.0);
    // A fixed 0.5 m grid and a 0.5 m length step make the script's clicks land on exact metre
    // values.
    TGridBinder* grid = Rig.Editor->BindersPool()->GetGridBinder();
    grid->SetIsAdaptiveGrid(false);
    grid->SetGridParams(0, 0, 0.5, 0.5);
    Rig.Find<QToolButton>("btn_GridSnapOn")->click();
    Rig.Editor->BindersPool()->GetLenStepBinder()->SetdL(0.5);
    // Maps the editor state names used in the script to the ribbon actions that start them.
    const std::map<QString, const char*> buttons{{u"esPlate"_qs, "actPlateCreate"},
                                                 {u"esBoreHoles"_qs, "actBoreHoles"},
                                                 {u"esPileFields"_qs, "actPileField"},
                                                 {u"esPntLoads"_qs, "actPointLoad"},
                                                 {u"esLineLoads"_qs, "actLineLoad"},
                                                 {u"esPlgnLoads"_qs, "actPlgnLoad"},
                                                 {u"esIrregJetFields"_qs, "actIrregJetCreate"},
                                                 {u"esObjectsRotate"_qs, "actRotate"}};

    QFile file(QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Editor/RealisticFoundation.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Reads words i and i + 1 as metres and converts them to plan pixels; a missing word reads
        // as 0.
        const auto at = [&](int i) { return Pixel(w.value(i).toDouble(), w.value(i + 1).toDouble()); };
        if ((w[0] == u"mode"_qs || w[0] == u"child"_qs) && w[1] == u"esNavigator"_qs)
            Rig.ModelEditor().ActivateState(ES::esNavigator);
        else if (w[0] == u"mode"_qs || w[0] == u"child"_qs) {
            ASSERT_TRUE(buttons.count(w[1])) << line.toStdString();
            Rig.Find(buttons.at(w[1]))->trigger();
        } else if (w[0] == u"click"_qs)
            Click(at(1));
        else if (w[0] == u"rclick"_qs)
            Click(at(1), Qt::RightButton);
        else if (w[0] == u"move"_qs)
            Move(at(1));
        else if (w[0] == u"drag"_qs) {
            Move(at(1));
            Press(at(1));
            // A drag is a press, ten moves with the left button held, evenly spaced from the start
            // to the end, and a release.
            for (int i = 1; i <= 10; ++i)
                Move(at(1) + (at(3) - at(1)) * i / 10, Qt::LeftButton);
            Release(at(3));
        } else if (w[0] == u"key"_qs)
            Key(w[1] == u"Delete"_qs ? Qt::Key_Delete : Qt::Key_Escape);
        else if (w[0] == u"undo"_qs)
            Key(Qt::Key_Z, Qt::ControlModifier);
        else
            ADD_FAILURE() << "unknown command: " << line.toStdString();
    }

    IModel& model = *Rig.Project->GetModel();
    EXPECT_EQ(model.GetPlates()->GetCount(), 2);
    EXPECT_EQ(model.GetGeology()->GetBoreholes()->GetCount(), 4);
    // The script's last deletion was undone, so its step now waits as the redo step.
    EXPECT_EQ(model.GetLoads()->GetPointLoads()->GetCount(), 3) << "the deletion was undone by Ctrl+Z";
    EXPECT_EQ(Rig.Project->GetUndoManager()->GetRedoText(), QStringLiteral("Удаление объектов"));
    Rig.Window->RefreshUndpoRedoStatus();
    EXPECT_EQ(Rig.Find("actRedo")->statusTip(), QStringLiteral("Удаление объектов"));

    // The raft selected: its panel in "Свойства", the hints hidden.
    Click(Pixel(30, 8));
    EXPECT_FALSE(Rig.Find<QLabel>("lblNoObject")->isVisible());
    Move(Pixel(50, 35));
    const QImage picture = Rig.Window->grab().toImage();
    picture.save(OutputFolder() + u"/RealisticFoundation.png"_qs);
    const auto pixel = [&](double x, double y) { return picture.pixel(InWindow(Pixel(x, y))); };
    // The sampled points sit a quarter metre off the 0.5 m grid, so no pixel falls on an outline.
    // The background is sampled far from every object.
    const QRgb background = pixel(50.25, 35.25);
    EXPECT_EQ(pixel(33.25, 17.25), background) << "the raft's cut-out corner";
    EXPECT_NE(pixel(30.25, 10.25), background) << "the raft's fill";
    EXPECT_NE(pixel(41.25, 6.25), background) << "the small plate's fill";
}

// ---------------------------------------------------------------- drop, clipboard, close

TEST_F(EditorFormTest, OneDroppedFileOpensAndTwoDoNothing)
{
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Rig.Window.get(), &enter);
        // The window accepts the drag for two files as well as for one.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Rig.Window.get(), &event);
    };
    // Two files open nothing; one file opens through OpenProjectAs.
    drop({QUrl::fromLocalFile(u"/p/a.tlux"_qs), QUrl::fromLocalFile(u"/p/b.tlux"_qs)});
    EXPECT_TRUE(Rig.App->Manager->Calls.isEmpty());
    drop({QUrl::fromLocalFile(u"/p/a.tlux"_qs)});
    EXPECT_EQ(Rig.App->Manager->Calls, QStringList{u"OpenProjectAs /p/a.tlux"_qs});
}

TEST_F(EditorFormTest, ScreenShotPutsThePlanOnTheClipboardAndRestoresTheViewport)
{
    QTemporaryDir temp;
    // The project's temporary folder is a fresh directory, so the saved bitmap can be checked
    // there.
    Rig.Project->SetTempDir(temp.path() + QLatin1Char('/'));
    DrawPlate();
    const QPoint before = Pixel(5, 5);
    QApplication::clipboard()->clear();
    Rig.Find("actScreenShot")->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    QImage png;
    // The clipboard holds a PNG the size of the image panel and also a plain image.
    ASSERT_TRUE(png.loadFromData(data->data(u"image/png"_qs), "PNG"));
    EXPECT_EQ(png.size(), Rig.Window->GetPnlImage()->size());
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(QFile::exists(temp.path() + u"/TmpImage.bmp"_qs));
    // Taking the picture leaves the view where it was and gives the plan back as the painter's
    // viewport.
    EXPECT_EQ(Pixel(5, 5), before) << "the viewport is the plan's again";
    EXPECT_EQ(Rig.Scene->GetGraph()->GetViewportWnd(), static_cast<TWindowHandle>(Rig.Plan()));
    png.save(OutputFolder() + u"/ClipboardPlan.png"_qs);
}

TEST_F(EditorFormTest, ClosingAModifiedProjectAsksAndCancelKeepsTheWindow)
{
    // The single queued answer declines the save query, so the close is cancelled and the window
    // stays.
    Rig.App->Manager->QueryAnswers = {false};
    EXPECT_FALSE(Rig.Window->close());
    EXPECT_TRUE(Rig.Window->isVisible());
    EXPECT_EQ(Rig.App->Manager->Calls, QStringList{u"QuerySaveProject"_qs});
    Rig.Find("actExit")->trigger();
    EXPECT_FALSE(Rig.Window->isVisible());
}

TEST_F(EditorFormTest, DeveloperSettingsWithoutAProjectShowWhatIsMissing)
{
    auto presenter = std::make_unique<TScriptedPresenter>();
    TScriptedPresenter& shown = *presenter;
    TMessager messager(nullptr, std::move(presenter));
    // The local messager records what the action shows; it is removed from the window before the
    // messager goes out of scope.
    Rig.Window->SetMessager(&messager);
    Rig.Editor->SetProject(nullptr);
    Rig.Find("actOpenDebugSettings")->trigger();
    ASSERT_EQ(shown.Requests.size(), 1u);
    // Without a project, the message names the missing path to the project.
    EXPECT_TRUE(shown.Requests[0].Text.contains(
        u"TEditorForm.actOpenDebugSettingsExecute: FInfroStructPack.ProjectContainer.Project"_qs))
        << shown.Requests[0].Text.toStdString();
    Rig.Window->SetMessager(nullptr);
    // The size shortcut action resizes the window exactly to 1280 x 720.
    Rig.Find("actWindowSize1280x720")->trigger();
    EXPECT_EQ(Rig.Window->size(), QSize(1280, 720));
}

// A press whose handling raises a standard exception (an allocation that
// failed, a list error) is shown as an error with its reason, once until a
// press goes through; the window stays.
class TRaisingPipe final : public TRecordingPipe
{
public:
    TRaisingPipe() : TRecordingPipe(nullptr) {}
    // Every left press fails with a standard exception carrying this text.
    void LeftMouseDwn(int32_t, int32_t, int32_t) override { throw std::runtime_error("list index out of bounds"); }
};

TEST_F(EditorFormTest, AStandardFailureOfAPressIsShownOnceAGesture)
{
    auto presenter = std::make_unique<TScriptedPresenter>();
    TScriptedPresenter& shown = *presenter;
    TMessager messager(nullptr, std::move(presenter));
    Rig.Window->SetMessager(&messager);
    Rig.Window->SetCommandPipe(MakeCounted<TRaisingPipe>());
    const QPoint p = Pixel(5, 5);
    // The failing press is followed by a drag and a release, all one gesture, and yields a single
    // error message whose text is the exception's.
    Press(p);
    Move(p + QPoint(3, 3), Qt::LeftButton);
    Release(p + QPoint(3, 3));
    ASSERT_EQ(shown.Requests.size(), 1u);
    EXPECT_EQ(shown.Requests[0].Text, u"list index out of bounds"_qs);
    EXPECT_EQ(shown.Requests[0].DlgType, TMsgDlgType::mtError);
    // A new press failing the same way shows nothing more, and the window stays open.
    Press(p);
    Release(p);
    EXPECT_EQ(shown.Requests.size(), 1u) << "the same failure again is not shown again";
    EXPECT_TRUE(Rig.Window->isVisible());
    // The rig's pipe and the window's own messager are put back before the local messager is
    // destroyed.
    Rig.Window->SetCommandPipe(Rig.Pipe);
    Rig.Window->SetMessager(nullptr);
}

} // namespace
