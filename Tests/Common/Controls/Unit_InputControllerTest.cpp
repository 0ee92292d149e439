/*
 * Tests the numeric input filter under Russian format settings. A typing rule decides each key on
 * its own, and a paste rule checks the whole resulting text; both run over tables of cases. The
 * element is then hooked onto real line edits and combo boxes, where typing, Ctrl+V, Shift+Insert,
 * the context menu, drops and middle-click paste all go through the same checks. The controller
 * owns its elements, and freeing it unhooks them. A last test covers reading and writing declared
 * widget properties.
 */
#include "Common/Controls/Unit_InputController.h"

#include "Common/Base/FormatSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr TicOptions NoOptions{};
const TicOptions MinusAndDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};
const TicOptions MinusOnly{TicOption::icoAllowMinus};
const TicOptions AnyChar{TicOption::icoAllowChar};

// Every test runs with the program's settings: decimal ',' and U+00A0 as
// thousand separator.
class RussianSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global settings are saved here and restored in TearDown, so other tests see them
        // unchanged.
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::Russian());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

// --- The typing rule -----------------------------------------------------

struct KeyCase
{
    const char* Name;
    TicOptions Options;
    const char16_t* Text;
    int32_t SelStart;
    int32_t SelLength;
    char16_t Key;
    char16_t Expected; // 0: refused
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class TypingRule : public RussianSettings, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(TypingRule, LetsInOnlyWhatKeepsANumber)
{
    const KeyCase& c = GetParam();
    QChar key(c.Key);
    // The key is changed in place: it passes as it is, becomes another character, or becomes 0
    // when refused.
    TicInputElement::FilterKeyInText(c.Options, QString::fromUtf16(c.Text), c.SelStart, c.SelLength, key);
    EXPECT_EQ(key.unicode(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypingRule,
                         testing::Values(KeyCase{"MinusIntoEmpty", MinusAndDecimal, u"", 0, 0, u'-', u'-'},
                                         KeyCase{"DigitAfterMinus", MinusAndDecimal, u"-", 1, 0, u'5', u'5'},
                                         KeyCase{"PointBecomesComma", MinusAndDecimal, u"-5", 2, 0, u'.', u','},
                                         KeyCase{"CommaStaysComma", MinusAndDecimal, u"5", 1, 0, u',', u','},
                                         KeyCase{"SecondSeparatorRefused", MinusAndDecimal, u"-5,5", 4, 0, u'.', 0},
                                         KeyCase{"MinusRefusedWithoutOption", NoOptions, u"", 0, 0, u'-', 0},
                                         KeyCase{"MinusBeforeZeroRefusedWithoutOption", DecimalOnly, u"0", 0, 0, u'-',
                                                 0},
                                         KeyCase{"SeparatorRefusedWithoutOption", MinusOnly, u"12", 2, 0, u'.', 0},
                                         KeyCase{"DigitsPass", NoOptions, u"12", 2, 0, u'3', u'3'},
                                         KeyCase{"DigitReplacesWholeSelection", NoOptions, u"-12", 0, 3, u'7', u'7'},
                                         KeyCase{"LetterRefused", MinusAndDecimal, u"12", 2, 0, u'a', 0},
                                         KeyCase{"ExponentCannotBeTyped", MinusAndDecimal, u"1", 1, 0, u'e', 0},
                                         KeyCase{"LetterPassesWithAllowChar", AnyChar, u"12", 2, 0, u'a', u'a'},
                                         KeyCase{"BlankInsideNumberPasses", NoOptions, u"12", 2, 0, u' ', u' '},
                                         KeyCase{"BlankAloneRefused", NoOptions, u"", 0, 0, u' ', 0},
                                         KeyCase{"BackspacePasses", NoOptions, u"", 0, 0, u'\b', u'\b'},
                                         KeyCase{"EnterPasses", NoOptions, u"x", 0, 0, u'\r', u'\r'},
                                         KeyCase{"EscPasses", NoOptions, u"", 0, 0, 27, 27},
                                         KeyCase{"SelectionBeyondTextIsClamped", NoOptions, u"1", 5, 9, u'2', u'2'}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

// --- The paste rule ------------------------------------------------------

struct PasteCase
{
    const char* Name;
    TicOptions Options;
    const char16_t* Text;
    int32_t Start;
    int32_t RemoveLength;
    const char16_t* Insertion;
    bool Allowed;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.Name; }

class PasteRule : public RussianSettings, public testing::WithParamInterface<PasteCase>
{
};

TEST_P(PasteRule, ChecksTheWholeText)
{
    const PasteCase& c = GetParam();
    // The text is judged after RemoveLength characters at Start are replaced by the insertion. A
    // pasted exponent passes although it cannot be typed. A point is no separator here. An empty
    // insertion always passes.
    EXPECT_EQ(TicInputElement::IsInsertAllowed(c.Options, QString::fromUtf16(c.Text), c.Start, c.RemoveLength,
                                               QString::fromUtf16(c.Insertion)),
              c.Allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteRule,
    testing::Values(PasteCase{"ThousandGroupsWithBlank", MinusAndDecimal, u"", 0, 0, u"12 345,6", true},
                    PasteCase{"ThousandGroupsWithNoBreakSpace", DecimalOnly, u"", 0, 0, u"12\u00A0345,6", true},
                    PasteCase{"Letters", MinusAndDecimal, u"1", 1, 0, u"abc", false},
                    PasteCase{"ExponentText", MinusAndDecimal, u"", 0, 0, u"2e3", true},
                    PasteCase{"EmptyClipboard", NoOptions, u"x", 0, 0, u"", true},
                    PasteCase{"LoneMinusWithOption", MinusOnly, u"", 0, 0, u"-", true},
                    PasteCase{"LoneMinusWithoutOption", NoOptions, u"5", 0, 0, u"-", false},
                    PasteCase{"NegativeWithoutOption", DecimalOnly, u"", 0, 0, u"-3", false},
                    PasteCase{"SeparatorWithoutOption", MinusOnly, u"", 0, 0, u"1,5", false},
                    PasteCase{"SeparatorAlreadyInField", MinusOnly, u"1,5", 3, 0, u"2", false},
                    PasteCase{"OtherSeparatorIsNoNumber", MinusAndDecimal, u"", 0, 0, u"1.5", false},
                    PasteCase{"ReplacesSelection", NoOptions, u"abc", 0, 3, u"42", true},
                    PasteCase{"AnythingWithAllowChar", AnyChar, u"", 0, 0, u"abc", true}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.Name); });

// --- The element on real widgets -------------------------------------------

class FilteredEdit : public RussianSettings
{
protected:
    void SetUp() override
    {
        RussianSettings::SetUp();
        FController = std::make_unique<TicInputController>();
        // The controller owns the element that hooks FEdit, allowing a minus and the decimal
        // separator.
        FController->AddElem(std::make_unique<TicInputElement>(&FEdit, MinusAndDecimal));
    }

    void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    // Ctrl+V on the edit, the whole text selected first.
    void PasteByKeys(const QString& clipboard)
    {
        SetClipboard(clipboard);
        FEdit.selectAll();
        QTest::keyClick(&FEdit, Qt::Key_V, Qt::ControlModifier);
    }

    // The edit's own context menu, and its paste action triggered.
    void PasteByContextMenu(const QString& clipboard)
    {
        SetClipboard(clipboard);
        FEdit.selectAll();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), FEdit.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&FEdit, &event);
        // The edit's context menu is its child after the event. It is deleted afterwards, so a
        // later call in the same test finds the new menu.
        auto* menu = FEdit.findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        delete menu;
    }

    // Text dropped at the end of the edit.
    bool Drop(QLineEdit& edit, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        // Dropping near the right edge places the text at the end.
        const QPoint at(edit.width() - 2, edit.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
        // A refused drop stays unaccepted, so the result tells whether the filter let it in.
        return drop.isAccepted();
    }

    QLineEdit FEdit;
    std::unique_ptr<TicInputController> FController;
};

TEST_F(FilteredEdit, TypingTurnsPointsIntoTheSeparatorAndRefusesASecondOne)
{
    // The second point is refused. Then "x" is refused and "7" is appended.
    QTest::keyClicks(&FEdit, "-5.5.");
    EXPECT_EQ(FEdit.text(), "-5,5");
    QTest::keyClicks(&FEdit, "x7");
    EXPECT_EQ(FEdit.text(), "-5,57");
}

TEST_F(FilteredEdit, LettersAreRefusedOnEveryPastePath)
{
    FEdit.setText("12");
    // Each paste first selects the whole text, so a refused paste leaves "12" intact.
    PasteByKeys("abc");
    EXPECT_EQ(FEdit.text(), "12");
    PasteByContextMenu("abc");
    EXPECT_EQ(FEdit.text(), "12");
    FEdit.setCursorPosition(2);
    EXPECT_FALSE(Drop(FEdit, "abc"));
    EXPECT_EQ(FEdit.text(), "12");
}

TEST_F(FilteredEdit, NumbersPassOnEveryPastePath)
{
    // The first two pastes replace the whole text. After deselecting, the dropped "5" lands at the
    // end, giving "-75".
    PasteByKeys("12 345,6");
    EXPECT_EQ(FEdit.text(), "12 345,6");
    PasteByContextMenu("-7");
    EXPECT_EQ(FEdit.text(), "-7");
    FEdit.deselect();
    EXPECT_TRUE(Drop(FEdit, "5"));
    EXPECT_EQ(FEdit.text(), "-75");
}

TEST_F(FilteredEdit, ShiftInsertIsAPasteToo)
{
    // Shift+Insert is checked like Ctrl+V, so "x" is refused and the edit stays empty.
    SetClipboard("x");
    QTest::keyClick(&FEdit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(FEdit.text(), "");
}

TEST_F(FilteredEdit, FreeingTheControllerLeavesTheEditFree)
{
    // Once the controller is freed, the edit takes letters and points both typed and pasted.
    FController.reset();
    QTest::keyClicks(&FEdit, "ab.");
    EXPECT_EQ(FEdit.text(), "ab.");
    PasteByKeys("xyz");
    EXPECT_EQ(FEdit.text(), "xyz");
}

TEST_F(FilteredEdit, SurvivesItsWidget)
{
    auto edit = std::make_unique<QLineEdit>();
    TicInputElement element(edit.get(), MinusAndDecimal);
    // When the widget is deleted first, the element reports no control and UnhookHandlers returns
    // false.
    edit.reset();
    EXPECT_EQ(element.GetControl(), nullptr);
    EXPECT_FALSE(element.UnhookHandlers());
}

// A middle click pastes the selection clipboard only on platforms that have
// one; the test program runs once more under a real X server for this.
TEST_F(FilteredEdit, MiddleClickPasteIsChecked)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "the platform has no selection clipboard";
    FEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FEdit));
    FEdit.setText("12");
    const QPoint end(FEdit.width() - 2, FEdit.height() / 2);
    auto middleClickWith = [&](const QString& selection) {
        QGuiApplication::clipboard()->setText(selection, QClipboard::Selection);
        // The test waits until the selection clipboard really holds the text before clicking, so
        // the click pastes the intended text.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == selection; }));
        QTest::mouseClick(&FEdit, Qt::MiddleButton, Qt::NoModifier, end);
    };
    middleClickWith("abc");
    EXPECT_EQ(FEdit.text(), "12");
    middleClickWith("3");
    EXPECT_EQ(FEdit.text(), "123");
}

TEST_F(RussianSettings, EditableComboBoxIsFilteredThroughItsLineEdit)
{
    QComboBox combo;
    combo.setEditable(true);
    TicInputElement element(&combo, DecimalOnly);
    // Without the minus option the minus is refused, the point becomes a comma and the letter is
    // refused, leaving "1,5".
    QTest::keyClicks(&combo, "-1.5a");
    EXPECT_EQ(combo.currentText(), "1,5");
    // A combo box that makes a new line edit is followed at the next key.
    combo.setEditable(false);
    // Toggling editable gives the combo a new line edit. After one key the element filters that
    // new edit, so a dropped "abc" is refused.
    combo.setEditable(true);
    combo.lineEdit()->clear();
    QTest::keyClick(&combo, Qt::Key_2);
    QMimeData data;
    data.setText("abc");
    QDropEvent drop(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo.lineEdit(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(combo.currentText(), "2");
}

TEST_F(RussianSettings, ControllerFindsElementsAndTheFloatFields)
{
    QLineEdit real, integer, name;
    TicInputController controller;
    controller.AddElem(std::make_unique<TicInputElement>(&real, MinusAndDecimal));
    controller.AddElem(std::make_unique<TicInputElement>(&integer, MinusOnly));
    controller.AddElem(std::make_unique<TicInputElement>(&name, AnyChar));
    // Elements are found by their widget, and a null widget finds none. Of the three fields, only
    // the one allowing the decimal separator is listed as a float field.
    EXPECT_EQ(controller.GetElemByControl(&integer)->GetOptions(), MinusOnly);
    EXPECT_EQ(controller.GetElemByControl(nullptr), nullptr);
    EXPECT_EQ(controller.GetFloatValueControlArray(), std::vector<QWidget*>{&real});
}

TEST(ControlProperties, ReadAndWriteDeclaredPropertiesOnly)
{
    QLineEdit edit;
    QVariant value;
    // Only declared properties can be read or written. An unknown name fails both ways and is not
    // added as a dynamic property, and a null control fails. The text property's name depends on
    // the widget type.
    EXPECT_TRUE(SetControlPropValue(&edit, "text", "abc"));
    ASSERT_TRUE(GetControlPropValue(&edit, "text", value));
    EXPECT_EQ(value.toString(), "abc");
    EXPECT_FALSE(GetControlPropValue(&edit, "noSuchProperty", value));
    EXPECT_FALSE(SetControlPropValue(&edit, "noSuchProperty", 1));
    EXPECT_TRUE(edit.dynamicPropertyNames().isEmpty());
    EXPECT_FALSE(GetControlPropValue(nullptr, "text", value));
    EXPECT_STREQ(TextPropertyName(&edit), "text");
    QComboBox combo;
    EXPECT_STREQ(TextPropertyName(&combo), "currentText");
}

} // namespace
