/*
 * Tests for TControlHelper, which reads and writes widget values as text, turns them into numbers
 * with a coefficient under the current format settings, searches and fills combo boxes, walks
 * widget trees, and offers a few form utilities. The ControlHelper fixture switches the global
 * format settings to the Russian set for each test and restores the saved set afterwards, so every
 * expected text uses a comma as the decimal separator. CountChanges installs a change handler that
 * logs its senders, which lets tests check how often and by whom the helper runs the handler.
 * ReadFloatValue and FillComboBoxByNums are table-driven suites, and ControlTree builds a small
 * named widget tree for enumeration and lookup.
 */
#include "Common/Controls/Helper/Control.h"

#include "Common/Base/FormatSettings.h"
#include "Common/Unit_CommonExceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ControlHelper : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are saved before they are replaced, so TearDown can restore them even after
        // a test switches them again, as the decimal separator test does.
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::Russian());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

    // Counts the change handler's calls and their senders.
    void CountChanges(QObject* control)
    {
        // Each call appends its sender, so FSenders keeps the number and order of handler runs.
        // The expectations show the helper passing nullptr as sender when it runs the handler
        // after its own writes.
        TControlHelper::SetChangeHandler(control, [this](QObject* sender) { FSenders.push_back(sender); });
    }

    TFormatSettings FSaved;
    std::vector<QObject*> FSenders;
};

// --- Reading numbers ---------------------------------------------------------------

struct ReadCase
{
    const char* Name;
    const char* Text;
    double Coef;
    bool Prepare;
    // NaN cannot be checked with EXPECT_DOUBLE_EQ because it never equals itself, so the test
    // branches on it.
    double Expected; // NaN: no number
};

// gtest prints a failing parameter through this, showing the case name instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }

class ReadFloatValue : public ControlHelper, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadFloatValue, ReadsTheTextTimesTheCoefficient)
{
    QLineEdit edit(QString::fromUtf8(GetParam().Text));
    // Expected is the number in the text times Coef. Prepare first cleans the text of grouping
    // spaces and units: "1 234,5" with Coef 2 gives 1234.5 * 2 = 2469, while without cleaning the
    // space makes it no number.
    const double value = TControlHelper::ReadFloatValue(&edit, GetParam().Coef, GetParam().Prepare);
    if (std::isnan(GetParam().Expected))
        EXPECT_TRUE(std::isnan(value)) << value;
    else
        EXPECT_DOUBLE_EQ(value, GetParam().Expected);
}

const double NoNumber = std::nan("");

// Examples: "-1,5E+2" with Coef 0.5 gives -150 * 0.5 = -75. "0.25" is no number because the
// Russian settings expect a comma. The last argument names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Texts, ReadFloatValue,
                         testing::Values(ReadCase{"GroupedWithCleaning", "1 234,5", 2, true, 2469},
                                         ReadCase{"GroupedWithoutCleaning", "1 234,5", 2, false, NoNumber},
                                         ReadCase{"UnitDropped", "1 234,5 кПа", 1, true, 1234.5},
                                         ReadCase{"ExponentKeptByCleaning", "2e3", 1, true, 2000},
                                         ReadCase{"SignedExponent", "-1,5E+2", 0.5, true, -75},
                                         ReadCase{"PlainNumber", "-0,25", 4, false, -1},
                                         ReadCase{"OtherSeparatorIsNoNumber", "0.25", 1, false, NoNumber},
                                         ReadCase{"Empty", "", 1, true, NoNumber},
                                         ReadCase{"Letters", "abc", 1, true, NoNumber}),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

