// The program under a seeded stream of 20 000 input events on its main
// window, with the raft of three boreholes opened from the command line:
// moves, clicks, double clicks and drags on the plan with every button,
// wheel turns, clicks anywhere else on the window (side panels, ribbon
// buttons and fields, tab row), typed text, Esc, Delete, Enter, Ctrl+Z and
// Ctrl+Y, and the ribbon's actions triggered (the calculation and the report
// among them). Left out: the application menu (exit and the file dialogs),
// a new project (it would throw the run's model away), opening, "save as"
// and the DXF import (file dialogs). Message boxes are answered with one of
// their buttons at random; any other modal window or popup menu is
// answered at once (OK or Cancel at random; the progress window is left to
// its calculation), as a user would before the next input.
//
// The events are delivered to the widget under the point, the way the
// application hands on what the platform delivers (QApplication::sendEvent;
// keys through QTest, which also tries the shortcuts); the queued work
// (repaints, timers) runs after every few events. The run ends with the
// project saved under its name; a second start of the program opens it with
// every object.
//
// TALUVO_RANDOM_TRACE=1 prints every event as it is sent (for replaying a
// failure); without it every thousandth event index is printed.
#include "Tests/Source/App/ProgramRun.h"

#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

const QString CRaft = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/App/Raft.tlux");
const QString COutputDir = QStringLiteral(TALUVO_TEST_OUTPUT_DIR);
constexpr int KEventCount = 20000;
// Events between two runs of the queued work.
constexpr int KBatch = 16;

// The model's objects by kind.
std::map<std::string, int32_t> ObjectCounts(ITaluvoProject& project)
{
    const TRef<IModel> model = project.GetModel();
    const TRef<ILoadCollection> loads = model->GetLoads();
    return {
        {"plates", model->GetPlates()->GetCount()},
        {"boreholes", model->GetGeology()->GetBoreholes()->GetCount()},
        {"soils", model->GetGeology()->GetSoils()->GetCount()},
        {"point loads", loads->GetPointLoads()->GetCount()},
        {"line loads", loads->GetLinearLoads()->GetCount()},
        {"area loads", loads->GetAreaLoads()->GetCount()},
        {"jet fields", model->GetJetFields()->GetCount()},
        {"pile fields", model->GetPileFields()->GetCount()},
    };
}

// Answers every message box with one of its buttons, drawn from its own
// seeded stream, and records the request.
class TRandomPresenter : public TScriptedPresenter
{
public:
    explicit TRandomPresenter(uint32_t seed) : FRandom(seed) {}

    int32_t Present(const TMessageBoxRequest& request) override
    {
        Requests.push_back(request);
        std::vector<int32_t> answers;
        const std::pair<TMsgDlgBtn, int32_t> buttons[] = {{TMsgDlgBtn::mbYes, TModalResult::mrYes},
                                                          {TMsgDlgBtn::mbNo, TModalResult::mrNo},
                                                          {TMsgDlgBtn::mbOK, TModalResult::mrOk},
                                                          {TMsgDlgBtn::mbCancel, TModalResult::mrCancel}};
        for (const auto& [button, result] : buttons)
            if (request.Buttons.Contains(button))
                answers.push_back(result);
        if (answers.empty())
            return TModalResult::mrOk;
        return answers[FRandom() % answers.size()];
    }

private:
    std::mt19937 FRandom;
};

struct TSeedCase
{
    const char* Name;
    uint32_t Seed;
};

class TRandomDriver
{
public:
    TRandomDriver(TEditorForm& form, QWidget* progressWindow, uint32_t seed)
        : FForm(form), FPlan(form.GetImagePaintControl()), FProgressWindow(progressWindow), FRandom(seed),
          FTrace(qgetenv("TALUVO_RANDOM_TRACE") == "1")
    {
        const std::set<QString> leftOut = {QStringLiteral("actExit"), QStringLiteral("actOpenProject"),
                                           QStringLiteral("actSaveProjectAs"), QStringLiteral("actLoadDXF"),
                                           QStringLiteral("actNewProject")};
        for (QToolButton* button : form.Ribbon()->findChildren<QToolButton*>()) {
            QAction* action = button->defaultAction();
            if (action && !leftOut.count(action->objectName()) &&
                std::find(FActions.begin(), FActions.end(), action) == FActions.end())
                FActions.push_back(action);
        }
        for (QAction* action : form.findChildren<QAction*>())
            if (leftOut.count(action->objectName()))
                FLeftOut.insert(action);
        // Modal windows shown inside an event (a dialog's own loop) are
        // answered from within that loop.
        FWatch.setInterval(5);
        QObject::connect(&FWatch, &QTimer::timeout, [this] { AnswerModal(); });
        FWatch.start();
    }

