#include "Common/Controls/VirtualKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

struct KeyCase
{
    const char* Name;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    uint16_t Expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class VirtualKeyMapping : public testing::TestWithParam<KeyCase>
{
};

TEST_P(VirtualKeyMapping, GivesTheEditorsCode)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(TVirtualKeyConverter::FromQtKey(c.QtKey, c.Modifiers), c.Expected);
    // The event form reads key and modifiers from the event.
    const QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers);
    EXPECT_EQ(TVirtualKeyConverter::FromKeyEvent(event), c.Expected);
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyMapping,
    testing::Values(
        // The keys of typed-value entry.
        KeyCase{"Backspace", Qt::Key_Backspace, None, 8}, KeyCase{"Return", Qt::Key_Return, None, 13},
        KeyCase{"KeypadEnter", Qt::Key_Enter, Keypad, 13}, KeyCase{"Escape", Qt::Key_Escape, None, 27},
        KeyCase{"Space", Qt::Key_Space, None, 32}, KeyCase{"Digit0", Qt::Key_0, None, 48},
        KeyCase{"Digit7", Qt::Key_7, None, 55}, KeyCase{"KeypadDigit0", Qt::Key_0, Keypad, 96},
        KeyCase{"KeypadDigit9", Qt::Key_9, Keypad, 105}, KeyCase{"Minus", Qt::Key_Minus, None, 189},
        KeyCase{"KeypadMinus", Qt::Key_Minus, Keypad, 109}, KeyCase{"Period", Qt::Key_Period, None, 190},
        KeyCase{"Comma", Qt::Key_Comma, None, 188}, KeyCase{"KeypadDecimal", Qt::Key_Period, Keypad, 110},
        KeyCase{"KeypadComma", Qt::Key_Comma, Keypad, 110}, KeyCase{"Semicolon", Qt::Key_Semicolon, None, 186},
        // Shifted characters give the code of their key.
        KeyCase{"Colon", Qt::Key_Colon, Shift, 186}, KeyCase{"DollarIsShift4", Qt::Key_Dollar, Shift, 52},
        KeyCase{"ParenRightIsShift0", Qt::Key_ParenRight, Shift, 48},
        KeyCase{"AsteriskIsShift8", Qt::Key_Asterisk, Shift, 56},
        KeyCase{"KeypadAsterisk", Qt::Key_Asterisk, Keypad, 106}, KeyCase{"KeypadPlus", Qt::Key_Plus, Keypad, 107},
        KeyCase{"KeypadSlash", Qt::Key_Slash, Keypad, 111}, KeyCase{"Plus", Qt::Key_Plus, Shift, 187},
        KeyCase{"NumeroSignOnRussianShift3", 0x2116, Shift, 51},
        // Letters, with modifiers that do not change the code.
        KeyCase{"LetterA", Qt::Key_A, None, 65}, KeyCase{"LetterZWithCtrlShift", Qt::Key_Z, CtrlShift, 90},
        KeyCase{"CyrillicShortIIsQ", 0x0419, None, 'Q'}, KeyCase{"CyrillicLowerZheIsSemicolonKey", 0x0436, None, 186},
        KeyCase{"CyrillicYuIsPeriodKey", 0x042E, None, 190}, KeyCase{"CyrillicYoIsBackquoteKey", 0x0401, None, 192},
        // Navigation and function keys, also from the keypad without NumLock.
        KeyCase{"Delete", Qt::Key_Delete, None, 46}, KeyCase{"Insert", Qt::Key_Insert, None, 45},
        KeyCase{"Left", Qt::Key_Left, None, 37}, KeyCase{"Down", Qt::Key_Down, None, 40},
        KeyCase{"KeypadHome", Qt::Key_Home, Keypad, 36}, KeyCase{"KeypadClear", Qt::Key_Clear, Keypad, 12},
        KeyCase{"PageDown", Qt::Key_PageDown, None, 34}, KeyCase{"F1", Qt::Key_F1, None, 112},
        KeyCase{"F12", Qt::Key_F12, None, 123}, KeyCase{"Control", Qt::Key_Control, Qt::ControlModifier, 17},
        KeyCase{"Alt", Qt::Key_Alt, Qt::AltModifier, 18}, KeyCase{"Shift", Qt::Key_Shift, Shift, 16},
        // Keys without a code.
        KeyCase{"Unknown", Qt::Key_unknown, None, 0}, KeyCase{"CjkCharacter", 0x4E2D, None, 0},
        KeyCase{"VolumeUp", Qt::Key_VolumeUp, None, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

} // namespace

namespace {

struct ModifierCase
{
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    int32_t Mask;
};

void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.Name; }

class ShiftMaskMapping : public testing::TestWithParam<ModifierCase>
{
};

TEST_P(ShiftMaskMapping, GivesCtrl1Shift2Alt4)
{
    EXPECT_EQ(TVirtualKeyConverter::ShiftMaskFromQt(GetParam().Modifiers), GetParam().Mask);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ShiftMaskMapping,
    testing::Values(ModifierCase{"None", Qt::NoModifier, 0}, ModifierCase{"Ctrl", Qt::ControlModifier, 1},
                    ModifierCase{"Shift", Qt::ShiftModifier, 2}, ModifierCase{"Alt", Qt::AltModifier, 4},
                    ModifierCase{"CtrlShiftAlt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 7},
                    // Keys that the mask has no bit for leave it alone.
                    ModifierCase{"MetaAndKeypad", Qt::MetaModifier | Qt::KeypadModifier, 0},
                    ModifierCase{"ShiftWithKeypad", Qt::ShiftModifier | Qt::KeypadModifier, 2}),
    [](const testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.Name); });

TEST(ShiftStateFromQt, CarriesTheMouseButtons)
{
    const TShiftState state =
        TVirtualKeyConverter::ShiftStateFromQt(Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton);
    EXPECT_EQ(state, (TShiftState{TShiftStateItem::ssCtrl, TShiftStateItem::ssLeft, TShiftStateItem::ssMiddle}));
}

} // namespace