TEST_F(ControlHelper, WidgetsWithoutAccessorReadNothing)
{
    QWidget plain;
    QString value = "x";
    // A plain QWidget has no accessor, so GetValue fails and also clears the value it was given
    // ("x"). SetValue fails, ReadFloatValue yields NaN and no change handler runs.
    EXPECT_FALSE(TControlHelper::GetValue(&plain, value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(TControlHelper::SetValue(&plain, "1"));
    EXPECT_TRUE(std::isnan(TControlHelper::ReadFloatValue(&plain, 1, true)));
    EXPECT_FALSE(TControlHelper::InvokeOnChangeHandler(&plain, nullptr));
}

// --- The default accessors -------------------------------------------------------------

TEST_F(ControlHelper, CheckBoxesAndRadioButtonsAreBooleanTexts)
{
    QCheckBox check;
    QRadioButton radio;
    // Both button kinds share the boolean text form: unchecked reads "0" and checked reads "-1".
    // SetValue accepts "-1", "False" and "true" regardless of case, and raises EConvertError on
    // any other word.
    for (QAbstractButton* button : std::vector<QAbstractButton*>{&check, &radio}) {
        QString value;
        ASSERT_TRUE(TControlHelper::GetValue(button, value));
        EXPECT_EQ(value, "0");
        ASSERT_TRUE(TControlHelper::SetValue(button, "-1"));
        ASSERT_TRUE(TControlHelper::GetValue(button, value));
        EXPECT_EQ(value, "-1");
        ASSERT_TRUE(TControlHelper::SetValue(button, "False"));
        EXPECT_FALSE(button->isChecked());
        ASSERT_TRUE(TControlHelper::SetValue(button, "true"));
        EXPECT_TRUE(button->isChecked());
        EXPECT_THROW(TControlHelper::SetValue(button, "yes"), EConvertError);
    }
}

TEST_F(ControlHelper, EditFamilyIsReadAndWrittenAsText)
{
    QSpinBox spin;
    spin.setRange(0, 100);
    ASSERT_TRUE(TControlHelper::SetValue(&spin, "42"));
    EXPECT_EQ(spin.value(), 42);
    QPlainTextEdit memo;
    ASSERT_TRUE(TControlHelper::SetValue(&memo, "line"));
    QString value;
    ASSERT_TRUE(TControlHelper::GetValue(&memo, value));
    EXPECT_EQ(value, "line");
    QLabel label;
    ASSERT_TRUE(TControlHelper::SetValue(&label, "caption"));
    EXPECT_EQ(label.text(), "caption");
    // The spin box, the plain text edit and the label all take their value as text, but only the
    // editors have a change procedure.
    EXPECT_FALSE(TControlHelper::InvokeOnChangeHandler(&label, nullptr)) << "labels have no change procedure";
}

TEST_F(ControlHelper, ListComboBoxChoosesTheItemAndRunsItsChangeHandler)
{
    QComboBox combo;
    combo.addItems({"first", "second"});
    CountChanges(&combo);
    // A list-style combo picks the item that matches the text regardless of case ("Second" gives
    // index 1), and unknown text selects nothing (-1). Each SetValue runs the handler once with a
    // nullptr sender, which makes two calls here.
    ASSERT_TRUE(TControlHelper::SetValue(&combo, "Second"));
    EXPECT_EQ(combo.currentIndex(), 1);
    ASSERT_TRUE(TControlHelper::SetValue(&combo, "third"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(FSenders, (std::vector<QObject*>{nullptr, nullptr}));
    combo.setEditable(true);
    // Once editable, the combo keeps free text that matches no item.
    ASSERT_TRUE(TControlHelper::SetValue(&combo, "free text"));
    EXPECT_EQ(combo.currentText(), "free text");
}

TEST_F(ControlHelper, RegisteredClassesComeAfterTheDefaults)
{
    // The helper has no default accessor for QProgressBar, so this getter, setter and change
    // handler are used. ReadFloatValue goes through the getter: 30 * 0.5 = 15.
    TControlHelper::RegisterControlClass(
        &QProgressBar::staticMetaObject,
        [](QWidget* control, QString& value) {
            value = QString::number(static_cast<QProgressBar*>(control)->value());
            return true;
        },
        [](QWidget* control, const QString& value) {
            static_cast<QProgressBar*>(control)->setValue(value.toInt());
            return true;
        },
        [](QObject*, QObject*) {});
    QProgressBar bar;
    EXPECT_TRUE(TControlHelper::SetValue(&bar, "30"));
    EXPECT_DOUBLE_EQ(TControlHelper::ReadFloatValue(&bar, 0.5, false), 15);
    EXPECT_TRUE(TControlHelper::InvokeOnChangeHandler(&bar, nullptr));
    // A later entry for a class that already has one is never reached.
    TControlHelper::RegisterControlClasses({{&QLabel::staticMetaObject, nullptr, nullptr, [](QObject*, QObject*) {}}});
    // QLabel already has a default entry, so the entry just registered for it is never found, and
    // the label still has no change procedure.
    QLabel label;
    EXPECT_FALSE(TControlHelper::InvokeOnChangeHandler(&label, nullptr));
}

TEST_F(ControlHelper, ChangeHandlerGoesWithItsWidget)
{
    auto edit = std::make_unique<QLineEdit>();
    // The raw address is kept only for comparison after the widget is gone.
    QObject* address = edit.get();
    CountChanges(edit.get());
    // The second argument is handed to the handler as its sender.
    EXPECT_TRUE(TControlHelper::InvokeOnChangeHandler(edit.get(), edit.get()));
    EXPECT_EQ(FSenders, std::vector<QObject*>{address});
    edit.reset();
    // The handler is tied to its widget, so once the widget is destroyed a call through its former
    // address finds nothing and fails.
    EXPECT_FALSE(TControlHelper::CallChangeHandler(address, nullptr));
}

// --- Writing numbers ---------------------------------------------------------------

TEST_F(ControlHelper, WritingWithAZeroCoefficientEmptiesTheTextAndStillRunsTheHandler)
{
    QLineEdit edit("7");
    CountChanges(&edit);
    // Writing divides by the coefficient, where reading multiplies: 5 with coefficient 2 gives
    // "2,5". A zero or NaN coefficient empties the text, but the handler still runs, giving the
    // two nullptr senders checked below.
    TControlHelper::WriteFloatValueD(&edit, 5, 0, 3);
    EXPECT_EQ(edit.text(), "");
    TControlHelper::WriteFloatValueD(&edit, 5, std::nan(""), 3);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(FSenders, (std::vector<QObject*>{nullptr, nullptr}));
    TControlHelper::WriteFloatValueD(&edit, 5, 2, 3);
    EXPECT_EQ(edit.text(), "2,5");
    // ffFixed with 2 digits pads to "1234,50"; unlike the editable combo case, no group separator
    // appears.
    TControlHelper::WriteFloatValue(&edit, 1234.5, 1, TFloatFormat::ffFixed, 15, 2, false);
    EXPECT_EQ(edit.text(), "1234,50");
}

TEST_F(ControlHelper, ListComboBoxTakesTheItemOfTheNumber)
{
    QComboBox combo;
    combo.addItems({"0,5", "1", "2 м"});
    CountChanges(&combo);
    // The number is matched to item "1" within a tolerance, so 1.0000000000001 still selects index
    // 1.
    TControlHelper::WriteFloatValueD(&combo, 1.0000000000001, 1, 2);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(FSenders.size(), 2u) << "the combo box's change handler runs twice";
    // The helper cleans item texts before reading them, so 2 finds "2 м". When no item matches 9,
    // a default index beyond the item count leaves the selection as it was, while default 0
    // selects item 0.
    TControlHelper::SetFloatValueToCombo(&combo, 2, -1, false);
    EXPECT_EQ(combo.currentIndex(), 2) << "items are cleaned before they are read";
    TControlHelper::SetFloatValueToCombo(&combo, 9, 5, true);
    EXPECT_EQ(combo.currentIndex(), 2) << "a default beyond the items changes nothing";
    TControlHelper::SetFloatValueToCombo(&combo, 9, 0, false);
    EXPECT_EQ(combo.currentIndex(), 0);
    FSenders.clear();
    // A NaN value selects nothing and runs no handler.
    TControlHelper::SetFloatValueToCombo(&combo, std::nan(""), 0, true);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(FSenders.empty());
}

TEST_F(ControlHelper, EditableComboBoxShowsTheNumberWithFourDecimals)
{
    QComboBox combo;
    combo.setEditable(true);
    TControlHelper::SetFloatValueToCombo(&combo, 1234.5, -1, false);
    // An editable combo gets the text form of the number with four decimals, grouped by the
    // non-breaking space of the Russian settings: 1234.5 gives "1 234,5000".
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("1\u00A0234,5000"));
}

TEST_F(ControlHelper, ShowValueAndMultiply)
{
    QLabel label;
    // A negative value is not shown: the label stays empty and the call returns false. Any widget
    // other than a label, such as the check box, is refused as well.
    EXPECT_FALSE(TControlHelper::ShowValue(-1, 15, 2, &label, TFloatFormat::ffFixed));
    EXPECT_EQ(label.text(), "");
    EXPECT_TRUE(TControlHelper::ShowValue(2.5, 15, 2, &label, TFloatFormat::ffFixed));
    EXPECT_EQ(label.text(), "2,50");
    QCheckBox other;
    EXPECT_FALSE(TControlHelper::ShowValue(2.5, 15, 2, &other, TFloatFormat::ffFixed));
    QLineEdit number("2,5");
    QLineEdit text("abc");
    // Each edit that holds a number is multiplied by 3 and written with one decimal (2,5 gives
    // 7,5). Text that is no number is left as it is.
    TControlHelper::MultiplyValues(std::vector<QLineEdit*>{&number, &text}, 3, 15, 1);
    EXPECT_EQ(number.text(), "7,5");
    EXPECT_EQ(text.text(), "abc");
}

// --- Combo boxes -------------------------------------------------------------------

TEST_F(ControlHelper, ComboBoxSearches)
{
    QComboBox combo;
    combo.addItems({"0,5", "x", "1"});
    // Item "x" is skipped as no number, and the tolerance finds "1" at index 2. NaN, or a value
    // that is in no item, returns the given default 7.
    EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&combo, 1.0000000000001, -1), 2);
    EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&combo, std::nan(""), 7), 7);
    EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&combo, 3, 7), 7);
    // The text match ignores case; when nothing matches, the default is returned.
    EXPECT_EQ(TControlHelper::GetValidIndex(&combo, "X", -1), 1);
    EXPECT_EQ(TControlHelper::GetValidIndex(&combo, "y", 4), 4);
}

