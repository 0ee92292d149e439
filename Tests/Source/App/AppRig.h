// The application object on the editor's test window: the real plate editor
// (recording panels and results display) made through the editor
// controller's factory, the real libraries of a program folder, a settings
// folder of the test's own, scripted message boxes and file dialogs, and
// no desktop programs started. Start makes the application and opens it
// with the arguments given; the rig closes and releases it at the end, as
// the program does, and the library registry goes with it.
#pragma once

#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/ScriptedFileDialogs.h"
#include "Tests/Source/Editor/Host/EditorHostDoubles.h"
#include "Tests/Source/Editor/Host/EditorTestHost.h"

#include "Source/App/Debug/UndoForm.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_PlateApplication.h"
#include "Source/Editor/Unit_PlateEditor.h"
#include "Source/Shell/Unit_Containers.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

class TApplicationRig
{
public:
    explicit TApplicationRig(const QString& programFolder = QStringLiteral(TALUVO_BIN_DIR))
    {
        TDllLoader::SetProgramFolder(programFolder);
        Window = std::make_unique<TEditorTestHost>();
        UndoWindow = std::make_unique<TfrmUndo>();
        TEditorModuleController::SetEditorFactory([this] {
            return TRef<IPlateEditor>(MakeCounted<TPlateEditor>(
                Window.get(),
                [this](TInfroStructPack*, TEditorFormBase*) {
                    return std::make_unique<TRecordingPanelSupplier>(PanelLog);
                },
                [this](TInfroStructPack* pack) {
                    return std::make_unique<TRecordingResultsManager>(pack, ResultsLog);
                }));
        });
    }
    ~TApplicationRig()
    {
        Stop();
        TEditorModuleController::SetEditorFactory(nullptr);
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    }
    TApplicationRig(const TApplicationRig&) = delete;
    TApplicationRig& operator=(const TApplicationRig&) = delete;

    // Made and opened, as the program entry does.
    void Start(const QStringList& arguments = {})
    {
        TPlateApplicationForms forms;
        forms.UndoWindow = UndoWindow.get();
        forms.ReleaseLibraryObjects = [this] { ++ReleaseCount; };
        TApplicationEnvironment environment;
        environment.Arguments = arguments;
        environment.Presenter = Presenter;
        environment.FileDialogs = &Dialogs;
        environment.StartDetached = [this](const QString& program, const QStringList&) {
            Started << program;
            return true;
        };
        environment.OpenDocument = [this](const QUrl& url) {
            Opened << url;
            return true;
        };
        App = MakeCounted<TPlateApplication>(std::move(forms), std::move(environment));
        App->Open();
    }
    // Closed and released; the registry unloads the libraries.
    void Stop()
    {
        if (!App)
            return;
        App->Close();
        App = nullptr;
    }

    TRef<ITaluvoProject> Project() const { return App->ProjectContainer()->Project(); }
    // The texts of every message box shown, in order.
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& request : Presenter->Requests)
            texts << request.Text;
        return texts;
    }

    TXdgDataHome Xdg;
    std::shared_ptr<TScriptedPresenter> Presenter = std::make_shared<TScriptedPresenter>();
    TScriptedFileDialogs Dialogs;
    QStringList Started;
    QList<QUrl> Opened;
    QStringList PanelLog;
    QStringList ResultsLog;
    int ReleaseCount = 0;
    std::unique_ptr<TEditorTestHost> Window;
    std::unique_ptr<TfrmUndo> UndoWindow;
    TRef<TPlateApplication> App;
};
