// The developers' window over a real core project, driven by QTest on the
// offscreen platform: what opening and closing store, the view Z box and
// slider, the refused opacity, the exact write-back of untouched values,
// the greyed settings that nothing reads, boundary conditions, the plate
// summary, the field buttons and the references let go on every path.
#include "Source/App/Debug/UDebugSettings.h"

#include "Source/App/Unit_Messager.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Source/App/MainWindow/MainWindowTestDoubles.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Unit_CommonExceptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class DebugSettingsTest : public testing::Test
{
protected:
    // Each test gets a new form, messager and scripted presenter from here, and a fresh core
    // project from the member initialiser. The presenter is owned by the messager after the move,
    // so Script only observes it and stays valid while Messager lives. Form is declared after
    // Messager, Dialogs and Actions, so it is destroyed before the objects it was given.
    void SetUp() override
    {
        // Taking the raw pointer before std::move matters: once the unique_ptr is moved into the
        // messager it is empty and get() would give null.
        auto presenter = std::make_unique<TScriptedPresenter>();
        Script = presenter.get();
        Messager = std::make_unique<TMessager>(nullptr, std::move(presenter));
        // Messages the window shows go through the messager to the scripted presenter, and file
        // prompts go to Dialogs, so tests read both back instead of seeing real dialogs.
        Form = std::make_unique<TfrmDebugSettings>(Messager.get(), &Dialogs);
        // Field buttons on the Fields page take their actions from this provider; a test that
        // registers none leaves every such button without an action.
        Form->SetFieldActionProvider(&Actions);
    }

    // Goes through the fixture's project each time, so a test reads the same settings the window
    // loads on opening and writes on closing.
    ISettings& Settings() { return *Project->GetSettings(); }

    // Opens the window over the project; whileOpen acts as the user. The
    // window is closed with its close box afterwards when still open.
    void Run(const std::function<void()>& whileOpen, TRef<ITaluvoProject> project = nullptr)
    {
        // The zero-delay timer can only fire once Open runs the event loop, so expecting ran to be
        // true right after Open means Open must keep the loop running until the window closes.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            // whileOpen waits for the window to be exposed, so that clicks, key presses and layout
            // reach a shown widget on the offscreen platform.
            if (QTest::qWaitForWindowExposed(Form.get()))
                whileOpen();
            ran = true;
            // Tests that close the window themselves, such as with Esc, leave nothing to close
            // here, so close is not sent twice.
            if (Form->isVisible())
                Form->close();
        });
        // With no project given, the fixture's TTaluvoProject is converted to the interface
        // reference. Tests that pass a TProjectView get scripted results under the same settings.
        EXPECT_TRUE(Form->Open(project ? project : TRef<ITaluvoProject>(Project), &Manager));
        EXPECT_TRUE(ran);
        // Checked after Open returns: whichever path closed the window, it must be hidden by now.
        EXPECT_FALSE(Form->isVisible());
    }

    // findChild searches every descendant by objectName. A missing name becomes a test failure
    // that names the widget, and null is returned.
    template <class T> T* Find(const char* name)
    {
        T* widget = Form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A page shown for the first time lays its controls out in the event loop.
    void Page(const char* name)
    {
        // Both the tab widget and the page are looked up by objectName, so a page is chosen by its
        // name, such as tstFields, not by its tab index.
        Find<QTabWidget>("pgcMain")->setCurrentWidget(Find<QWidget>(name));
        QApplication::processEvents();
    }
    // Select-all and Delete empty the box first, so the text replaces the old value. keyClicks
    // then sends one key per character, so "45" passes through "4" before "45" and each step fires
    // the box's edit handling.
    void Type(const char* edit, const QString& text)
    {
        QLineEdit* field = Find<QLineEdit>(edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void Click(const char* name)
    {
        QAbstractButton* b = Find<QAbstractButton>(name);
        // The centre of the widget is the click point for ordinary buttons.
        QPoint at = b->rect().center();
        // A check box answers on its box only.
        if (qobject_cast<QCheckBox*>(b)) {
            // The option is filled from the widget itself, so the style computes the indicator
            // rectangle for the check box's current size, font and direction.
            QStyleOptionButton option;
            option.initFrom(b);
            at = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, b).center();
        }
        // A press and release with no modifiers, so the button sees a full click and emits clicked
        // or toggles.
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    void Screenshot(const char* name)
    {
        // The file name is DebugSettings followed by the given name, for example
        // DebugSettingsCalc.png, under a folder next to the build's binary directory. No test
        // checks anything in the pictures.
        Form->grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/DebugSettings%1.png").arg(QLatin1String(name)));
    }

    TScriptedPresenter* Script = nullptr;
    std::unique_ptr<TMessager> Messager;
    // Answers are consumed in order by the window's file prompts, and each prompt is recorded in
    // Asked.
    TScriptedFileDialogs Dialogs;
    TFieldActionProvider Actions;
    std::unique_ptr<TfrmDebugSettings> Form;
    // Counts how often the window asks for the results display to be refreshed; tests use the
    // count to tell applying at once from applying on closing.
    TCountingResultsManager Manager;
    // One fresh core project per test, held by a counted reference; the failure tests compare its
    // reference count before and after opening.
    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
};

// ------------------------------------------------------------ iterations

TEST_F(DebugSettingsTest, WithoutIterationsClosingStoresMinusOne)
{
    // Set to 4 before opening, so the -1 read after closing can only come from the window.
    Settings().GetDebug()->SetCurrIterIndex(4);
    Run([&] {
        // The window opens on the Calc page, whatever page was shown before.
        EXPECT_EQ(Find<QTabWidget>("pgcMain")->currentWidget()->objectName(), QStringLiteral("tstCalc"));
        // A fresh project has no results, so the iteration list stays empty.
        EXPECT_EQ(Find<QComboBox>("cbxDebugCurrIterIndex")->count(), 0);
        EXPECT_EQ(Manager.Refreshes, 0) << "opening applies nothing at once";
        Screenshot("Calc");
    });
    EXPECT_EQ(Settings().GetDebug()->GetCurrIterIndex(), -1);
    EXPECT_EQ(Manager.Refreshes, 1) << "closing refreshes the results display";
}

TEST_F(DebugSettingsTest, AfterACalculationClosingStoresTheLastIteration)
{
    // One soil, one borehole and one square plate are enough for the core to calculate valid
    // results with iterations to list.
    TCalculationTestModel model(Project);
    TRef<ISoil> sand = model.AddSoil(20e6, 18e3);
    model.AddBorehole(-20, -20, 100, {{sand, 30}});
    model.AddPlate(0, 0, 10, 10, 98, 150e3);
    model.Calculate();
    ASSERT_TRUE(Project->GetResults()->IsValid());
    // Starting from -1 makes the 0 read after closing a value the window stored: the last index of
    // the list this calculation gives.
    Settings().GetDebug()->SetCurrIterIndex(-1);
    Run([&] {});
    EXPECT_EQ(Settings().GetDebug()->GetCurrIterIndex(), 0);
    EXPECT_TRUE(Project->GetResults()->IsValid()) << "the debug settings never invalidate results";
}

TEST_F(DebugSettingsTest, IterationListOfScriptedResultsSelectsTheLast)
{
    // The view keeps the real project and settings but answers with scripted results, so the
    // iteration count can be chosen without a calculation.
    auto view = MakeCounted<TProjectView>(Project);
    auto results = MakeCounted<TScriptedResults>();
    // Three iterations give list items 0 to 2, and opening selects index 2, the last.
    results->IterationCount = 3;
    view->Results = results;
    Run(
        [&] {
            QComboBox* list = Find<QComboBox>("cbxDebugCurrIterIndex");
            ASSERT_EQ(list->count(), 3);
            // The item text has two spaces between the word and the number; the comparison pins
            // that exactly.
            EXPECT_EQ(list->itemText(0), QStringLiteral("Итерация  0"));
            EXPECT_EQ(list->currentIndex(), 2);
            EXPECT_EQ(Manager.Refreshes, 0);
            // The user's choice applies at once.
            list->setCurrentIndex(1);
            EXPECT_EQ(Settings().GetDebug()->GetCurrIterIndex(), 1);
            EXPECT_EQ(Manager.Refreshes, 1);
        },
        view);
    // Closing keeps the user's 1 and does not reselect the last iteration.
    EXPECT_EQ(Settings().GetDebug()->GetCurrIterIndex(), 1);
}

// ------------------------------------------------------------ view Z

TEST_F(DebugSettingsTest, ViewZBoxAndSliderFollowEachOther)
{
    // With Авто off, edits stay in the form until closing, which this test relies on.
    Settings().GetFields()->SetViewZ(12.5);
    Settings().GetFields()->SetIsViewZAuto(false);
    Run([&] {
        Page("tstFields");
        Screenshot("Fields");
        QSlider* slider = Find<QSlider>("tbrFieldViewZ");
        // The box shows the value with a comma decimal separator and two decimals: 12.5 becomes
        // "12,50".
        EXPECT_EQ(Find<QLineEdit>("edtFieldsViewZ")->text(), QStringLiteral("12,50"));
        EXPECT_EQ(slider->value(), 12) << "12.5 rounds to the even 12";
        // Here the slider position equals the typed value: 50 in the box moves the slider to 50.
        Type("edtFieldsViewZ", QStringLiteral("50"));
        EXPECT_EQ(slider->value(), 50);
        Type("edtFieldsViewZ", QStringLiteral("abc"));
        EXPECT_EQ(slider->value(), 50) << "the slider stays while the box holds no number";
        // Moving the slider writes its value back into the box, formatted as "30,00".
        slider->setValue(30);
        EXPECT_EQ(Find<QLineEdit>("edtFieldsViewZ")->text(), QStringLiteral("30,00"));
        EXPECT_EQ(Settings().GetFields()->GetViewZ(), 12.5) << "without Авто nothing applies before closing";
        EXPECT_EQ(Manager.Refreshes, 0);
    });
    // The slider's last value, 30, is what closing stores.
    EXPECT_EQ(Settings().GetFields()->GetViewZ(), 30);
}

TEST_F(DebugSettingsTest, WithAutoEachChangeOfViewZAppliesAtOnce)
{
    Settings().GetFields()->SetViewZ(10);
    Settings().GetFields()->SetIsViewZAuto(false);
    Run([&] {
        Page("tstFields");
        // Click toggles the check box on, which counts as one refresh even before anything is
        // typed.
        Click("chbFieldIsViewZAuto");
        EXPECT_EQ(Manager.Refreshes, 1) << "checking Авто applies the shown value";
        // Typing "45" applies "4" and then "45", so the stored value ends at 45.
        Type("edtFieldsViewZ", QStringLiteral("45"));
        EXPECT_EQ(Settings().GetFields()->GetViewZ(), 45);
        Find<QSlider>("tbrFieldViewZ")->setValue(70);
        EXPECT_EQ(Settings().GetFields()->GetViewZ(), 70);
        // Only a lower bound is checked: the check, at least one typed step and the slider give
        // three, and each typed key may add another.
        EXPECT_GE(Manager.Refreshes, 3);
    });
    // Авто is stored on closing, so the next opening starts with it checked.
    EXPECT_TRUE(Settings().GetFields()->GetIsViewZAuto());

    // The next opening applies the view Z at once: "Авто" is still checked.
    Manager.Refreshes = 0;
    // A new value before the second opening; with Авто stored, opening applies it and refreshes
    // exactly once.
    Settings().GetFields()->SetViewZ(20);
    Run([&] { EXPECT_EQ(Manager.Refreshes, 1); });
}

// ------------------------------------------------------------ write-back

TEST_F(DebugSettingsTest, OpacityIsStoredAsAByte)
{
    Run([&] {
        Page("tstDebug");
        // 300 is outside a byte's range of 0 to 255.
        Type("edtDebugAlphaBlend", QStringLiteral("300"));
    });
    // 300 − 256 = 44: only the low byte of the typed number is stored.
    EXPECT_EQ(Settings().GetDebug()->GetAlphaBlend(), 44);
}

TEST_F(DebugSettingsTest, OpacityThatIsNoIntegerIsRefusedAndNothingIsWritten)
{
    // The mesh flag starts off, so the click below is a pending change that must not be written
    // while the opacity is refused.
    Settings().GetMesh()->SetIsVisible(false);
    Settings().GetDebug()->SetAlphaBlend(255);
    Run([&] {
        Page("tstMesh");
        Click("chbMeshIsVisible");
        Page("tstDebug");
        Type("edtDebugAlphaBlend", QStringLiteral("abc"));
        // Esc asks the window to close. The opacity check refuses the text, shows one message
        // through the scripted presenter and keeps the window open.
        QTest::keyClick(Form.get(), Qt::Key_Escape);
        EXPECT_TRUE(Form->isVisible()) << "the window stays open";
        ASSERT_EQ(Script->Requests.size(), 1u);
        EXPECT_EQ(Script->Requests[0].Text, QStringLiteral("Величина «Непрозрачность» задана некорректно"));
        // The refusal writes nothing, not even the other settings that were valid.
        EXPECT_FALSE(Settings().GetMesh()->GetIsVisible()) << "nothing written";
        Screenshot("Refused");
        // A valid integer lets the next closing go through.
        Type("edtDebugAlphaBlend", QStringLiteral("128"));
        // Esc closes on its release.
        QTest::keyPress(Form.get(), Qt::Key_Escape);
        EXPECT_TRUE(Form->isVisible());
        QTest::keyRelease(Form.get(), Qt::Key_Escape);
        EXPECT_FALSE(Form->isVisible());
    });
    // After the corrected closing both pending changes arrive: the mesh flag and the opacity 128.
    EXPECT_TRUE(Settings().GetMesh()->GetIsVisible());
    EXPECT_EQ(Settings().GetDebug()->GetAlphaBlend(), 128);
}

TEST_F(DebugSettingsTest, UntouchedValuesAndPerFieldLimitsAreKeptExactly)
{
    TRef<ISettingsFields> fields = Settings().GetFields();
    // Three per-field entries so that each combination of limits below has its own slot.
    fields->SetOneFieldSettingsCount(3);
    struct TLimits
    {
        bool UseMin, UseMax;
        double Min, Max;
    };
    // The third entry uses NaN as its minimum, which the form must keep through closing unchanged.
    const TLimits limits[] = {{true, false, 0.123456, 9.87654}, {false, true, -2, 3}, {true, true, NAN, 7.5}};
    for (int32_t i = 0; i < 3; ++i) {
        TRef<IOneField2DSettings> one = fields->GetOneFieldSettings(i);
        one->SetIsUseMinimum(limits[i].UseMin);
        one->SetIsUseMaximum(limits[i].UseMax);
        one->SetMinimum(limits[i].Min);
        one->SetMaximum(limits[i].Max);
    }
    // These values have more digits than the form shows, so they would be lost if closing reparsed
    // the displayed text.
    Settings().GetCalc()->SetCrossPolygonsEps(1e-9);
    Settings().GetCalc()->SetNormEps(0.000123456789);
    Settings().GetMesh()->SetSideSize(1.23456);
    Settings().GetSoil()->GetLayerParams()->SetKCoef(0.12345);
    // 1e-9 is shown as "0", yet closing must still write 1e-9 back.
    Run([&] { EXPECT_EQ(Find<QLineEdit>("edtCalcCrossPolygonsEps")->text(), QStringLiteral("0")); });

    // Exact equality, not approximate, proves untouched values are kept exactly rather than read
    // back from their boxes.
    EXPECT_EQ(Settings().GetCalc()->GetCrossPolygonsEps(), 1e-9);
    EXPECT_EQ(Settings().GetCalc()->GetNormEps(), 0.000123456789);
    EXPECT_EQ(Settings().GetMesh()->GetSideSize(), 1.23456);
    EXPECT_EQ(Settings().GetSoil()->GetLayerParams()->GetKCoef(), 0.12345);
    for (int32_t i = 0; i < 3; ++i) {
        TRef<IOneField2DSettings> one = fields->GetOneFieldSettings(i);
        EXPECT_EQ(one->GetIsUseMinimum(), limits[i].UseMin) << i;
        EXPECT_EQ(one->GetIsUseMaximum(), limits[i].UseMax) << i;
        // NaN never equals itself, so the minimum is taken as kept when both sides are NaN.
        EXPECT_TRUE(one->GetMinimum() == limits[i].Min || (std::isnan(one->GetMinimum()) && std::isnan(limits[i].Min)))
            << i;
        EXPECT_EQ(one->GetMaximum(), limits[i].Max) << i;
    }
}

TEST_F(DebugSettingsTest, TypedNumberIsStoredAsTyped)
{
    Run([&] {
        Page("tstCalc");
        Type("edtCalcNormEps", QStringLiteral("0,0005"));
        // The space is taken as a group separator and the comma as the decimal point: "1 234,5" is
        // stored as 1234.5.
        Type("edtSoilECoef", QStringLiteral("1 234,5"));
    });
    // EXPECT_DOUBLE_EQ allows a few units of rounding for values parsed from text.
    EXPECT_DOUBLE_EQ(Settings().GetCalc()->GetNormEps(), 0.0005);
    EXPECT_DOUBLE_EQ(Settings().GetSoil()->GetLayerParams()->GetECoef(), 1234.5);
}

TEST_F(DebugSettingsTest, IndicesApplyAtOnceAndThePlateBoxReappliesTheElement)
{
    Run([&] {
        Page("tstDebug");
        // A spin box change applies at once: the area index is written before closing.
        Find<QSpinBox>("edtDebugCurrAreaIndex")->setValue(3);
        EXPECT_EQ(Settings().GetDebug()->GetCurrAreaIndex(), 3);
        Find<QSpinBox>("edtDebugCurrElemIndex")->setValue(7);
        // Resetting the core value directly makes the next step observable.
        Settings().GetDebug()->SetCurrElemIndex(-1);
        // Changing the plate box applies the element box's value again, so the element index
        // returns from -1 to 7. The plate index itself waits for closing.
        Find<QSpinBox>("edtDebugCurrPlateIndex")->setValue(2);
        EXPECT_EQ(Settings().GetDebug()->GetCurrElemIndex(), 7) << "the element index, not the plate index";
        EXPECT_EQ(Settings().GetDebug()->GetCurrPlateIndex(), -1);
        // One refresh for each of the three spin box changes: area, element and plate.
        EXPECT_EQ(Manager.Refreshes, 3);
    });
    EXPECT_EQ(Settings().GetDebug()->GetCurrPlateIndex(), 2) << "stored on closing";
}

// Also while the greyed convergence-condition list shows no condition: the
// tolerances are the same for every condition.
TEST_F(DebugSettingsTest, DefaultConvergenceFillsTheCoreDefaults)
{
    // A separate fresh project supplies the core defaults without touching the fixture's settings.
    TRef<TTaluvoProject> fresh = MakeCounted<TTaluvoProject>();
    const TRef<ISettingsCalc> defaults = fresh->GetSettings()->GetCalc();
    // The first round presses the button with a condition shown; the second round does so with the
    // list emptied.
    for (const bool conditionShown : {true, false}) {
        // Reset before each round, so the second round does not start from the defaults the first
        // round wrote.
        Settings().GetCalc()->SetNormEps(0.5);
        Settings().GetCalc()->SetNormEpsForAM(0.5);
        Run([&] {
            const int refreshes = Manager.Refreshes;
            QComboBox* condition = Find<QComboBox>("cbxCalcCondition");
            const int shown = condition->currentIndex();
            if (!conditionShown) {
                // Signals are blocked so the window does not react to the emptied list before the
                // button is pressed.
                const QSignalBlocker quiet(condition);
                condition->setCurrentIndex(-1);
            }
            // The button writes the default tolerances straight into the settings.
            Click("btnCalcDefaultNormParams");
            EXPECT_EQ(Settings().GetCalc()->GetNormEps(), defaults->GetNormEps()) << conditionShown;
            EXPECT_EQ(Settings().GetCalc()->GetNormEpsForAM(), defaults->GetNormEpsForAM()) << conditionShown;
            // Filling in the defaults asks for no refresh.
            EXPECT_EQ(Manager.Refreshes, refreshes);
            // The window stores every list's choice on closing.
            const QSignalBlocker quiet(condition);
            // An empty list would make closing raise before anything is written, so the shown
            // choice is put back quietly.
            condition->setCurrentIndex(shown);
        });
        // Closing writes the form back and the defaults survive it, so the button also filled the
        // boxes.
        EXPECT_EQ(Settings().GetCalc()->GetNormEps(), defaults->GetNormEps()) << conditionShown;
    }
}

// The controls of the settings that nothing reads are greyed with the hint,
// beside a greyed label; those of the settings the calculation or the
// program reads stay open.
TEST_F(DebugSettingsTest, SettingsNothingReadsAreGreyedWithTheHint)
{
    const QString hint = QStringLiteral("Не используется в расчете");
    Run([&] {
        for (const char* name : {"chbPlateIsBCEnabled",
                                 "chbDebugIsDecreasePolygonCount",
                                 "chbDebugIsNewCalcStop",
                                 "cbxCalcMethod",
                                 "cbxCoeffReductionMethod",
                                 "chbCalcIsUseResultingForce",
                                 "chbCalcIsGrowingProgress",
                                 "cbxCalcCondition",
                                 "chbIsCalcLSLower",
                                 "cbxCalcLSUpper",
                                 "edtCalcNormEpsForAM",
                                 "chbCalcIsDivideCalcLayersBySoil",
                                 "chbCalcIsRoundValues",
                                 "edtCalcRoundValuesDigits",
                                 "chbSoilIsSurfaceCoefForSpSc",
                                 "chbSoilIsUseReactionCalcPrecision",
                                 "cbxSoilReactionCalcPrecision",
                                 "chbModelIsCutJetFromSoil",
                                 "cbxModelRegularJetModelType",
                                 "cbxModelIrregularJetModelType",
                                 "cbxPileCountType",
                                 "cbxPileType",
                                 "edtBCLineNums",
                                 "edtBCUZ",
                                 "edtBCFiX",
                                 "edtBCFiY",
                                 "btnBCSet"}) {
            // Each unused control must be disabled and carry exactly the hint as its tooltip.
            const QWidget* control = Find<QWidget>(name);
            EXPECT_FALSE(control->isEnabled()) << name;
            EXPECT_EQ(control->toolTip(), hint) << name;
        }
        for (const char* caption : {"Eps автометода", "Рег. Jet", "Тип сваи", "Линии:"}) {
            // Labels are found by their caption among all labels of the window, and the first
            // match is checked.
            const auto labels = Form->findChildren<QLabel*>();
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [&](const QLabel* l) { return l->text() == QString::fromUtf8(caption); });
            ASSERT_NE(label, labels.end()) << caption;
            EXPECT_FALSE((*label)->isEnabled()) << caption;
        }
        for (const char* name :
             {"edtCalcNormEps", "btnCalcDefaultNormParams", "edtCalcCrossPolygonsEps", "cbxCalcPileStiffnessMethod",
              "edtSoilECoef", "edtSoilKCoef", "chbSoilIsSetCoSRToMin", "cbxSoilDesignRBottomType",
              "chbSoilIsFixSzgammaForCF", "cbxSoilLayerwiseSummationMethod", "cbxModelJetCalcMethod",
              "cbxModelPileCalcMethod", "chbPlateIsOneForAll", "chbPlateIsSoilEnabled", "chbDebugIsSkipSchemeCheck",
              "chbDebugIsSaveIterations", "chbMeshIsNewNodesForPiles", "chbMeshIsLinearLoadsChangeMesh"}) {
            // Settings that are read stay enabled and have no tooltip at all.
            const QWidget* control = Find<QWidget>(name);
            EXPECT_TRUE(control->isEnabled()) << name;
            EXPECT_TRUE(control->toolTip().isEmpty()) << name;
        }
        // Each page is shown once, so its layout is done before the screenshot.
        for (const char* page : {"tstCalc", "tstModel", "tstDebug", "tstPlate", "tstBC"}) {
            Page(page);
            Screenshot(qPrintable(QStringLiteral("Unused_") + QLatin1String(page)));
        }
    });
}

// ------------------------------------------------------------ tools

struct BCCase
{
    // The test's own name, used for the instance and the gtest output.
    const char* Name;
    // The text put in the line box, for example "0-1" or "2;5".
    const char* Lines;
    // The expected edges, as pairs of point indices in the order the conditions store them.
    std::vector<std::pair<int32_t, int32_t>> Edges;
};
// gtest prints this name instead of the struct's bytes when a parameterised case fails.
void PrintTo(const BCCase& c, std::ostream* os) { *os << c.Name; }

class DebugSettingsBC : public DebugSettingsTest, public testing::WithParamInterface<BCCase>
{
};

TEST_P(DebugSettingsBC, LinesOfTheFirstPolygon)
{
    TRef<IKVPolygon> triangle = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {5.0, 8.0}})
        triangle->GetPoints()->AddNew(x, y);
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
    contours->Add(triangle);
    // The triangle becomes the project's first plate, whose lines the tool numbers.
    ASSERT_TRUE(Project->GetModel()->GetPlates()->CreatePlate(contours.get()));
    // The page's controls are greyed (nothing reads the conditions): the
    // tool is run behind them.
    Run([&] {
        Page("tstBC");
        // setText needs no focus and works on the greyed box, where typed keys would not arrive.
        Find<QLineEdit>("edtBCLineNums")->setText(QString::fromUtf8(GetParam().Lines));
        Find<QLineEdit>("edtBCUZ")->setText(QStringLiteral("0,01"));
        // A FiX that is not a number is stored as NaN, which the second value below checks.
        Find<QLineEdit>("edtBCFiX")->setText(QStringLiteral("x"));
        Find<QLineEdit>("edtBCFiY")->setText(QStringLiteral("2"));
        Screenshot("BC");
        // The tool is called directly because its button is greyed.
        Form->SetBoundaryConditions();
    });
    TRef<IBoundaryConditions> bc = Project->GetModel()->GetBoundaryConditions();
    ASSERT_EQ(bc->GetCount(), static_cast<int32_t>(GetParam().Edges.size()));
    for (int32_t i = 0; i < bc->GetCount(); ++i) {
        int32_t p1 = -1, p2 = -1;
        ASSERT_TRUE(bc->GetEdge(i, p1, p2));
        EXPECT_EQ(std::make_pair(p1, p2), GetParam().Edges[static_cast<size_t>(i)]);
        TRef<IBoundaryCondition> c = bc->GetCondition(p1, p2);
        // Value 0 is UZ, value 1 is FiX and value 2 is FiY, in the order of the three boxes.
        EXPECT_DOUBLE_EQ(c->GetValue(0), 0.01);
        EXPECT_TRUE(std::isnan(c->GetValue(1)));
        EXPECT_EQ(c->GetValue(2), 2);
    }
}