    size_t ActionCount() const { return FActions.size(); }
    int Sent() const { return FSent; }
    const std::map<QString, int>& Triggered() const { return FTriggered; }

    // Sends the stream; false when an exception escaped an event.
    bool Run(int count)
    {
        int batched = 0;
        while (FSent < count) {
            AnswerModal();
            const int before = FSent;
            try {
                NextInput();
            } catch (const std::exception& error) {
                ADD_FAILURE() << "an exception escaped event " << FSent << " (" << FLast.toStdString()
                              << "): " << error.what();
                return false;
            } catch (...) {
                ADD_FAILURE() << "an exception escaped event " << FSent << " (" << FLast.toStdString() << ")";
                return false;
            }
            batched += FSent - before;
            if (batched >= KBatch) {
                batched = 0;
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (!FTrace && FSent / 1000 != before / 1000) {
                std::fprintf(stderr, "event %d\n", FSent);
                std::fflush(stderr);
            }
            if (!FForm.isVisible()) {
                ADD_FAILURE() << "the main window closed at event " << FSent << " (" << FLast.toStdString() << ")";
                return false;
            }
        }
        AnswerModal();
        QApplication::processEvents();
        return true;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

    void Note(const QString& what)
    {
        ++FSent;
        FLast = what;
        if (FTrace) {
            std::fprintf(stderr, "%d %s\n", FSent, what.toUtf8().constData());
            std::fflush(stderr);
        }
    }

    // The next point on the plan: mostly a short step from the last one.
    QPoint PlanPoint()
    {
        const QRect area = FPlan->rect();
        if (FPlanPoint.isNull() || !area.contains(FPlanPoint) || Chance(20))
            FPlanPoint = QPoint(Uniform(0, area.width() - 1), Uniform(0, area.height() - 1));
        else
            FPlanPoint = QPoint(std::clamp(FPlanPoint.x() + Uniform(-40, 40), 0, area.width() - 1),
                                std::clamp(FPlanPoint.y() + Uniform(-40, 40), 0, area.height() - 1));
        return FPlanPoint;
    }

    Qt::MouseButton AnyButton()
    {
        const int draw = Uniform(0, 99);
        return draw < 75 ? Qt::LeftButton : draw < 92 ? Qt::RightButton : Qt::MiddleButton;
    }

    Qt::KeyboardModifiers AnyModifiers()
    {
        const int draw = Uniform(0, 99);
        return draw < 85 ? Qt::NoModifier : draw < 93 ? Qt::ShiftModifier : Qt::ControlModifier;
    }

    void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        static const std::map<QEvent::Type, const char*> names = {{QEvent::MouseMove, "move"},
                                                                  {QEvent::MouseButtonPress, "press"},
                                                                  {QEvent::MouseButtonRelease, "release"},
                                                                  {QEvent::MouseButtonDblClick, "double"}};
        Note(QStringLiteral("%1 %2 %3,%4 button %5 held %6 modifiers %7")
                 .arg(QLatin1String(names.at(type)), widget->objectName())
                 .arg(at.x())
                 .arg(at.y())
                 .arg(int(button))
                 .arg(int(held))
                 .arg(int(modifiers)));
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(widget, &event);
    }

    void Click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice)
    {
        Mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
        Mouse(widget, QEvent::MouseButtonPress, at, button, button, modifiers);
        Mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
        if (twice && widget->isVisible()) {
            Mouse(widget, QEvent::MouseButtonDblClick, at, button, button, modifiers);
            Mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
        }
    }

