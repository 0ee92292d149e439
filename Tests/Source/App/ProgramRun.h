// The program run in the test's process with the test's surroundings: the
// real forms, application object and libraries of the program folder, a
// scripted message-box presenter, scripted file dialogs, no detached
// processes or opened documents. The scenario runs in place of the message
// loop, on the main window shown over the screen's area; the window is
// closed after it.
#pragma once

#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/ScriptedFileDialogs.h"

#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_ProgramEntry.h"

#include <QAction>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// The main window's action; the test ends when there is none.
inline QAction& Action(TEditorForm& form, const char* name)
{
    auto* action = form.findChild<QAction*>(QLatin1String(name));
    if (!action)
        throw std::runtime_error(std::string("no action ") + name);
    return *action;
}

// The program run with the test's surroundings.
class TProgramRun
{
public:
    std::shared_ptr<TScriptedPresenter> Presenter = std::make_shared<TScriptedPresenter>();
    TScriptedFileDialogs Dialogs;

    int Run(const QStringList& arguments, std::function<void(TProgramForms&, TPlateApplication&)> scenario)
    {
        TProgramEnvironment environment;
        environment.Application.Arguments = arguments;
        environment.Application.Presenter = Presenter;
        environment.Application.FileDialogs = &Dialogs;
        environment.Application.StartDetached = [](const QString&, const QStringList&) { return true; };
        environment.Application.OpenDocument = [](const QUrl&) { return true; };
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