TEST_F(ControlHelper, ComboBoxStylesAndWrongClasses)
{
    QComboBox combo;
    // A new QComboBox is list style until it is set to csDropDown.
    EXPECT_TRUE(TControlHelper::IsListStyleComboBox(&combo));
    TControlHelper::SetComboBoxStyle(&combo, TComboBoxStyle::csDropDown);
    EXPECT_EQ(TControlHelper::GetComboBoxStyle(&combo), TComboBoxStyle::csDropDown);
    EXPECT_FALSE(TControlHelper::IsListStyleComboBox(&combo));
    QLineEdit edit;
    try {
        TControlHelper::IsListStyleComboBox(&edit);
        FAIL() << "no exception";
    } catch (const ECEInvalidValue& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Величина IsListStyleComboBox: Control задана некорректно"));
    }
    EXPECT_THROW(TControlHelper::GetComboBoxStyle(&edit), ECEInvalidValue);
    EXPECT_THROW(TControlHelper::SetComboBoxStyle(&edit, TComboBoxStyle::csDropDown), ECEInvalidValue);
    EXPECT_THROW(TControlHelper::GetControlReadOnlyState(&combo), ECEInvalidValue);
}

struct FillCase
{
    const char* Name;
    const char* Template;
    int32_t Start;
    int32_t End;
    // Result is what FillComboBoxByNums returns; Items is the combo content afterwards.
    bool Result;
    QStringList Items;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.Name; }