    void Drag()
    {
        const Qt::MouseButton button = AnyButton();
        const Qt::KeyboardModifiers modifiers = AnyModifiers();
        QPoint at = PlanPoint();
        Mouse(FPlan, QEvent::MouseButtonPress, at, button, button, modifiers);
        for (int step = Uniform(2, 6); step > 0 && FPlan->isVisible(); --step) {
            at = PlanPoint();
            Mouse(FPlan, QEvent::MouseMove, at, Qt::NoButton, button, modifiers);
        }
        Mouse(FPlan, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }

    void Wheel()
    {
        const QPoint at = PlanPoint();
        const int delta = Chance(50) ? 120 : -120;
        Note(QStringLiteral("wheel %1,%2 by %3").arg(at.x()).arg(at.y()).arg(delta));
        QWheelEvent event(at, FPlan->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(FPlan, &event);
    }

    // A click on the window outside the plan: side panels, status bar,
    // the ribbon's tabs, buttons and fields. Never the application menu
    // or a button of a left-out action.
    void ClickElsewhere()
    {
        const QPoint at(Uniform(0, FForm.width() - 1), Uniform(0, FForm.height() - 1));
        QWidget* widget = FForm.childAt(at);
        if (!widget || widget == FPlan)
            return;
        for (QWidget* up = widget; up; up = up->parentWidget()) {
            if (up->objectName() == QStringLiteral("btnApplicationMenu"))
                return;
            if (auto* button = qobject_cast<QToolButton*>(up); button && FLeftOut.count(button->defaultAction()))
                return;
        }
        Click(widget, widget->mapFrom(&FForm, at), Chance(85) ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier,
              Chance(5));
    }

    QWidget* KeyTarget()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == &FForm ? focus : FPlan;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = KeyTarget();
        Note(QStringLiteral("key %1 modifiers %2 to %3")
                 .arg(int(key), 0, 16)
                 .arg(int(modifiers))
                 .arg(target->objectName()));
        QTest::keyClick(target, key, modifiers);
    }

    void Type()
    {
        static const QString letters = QStringLiteral("0123456789,.-абвгдежзийклмнопрстуфхцчшщъыьэюяabcxyz ");
        for (int i = Uniform(1, 6); i > 0; --i) {
            const QChar letter = letters[Uniform(0, int(letters.size()) - 1)];
            QWidget* target = KeyTarget();
            Note(QStringLiteral("type %1 to %2").arg(letter).arg(target->objectName()));
            if (letter.toLatin1()) {
                QTest::keyClick(target, letter.toLatin1(), Qt::NoModifier);
                continue;
            }
            // A Cyrillic letter: key events carrying its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(target, &release);
        }
    }

    void Trigger()
    {
        if (FActions.empty())
            return;
        QAction* action = FActions[Uniform(0, int(FActions.size()) - 1)];
        // The calculation and the report are heavier than a click: one in
        // four draws of them runs.
        const QString name = action->objectName();
        if ((name == QStringLiteral("actCalc") || name == QStringLiteral("actReport")) && !Chance(25))
            return;
        if (!action->isEnabled() || !action->isVisible())
            return;
        Note(QStringLiteral("action ") + name);
        ++FTriggered[name];
        action->trigger();
        QApplication::processEvents();
    }

    void NextInput()
    {
        const int draw = Uniform(0, 99);
        if (draw < 28)
            Mouse(FPlan, QEvent::MouseMove, PlanPoint(), Qt::NoButton, Qt::NoButton, AnyModifiers());
        else if (draw < 44)
            Click(FPlan, PlanPoint(), AnyButton(), AnyModifiers(), Chance(8));
        else if (draw < 52)
            Drag();
        else if (draw < 59)
            Wheel();
        else if (draw < 69)
            ClickElsewhere();
        else if (draw < 78)
            Type();
        else if (draw < 82)
            Key(Qt::Key_Escape);
        else if (draw < 85)
            Key(Qt::Key_Delete);
        else if (draw < 88)
            Key(Qt::Key_Z, Qt::ControlModifier);
        else if (draw < 90)
            Key(Qt::Key_Y, Qt::ControlModifier);
        else if (draw < 94) {
            static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Tab,  Qt::Key_Left,
                                           Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down, Qt::Key_Space};
            Key(keys[Uniform(0, 7)]);
        } else
            Trigger();
    }

