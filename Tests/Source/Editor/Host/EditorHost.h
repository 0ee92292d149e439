// The whole editor on the test host: the real plate editor in the host
// window with the recording supplier and results manager from its
// factories, the test application, a project of the core library, the
// plan-scene library's root scene drawn by the model painter (through a
// recorder of the measurements it shows) at 20 px per metre (model (0, 0)
// at the plan's bottom-left pixel), and the snapping grid on, fixed at
// 0.5 m. The libraries are loaded from the program folder.
//
// Input goes in as QTest presses, moves, releases and key clicks on the
// plan surface; the window is shown (offscreen in the tests).
#pragma once

#include "Tests/Source/Editor/Host/EditorHostDoubles.h"
#include "Tests/Source/Editor/Host/EditorTestHost.h"
#include "Tests/Source/Editor/Host/MeasureRecordingPainter.h"

#include "Source/Editor/Unit_PlateEditor.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include <QPoint>
#include <QStringList>

#include <memory>

class TModelEditor;

class TEditorHost
{
public:
    // Metres per pixel is 1/20; the plan shows 0..39.95 x 0..29.95 m.
    static constexpr double KPixelsPerMetre = 20;

    // The panel supplier comes from supplierFactory when one is given (the
    // real panels), else it is the recording supplier (Panels).
    explicit TEditorHost(TPlateEditor::TVisioSupplierFactory supplierFactory = {});
    // Everything the libraries made is released before they are unloaded.
    ~TEditorHost();
    TEditorHost(const TEditorHost&) = delete;
    TEditorHost& operator=(const TEditorHost&) = delete;

    // The plan pixel of a model point, as the scene maps it.
    QPoint Pixel(double x, double y) const;
    // The model point under a plan pixel.
    void Real(QPoint pixel, double& x, double& y) const;

    // Mouse and keys on the plan surface.
    void Press(QPoint pixel, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
    void Release(QPoint pixel, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
    void Move(QPoint pixel);
    // Moves there, then presses and releases.
    void Click(QPoint pixel, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
    // Moves in steps of at most 5 px from the last point to the pixel.
    void MoveInSteps(QPoint pixel);
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {});

    TModelEditor& ModelEditor() const;
    TMdlEditorStateType ActiveState() const;
    IUndoManager& Undo() const;
    IModel& Model() const;

    QStringList PanelLog;
    QStringList ResultsLog;
    TRef<TTestPlateApplication> App;
    std::unique_ptr<TEditorTestHost> Window;
    TRef<TPlateEditor> Editor;
    TRef<ITaluvoProject> Project;
    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    // The same painter, with the measurements it was asked to show.
    TRef<TMeasureRecordingPainter> Recorder;
    TRecordingPanelSupplier* Panels = nullptr;
    TRecordingResultsManager* Results = nullptr;

private:
    QPoint FLastPixel{0, 0};
};