class FillComboBoxByNums : public ControlHelper, public testing::WithParamInterface<FillCase>
{
};

TEST_P(FillComboBoxByNums, FormatsEachNumber)
{
    QComboBox combo;
    // The starting "old" item shows that a successful fill replaces the items and that a refused
    // template leaves them as they were.
    combo.addItem("old");
    EXPECT_EQ(TControlHelper::FillComboBoxByNums(&combo, QString::fromUtf8(GetParam().Template), GetParam().Start,
                                                 GetParam().End),
              GetParam().Result);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    EXPECT_EQ(items, GetParam().Items);
}

// "%.3d" pads 7 to "007", "%%" is a literal percent, "%0:-3d" reuses argument 0 left-justified to
// width 3 ("7  "), and "%0:3d" right-justifies it ("  7"). A start above the end fills an empty
// list yet succeeds. "%s", a second argument, or a lone "%" are refused.
INSTANTIATE_TEST_SUITE_P(
    Templates, FillComboBoxByNums,
    testing::Values(FillCase{"Plain", "%d", 1, 3, true, {"1", "2", "3"}},
                    FillCase{"WithText", "Слой %d", 2, 2, true, {QString::fromUtf8("Слой 2")}},
                    FillCase{"EmptyRange", "%d", 3, 1, true, {}},
                    FillCase{"PrecisionWidthIndexAndPercent", "%.3d%%|%0:-3d|%0:3d", 7, 7, true, {"007%|7  |  7"}},
                    FillCase{"Negative", "%.2d", -3, -3, true, {"-03"}},
                    FillCase{"Hexadecimal", "%x", 255, 255, true, {"FF"}},
                    FillCase{"StringSpecifier", "%s", 1, 2, false, {"old"}},
                    FillCase{"TwoArguments", "%d-%d", 1, 2, false, {"old"}},
                    FillCase{"BrokenSpecifier", "%", 1, 1, false, {"old"}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.Name); });

