#include "Common/Controls/VirtualKeys.h"

#include <QChar>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace {

using TKeyPair = std::pair<int, uint16_t>;

// Keys that are the same on the main block and the keypad.
constexpr std::array<TKeyPair, 31> SpecialKeys{{
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},       {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},       {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},         {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_SysReq, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},      {Qt::Key_Menu, VK_APPS},       {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
}};

// Keypad keys that differ from the main block.
constexpr std::array<TKeyPair, 7> KeypadOperators{{
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_division, VK_DIVIDE},
}};

// Characters of the main block: the code of the US key that carries them,
// shifted characters included.
constexpr std::array<TKeyPair, 33> Punctuation{{
    {Qt::Key_Semicolon, VK_OEM_1},    {Qt::Key_Colon, VK_OEM_1},          {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},      {Qt::Key_Comma, VK_OEM_COMMA},      {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},    {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},          {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},    {Qt::Key_AsciiTilde, VK_OEM_3},     {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},    {Qt::Key_Backslash, VK_OEM_5},      {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},     {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},     {Qt::Key_ParenRight, VK_0},         {Qt::Key_Exclam, VK_0 + 1},
    {Qt::Key_At, VK_0 + 2},           {Qt::Key_NumberSign, VK_0 + 3},     {0x2116, VK_0 + 3}, // "№"
    {Qt::Key_Dollar, VK_0 + 4},       {Qt::Key_Percent, VK_0 + 5},        {Qt::Key_AsciiCircum, VK_0 + 6},
    {Qt::Key_Ampersand, VK_0 + 7},    {Qt::Key_Asterisk, VK_0 + 8},       {Qt::Key_ParenLeft, VK_0 + 9},
}};

// The Russian layout: each Cyrillic letter gives the code of the key it
// lies on.
constexpr std::array<TKeyPair, 33> CyrillicLetters{{
    {u'Й', 'Q'},          {u'Ц', 'W'},           {u'У', 'E'},      {u'К', 'R'},      {u'Е', 'T'},      {u'Н', 'Y'},
    {u'Г', 'U'},          {u'Ш', 'I'},           {u'Щ', 'O'},      {u'З', 'P'},      {u'Х', VK_OEM_4}, {u'Ъ', VK_OEM_6},
    {u'Ф', 'A'},          {u'Ы', 'S'},           {u'В', 'D'},      {u'А', 'F'},      {u'П', 'G'},      {u'Р', 'H'},
    {u'О', 'J'},          {u'Л', 'K'},           {u'Д', 'L'},      {u'Ж', VK_OEM_1}, {u'Э', VK_OEM_7}, {u'Я', 'Z'},
    {u'Ч', 'X'},          {u'С', 'C'},           {u'М', 'V'},      {u'И', 'B'},      {u'Т', 'N'},      {u'Ь', 'M'},
    {u'Б', VK_OEM_COMMA}, {u'Ю', VK_OEM_PERIOD}, {u'Ё', VK_OEM_3},
}};

template <size_t N> bool Find(const std::array<TKeyPair, N>& table, int key, uint16_t& code)
{
    for (const auto& [qtKey, vk] : table)
        if (qtKey == key) {
            code = vk;
            return true;
        }
    return false;
}

uint16_t FromCharacterKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint16_t>(VK_0 + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint16_t>(VK_A + (key - Qt::Key_A));
    uint16_t code = 0;
    if (Find(Punctuation, key, code))
        return code;
    // Qt reports letters beyond Latin-1 by their character, normally upper
    // case; lower case is accepted too.
    if (key > 0xFF && key <= 0xFFFF && Find(CyrillicLetters, QChar(key).toUpper().unicode(), code))
        return code;
    return 0;
}

} // namespace

uint16_t TVirtualKeyConverter::FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    uint16_t code = 0;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    if (Find(SpecialKeys, qtKey, code))
        return code;
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<uint16_t>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        if (Find(KeypadOperators, qtKey, code))
            return code;
    }
    return FromCharacterKey(qtKey);
}

uint16_t TVirtualKeyConverter::FromKeyEvent(const QKeyEvent& event)
{
    return FromQtKey(event.key(), event.modifiers());
}

TShiftState TVirtualKeyConverter::ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState state;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state.Include(TShiftStateItem::ssShift);
    if (modifiers.testFlag(Qt::AltModifier))
        state.Include(TShiftStateItem::ssAlt);
    if (modifiers.testFlag(Qt::ControlModifier))
        state.Include(TShiftStateItem::ssCtrl);
    if (buttons.testFlag(Qt::LeftButton))
        state.Include(TShiftStateItem::ssLeft);
    if (buttons.testFlag(Qt::RightButton))
        state.Include(TShiftStateItem::ssRight);
    if (buttons.testFlag(Qt::MiddleButton))
        state.Include(TShiftStateItem::ssMiddle);
    return state;
}

int32_t TVirtualKeyConverter::ShiftMaskFromQt(Qt::KeyboardModifiers modifiers)
{
    return TShiftConverter::FillShiftState(ShiftStateFromQt(modifiers));
}
