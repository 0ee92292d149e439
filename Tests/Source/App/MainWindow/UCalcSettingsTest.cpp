// The calculation settings dialog over a real core project, driven by
// QTest on the offscreen platform: what the fields show, what OK, "Отмена"
// and "По умолчанию" leave in the project, and the refused values.
#include "Source/App/MainWindow/UCalcSettings.h"

#include "Source/App/Unit_Messager.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Unit_CommonExceptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Everything the dialog reads or writes, as the project holds it.
struct TSnapshot
{
    TPlateType PlateType;
    int32_t ApproxCount;
    double NormEps;
    bool IsOneHcForPlate;
    double Dh;
    TJetCalcMethod Jet;
    TPileCalcMethod Piles;
    TLayerwiseSummationMethod Code;
    bool IsForbiddenSgSpGap;
    bool IsSkipSchemeCheck;
    TPileStiffnessMethod Stiffness;

    // Reads every value afresh through the project's settings sub-objects, so a snapshot taken
    // before Run can be compared with one taken after the dialog has written back.
    static TSnapshot Of(ISettings& s)
    {
        return {s.GetPlate()->GetPlateType(),
                s.GetMesh()->GetApproxCount(),
                s.GetCalc()->GetNormEps(),
                s.GetCalc()->GetIsOneHcForPlate(),
                s.GetSoil()->GetLayerParams()->GetDh(),
                s.GetModel()->GetJetCalcMethod(),
                s.GetModel()->GetPileCalcMethod(),
                s.GetSoil()->GetLayerwiseSummationMethod(),
                s.GetCalc()->GetIsForbiddenSgSpGap(),
                s.GetDebug()->GetIsSkipSchemeCheck(),
                s.GetCalc()->GetPileStiffnessMethod()};
    }
    // NaN equals NaN here: a setting that stays unset is unchanged.
    friend bool operator==(const TSnapshot& a, const TSnapshot& b)
    {
        // Apart from the NaN case, the comparison is exact with no tolerance, so a value that went
        // through a two-decimal text field and came back rounded would count as changed.
        const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        return a.PlateType == b.PlateType && a.ApproxCount == b.ApproxCount && same(a.NormEps, b.NormEps) &&
               a.IsOneHcForPlate == b.IsOneHcForPlate && same(a.Dh, b.Dh) && a.Jet == b.Jet && a.Piles == b.Piles &&
               a.Code == b.Code && a.IsForbiddenSgSpGap == b.IsForbiddenSgSpGap &&
               a.IsSkipSchemeCheck == b.IsSkipSchemeCheck && a.Stiffness == b.Stiffness;
    }
};

// A project whose every setting differs from the dialog's defaults.
void SetNonDefaults(ISettings& s)
{
    // Each value differs from its counterpart in the expected defaults of
    // DefaultsThenOkStoreTheDefaults, for example 250 elements against 100 and a depth step of
    // 0.35 against 0.2. A field the default button skipped would therefore still show its old
    // value and fail the comparison.
    s.GetPlate()->SetPlateType(TPlateType::ptFiniteElement);
    s.GetMesh()->SetApproxCount(250);
    s.GetCalc()->SetNormEps(0.0007);
    s.GetCalc()->SetIsOneHcForPlate(true);
    s.GetSoil()->GetLayerParams()->SetDh(0.35);
    s.GetModel()->SetJetCalcMethod(TJetCalcMethod::jcmPile);
    s.GetModel()->SetPileCalcMethod(TPileCalcMethod::pcmConditionalFoundation);
    s.GetSoil()->SetLayerwiseSummationMethod(TLayerwiseSummationMethod::lsmSNiP_2_02_01_83);
    s.GetCalc()->SetIsForbiddenSgSpGap(true);
    s.GetDebug()->SetIsSkipSchemeCheck(true);
    s.GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmSimple);
}