TEST_F(ControlHelper, FillingAWidgetThatIsNoComboBoxRaises)
{
    QLineEdit edit;
    try {
        // The overload takes its range from a vector. A widget that is not a combo box raises
        // ECFFWrongClass, and the message names its class.
        TControlHelper::FillComboBoxByNums(&edit, "%d", std::vector<int32_t>{1, 5});
        FAIL() << "no exception";
    } catch (const ECFFWrongClass& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Неправильный класс - QLineEdit"));
    }
}

// --- Other widgets ---------------------------------------------------------------------

TEST_F(ControlHelper, TrackBarValueIsClampedOrRoundedToEven)
{
    QSlider slider;
    slider.setRange(0, 10);
    int changes = 0;
    QObject::connect(&slider, &QSlider::valueChanged, [&] { ++changes; });
    // 2.5 rounds to the even value 2, and passing false keeps valueChanged from firing. With true,
    // 11 is clamped to the maximum 10 and the signal fires once; -4 is clamped to the minimum 0,
    // and a null slider returns false.
    EXPECT_TRUE(TControlHelper::SetTrackBarValue(&slider, 2.5, false));
    EXPECT_EQ(slider.value(), 2);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(TControlHelper::SetTrackBarValue(&slider, 11, true));
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(changes, 1);
    TControlHelper::SetTrackBarValue(&slider, -4, true);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_FALSE(TControlHelper::SetTrackBarValue(nullptr, 1, true));
}

TEST_F(ControlHelper, ReadOnlyLookOfEdits)
{
    QLineEdit edit;
    QComboBox combo;
    // The null entry is skipped. Read-only widgets take the application's button face colour as
    // their Base colour, and clearing the state sets Base back to white.
    TControlHelper::SetControlsReadOnlyState(std::vector<QWidget*>{&edit, &combo, nullptr}, true);
    EXPECT_TRUE(TControlHelper::GetControlReadOnlyState(&edit));
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(edit.palette().color(QPalette::Base), face);
    EXPECT_EQ(combo.palette().color(QPalette::Base), face);
    TControlHelper::SetControlReadOnlyState(&edit, false);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::white));
}

// A small form: panel { edtA, box { edtB, cmbC } }, and a label.
class ControlTree : public ControlHelper
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the format settings are saved and replaced before the tree
        // is built. Every widget has FForm as an ancestor, so it is freed with the form.
        ControlHelper::SetUp();
        auto* panel = new QWidget(&FForm);
        panel->setObjectName("panel");
        FEditA = Named<QLineEdit>(panel, "edtA");
        auto* box = Named<QWidget>(panel, "box");
        FEditB = Named<QLineEdit>(box, "edtB");
        FCombo = Named<QComboBox>(box, "cmbC");
        FLabel = Named<QLabel>(&FForm, "lblD");
    }

    template <class W> W* Named(QWidget* parent, const char* name)
    {
        auto* widget = new W(parent);
        // The object names are what the lookup and enumeration tests search for.
        widget->setObjectName(name);
        return widget;
    }

    QWidget FForm;
    QLineEdit* FEditA = nullptr;
    QLineEdit* FEditB = nullptr;
    QComboBox* FCombo = nullptr;
    QLabel* FLabel = nullptr;
};

