// The program run in the test's process with the test's surroundings: the
// real forms, the application object and the libraries of the program
// folder, scripted (or Qt's) message boxes and file dialogs, no desktop
// programs started (the documents it would open are recorded), and helpers
// that drive its windows as a user does: the mouse on the plan, keys typed
// into it, answers to its modal dialogs.
#pragma once

#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/ScriptedFileDialogs.h"

#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ProgramEntry.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Runs the step on the modal dialog of the kind as soon as it shows; gives
// up (and rejects whatever is modal) after 20 s.
template <class TDialog> void WhenShown(std::function<void(TDialog&)> step)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<TDialog*>(modal); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(*dialog);
            return;
        }
        if (started->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the dialog did not show";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        }
    });
    timer->start(20);
}

// The main window's action; the test ends when there is none.
inline QAction& Action(TEditorForm& form, const char* name)
{
    auto* action = form.findChild<QAction*>(QLatin1String(name));
    if (!action)
        throw std::runtime_error(std::string("no action ") + name);
    return *action;
}

// The plan's pixel of a model point, and the mouse on the plan as the
// platform delivers it.
class TPlanMouse
{
public:
    TPlanMouse(TEditorForm& form, TPlateApplication& application)
        : FForm(form), FScene(application.ModelSceneContainer()->GetScene())
    {
    }
    QPoint Pixel(double x, double y) const
    {
        int32_t xe = 0, ye = 0;
        FScene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }
    void Move(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, modifiers);
    }
    // Sent to the plan itself: the offscreen screen may be narrower than
    // the window, and the plan's right part outside it.
    void Click(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) const
    {
        Move(x, y, modifiers);
        QTest::qWait(QApplication::doubleClickInterval() + 10);
        Send(QEvent::MouseButtonPress, x, y, button, button, modifiers);
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, modifiers);
    }

    // Press, release, double click, release: what Qt sends for a double
    // click.
    void DoubleClick(double x, double y, Qt::MouseButton button) const
    {
        Move(x, y);
        QTest::qWait(QApplication::doubleClickInterval() + 10);
        Send(QEvent::MouseButtonPress, x, y, button, button, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, Qt::NoModifier);
        Send(QEvent::MouseButtonDblClick, x, y, button, button, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, Qt::NoModifier);
    }

private:
    void Send(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers) const
    {
        const QPoint p = Pixel(x, y);
        QWidget* plan = FForm.GetImagePaintControl();
        QMouseEvent event(type, p, plan->mapToGlobal(p), button, held, modifiers);
        QApplication::sendEvent(plan, &event);
    }

    TEditorForm& FForm;
    TRef<IPlateScene> FScene;
};

// What a test of the program stands on: the build's program folder, the
// test's output folder (TALUVO_TEST_OUTPUT_DIR of its target), and a
// desktop data folder and a folder for projects of its own.
template <class TBase = testing::Test> class TProgramTest : public TBase
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        QDir().mkpath(QStringLiteral(TALUVO_TEST_OUTPUT_DIR));
    }

    TXdgDataHome FXdg;
    QTemporaryDir FProjects;
};

// The program run with the test's surroundings.
class TProgramRun
{
public:
    std::shared_ptr<TScriptedPresenter> Presenter = std::make_shared<TScriptedPresenter>();
    TScriptedFileDialogs Dialogs;
    // Qt's own message boxes and file dialogs in place of the scripted ones.
    bool QtDialogs = false;
    // The documents the program asked the desktop to open, in order.
    QList<QUrl> Opened;
    // Stands in for the desktop's database tools, which the file
    // association starts at the first start in a data folder.
    TOSRegisterer::TStartDetached StartDetached = [](const QString&, const QStringList&) { return true; };

    int Run(const QStringList& arguments, std::function<void(TProgramForms&, TPlateApplication&)> scenario)
    {
        TProgramEnvironment environment;
        environment.Application.Arguments = arguments;
        if (!QtDialogs) {
            environment.Application.Presenter = Presenter;
            environment.Application.FileDialogs = &Dialogs;
        }
        environment.Application.StartDetached = StartDetached;
        environment.Application.OpenDocument = [this](const QUrl& url) {
            Opened << url;
            return true;
        };
        auto shownMaximised = std::make_shared<bool>(false);
        environment.RunMessageLoop = [scenario, shownMaximised](TProgramForms& forms, TPlateApplication& application) {
            TEditorForm* form = forms.EditorForm();
            *shownMaximised = form->isVisible() && form->isMaximized();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
            // Neither a bare X server (no window manager) nor the offscreen
            // screen keeps the maximised state: the screen's area stands in.
            if (form->size() != form->screen()->availableGeometry().size()) {
                form->setGeometry(form->screen()->availableGeometry());
                QTest::qWait(50);
            }
            scenario(forms, application);
            forms.EditorForm()->close();
        };
        const int exitCode = RunProgram(std::move(environment));
        ShownMaximised = *shownMaximised;
        return exitCode;
    }

    // Whether the main window was shown maximised.
    bool ShownMaximised = false;

    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& request : Presenter->Requests)
            texts << request.Text;
        return texts;
    }
};