// The lambda names each instance after its case, such as
// DebugSettings/DebugSettingsBC.LinesOfTheFirstPolygon/Range.
INSTANTIATE_TEST_SUITE_P(DebugSettings, DebugSettingsBC,
                         testing::Values(BCCase{"ClosingEdge", "2", {{0, 2}}},
                                         BCCase{"BeyondThePolygonSkipped", "2;5", {{0, 2}}},
                                         BCCase{"Range", "0-1", {{0, 1}, {1, 2}}}, BCCase{"Empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DebugSettingsTest, PlateSummaryOfTheChosenPlateAndIteration)
{
    auto view = MakeCounted<TProjectView>(Project);
    auto results = MakeCounted<TScriptedResults>();
    // Two iterations, so opening selects index 1, the last, and the request goes to iteration 1.
    results->IterationCount = 2;
    auto summary = MakeCounted<TScriptedPlateSummary>();
    // V[0..2] are the pressures in Pa, V[3..6] and V[7..10] are the two groups of minimum,
    // maximum, mean and gradient in metres, and V[11..13] are the heights in metres.
    const double v[14] = {100e3, 250.55e3, 180e3, 0.0123,  0.0456, 0.03, 0.0021,
                          0.011, 0.044,    0.029, 0.00195, 4.5,    8.25, 6};
    std::copy(std::begin(v), std::end(v), summary->V);
    // Only plate 1 at iteration 1 has a summary, so any other request finds nothing.
    results->Summaries[{1, 1}] = summary;
    view->Results = results;
    Run(
        [&] {
            Page("tstDebug");
            Find<QSpinBox>("edtDebugCurrPlateIndex")->setValue(1);
            Click("btnGetIterPlateSummary");
        },
        view);
    // Exactly one summary request, for plate 1 and iteration 1.
    ASSERT_EQ(results->SummaryRequests, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    ASSERT_EQ(Script->Requests.size(), 1u);
    // Pressures are divided by 1000 with one decimal, so 250.55e3 becomes "250,6 кПа". Lengths
    // become centimetres with two decimals, so 0.0123 becomes "1,23 см". Gradients keep three
    // decimals, so 0.0021 becomes "0,002", and heights stay in metres, so 6 becomes "6,00 м".
    EXPECT_EQ(Script->Requests[0].Text,
              QStringLiteral("PMin - PMax - PAvg:\n100,0 кПа - 250,6 кПа - 180,0 кПа\n"
                             "SgMin - SgMax - SgAvg - SgGrd:\n1,23 см - 4,56 см - 3,00 см - 0,002\n"
                             "SpMin - SpMax - SpAvg - SpGrd:\n1,10 см - 4,40 см - 2,90 см - 0,002\n"
                             "HMin - HMax - HAvg:\n4,50 м - 8,25 м - 6,00 м"));
    EXPECT_FALSE(Script->Requests[0].HasIcon) << "a plain message box";

    // Invalid results show nothing.
    Script->Requests.clear();
    // The same view and form are used again with results marked invalid.
    results->Valid = false;
    Run([&] { Click("btnGetIterPlateSummary"); }, view);
    EXPECT_TRUE(Script->Requests.empty());
}

TEST_F(DebugSettingsTest, MergesAndFilesReachTheProject)
{
    auto view = MakeCounted<TProjectView>(Project);
    // The first answer goes to the first prompt, the point-load file.
    Dialogs.Answers = {QStringLiteral("/tmp/loads.txt")};
    Run(
        [&] {
            Page("tstPlate");
            Click("btnMergeAllPlates");
            // "1-3, 7" expands to 1, 2, 3 and 7: ranges are inclusive and spaces after the comma
            // are allowed.
            Type("edtMergePlateIDs", QStringLiteral("1-3, 7"));
            Click("btnMergePlates");
            Page("tstModel");
            Screenshot("Model");
            Click("btnLoadPointLoads");
            // The answer list is empty by now, so this prompt is cancelled and nothing is saved.
            Click("btnSaveMesh"); // cancelled: nothing saved
            Dialogs.Answers = {QStringLiteral("/tmp/mesh.txt")};
            Click("btnSaveMesh");
        },
        view);
    EXPECT_EQ(view->MergeAllCount, 1);
    EXPECT_EQ(view->MergedIDs, (std::vector<std::vector<int32_t>>{{1, 2, 3, 7}}));
    // Only the prompt answered with a path reaches the tools, once.
    EXPECT_EQ(view->Tools->Loaded, QStringList{QStringLiteral("/tmp/loads.txt")});
    EXPECT_EQ(view->Tools->Saved, (std::vector<std::pair<QString, int32_t>>{{QStringLiteral("/tmp/mesh.txt"), 0}}));
    // All three prompts are recorded, including the cancelled one.
    ASSERT_EQ(Dialogs.Asked.size(), 3u);
    // The flag differs between the load prompt and the save prompt.
    EXPECT_FALSE(Dialogs.Asked[0].first);
    EXPECT_TRUE(Dialogs.Asked[1].first);
}

TEST_F(DebugSettingsTest, FieldButtonRunsTheMainWindowsAction)
{
    QAction sef(QStringLiteral("Осадка фундамента - метод послойного суммирования"));
    QAction force(QStringLiteral("Усилия в сваях"));
    int sefRuns = 0, forceRuns = 0;
    QObject::connect(&sef, &QAction::triggered, [&] { ++sefRuns; });
    QObject::connect(&force, &QAction::triggered, [&] { ++forceRuns; });
    // Only Sef and pile force get actions; Mx gets none, which greys its button.
    Actions.SetFieldAction(TFieldDataType::dtSef, &sef);
    Actions.SetPileFieldAction(TPileFieldDataType::pfdtForce, &force);
    Run([&] {
        Page("tstFields");
        QPushButton* button = Find<QPushButton>("actFieldSef");
        // The button takes its caption from the action's text.
        EXPECT_EQ(button->text(), sef.text());
        // The width must reach the size hint, so the full action text fits.
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption is not cut";
        EXPECT_FALSE(Find<QPushButton>("actFieldMx")->isEnabled()) << "no action given";
        Screenshot("FieldButtons");
        Click("actFieldSef");
        Click("actFieldPileForce");
        // A click on the greyed Mx button runs nothing, and the counts below stay at one.
        Click("actFieldMx");
    });
    EXPECT_EQ(sefRuns, 1);
    EXPECT_EQ(forceRuns, 1);
}

// ------------------------------------------------------------ failures

TEST_F(DebugSettingsTest, AfterAnExceptionWhileOpeningNothingOfTheCoreIsHeld)
{
    // Taken before opening, so any reference the failed opening kept would show as a higher count.
    const int32_t projectRefs = Project->GetRefCount();
    // 7 is outside the pile type list, so loading the form raises while opening.
    Settings().GetModel()->SetPileType(static_cast<TPileType>(7));
    try {
        Form->Open(Project, &Manager);
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        // The message names the setter that refused the value.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TfrmDebugSettings.SetModelPileType: Value"))) << e.what();
    }
    EXPECT_FALSE(Form->isVisible());
    // The failed opening lets go of every project reference it took.
    EXPECT_EQ(Project->GetRefCount(), projectRefs);
    EXPECT_EQ(Manager.Refreshes, 0);

    // The next opening works with a valid project.
    Settings().GetModel()->SetPileType(TPileType::ptStanding);
    Run([&] {});
    // A full open and close also leaves the count as it was.
    EXPECT_EQ(Project->GetRefCount(), projectRefs);
}

struct ListCase
{
    const char* Name;
    // Calls a form method directly, without opening the window.
    std::function<void(TfrmDebugSettings&)> Act;
    // The part put into the refusal text, naming the method and its input.
    const char* Message;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

class DebugSettingsLists : public DebugSettingsTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(DebugSettingsLists, RaiseWithTheirTexts)
{
    try {
        // Only ECEInvalidValue is caught. Any other exception ends the test, and returning
        // normally is a failure.
        GetParam().Act(*Form);
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Величина %1 задана некорректно").arg(QString::fromUtf8(GetParam().Message)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    DebugSettings, DebugSettingsLists,
    testing::Values(
        ListCase{"SetMeshMethod", [](TfrmDebugSettings& f) { f.SetMeshMethod(static_cast<TMeshMethod>(3)); },
                 "TfrmDebugSettings.SetMeshMethod: Value"},
        ListCase{"GetJetWithoutChoice",
                 [](TfrmDebugSettings& f) {
                     // An emptied list leaves the getter no choice to turn into a value.
                     f.findChild<QComboBox*>(QStringLiteral("cbxModelJetCalcMethod"))->setCurrentIndex(-1);
                     f.GetModelJetCalcMethod();
                 },
                 "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex"},
        ListCase{"GetRegularJetWithoutChoice",
                 [](TfrmDebugSettings& f) {
                     f.findChild<QComboBox*>(QStringLiteral("cbxModelRegularJetModelType"))->setCurrentIndex(-1);
                     f.GetModelRegularJetModelType();
                 },
                 "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType"},
        ListCase{"SetLSLower", [](TfrmDebugSettings& f) { f.SetCalcLSLower(static_cast<TCalcLSLower>(2)); },
                 "TfrmDebugSettings.SetCalcLSLower: Value"},
        ListCase{"SetNormType", [](TfrmDebugSettings& f) { f.SetCalcNormType(static_cast<TCalcNormType>(9)); },
                 "TfrmDebugSettings.SetCalcNormType: Value"},
        ListCase{"SliderWithoutRange",
                 [](TfrmDebugSettings& f) {
                     // A slider whose minimum equals its maximum, 5 to 5, leaves no range for the
                     // conversion, so it is refused.
                     f.findChild<QSlider*>(QStringLiteral("tbrFieldViewZ"))->setRange(5, 5);
                     f.TbrViewZ_GUI2Real(5);
                 },
                 "TfrmDebugSettings.TbrViewZ_GUI2Real: tbrFieldViewZ.Min, tbrFieldViewZ.Max"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ every setting

// The groups of the settings below the settings' own.
TRef<IField2DSettings> Field2DOf(ISettings& s) { return s.GetFields()->GetField2DSettings(); }
// Like Field2DOf, this reaches a group below a settings group, so Setting can treat it like a
// getter of ISettings.
TRef<ISoilLayerParams> LayersOf(ISettings& s) { return s.GetSoil()->GetLayerParams(); }

// One setting the window transfers: the value the case gives it (other than
// a fresh project's) and how it is read back.
struct SettingCase
{
    const char* Name;
    // Writes the case's value into the given settings.
    std::function<void(ISettings&)> Change;
    // Reads the value back as a double, so booleans, integers, enums and reals compare alike.
    std::function<double(ISettings&)> Read;
};
// Names the failing case in gtest output.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.Name; }

// group: a getter of ISettings or a function of it that gives the group.
template <class Group, class G, class T>
SettingCase Setting(const char* name, Group group, T (G::*get)(), void (G::*set)(T), T value)
{
    // std::invoke accepts either a member getter of ISettings or a free function such as LayersOf.
    // The group is wrapped in TRef<G> so the member pointers apply to it. Captures are by value,
    // so the lambdas outlive this call.
    return {name, [=](ISettings& s) { (TRef<G>(std::invoke(group, s)).get()->*set)(value); },
            [=](ISettings& s) { return static_cast<double>((TRef<G>(std::invoke(group, s)).get()->*get)()); }};
}

// Cases run without opening the window, only the two transfer methods.
class DebugSettingsRows : public DebugSettingsTest, public testing::WithParamInterface<SettingCase>
{
};

// Settings into the form, the form into another project's settings: the
// value arrives there.
TEST_P(DebugSettingsRows, GoThroughTheFormIntoTheSettings)
{
    // A fresh project's settings serve both as the defaults and as the target.
    TRef<TTaluvoProject> other = MakeCounted<TTaluvoProject>();
    GetParam().Change(Settings());
    const double value = GetParam().Read(Settings());
    // A case whose value equals the default would pass without any transfer, so it stops here.
    ASSERT_NE(GetParam().Read(*other->GetSettings()), value) << "the case's value is the default";
    // The round trip goes through the form's controls only. Example: ViewZ 33.257 arrives in the
    // other project exactly, though the box shows only two decimals.
    Form->MoveDataIntf2Form(Settings());
    Form->MoveDataForm2Intf(*other->GetSettings());
    EXPECT_EQ(GetParam().Read(*other->GetSettings()), value);
}

// Each value's type must match the setter's parameter for Setting to deduce one T, hence
// uint8_t{77} for the opacity.
INSTANTIATE_TEST_SUITE_P(
    DebugSettings, DebugSettingsRows,
    testing::Values(
        Setting("MeshMethod", &ISettings::GetMesh, &ISettingsMesh::GetMethod, &ISettingsMesh::SetMethod,
                TMeshMethod::mmApproxCountByPlateMaximum),
        Setting("MeshSideSize", &ISettings::GetMesh, &ISettingsMesh::GetSideSize, &ISettingsMesh::SetSideSize, 0.37),
        Setting("MeshApproxCount", &ISettings::GetMesh, &ISettingsMesh::GetApproxCount, &ISettingsMesh::SetApproxCount,
                123),
        Setting("MeshIsLinearLoadsChangeMesh", &ISettings::GetMesh, &ISettingsMesh::GetIsLinearLoadsChangeMesh,
                &ISettingsMesh::SetIsLinearLoadsChangeMesh, true),
        Setting("MeshIsVisible", &ISettings::GetMesh, &ISettingsMesh::GetIsVisible, &ISettingsMesh::SetIsVisible, true),
        Setting("MeshIsNewNodesForPiles", &ISettings::GetMesh, &ISettingsMesh::GetIsNewNodesForPiles,
                &ISettingsMesh::SetIsNewNodesForPiles, true),
        Setting("PlateIsOneForAll", &ISettings::GetPlate, &ISettingsPlate::GetIsOneForAll,
                &ISettingsPlate::SetIsOneForAll, false),
        Setting("PlateIsSoilEnabled", &ISettings::GetPlate, &ISettingsPlate::GetIsSoilEnabled,
                &ISettingsPlate::SetIsSoilEnabled, false),
        Setting("PlateIsBCEnabled", &ISettings::GetPlate, &ISettingsPlate::GetIsBCEnabled,
                &ISettingsPlate::SetIsBCEnabled, true),
        Setting("FieldsCalculationType", Field2DOf, &IField2DSettings::GetCalculationType,
                &IField2DSettings::SetCalculationType, TF2DCalculationType::f2dctWholeTriangle),
        Setting("FieldsRangeCount", Field2DOf, &IField2DSettings::GetRangeCount, &IField2DSettings::SetRangeCount, 17),
        Setting("FieldsIsEqualSteps", Field2DOf, &IField2DSettings::GetIsEqualSteps, &IField2DSettings::SetIsEqualSteps,
                true),
        Setting("FieldsViewZ", &ISettings::GetFields, &ISettingsFields::GetViewZ, &ISettingsFields::SetViewZ, 33.257),
        Setting("FieldsIsViewZAuto", &ISettings::GetFields, &ISettingsFields::GetIsViewZAuto,
                &ISettingsFields::SetIsViewZAuto, false),
        Setting("FieldsIsFlatFields", &ISettings::GetFields, &ISettingsFields::GetIsFlatFields,
                &ISettingsFields::SetIsFlatFields, true),
        Setting("FieldsIsShowBoreholeMesh", &ISettings::GetFields, &ISettingsFields::GetIsShowBoreholeMesh,
                &ISettingsFields::SetIsShowBoreholeMesh, true),
        Setting("FieldsIsShowJetMesh", &ISettings::GetFields, &ISettingsFields::GetIsShowJetMesh,
                &ISettingsFields::SetIsShowJetMesh, true),
        Setting("DebugIsSaveIterations", &ISettings::GetDebug, &ISettingsDebug::GetIsSaveIterations,
                &ISettingsDebug::SetIsSaveIterations, true),
        Setting("DebugAlphaBlend", &ISettings::GetDebug, &ISettingsDebug::GetAlphaBlend, &ISettingsDebug::SetAlphaBlend,
                uint8_t{77}),
        Setting("DebugIsDecreasePolygonCount", &ISettings::GetDebug, &ISettingsDebug::GetIsDecreasePolygonCount,
                &ISettingsDebug::SetIsDecreasePolygonCount, true),
        Setting("DebugIsNewCalcStop", &ISettings::GetDebug, &ISettingsDebug::GetIsNewCalcStop,
                &ISettingsDebug::SetIsNewCalcStop, true),
        Setting("DebugIsSkipSchemeCheck", &ISettings::GetDebug, &ISettingsDebug::GetIsSkipSchemeCheck,
                &ISettingsDebug::SetIsSkipSchemeCheck, true),
        Setting("DebugCurrPlateIndex", &ISettings::GetDebug, &ISettingsDebug::GetCurrPlateIndex,
                &ISettingsDebug::SetCurrPlateIndex, 5),
        Setting("DebugCurrAreaIndex", &ISettings::GetDebug, &ISettingsDebug::GetCurrAreaIndex,
                &ISettingsDebug::SetCurrAreaIndex, 6),
        Setting("DebugCurrPlgnIndex", &ISettings::GetDebug, &ISettingsDebug::GetCurrPlgnIndex,
                &ISettingsDebug::SetCurrPlgnIndex, 7),
        Setting("DebugCurrElemIndex", &ISettings::GetDebug, &ISettingsDebug::GetCurrElemIndex,
                &ISettingsDebug::SetCurrElemIndex, 8),
        Setting("DebugIsShowPileNums", &ISettings::GetDebug, &ISettingsDebug::GetIsShowPileNums,
                &ISettingsDebug::SetIsShowPileNums, true),
        Setting("CalcMethod", &ISettings::GetCalc, &ISettingsCalc::GetMethod, &ISettingsCalc::SetMethod,
                TCalcMethod::cmComplex),
        Setting("CalcCoeffReductionMethod", &ISettings::GetCalc, &ISettingsCalc::GetCoeffReductionMethod,
                &ISettingsCalc::SetCoeffReductionMethod, TCoeffReductionMethod::crmLinear),
        Setting("CalcIsUseResultingForce", &ISettings::GetCalc, &ISettingsCalc::GetIsUseResultingForce,
                &ISettingsCalc::SetIsUseResultingForce, true),
        Setting("CalcIsGrowingProgress", &ISettings::GetCalc, &ISettingsCalc::GetIsGrowingProgress,
                &ISettingsCalc::SetIsGrowingProgress, false),
        Setting("CalcNormType", &ISettings::GetCalc, &ISettingsCalc::GetNormType, &ISettingsCalc::SetNormType,
                TCalcNormType::cntDiffSAbsUnbalanced),
        Setting("CalcLSLower", &ISettings::GetCalc, &ISettingsCalc::GetLSLower, &ISettingsCalc::SetLSLower,
                TCalcLSLower::clslOff),
        Setting("CalcLSUpper", &ISettings::GetCalc, &ISettingsCalc::GetLSUpper, &ISettingsCalc::SetLSUpper,
                TCalcLSUpper::clsuNeighbors),
        Setting("CalcNormEps", &ISettings::GetCalc, &ISettingsCalc::GetNormEps, &ISettingsCalc::SetNormEps,
                0.000314159265),
        Setting("CalcNormEpsForAM", &ISettings::GetCalc, &ISettingsCalc::GetNormEpsForAM,
                &ISettingsCalc::SetNormEpsForAM, 2.5e-9),
        Setting("CalcIsDivideCalcLayersBySoil", &ISettings::GetCalc, &ISettingsCalc::GetIsDivideCalcLayersBySoil,
                &ISettingsCalc::SetIsDivideCalcLayersBySoil, false),
        Setting("CalcCrossPolygonsEps", &ISettings::GetCalc, &ISettingsCalc::GetCrossPolygonsEps,
                &ISettingsCalc::SetCrossPolygonsEps, 0.0042),
        Setting("CalcIsRoundValues", &ISettings::GetCalc, &ISettingsCalc::GetIsRoundValues,
                &ISettingsCalc::SetIsRoundValues, true),
        Setting("CalcRoundValuesDigits", &ISettings::GetCalc, &ISettingsCalc::GetRoundValuesDigits,
                &ISettingsCalc::SetRoundValuesDigits, 11),
        Setting("CalcPileStiffnessMethod", &ISettings::GetCalc, &ISettingsCalc::GetPileStiffnessMethod,
                &ISettingsCalc::SetPileStiffnessMethod, TPileStiffnessMethod::psmSimple_Avg),
        Setting("SoilDh", LayersOf, &ISoilLayerParams::GetDh, &ISoilLayerParams::SetDh, 0.123),
        Setting("SoilECoef", LayersOf, &ISoilLayerParams::GetECoef, &ISoilLayerParams::SetECoef, 4.5678),
        Setting("SoilKCoef", LayersOf, &ISoilLayerParams::GetKCoef, &ISoilLayerParams::SetKCoef, 0.25),
        Setting("SoilIsSetCoSRToMin", &ISettings::GetSoil, &ISettingsSoil::GetIsSetCoSRToMin,
                &ISettingsSoil::SetIsSetCoSRToMin, true),
        Setting("SoilIsSurfaceCoefForSpSc", &ISettings::GetSoil, &ISettingsSoil::GetIsSurfaceCoefForSpSc,
                &ISettingsSoil::SetIsSurfaceCoefForSpSc, true),
        Setting("SoilIsUseReactionCalcPrecision", &ISettings::GetSoil, &ISettingsSoil::GetIsUseReactionCalcPrecision,
                &ISettingsSoil::SetIsUseReactionCalcPrecision, true),
        Setting("SoilReactionCalcPrecision", &ISettings::GetSoil, &ISettingsSoil::GetReactionCalcPrecision,
                &ISettingsSoil::SetReactionCalcPrecision, TSoilReactionCalcPrecision::srcpReactionByMethod),
        Setting("SoilDesignRBottomType", &ISettings::GetSoil, &ISettingsSoil::GetDesignRBottomType,
                &ISettingsSoil::SetDesignRBottomType, TDesignRBottomType::drbtPoint),
        Setting("SoilIsFixSzgammaForCF", &ISettings::GetSoil, &ISettingsSoil::GetIsFixSzgammaForCF,
                &ISettingsSoil::SetIsFixSzgammaForCF, false),
        Setting("SoilLayerwiseSummationMethod", &ISettings::GetSoil, &ISettingsSoil::GetLayerwiseSummationMethod,
                &ISettingsSoil::SetLayerwiseSummationMethod, TLayerwiseSummationMethod::lsmSNiP_2_02_01_83),
        Setting("ModelJetCalcMethod", &ISettings::GetModel, &ISettingsModel::GetJetCalcMethod,
                &ISettingsModel::SetJetCalcMethod, TJetCalcMethod::jcmPile),
        Setting("ModelPileCalcMethod", &ISettings::GetModel, &ISettingsModel::GetPileCalcMethod,
                &ISettingsModel::SetPileCalcMethod, TPileCalcMethod::pcmRigidStanding),
        Setting("ModelIsCutJetFromModel", &ISettings::GetModel, &ISettingsModel::GetIsCutJetFromModel,
                &ISettingsModel::SetIsCutJetFromModel, true),
        Setting("ModelRegularJetModelType", &ISettings::GetModel, &ISettingsModel::GetRegularJetModelType,
                &ISettingsModel::SetRegularJetModelType, TJetModelType::jmtConstantTriangle_ByOneBorehole),
        Setting("ModelIrregularJetModelType", &ISettings::GetModel, &ISettingsModel::GetIrregularJetModelType,
                &ISettingsModel::SetIrregularJetModelType, TJetModelType::jmtConstantTriangle_ByOneBorehole),
        Setting("ModelPileCountType", &ISettings::GetModel, &ISettingsModel::GetPileCountType,
                &ISettingsModel::SetPileCountType, TPileCountType::pctSingle),
        Setting("ModelPileType", &ISettings::GetModel, &ISettingsModel::GetPileType, &ISettingsModel::SetPileType,
                TPileType::ptStandingSimple)),
    [](const auto& info) { return std::string(info.param.Name); });

// A list setting: its control and the texts of its getter and setter.
struct ListTextCase
{
    const char* Combo;
    // The setting is changed in a separate project's settings, so the fixture's project is not
    // touched.
    std::function<void(ISettings&)> SetOutside; // a value past the list's items
    // The text the refusal names when a list has no choice on closing.
    const char* GetText;
    // The text the refusal names when a stored value has no list item on opening.
    const char* SetText;
};
void PrintTo(const ListTextCase& c, std::ostream* os) { *os << c.Combo; }

// The same fixture, run over every list setting given below.
class DebugSettingsListTexts : public DebugSettingsTest, public testing::WithParamInterface<ListTextCase>
{
protected:
    // Builds the whole refusal message, so the test compares it in full.
    static QString Refused(const char* text)
    {
        return QStringLiteral("Величина %1 задана некорректно").arg(QString::fromUtf8(text));
    }
};

// A value outside the list stops the opening with the setter's text; a
// list without a choice stops the closing with the getter's text before
// anything is written.
TEST_P(DebugSettingsListTexts, NameTheGetterAndTheSetter)
{
    TRef<TTaluvoProject> outside = MakeCounted<TTaluvoProject>();
    // Writes 9, past every list's items, into the separate project.
    GetParam().SetOutside(*outside->GetSettings());
    try {
        // Loading must raise with the setter's text.
        Form->MoveDataIntf2Form(*outside->GetSettings());
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        EXPECT_EQ(e.Message(), Refused(GetParam().SetText));
    }

    TRef<TTaluvoProject> other = MakeCounted<TTaluvoProject>();
    // The target's default is read first, so the flipped value below is a change a write would
    // show.
    const bool fresh = other->GetSettings()->GetMesh()->GetIsVisible();
    Settings().GetMesh()->SetIsVisible(!fresh);
    // The form is loaded again from valid settings after the refused load above.
    Form->MoveDataIntf2Form(Settings());
    // Emptying one list makes its getter fail while closing.
    Find<QComboBox>(GetParam().Combo)->setCurrentIndex(-1);
    try {
        Form->MoveDataForm2Intf(*other->GetSettings());
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        EXPECT_EQ(e.Message(), Refused(GetParam().GetText));
    }
    // The target's mesh flag is unchanged, so the check ran before any setting was written.
    EXPECT_EQ(other->GetSettings()->GetMesh()->GetIsVisible(), fresh) << "nothing written";
}

template <class Group, class G, class T> std::function<void(ISettings&)> Outside(Group group, void (G::*set)(T))
{
    // 9 is cast to the setter's own parameter type, so one helper serves every list enum.
    return [=](ISettings& s) { (TRef<G>(std::invoke(group, s)).get()->*set)(static_cast<T>(9)); };
}

// Instances are named after the control, for example
// DebugSettings/DebugSettingsListTexts.NameTheGetterAndTheSetter/cbxPileType.
INSTANTIATE_TEST_SUITE_P(
    DebugSettings, DebugSettingsListTexts,
    testing::Values(
        ListTextCase{"cbxMeshMethod", Outside(&ISettings::GetMesh, &ISettingsMesh::SetMethod),
                     "TfrmDebugSettings.GetMeshMethod: cbxMeshMethod.ItemIndex",
                     "TfrmDebugSettings.SetMeshMethod: Value"},
        ListTextCase{"cbxFieldsCalculationType", Outside(Field2DOf, &IField2DSettings::SetCalculationType),
                     "TfrmDebugSettings.GetFieldsCalculationType: cbxFieldsCalculationType.ItemIndex",
                     "TfrmDebugSettings.SetFieldsCalculationType: Value"},
        ListTextCase{"cbxCalcMethod", Outside(&ISettings::GetCalc, &ISettingsCalc::SetMethod),
                     "TfrmDebugSettings.GetCalcMethod: cbxCalcMethod.ItemIndex",
                     "TfrmDebugSettings.SetCalcMethod: Value"},
        ListTextCase{"cbxCoeffReductionMethod", Outside(&ISettings::GetCalc, &ISettingsCalc::SetCoeffReductionMethod),
                     "TfrmDebugSettings.GetCalcCoeffReductionMethod: cbxCoeffReductionMethod.ItemIndex",
                     "TfrmDebugSettings.SetCalcCoeffReductionMethod: Value"},
        ListTextCase{"cbxCalcCondition", Outside(&ISettings::GetCalc, &ISettingsCalc::SetNormType),
                     "TfrmDebugSettings.GetCalcNormType: cbxCalcCondition.ItemIndex",
                     "TfrmDebugSettings.SetCalcNormType: Value"},
        ListTextCase{"cbxCalcLSUpper", Outside(&ISettings::GetCalc, &ISettingsCalc::SetLSUpper),
                     "TfrmDebugSettings.GetCalcLSUpper: cbxCalcLSUpper.ItemIndex",
                     "TfrmDebugSettings.SetCalcLSUpper: Value"},
        ListTextCase{"cbxCalcPileStiffnessMethod", Outside(&ISettings::GetCalc, &ISettingsCalc::SetPileStiffnessMethod),
                     "TfrmDebugSettings.GetCalcPileStiffnessMethod: cbxCalcPileStiffnessMethod.ItemIndex",
                     "TfrmDebugSettings.SetCalcPileStiffnessMethod: Value"},
        ListTextCase{"cbxSoilReactionCalcPrecision",
                     Outside(&ISettings::GetSoil, &ISettingsSoil::SetReactionCalcPrecision),
                     "TfrmDebugSettings.GetSoilReactionCalcPrecision: cbxSoilReactionCalcPrecision.ItemIndex",
                     "TfrmDebugSettings.SetSoilReactionCalcPrecision: Value"},
        ListTextCase{"cbxSoilDesignRBottomType", Outside(&ISettings::GetSoil, &ISettingsSoil::SetDesignRBottomType),
                     "TfrmDebugSettings.GetSoilDesignRBottomType: cbxSoilDesignRBottomType.ItemIndex",
                     "TfrmDebugSettings.SetSoilDesignRBottomType: Value"},
        ListTextCase{"cbxSoilLayerwiseSummationMethod",
                     Outside(&ISettings::GetSoil, &ISettingsSoil::SetLayerwiseSummationMethod),
                     "TfrmDebugSettings.GetLayerwiseSummationMethod: cbxSoilLayerwiseSummationMethod.ItemIndex",
                     "TfrmDebugSettings.SetLayerwiseSummationMethod: Value"},
        ListTextCase{"cbxModelJetCalcMethod", Outside(&ISettings::GetModel, &ISettingsModel::SetJetCalcMethod),
                     "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex",
                     "TfrmDebugSettings.SetModelJetCalcMethod: Value"},
        ListTextCase{"cbxModelPileCalcMethod", Outside(&ISettings::GetModel, &ISettingsModel::SetPileCalcMethod),
                     "TfrmDebugSettings.GetModelPileCalcMethod: cbxModelPileCalcMethod.ItemIndex",
                     "TfrmDebugSettings.SetModelPileCalcMethod: Value"},
        ListTextCase{"cbxModelRegularJetModelType",
                     Outside(&ISettings::GetModel, &ISettingsModel::SetRegularJetModelType),
                     "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType",
                     "TfrmDebugSettings.SetModelRegularJetModelType: Value"},
        ListTextCase{"cbxModelIrregularJetModelType",
                     Outside(&ISettings::GetModel, &ISettingsModel::SetIrregularJetModelType),
                     "TfrmDebugSettings.GetModelIrregularJetModelType: cbxModelIrregularJetModelType",
                     "TfrmDebugSettings.SetModelIrregularJetModelType: Value"},
        ListTextCase{"cbxPileCountType", Outside(&ISettings::GetModel, &ISettingsModel::SetPileCountType),
                     "TfrmDebugSettings.GetModelPileCountType: cbxPileCountType.ItemIndex",
                     "TfrmDebugSettings.SetModelPileCountType: Value"},
        ListTextCase{"cbxPileType", Outside(&ISettings::GetModel, &ISettingsModel::SetPileType),
                     "TfrmDebugSettings.GetModelPileType: cbxPileType.ItemIndex",
                     "TfrmDebugSettings.SetModelPileType: Value"}),
    [](const auto& info) { return std::string(info.param.Combo); });

// Every page lays its controls out inside the window.
TEST_F(DebugSettingsTest, EveryPageHoldsItsControlsInSight)
{
    // Pages are visited by index, so a page added later is checked too.
    Run([&] {
        QTabWidget* pages = Find<QTabWidget>("pgcMain");
        for (int i = 0; i < pages->count(); ++i) {
            QWidget* page = pages->widget(i);
            pages->setCurrentIndex(i);
            // Layout for a newly shown page happens in the event loop, so events are processed
            // before measuring.
            QApplication::processEvents();
            Screenshot(qPrintable(QStringLiteral("Page_") + page->objectName()));
            for (QWidget* control : page->findChildren<QWidget*>()) {
                // Controls without a name, hidden ones and those whose names start with "act" are
                // skipped.
                if (control->objectName().isEmpty() || !control->isVisible() ||
                    control->objectName().startsWith(QLatin1String("act")))
                    continue;
                // The control's rectangle in the window's coordinates must lie wholly inside the
                // window.
                const QRect at(control->mapTo(Form.get(), QPoint(0, 0)), control->size());
                EXPECT_TRUE(Form->rect().contains(at)) << qPrintable(control->objectName());
                // A zero width would pass the containment check, so it is tested separately.
                EXPECT_GT(control->width(), 0) << qPrintable(control->objectName());
            }
        }
    });
}

} // namespace
