// The settings dialog driven by mouse and keys on the offscreen platform,
// through the controller as the application runs it: the dialog over the
// editor's snapping settings and the plan's display settings, and the file
// written when changes were applied.
#include "Source/App/Unit_AppSettingsForm.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppSettings.h"
#include "Source/App/Unit_PathProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppSettingsFormTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    TTaluvoInfoProvider InfoProvider;
    TPathProvider PathProvider{&InfoProvider};
    TScriptedPresenter* Script = nullptr;
    std::unique_ptr<TMessager> Messager;
    std::unique_ptr<TfrmAppSettings> Form;
    TRef<TFakeEditorSettings> Editor = MakeCounted<TFakeEditorSettings>();
    TFakeBindSettings& Binder = *Editor->Binder;
    TRef<TFakeModelScene> Scene = MakeCounted<TFakeModelScene>();
    TRef<TDataViewSettings> DataView = MakeCounted<TDataViewSettings>();

    void SetUp() override
    {
        auto presenter = std::make_unique<TScriptedPresenter>();
        Script = presenter.get();
        Messager = std::make_unique<TMessager>(&InfoProvider, std::move(presenter));
        Form = std::make_unique<TfrmAppSettings>(Messager.get());
    }

    // Runs the settings command with the user's actions while the dialog is
    // open; the actions end by closing it.
    void RunDialog(std::function<void()> whileOpen, TRef<IEditorSettings> editor = nullptr)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitForWindowExposed(Form.get()))
                whileOpen();
            ran = true;
            if (Form->isVisible())
                Form->reject();
        });
        TAppSettingsController(&PathProvider, editor ? editor : TRef<IEditorSettings>(Editor), Scene, DataView,
                               Form.get())
            .Execute();
        EXPECT_TRUE(ran);
    }
    template <class T> T* Find(const char* name) const
    {
        T* widget = Form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A check box answers on its box and text only: click the box.
    void Click(const char* name)
    {
        QAbstractButton* button = Find<QAbstractButton>(name);
        const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        Find<QTabWidget>("")->setCurrentWidget(Find<QWidget>("tsGrid"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    bool SettingsFileWritten() const
    {
        return QFile::exists(PathProvider.FullPathSettingsDir() + QStringLiteral("PlateAppSettings.ini"));
    }
    void Screenshot(const char* name)
    {
        Form->grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/") + QLatin1String(name) + QStringLiteral(".png"));
    }
};

TEST_F(AppSettingsFormTest, ApplyResetsTheOriginAndCancelAfterApplyKeepsItAndWritesTheFile)
{
    Binder.SetGridParams(3, 4, 2, 2);
    RunDialog([&] {
        Screenshot("AppSettingsScene");
        Find<QTabWidget>("")->setCurrentWidget(Find<QWidget>("tsGrid"));
        Screenshot("AppSettingsGrid");
        Click("btnApply");
        EXPECT_EQ(Scene->RepaintCount, 1);
        Click("btnCancel");
    });
    EXPECT_EQ((std::array{Binder.X0, Binder.Y0, Binder.DX, Binder.DY}), (std::array{0.0, 0.0, 2.0, 2.0}));
    EXPECT_TRUE(SettingsFileWritten());
    EXPECT_EQ(Scene->RepaintCount, 2) << "the command repaints the plan when the dialog closes";
}

TEST_F(AppSettingsFormTest, APrecisionCoarserThanTheLineStepRaisesTheStep)
{
    Binder.StepBindActive = true;
    Binder.MeasureTolerance = 1;
    Binder.LineStep = 0.1;
    RunDialog([&] {
        EXPECT_EQ(Find<QComboBox>("cbbMsrTolerance")->currentText(), QStringLiteral("1"));
        EXPECT_EQ(Find<QLineEdit>("edtStepBind")->text(), QStringLiteral("0,10"));
        Click("btnOk");
    });
    EXPECT_EQ(Binder.LineStep, 1);
    EXPECT_TRUE(SettingsFileWritten());
}

TEST_F(AppSettingsFormTest, DefaultsFillTheControlsOnlyAndCancelChangesNothing)
{
    Binder.SetGridParams(0, 0, 2, 2);
    Binder.CursorTolerance = 20;
    Binder.LineStep = 0.3;
    Binder.MeasureTolerance = 0.1;
    Scene->Settings->SetObjectVisible(TModelObjType::moPlate, false);
    Scene->Settings->SetObjectCaptionVisible(TModelObjType::moBoreHole, false);
    RunDialog([&] {
        Click("btnDefault");
        EXPECT_TRUE(Find<QCheckBox>("chkIsAdaptive")->isChecked());
        EXPECT_FALSE(Find<QLineEdit>("edtStepX")->isEnabled());
        EXPECT_EQ(Find<QLineEdit>("edtStepX")->text(), QStringLiteral("0,50"));
        EXPECT_EQ(Find<QComboBox>("cbbCursorTolerance")->currentText(), QStringLiteral("10"));
        EXPECT_TRUE(Find<QCheckBox>("chkStepBind")->isChecked());
        EXPECT_EQ(Find<QLineEdit>("edtStepBind")->text(), QStringLiteral("0,10"));
        EXPECT_EQ(Find<QComboBox>("cbbMsrTolerance")->currentText(), QStringLiteral("0,01"));
        EXPECT_TRUE(Find<QCheckBox>("chkPlates")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>("chkBHCaptions")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>("chkPntLoadsCaptions")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>("chkLineLdsCaption")->isChecked());
        Click("btnCancel");
    });
    EXPECT_EQ((std::array{Binder.DX, Binder.LineStep, Binder.MeasureTolerance}), (std::array{2.0, 0.3, 0.1}));
    EXPECT_EQ(Binder.CursorTolerance, 20);
    EXPECT_FALSE(Binder.Adaptive);
    EXPECT_FALSE(Scene->Settings->GetObjectVisible(TModelObjType::moPlate));
    EXPECT_FALSE(Scene->Settings->GetObjectCaptionVisible(TModelObjType::moBoreHole));
    EXPECT_FALSE(SettingsFileWritten());
}

TEST_F(AppSettingsFormTest, ATypedSnappingDistanceAndStepsAreTakenAsTyped)
{
    RunDialog([&] {
        Type(Find<QComboBox>("cbbCursorTolerance")->lineEdit(), QStringLiteral("12"));
        Type(Find<QLineEdit>("edtStepX"), QStringLiteral("-0.25"));
        EXPECT_EQ(Find<QLineEdit>("edtStepX")->text(), QStringLiteral("0,25")) << "no minus gets in";
        Click("btnOk");
    });
    EXPECT_EQ(Binder.CursorTolerance, 12);
    EXPECT_EQ(Binder.DX, 0.25) << "a typed '.' enters the decimal separator";

    RunDialog([&] {
        EXPECT_EQ(Find<QComboBox>("cbbCursorTolerance")->currentText(), QStringLiteral("12"))
            << "shown again as typed, so another Apply keeps it";
        Click("btnOk");
    });
    EXPECT_EQ(Binder.CursorTolerance, 12);
}

TEST_F(AppSettingsFormTest, EnablingFollowsTheUsersClicksAndTheStepFieldOnlyTheOpening)
{
    RunDialog([&] {
        Find<QTabWidget>("")->setCurrentWidget(Find<QWidget>("tsGrid"));
        auto* stepBind = Find<QLineEdit>("edtStepBind");
        EXPECT_FALSE(stepBind->isEnabled());
        Click("chkStepBind");
        EXPECT_TRUE(Find<QCheckBox>("chkStepBind")->isChecked());
        EXPECT_FALSE(stepBind->isEnabled()) << "the step field follows the box only when the dialog opens";

        EXPECT_TRUE(Find<QLineEdit>("edtStepX")->isEnabled());
        Click("chkIsAdaptive");
        EXPECT_FALSE(Find<QLineEdit>("edtStepX")->isEnabled());

        Find<QTabWidget>("")->setCurrentWidget(Find<QWidget>("tsSceneSett"));
        Click("chkBoreHolesVis");
        EXPECT_TRUE(Find<QCheckBox>("chkBHCaptions")->isEnabled());
        Click("chkBoreHolesVis");
        EXPECT_FALSE(Find<QCheckBox>("chkBHCaptions")->isEnabled());
        Click("chkPiles");
        Click("btnOk");
    });
    EXPECT_TRUE(Binder.StepBindActive);
    EXPECT_TRUE(Binder.Adaptive);
    EXPECT_FALSE(Scene->Settings->GetObjectVisible(TModelObjType::moBoreHole));
    EXPECT_TRUE(Scene->Settings->GetObjectVisible(TModelObjType::moPileField));

    Binder.StepBindActive = true;
    RunDialog([&] { EXPECT_TRUE(Find<QLineEdit>("edtStepBind")->isEnabled()); });
}

TEST_F(AppSettingsFormTest, WithoutBinderSettingsTheSnappingPageIsHidden)
{
    const TRef<TFakeEditorSettings> noBinder = MakeCounted<TFakeEditorSettings>();
    noBinder->Binder = nullptr;
    RunDialog(
        [&] {
            auto* pages = Find<QTabWidget>("");
            EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>("tsGrid"))));
            Click("btnOk");
        },
        noBinder);
    EXPECT_TRUE(SettingsFileWritten());
}

