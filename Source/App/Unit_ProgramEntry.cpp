/*
 * Builds the program's forms and wires the main window to the editor factory, then checks that the
 * calculation core exports project creation. After that it makes the application object, opens it
 * and runs the message loop only when a project exists; once the check has passed, Close runs on
 * every path. TProgramForms must outlive the application, because its lambdas and the editor
 * factory hold raw pointers to the forms; its destructor clears the factory before freeing them. A
 * function-local map keeps the program's cursors, filled once by InitializeApplication.
 */
#include "Source/App/Unit_ProgramEntry.h"

#include "Source/App/Debug/UDebugSettings.h"
#include "Source/App/Debug/UndoForm.h"
#include "Source/App/MainWindow/UCalcSettings.h"
#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_AppSettingsForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/Editor/Unit_PlateEditor.h"
#include "Source/Panels/Unit_ResultsManager.h"
#include "Source/Panels/Unit_SoilsForm.h"
#include "Source/Panels/Unit_VisioSets.h"
#include "Source/Shell/Unit_Containers.h"

#include "Common/About/Form.h"
#include "Common/Base/FormatSettings.h"
#include "Common/Debug.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QTranslator>

#include <map>

namespace {

const QString CCoreMissing =
    QStringLiteral("Не удалось загрузить библиотеку расчетного ядра TaluvoCore. Работа программы невозможна.");

// Created on first use and keyed by screen cursor number; it holds only the entries that
// InitializeApplication adds.
std::map<int, QCursor>& ScreenCursors()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

// Can a project be made at all?
bool CoreAvailable()
{
    // Null when either the library or its CreateProject entry cannot be found.
    return TDllLoader::GetInstance().GetFuncAddr(QStringLiteral("TaluvoCore"), "CreateProject") != nullptr;
}

// The plate editor over the main window, with its side panels and the
// results display.
void SetEditorFactory(TEditorForm* editorForm)
{
    // The factory keeps the raw form pointer; the forms' destructor resets the factory before the
    // form is freed.
    TEditorModuleController::SetEditorFactory([editorForm] {
        return TRef<IPlateEditor>(MakeCounted<TPlateEditor>(
            editorForm,
            [](TInfroStructPack* pack, TEditorFormBase* form) { return std::make_unique<TVisioSupplier>(pack, form); },
            [](TInfroStructPack* pack) { return std::make_unique<TResultsManager>(pack); }));
    });
}

template <class TForm, class... Args> std::unique_ptr<TForm> CreateForm(const char* name, Args&&... args)
{
    // The name only goes into the log entry, which is written before the form is built.
    AppLog().Add(QStringLiteral("Before Application.CreateForm(%1)").arg(QLatin1String(name)));
    return std::make_unique<TForm>(std::forward<Args>(args)...);
}

// Qt's own texts in Russian, whatever the system's language; without the
// translation file they stay English.
void LoadQtTranslations(QApplication& application)
{
    // Parented to the application, so an installed translator lives as long as the application; a
    // failed load frees it at once.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

// FInfoProvider is declared before FMessager, so the provider already exists when the messenger is
// handed it.
TProgramForms::TProgramForms(const TApplicationEnvironment& environment)
    : FInfoProvider(std::make_unique<TTaluvoInfoProvider>()),
      FMessager(std::make_unique<TMessager>(FInfoProvider.get(), SharePresenter(environment.Presenter)))
{
    FEditorForm = CreateForm<TEditorForm>("TEditorForm, EditorForm");
    QWidget* main = FEditorForm.get();
    // Where no window manager maximises the window (a bare X server), it
    // still covers the screen.
    main->setGeometry(main->screen()->availableGeometry());
    main->setWindowState(main->windowState() | Qt::WindowMaximized);
    IFileDialogs* dialogs = environment.FileDialogs;
    // Dialogs from the environment are borrowed; without them, Qt's dialogs are made here, owned
    // by the forms and parented to the main window.
    if (!dialogs) {
        FOwnFileDialogs = std::make_unique<TQtFileDialogs>(main);
        dialogs = FOwnFileDialogs.get();
    }
    FSoilsForm = CreateForm<TfrmSoils>("TfrmSoils, frmSoils", main);
    FAppSettings = CreateForm<TfrmAppSettings>("TfrmAppSettings, frmAppSettings", FMessager.get(), main);
    FDebugSettings =
        CreateForm<TfrmDebugSettings>("TfrmDebugSettings, frmDebugSettings", FMessager.get(), dialogs, main);
    FCalcSettings = CreateForm<TfrmCalcSettings>("TfrmCalcSettings, frmCalcSettings", FMessager.get(), main);
    FAboutForm = CreateForm<TCustomAboutForm>("TCustomAboutForm, CustomAboutForm", main);
    FProcessControl = CreateForm<TfrmProcessControl>("TfrmProcessControl, frmProcessControl", main);
    FUndoForm = CreateForm<TfrmUndo>("TfrmUndo, frmUndo", main);

    FEditorForm->SetMessager(FMessager.get());
    FEditorForm->SetDebugSettingsForm(FDebugSettings.get());
    FEditorForm->SetUndoForm(FUndoForm.get());
    SetEditorFactory(FEditorForm.get());
}

TProgramForms::~TProgramForms()
{
    // The factory goes first, so no editor can be made over a form that is being freed. Then the
    // forms go one by one, all before the messenger and the dialogs they were given.
    TEditorModuleController::SetEditorFactory(nullptr);
    FUndoForm.reset();
    FProcessControl.reset();
    FAboutForm.reset();
    FCalcSettings.reset();
    FDebugSettings.reset();
    FAppSettings.reset();
    FSoilsForm.reset();
    FEditorForm.reset();
}

TPlateApplicationForms TProgramForms::ApplicationForms()
{
    TPlateApplicationForms forms;
    forms.AboutBox = FAboutForm.get();
    forms.AppSettings = FAppSettings.get();
    forms.CalcSettings = FCalcSettings.get();
    forms.ProgressWindow = FProcessControl.get();
    forms.UndoWindow = FUndoForm.get();
    // Captures this, so it is valid only while these forms live; RunProgram ensures that by
    // releasing the application before the forms go.
    forms.ReleaseLibraryObjects = [this] { ReleaseLibraryObjects(); };
    return forms;
}

void TProgramForms::ReleaseLibraryObjects()
{
    // No nil checks: the constructor made every form.
    FAboutForm->AbandonUpdateCheck();
    FSoilsForm->FreeInterfaceLinks();
    FUndoForm->ReleaseProject();
}

void InitializeApplication(QApplication& application)
{
    AppLog().Add(QStringLiteral("Before Application.Title := Taluvo"));
    // The name only: a display name would be appended by Qt to every
    // window's title ("Taluvo 1.0 — Taluvo"); dialogs read the name without it.
    QApplication::setApplicationName(QStringLiteral("Taluvo"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program's own formats; the process locale is left alone.
    SetFormatSettings(TFormatSettings::Russian());
    LoadQtTranslations(application);
    // The hotspot is at the image's top-left corner.
    ScreenCursors()[KDragCopyCursor] = QCursor(QPixmap(QStringLiteral(":/Cursors/CAT_DRAG_COPY.png")), 0, 0);
}

QCursor ScreenCursor(int number)
{
    // For example, KDragCopyCursor gives the registered image cursor and any other number gives
    // the arrow.
    const auto found = ScreenCursors().find(number);
    return found != ScreenCursors().end() ? found->second : QCursor(Qt::ArrowCursor);
}

int RunProgram(TProgramEnvironment environment)
{
    TProgramForms forms(environment.Application);
    // The forms come first, so the messenger can report a missing core. The loader is then freed
    // here, because no application object exists yet to release the libraries.
    if (!CoreAvailable()) {
        forms.Messager().ShowMessageCF(CCoreMissing, TMsgDlgType::mtError);
        TDllLoader::FreeInstance();
        return 1;
    }
    AppLog().Add(QStringLiteral("Before PlateApplication := TPlateApplication.Create"));
    TRef<TPlateApplication> application =
        MakeCounted<TPlateApplication>(forms.ApplicationForms(), environment.Application);
    AppLog().Add(QStringLiteral("Before PlateApplication.Open"));
    application->Open();
    int exitCode = 0;
    // With no project there is no message loop and the exit code is 1, but Close below still runs.
    if (!application->ProjectContainer()->Project()) {
        // The core is there, but made no project: the project manager has
        // said so.
        exitCode = 1;
    } else {
        AppLog().Add(QStringLiteral("Before Application.Run"));
        if (environment.RunMessageLoop)
            environment.RunMessageLoop(forms, *application);
        else
            QApplication::exec();
    }
    application->Close();
    // The last reference: the application goes, and the libraries with it.
    application = nullptr;
    return exitCode;
}