// Owns one dialog with its messager and a fresh project held in a container, as the dialog's
// Execute expects. Members are built in declaration order, so Project and Projects already exist
// when the constructor body links them.
class TDialogDriver
{
public:
    TDialogDriver()
    {
        // The raw pointer is taken before the presenter is moved into the messager, so the test
        // can still read the warnings it recorded.
        auto presenter = std::make_unique<TScriptedPresenter>();
        Script = presenter.get();
        Messager = std::make_unique<TMessager>(nullptr, std::move(presenter));
        // The form gets the messager, so any warning it raises lands in the scripted presenter
        // instead of a real message box.
        Form = std::make_unique<TfrmCalcSettings>(Messager.get());
        Projects.SetProject(Project);
    }
    // Takes the project out of the container explicitly before the members are destroyed in
    // reverse declaration order.
    ~TDialogDriver() { Projects.SetProject(nullptr); }

    ISettings& Settings() { return *Project->GetSettings(); }

    // Runs the dialog; whileOpen acts as the user and ends by closing it.
    bool Run(const std::function<void(TDialogDriver&)>& whileOpen)
    {
        // Stays false if Execute returns without ever running its event loop, so the EXPECT_TRUE
        // below catches a dialog that never opened.
        bool ran = false;
        // The zero timer fires only once Execute has entered its modal loop, so whileOpen runs
        // while the dialog is on screen.
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitForWindowExposed(Form.get()))
                whileOpen(*this);
            ran = true;
            // Rejects a dialog the script left open, so Execute returns and the test cannot hang;
            // a script that pressed OK or "Отмена" has already closed it.
            if (Form->isVisible())
                Form->reject();
        });
        // True after OK, false after a cancel or reject, as the cases' Applied values expect.
        const bool applied = Form->Execute(&Projects);
        EXPECT_TRUE(ran);
        return applied;
    }

    template <class T> T* Find(const char* name)
    {
        T* widget = Form->findChild<T*>(QLatin1String(name));
        // A missing widget is reported with its object name in the failure message.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Text(const char* edit) { return Find<QLineEdit>(edit)->text(); }
    void Type(const char* edit, const QString& text)
    {
        // Selecting all and pressing Delete empties the field. The text then goes in key by key,
        // so the edit's own input handling sees each character. An empty text leaves the field
        // blank, which ClearedDepthStepStoresNaN relies on.
        QLineEdit* field = Find<QLineEdit>(edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void Click(const char* button)
    {
        QAbstractButton* b = Find<QAbstractButton>(button);
        // A check box is clicked 8 px from its left edge at half height, where its indicator is.
        // Any other button is clicked at its centre.
        const QPoint at = qobject_cast<QCheckBox*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    void Screenshot(const char* name)
    {
        // The picture is saved next to the build's binary folder, named after the argument;
        // "Opened" becomes CalcSettingsOpened.png.
        Form->grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/CalcSettings%1.png").arg(QLatin1String(name)));
    }

    TScriptedPresenter* Script = nullptr;
    std::unique_ptr<TMessager> Messager;
    std::unique_ptr<TfrmCalcSettings> Form;
    // Each driver builds its own project, so no case sees settings left behind by another.
    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
    TProjectContainer Projects;
};

// Given prepares the project and may be null, User plays the user while the dialog is open,
// Applied is the expected result of Execute, and Then checks the project against the snapshot
// taken before the run.
struct CalcSettingsCase
{
    const char* Name;
    std::function<void(ISettings&)> Given;
    std::function<void(TDialogDriver&)> User;
    bool Applied;
    std::function<void(ISettings&, const TSnapshot& before)> Then;
    // The warning the dialog showed, if any.
    const char* Message = nullptr;
};

// Makes gtest print a case by its Name rather than by its raw bytes.
void PrintTo(const CalcSettingsCase& c, std::ostream* os) { *os << c.Name; }

class CalcSettingsDialog : public testing::TestWithParam<CalcSettingsCase>
{
};

TEST_P(CalcSettingsDialog, StoresWhatTheUserConfirmed)
{
    const CalcSettingsCase& c = GetParam();
    TDialogDriver driver;
    if (c.Given)
        c.Given(driver.Settings());
    // Taken after Given and before the dialog opens, so ExpectUnchanged compares against exactly
    // what the dialog was filled from.
    const TSnapshot before = TSnapshot::Of(driver.Settings());
    EXPECT_EQ(driver.Run(c.User), c.Applied);
    c.Then(driver.Settings(), before);
    // A case that names a message expects exactly one warning with that text. Every other case
    // expects no message at all, so an unexpected refusal fails the test as well.
    if (c.Message) {
        ASSERT_EQ(driver.Script->Requests.size(), 1u);
        EXPECT_EQ(driver.Script->Requests[0].Text, QString::fromUtf8(c.Message));
        EXPECT_EQ(driver.Script->Requests[0].DlgType, TMsgDlgType::mtWarning);
    } else {
        EXPECT_TRUE(driver.Script->Requests.empty());
    }
}

// Compares every field of the snapshot; no setting is left out.
void ExpectUnchanged(ISettings& s, const TSnapshot& before) { EXPECT_TRUE(TSnapshot::Of(s) == before); }

INSTANTIATE_TEST_SUITE_P(
    CalcSettings, CalcSettingsDialog,
    testing::Values(
        CalcSettingsCase{"MillimetresWithTheSeparatorInForce", [](ISettings& s) { s.GetCalc()->SetNormEps(0.0002); },
                         [](TDialogDriver& d) {
                             d.Screenshot("Opened");
                             // The stored 0.0002 appears as "0,20": the field shows the value
                             // multiplied by 1000 with two decimals and a comma. Typing "0,5"
                             // therefore stores 0.0005.
                             EXPECT_EQ(d.Text("edtEpsDF"), QStringLiteral("0,20"));
                             d.Type("edtEpsDF", QStringLiteral("0,5"));
                             d.Click("btnOk");
                         },
                         true,
                         [](ISettings& s, const TSnapshot&) { EXPECT_DOUBLE_EQ(s.GetCalc()->GetNormEps(), 0.0005); }},
        CalcSettingsCase{
            "TypedPointBecomesTheSeparator", nullptr,
            [](TDialogDriver& d) {
                // A typed point is shown as the comma separator in force, and OK still stores
                // 0.25.
                d.Type("edtDepthStep", QStringLiteral("0.25"));
                EXPECT_EQ(d.Text("edtDepthStep"), QStringLiteral("0,25"));
                d.Click("btnOk");
            },
            true,
            [](ISettings& s, const TSnapshot&) { EXPECT_DOUBLE_EQ(s.GetSoil()->GetLayerParams()->GetDh(), 0.25); }},
        CalcSettingsCase{
            "ClearedDepthStepStoresNaN", [](ISettings& s) { s.GetSoil()->GetLayerParams()->SetDh(0.3); },
            [](TDialogDriver& d) {
                // An emptied depth step is not refused; OK stores NaN in its place.
                d.Type("edtDepthStep", QString());
                d.Click("btnOk");
            },
            true,
            [](ISettings& s, const TSnapshot&) { EXPECT_TRUE(std::isnan(s.GetSoil()->GetLayerParams()->GetDh())); }},
        CalcSettingsCase{"ZeroDepthStepIsRefused", nullptr,
                         [](TDialogDriver& d) {
                             // Zero is refused: OK raises one warning and leaves the dialog open,
                             // and "Отмена" then closes it with nothing written.
                             d.Type("edtDepthStep", QStringLiteral("0"));
                             d.Click("btnOk");
                             EXPECT_TRUE(d.Form->isVisible()) << "the dialog stays open";
                             d.Click("btnCancel");
                         },
                         false, ExpectUnchanged, "Величина «Шаг по глубине, м» задана некорректно"},
        CalcSettingsCase{"ZeroConvergenceLimitIsRefused", nullptr,
                         [](TDialogDriver& d) {
                             // "0,00" converts to a zero limit and is refused the same way as a
                             // zero depth step.
                             d.Type("edtEpsDF", QStringLiteral("0,00"));
                             d.Click("btnOk");
                             EXPECT_TRUE(d.Form->isVisible());
                             d.Click("btnCancel");
                         },
                         false, ExpectUnchanged, "Величина «Пред. отклонение по перемещениям, мм» задана некорректно"},
        CalcSettingsCase{"IterationStiffnessBecomesNode",
                         [](ISettings& s) { s.GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmIter); },
                         [](TDialogDriver& d) {
                             // psmIter shows as an unchecked box, and OK writes psmNode back, so
                             // the iteration method does not survive a round trip through the
                             // dialog.
                             EXPECT_FALSE(d.Find<QCheckBox>("chbIsPilesSimplified")->isChecked());
                             d.Click("btnOk");
                         },
                         true,
                         [](ISettings& s, const TSnapshot&) {
                             EXPECT_EQ(s.GetCalc()->GetPileStiffnessMethod(), TPileStiffnessMethod::psmNode);
                         }},
        CalcSettingsCase{"DefaultsThenCancelChangeNothing", SetNonDefaults,
                         [](TDialogDriver& d) {
                             // "По умолчанию" changes only the fields; "Отмена" discards them and
                             // leaves the non-default project as it was.
                             d.Click("btnDefault");
                             d.Click("btnCancel");
                         },
                         false, ExpectUnchanged},
        CalcSettingsCase{"DefaultsThenOkStoreTheDefaults", SetNonDefaults,
                         [](TDialogDriver& d) {
                             d.Click("btnDefault");
                             d.Screenshot("Defaults");
                             // The default limit of 0.0002 reads "0,20" by the same factor-of-1000
                             // display.
                             EXPECT_EQ(d.Text("edtEpsDF"), QStringLiteral("0,20"));
                             d.Click("btnOk");
                         },
                         true,
                         [](ISettings& s, const TSnapshot&) {
                             // The defaults in the snapshot's field order, as OK stores them after
                             // "По умолчанию".
                             const TSnapshot expected{TPlateType::ptRigid,
                                                      100,
                                                      0.0002,
                                                      false,
                                                      0.2,
                                                      TJetCalcMethod::jcmMGSU,
                                                      TPileCalcMethod::pcmPile,
                                                      TLayerwiseSummationMethod::lsmSP_22_13330_2011,
                                                      false,
                                                      false,
                                                      TPileStiffnessMethod::psmNode};
                             EXPECT_TRUE(TSnapshot::Of(s) == expected);
                         }},
        CalcSettingsCase{"UntouchedValuesStayExact",
                         [](ISettings& s) {
                             // Gives the two real-valued settings more digits than the fields
                             // show. 0.000123 reads "0,12" and 0.123456 reads "0,12", yet the
                             // exact stored values survive, so an unedited field is not read back
                             // from its rounded text.
                             SetNonDefaults(s);
                             s.GetCalc()->SetNormEps(0.000123);
                             s.GetSoil()->GetLayerParams()->SetDh(0.123456);
                         },
                         [](TDialogDriver& d) {
                             EXPECT_EQ(d.Text("edtEpsDF"), QStringLiteral("0,12"));
                             EXPECT_EQ(d.Text("edtDepthStep"), QStringLiteral("0,12"));
                             d.Click("btnOk");
                         },
                         true, ExpectUnchanged},
        CalcSettingsCase{"TinyLimitShownAsZeroStaysAndPasses", [](ISettings& s) { s.GetCalc()->SetNormEps(0.000004); },
                         [](TDialogDriver& d) {
                             // 0.000004 reads "0,00", the same text that
                             // ZeroConvergenceLimitIsRefused types and has refused. Left
                             // untouched, it passes OK and is stored unchanged.
                             EXPECT_EQ(d.Text("edtEpsDF"), QStringLiteral("0,00"));
                             d.Click("btnOk");
                         },
                         true, [](ISettings& s, const TSnapshot&) { EXPECT_EQ(s.GetCalc()->GetNormEps(), 0.000004); }},
        CalcSettingsCase{"SpinBoxKeepsTheElementCountInRange", nullptr,
                         [](TDialogDriver& d) {
                             // 5000 is typed into the element count, and interpretText commits the
                             // text before OK. The stored count must still be at most 1000.
                             QSpinBox* count = d.Find<QSpinBox>("seElemCount");
                             count->setFocus();
                             count->selectAll();
                             QTest::keyClicks(count, QStringLiteral("5000"));
                             count->interpretText();
                             d.Click("btnOk");
                         },
                         true, [](ISettings& s, const TSnapshot&) { EXPECT_LE(s.GetMesh()->GetApproxCount(), 1000); }}),
    [](const testing::TestParamInfo<CalcSettingsCase>& info) { return std::string(info.param.Name); });

TEST(CalcSettings, WithoutProjectNothingShows)
{
    // Built without a messager. Execute refuses both a missing container and one with no project,
    // returning false without showing the form.
    TfrmCalcSettings form(nullptr);
    TProjectContainer empty;
    EXPECT_FALSE(form.Execute(nullptr));
    EXPECT_FALSE(form.Execute(&empty));
    EXPECT_FALSE(form.isVisible());
}

struct ListCase
{
    const char* Name;
    std::function<void(ISettings&)> Spoil;
    const char* Message;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

class CalcSettingsLists : public testing::TestWithParam<ListCase>
{
};

// A setting outside its list raises while the dialog is being filled, and
// the dialog never shows.
TEST_P(CalcSettingsLists, ValueOutsideTheListRaisesWhileFilling)
{
    // Each case first puts a value outside its list of choices into the project's settings.
    TDialogDriver driver;
    GetParam().Spoil(driver.Settings());
    try {
        driver.Form->Execute(&driver.Projects);
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        // The message must name the dialog's setter for that list. Any other exception type
        // escapes the catch and fails the test.
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().Message))) << e.what();
    }
    EXPECT_FALSE(driver.Form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    CalcSettings, CalcSettingsLists,
    testing::Values(ListCase{"Jet",
                             [](ISettings& s) { s.GetModel()->SetJetCalcMethod(static_cast<TJetCalcMethod>(4)); },
                             "TfrmCalcSettings.SetModelJetCalcMethod: Value"},
                    ListCase{"Piles",
                             [](ISettings& s) { s.GetModel()->SetPileCalcMethod(static_cast<TPileCalcMethod>(9)); },
                             "TfrmCalcSettings.SetPilesCalcMethod: Value"},
                    ListCase{"Code",
                             [](ISettings& s) {
                                 s.GetSoil()->SetLayerwiseSummationMethod(static_cast<TLayerwiseSummationMethod>(2));
                             },
                             "TfrmCalcSettings.SetLayerwiseSummationMethod: Value"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.Name); });

TEST(CalcSettings, ListWithoutSelectionRaisesWhenRead)
{
    TfrmCalcSettings form(nullptr);
    // An index of -1 leaves the list with no item selected.
    form.findChild<QComboBox*>(QStringLiteral("cbbLayerwiseSummationMethod"))->setCurrentIndex(-1);
    try {
        form.GetLayerwiseSummationMethod();
        ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
        EXPECT_TRUE(e.Message().contains(
            QStringLiteral("TfrmCalcSettings.GetLayerwiseSummationMethod: cbbLayerwiseSummationMethod.ItemIndex")));
    }
}

TEST(CalcSettings, HiddenPlateTypeAnswersFlexibleWithoutChoice)
{
    TfrmCalcSettings form(nullptr);
    // A fresh form answers ptFlexible. After ptFiniteElement is set, a value outside the three
    // choices neither raises nor changes the answer.
    EXPECT_EQ(form.GetPlateType(), TPlateType::ptFlexible);
    form.SetPlateType(TPlateType::ptFiniteElement);
    form.SetPlateType(static_cast<TPlateType>(5));
    EXPECT_EQ(form.GetPlateType(), TPlateType::ptFiniteElement) << "a value outside the three leaves the group";
}

} // namespace

namespace {

// The dialog is a tool window centred on the main window.
TEST(CalcSettings, ToolWindowCentredOnTheMainWindow)
{
    // A main window is placed at 40, 30 with a size of 700 x 560 to give a known centre.
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 700, 560);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    TfrmCalcSettings form(nullptr, &mainWindow);
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    TProjectContainer projects;
    projects.SetProject(project);
    QPoint centre;
    // The centre is read while the dialog is shown, and the dialog is then rejected so Execute
    // returns.
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitForWindowExposed(&form))
            centre = form.frameGeometry().center();
        form.reject();
    });
    EXPECT_FALSE(form.Execute(&projects));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    // The dialog's frame centre may lie up to 4 px (Manhattan) from the main window's frame
    // centre.
    EXPECT_LE((centre - mainWindow.frameGeometry().center()).manhattanLength(), 4);
    // Takes the project out of the container before the locals go out of scope.
    projects.SetProject(nullptr);
}

} // namespace