TEST_F(ControlTree, EnumerationVisitsDescendantsFirstOncePerMatchingPair)
{
    QStringList visited;
    const auto record = [&](QWidget* control, void* params) {
        EXPECT_EQ(params, this);
        visited.append(control->objectName());
    };
    // Each widget is visited once for every pair of name mask and class mask that it matches. edtB
    // matches both "edt*" and "*B", so it appears twice. cmbC matches "Q*Box" by class but neither
    // name mask, and the plain panel and box match no class mask.
    TControlHelper::ControlsEnumeration({"edt*", "*B"}, {"QLineEdit", "Q*Box"}, &FForm, record, this);
    EXPECT_EQ(visited, QStringList({"edtA", "edtB", "edtB"}));
    visited.clear();
    // Class masks ignore case here, as "q[cl]*" covers QLineEdit, QComboBox and QLabel.
    TControlHelper::ControlsEnumeration({"*"}, {"q[cl]*"}, &FForm, record, this);
    EXPECT_EQ(visited, QStringList({"edtA", "edtB", "cmbC", "lblD"}));
}

TEST_F(ControlTree, FindsChildrenByNameDepthFirst)
{
    // Name lookup ignores case and reaches widgets nested two levels down. The handle lookup
    // compares winId values, and a handle of 0 finds nothing.
    EXPECT_EQ(TControlHelper::FindChildControl(&FForm, "EDTB"), FEditB);
    EXPECT_EQ(TControlHelper::FindChildControl(&FForm, "lblD"), FLabel);
    EXPECT_EQ(TControlHelper::FindChildControl(&FForm, "none"), nullptr);
    EXPECT_EQ(TControlHelper::FindChildControlByHandle(&FForm, FEditB->winId()), FEditB);
    EXPECT_EQ(TControlHelper::FindChildControlByHandle(&FForm, 0), nullptr);
}

TEST_F(ControlTree, EnablesTheWholeTree)
{
    // Each widget in the tree is switched on its own, so enabling only the form leaves edtB
    // disabled. A null root returns false.
    ASSERT_TRUE(TControlHelper::SetAllChildControlsEnabled(&FForm, false, false));
    EXPECT_FALSE(FEditB->isEnabled());
    FForm.setEnabled(true);
    EXPECT_FALSE(FEditB->isEnabled()) << "every widget was switched itself";
    ASSERT_TRUE(TControlHelper::SetAllChildControlsEnabled(&FForm, true, true));
    EXPECT_TRUE(FCombo->isEnabled());
    EXPECT_FALSE(TControlHelper::SetAllChildControlsEnabled(nullptr, true, true));
}

TEST_F(ControlTree, InitControlsClearsEditableEditsOnly)
{
    FEditA->setText("a");
    FEditB->setText("b");
    FEditB->setReadOnly(true);
    FCombo->setEditable(true);
    FCombo->setEditText("c");
    // Only editable line edits are emptied: the read-only edit and the editable combo keep their
    // text.
    TControlHelper::InitControls(&FForm);
    EXPECT_EQ(FEditA->text(), "");
    EXPECT_EQ(FEditB->text(), "b");
    EXPECT_EQ(FCombo->currentText(), "c");
}

TEST_F(ControlTree, DecimalSeparatorRepairFollowsTheSettings)
{
    TControlHelper::ApplyCorrectDecimalSeparatorToControls({}); // the last applied becomes ','
    FEditA->setText("1,5;2,5");
    FLabel->setText("0,1");
    SetFormatSettings(TFormatSettings::Invariant());
    const std::vector<QWidget*> controls{FEditA, FLabel};
    // After switching to invariant settings, commas in line edits and labels become periods, and
    // switching back reverses it. A null entry raises ECEUnassignedObject, and a widget without
    // text, such as the slider, raises EInvalidCast.
    TControlHelper::ApplyCorrectDecimalSeparatorToControls(controls);
    EXPECT_EQ(FEditA->text(), "1.5;2.5");
    EXPECT_EQ(FLabel->text(), "0.1");
    SetFormatSettings(TFormatSettings::Russian());
    TControlHelper::ApplyCorrectDecimalSeparatorToControls(controls);
    EXPECT_EQ(FEditA->text(), "1,5;2,5");
    EXPECT_THROW(TControlHelper::ApplyCorrectDecimalSeparatorToControls(std::vector<QWidget*>{nullptr}),
                 ECEUnassignedObject);
    QSlider noText;
    EXPECT_THROW(TControlHelper::ApplyCorrectDecimalSeparatorToControls(std::vector<QWidget*>{&noText}), EInvalidCast);
}

