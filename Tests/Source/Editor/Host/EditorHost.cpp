/*
 * Builds the complete plate editor for end-to-end tests and drives it with synthetic mouse and key
 * input on the host window's plan surface. The constructor loads the scene and project libraries,
 * wires scene, painter, project and editor together, fixes the view scale and grid, then clears
 * the undo history. Pixel and Real convert through the scene's own mapping. Press, Release and
 * Move each record the last pixel, which MoveInSteps starts from.
 */
#include "Tests/Source/Editor/Host/EditorHost.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEditorHost::TEditorHost(TPlateEditor::TVisioSupplierFactory supplierFactory)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    App = MakeCounted<TTestPlateApplication>();
    Window = std::make_unique<TEditorTestHost>();
    // Without a given factory, the recording supplier is used and Panels is set only when the
    // editor calls the factory.
    if (!supplierFactory)
        supplierFactory = [this](TInfroStructPack*, TEditorFormBase*) {
            auto panels = std::make_unique<TRecordingPanelSupplier>(PanelLog);
            Panels = panels.get();
            return panels;
        };
    // The results manager is always the recording one, so Results is likewise set only once the
    // editor asks for it.
    Editor = MakeCounted<TPlateEditor>(Window.get(), supplierFactory, [this](TInfroStructPack* pack) {
        auto results = std::make_unique<TRecordingResultsManager>(pack, ResultsLog);
        Results = results.get();
        return results;
    });
    Editor->SetApplication(App);

    TRef<IPlateScene> scene;
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
    Scene = QueryRef<IModelScene>(scene);
    // The plate painter is wrapped in the recorder, and both Recorder and Painter refer to that
    // wrapper.
    if (TRef<ITaluvoPainter> painter = QueryRef<ITaluvoPainter>(App->CreatePainter(TPainterType::ptPlatePainter))) {
        Recorder = MakeCounted<TMeasureRecordingPainter>(painter);
        Painter = Recorder;
    }
    // If the scene, project or painter could not be made, the host stops here, leaving the editor
    // with neither scene nor project.
    if (!Scene || !Project || !Painter)
        return;
    Scene->SetGraph(Painter);
    Scene->SetProject(Project);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // The window is already exposed here, so the plan has its real size when the scene is
    // attached.
    Editor->SetScene(Scene, 1);
    // 799 x 599 px from the first to the last pixel: 20 px per metre.
    Painter->SetRealRect(0, 0, 799 / KPixelsPerMetre, 599 / KPixelsPerMetre);
    Editor->SetProject(Project);

    // A fixed 0.5 m grid, not an adaptive one, keeps snapped positions independent of the view.
    TGridBinder* grid = Editor->BindersPool()->GetGridBinder();
    grid->SetIsAdaptiveGrid(false);
    grid->SetGridParams(0, 0, 0.5, 0.5);
    grid->SetActive(true);
    // Setup steps are dropped from the history, so tests start with an empty undo list and an
    // unmodified project.
    Project->GetUndoManager()->Clear();
    Project->SetModified(false);
}

TEditorHost::~TEditorHost()
{
    // The editor is closed and detached from scene, project and application while those objects
    // still exist.
    if (Editor) {
        Editor->ExecCommand(TEditorCommand::ecClose);
        Editor->SetScene(nullptr, 1);
        Editor->SetProject(nullptr);
        Editor->SetApplication(nullptr);
    }
    Editor = nullptr;
    Window.reset();
    Scene = nullptr;
    Painter = nullptr;
    Recorder = nullptr;
    Project = nullptr;
    App = nullptr;
    // The libraries are unloaded only after every object they made has been released above.
    TDllLoader::FreeInstance();
}

QPoint TEditorHost::Pixel(double x, double y) const
{
    int32_t xe = 0, ye = 0;
    Scene->RealToScreen(x, y, xe, ye);
    return {xe, ye};
}

void TEditorHost::Real(QPoint pixel, double& x, double& y) const { Scene->ScreenToReal(pixel.x(), pixel.y(), x, y); }

void TEditorHost::Press(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Every press is a press of its own, never the second half of a double
    // click (QTest's clock runs only 1 ms per event).
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QTest::mousePress(Window->Plan(), button, mods, pixel);
    // MoveInSteps starts from this pixel.
    FLastPixel = pixel;
}

void TEditorHost::Release(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QTest::mouseRelease(Window->Plan(), button, mods, pixel);
    FLastPixel = pixel;
}

void TEditorHost::Move(QPoint pixel)
{
    // QTest moves the platform cursor for a move without buttons, and the
    // platform reports it later or not at all when the cursor is already
    // there; the plan is given the move itself, as QTest does with a button
    // held.
    QWidget* plan = Window->Plan();
    // The buttons come from QTest's tracked state, so a move between Press and Release carries the
    // held button.
    QMouseEvent move(QEvent::MouseMove, pixel, plan->mapToGlobal(pixel), Qt::NoButton, QTestPrivate::qtestMouseButtons,
                     QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(plan, &move);
    FLastPixel = pixel;
}

void TEditorHost::Click(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    Move(pixel);
    Press(pixel, button, mods);
    Release(pixel, button, mods);
}

void TEditorHost::MoveInSteps(QPoint pixel)
{
    const QPoint from = FLastPixel;
    const QPoint delta = pixel - from;
    // This is the ceiling of the longer axis over 5. For example, delta (12, -3) gives (12 + 4) /
    // 5 = 3 steps, reaching (4, -1), (8, -2) and (12, -3) from the start. A zero delta still gives
    // one move, to the same pixel.
    const int steps = std::max(1, (std::max(std::abs(delta.x()), std::abs(delta.y())) + 4) / 5);
    for (int i = 1; i <= steps; ++i)
        Move(from + delta * i / steps);
}

void TEditorHost::Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(Window->Plan(), key, mods); }

TModelEditor& TEditorHost::ModelEditor() const { return *Editor->ModelEditor(); }

TMdlEditorStateType TEditorHost::ActiveState() const { return Editor->ModelEditor()->GetActiveState(); }

IUndoManager& TEditorHost::Undo() const { return *Project->GetUndoManager(); }

IModel& TEditorHost::Model() const { return *Project->GetModel(); }