    // A popup is closed; a modal dialog other than the progress window is
    // confirmed or cancelled.
    void AnswerModal()
    {
        for (int guard = 0; guard < 8; ++guard) {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                continue;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == FProgressWindow || !modal->isVisible())
                return;
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog) {
                modal->close();
                continue;
            }
            QPushButton* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
            if (ok && ok->isEnabled() && Chance(40))
                ok->click();
            else
                dialog->reject();
            if (dialog->isVisible())
                dialog->reject();
        }
    }

    TEditorForm& FForm;
    QWidget* FPlan;
    QWidget* FProgressWindow;
    std::mt19937 FRandom;
    bool FTrace;
    std::vector<QAction*> FActions;
    std::set<QAction*> FLeftOut;
    std::map<QString, int> FTriggered;
    QTimer FWatch;
    QPoint FPlanPoint;
    QString FLast;
    int FSent = 0;
};

class RandomInputTest : public TProgramTest<testing::TestWithParam<TSeedCase>>
{
};

TEST_P(RandomInputTest, TheProgramSurvivesTheStreamAndItsSavedProjectLoads)
{
    const uint32_t seed = GetParam().Seed;
    const QString opened = FProjects.filePath(QStringLiteral("Raft.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, opened));
    QFile::setPermissions(opened, QFile::ReadOwner | QFile::WriteOwner);

    TProgramRun first;
    first.Presenter = std::make_shared<TRandomPresenter>(seed + 1);
    std::map<std::string, int32_t> saved;
    QElapsedTimer clock;
    clock.start();
    const int exitCode = first.Run({opened}, [&](TProgramForms& forms, TPlateApplication& application) {
        TEditorForm& form = *forms.EditorForm();
        TRandomDriver driver(form, forms.ProcessControl(), seed);
        ASSERT_GT(driver.ActionCount(), 20u) << "the ribbon's actions";
        const bool survived = driver.Run(KEventCount);
        std::fprintf(stderr, "%d events in %.1f s; actions:", driver.Sent(), clock.elapsed() / 1000.0);
        for (const auto& [name, count] : driver.Triggered())
            std::fprintf(stderr, " %s %d", name.toUtf8().constData(), count);
        std::fprintf(stderr, "\n");
        form.grab().toImage().save(COutputDir + QStringLiteral("/RandomInput-%1.png").arg(GetParam().Name));
        ASSERT_TRUE(survived);
        EXPECT_GE(driver.Sent(), KEventCount);

        // Saved under its name, as the user would before closing.
        const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
        ASSERT_TRUE(project);
        Action(form, "actSaveProject").trigger();
        EXPECT_EQ(project->GetFileName(), opened);
        EXPECT_FALSE(project->IsModified()) << "the project was saved";
        saved = ObjectCounts(*project);
    });
    EXPECT_EQ(exitCode, 0);
    std::map<QString, int> messages;
    for (const QString& text : first.Messages())
        ++messages[text];
    for (const auto& [text, count] : messages)
        std::fprintf(stderr, "message (%d times): %s\n", count, text.toUtf8().constData());

    // The next start opens it through the project manager, object for object.
    TProgramRun second;
    EXPECT_EQ(second.Run({opened},
                         [&](TProgramForms&, TPlateApplication& application) {
                             const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                             ASSERT_TRUE(project);
                             EXPECT_EQ(project->GetFileName(), opened);
                             const std::map<std::string, int32_t> loaded = ObjectCounts(*project);
                             EXPECT_EQ(loaded, saved);
                             int32_t objects = 0;
                             for (const auto& [kind, count] : loaded)
                                 objects += kind == "soils" ? 0 : count;
                             EXPECT_GT(objects, 0) << "the model kept objects";
                         }),
              0);
    EXPECT_TRUE(second.Messages().isEmpty()) << second.Messages().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest,
                         testing::Values(TSeedCase{"Seed1", 1}, TSeedCase{"Seed20261215", 20261215},
                                         TSeedCase{"Seed0xC0FFEE", 0xC0FFEE}),
                         [](const testing::TestParamInfo<TSeedCase>& info) { return std::string(info.param.Name); });

} // namespace