TEST_F(ControlHelper, SlideCollapsesToTheTitleAndBack)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 4, 0, 6);
    auto* title = new QLabel("title");
    auto* body = new QLineEdit;
    layout->addWidget(title);
    layout->addWidget(body);
    panel.resize(200, 120);
    panel.show();
    // Waiting for the window to be shown makes the layout give real heights before they are
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    TControlHelper::Slide(&panel, title);
    EXPECT_TRUE(body->isHidden());
    // Collapsed height is the title height plus the layout margins 4 + 6 = 10. The former height
    // 120 is kept in the "Tag" property, and expanding restores it and resets Tag to 0.
    EXPECT_EQ(panel.height(), title->height() + 10);
    EXPECT_EQ(panel.property("Tag").toInt(), 120);
    TControlHelper::Slide(&panel, title);
    EXPECT_FALSE(body->isHidden());
    EXPECT_EQ(panel.height(), 120);
    EXPECT_EQ(panel.property("Tag").toInt(), 0);
}

TEST_F(ControlHelper, TurnsEveryTabPageThatHoldsTheWidget)
{
    QTabWidget outer;
    outer.addTab(new QWidget, "first");
    auto* page = new QWidget;
    outer.addTab(page, "second");
    auto* inner = new QTabWidget(page);
    inner->addTab(new QWidget, "a");
    auto* innerPage = new QWidget;
    inner->addTab(innerPage, "b");
    auto* edit = new QLineEdit(innerPage);
    // Every enclosing tab page is made current, both on the inner tab widget and on the outer one.
    EXPECT_TRUE(TControlHelper::TurnPageWithControl(edit));
    EXPECT_EQ(outer.currentWidget(), page);
    EXPECT_EQ(inner->currentWidget(), innerPage);
}

TEST_F(ControlHelper, CentresAFormOverAnother)
{
    QWidget source;
    // The odd 301 x 201 size checks that centring halves the size difference with integer
    // division, measured on frame geometry.
    source.setGeometry(100, 100, 301, 201);
    QWidget dest;
    dest.resize(100, 50);
    TControlHelper::CenterForm(&source, &dest);
    const QRect frame = source.frameGeometry();
    EXPECT_EQ(dest.frameGeometry().left(), frame.left() + (frame.width() - dest.frameGeometry().width()) / 2);
    EXPECT_EQ(dest.frameGeometry().top(), frame.top() + (frame.height() - dest.frameGeometry().height()) / 2);
}

TEST_F(ControlHelper, MessageBoxAnswersTheButtonCode)
{
    using namespace MessageBoxFlags;
    // The message box is modal and blocks the call below, so a zero-delay timer runs inside its
    // event loop, inspects the box and clicks No.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Taluvo");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        ASSERT_NE(box->button(QMessageBox::Cancel), nullptr);
        box->button(QMessageBox::No)->click();
    });
    // The answer comes back as the IDNO code for the button that was clicked.
    EXPECT_EQ(TControlHelper::cffMessageBox("Taluvo", "?", MB_ICONQUESTION, MB_YESNOCANCEL), IDNO);
}

TEST(StrToBool, ReadsNumbersAndNames)
{
    // Any nonzero number reads as true and the names ignore case; an empty text raises
    // EConvertError.
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_TRUE(StrToBool("2"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_TRUE(StrToBool("TRUE"));
    EXPECT_FALSE(StrToBool("false"));
    EXPECT_THROW(StrToBool(""), EConvertError);
}

} // namespace