struct TRefusedInput
{
    const char* Name;
    const char* Field;
    const char* Typed;
    const char* Label;
};

class AppSettingsFormRefusesTest : public AppSettingsFormTest, public ::testing::WithParamInterface<TRefusedInput>
{
};

TEST_P(AppSettingsFormRefusesTest, NamesTheFieldAndAppliesNothing)
{
    Binder.SetGridParams(3, 4, 2, 2);
    Binder.StepBindActive = true;
    Binder.LineStep = 0.3;
    const bool combo = QLatin1String(GetParam().Field) == QLatin1String("cbbCursorTolerance");
    RunDialog([&] {
        QLineEdit* edit = combo ? Find<QComboBox>(GetParam().Field)->lineEdit() : Find<QLineEdit>(GetParam().Field);
        Type(edit, QString::fromUtf8(GetParam().Typed));
        Click("btnOk");
        EXPECT_TRUE(Form->isVisible()) << "the dialog stays open";
        if (!Script->Requests.empty())
            Screenshot((std::string("AppSettingsRefused") + GetParam().Name).c_str());
        Click("btnCancel");
    });
    ASSERT_EQ(Script->Requests.size(), 1u);
    EXPECT_EQ(Script->Requests[0].Text,
              QStringLiteral("Величина «%1» задана некорректно").arg(QString::fromUtf8(GetParam().Label)));
    EXPECT_EQ(Script->Requests[0].Caption, QStringLiteral("Taluvo 1.0"));
    EXPECT_EQ((std::array{Binder.X0, Binder.Y0, Binder.DX, Binder.LineStep}), (std::array{3.0, 4.0, 2.0, 0.3}));
    EXPECT_EQ(Binder.CursorTolerance, 10);
    EXPECT_FALSE(SettingsFileWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AppSettingsFormRefusesTest,
    ::testing::Values(
        TRefusedInput{"GridStepZero", "edtStepX", "0", "Шаг сетки, м"},
        TRefusedInput{"GridStepLetters", "edtStepX", "abc", "Шаг сетки, м"},
        TRefusedInput{"LineStepZero", "edtStepBind", "0,0", "Величина шага, м"},
        TRefusedInput{"LineStepEmpty", "edtStepBind", "", "Величина шага, м"},
        TRefusedInput{"DistanceZero", "cbbCursorTolerance", "0", "Расстояние экранной привязки, пкс"},
        TRefusedInput{"DistanceTooFar", "cbbCursorTolerance", "101", "Расстояние экранной привязки, пкс"},
        TRefusedInput{"DistanceFraction", "cbbCursorTolerance", "12,5", "Расстояние экранной привязки, пкс"},
        TRefusedInput{"DistanceLetters", "cbbCursorTolerance", "abc", "Расстояние экранной привязки, пкс"}),
    [](const ::testing::TestParamInfo<TRefusedInput>& info) { return std::string(info.param.Name); });

} // namespace
