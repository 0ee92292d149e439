// The keyboard codes the editor works with: the virtual-key codes of
// Windows (Backspace 8, Enter 13, digits 48-57, keypad digits
// 96-105, the ";" key 186 and so on), made from Qt's key events. The editor's
// command pipe, its typed-value entry and the panels' key handlers compare
// against these codes only, never against Qt's key values.
//
// Letters give their Latin key's code also on a Cyrillic layout (the key that
// types "Й" gives the code of Q, "Ж" gives 186), as Windows does;
// punctuation gives the code of the key that carries the character on a US
// layout, so "." and "," keep their meaning on every layout. Keypad keys are
// told apart by Qt's keypad modifier.
//
// The modifier keys and mouse buttons of an event become the platform shift
// state, from which TShiftConverter makes the editor's modifier mask.
//
// Stateless; any thread.
#pragma once

#include "Common/Unit_Util.h"

#include <Qt>

#include <cstdint>

class QKeyEvent;

constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_CLEAR = 12;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18; // Alt
constexpr uint16_t VK_PAUSE = 19;
constexpr uint16_t VK_CAPITAL = 20;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33; // Page Up
constexpr uint16_t VK_NEXT = 34;  // Page Down
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_SNAPSHOT = 44;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_0 = 48; // '0'..'9' are 48..57
constexpr uint16_t VK_A = 65; // 'A'..'Z' are 65..90
constexpr uint16_t VK_LWIN = 91;
constexpr uint16_t VK_APPS = 93;
constexpr uint16_t VK_NUMPAD0 = 96; // keypad digits 96..105
constexpr uint16_t VK_MULTIPLY = 106;
constexpr uint16_t VK_ADD = 107;
constexpr uint16_t VK_SUBTRACT = 109;
constexpr uint16_t VK_DECIMAL = 110;
constexpr uint16_t VK_DIVIDE = 111;
constexpr uint16_t VK_F1 = 112; // F1..F24 are 112..135
constexpr uint16_t VK_NUMLOCK = 144;
constexpr uint16_t VK_SCROLL = 145;
constexpr uint16_t VK_OEM_1 = 186;      // ";:"
constexpr uint16_t VK_OEM_PLUS = 187;   // "=+"
constexpr uint16_t VK_OEM_COMMA = 188;  // ",<"
constexpr uint16_t VK_OEM_MINUS = 189;  // "-_"
constexpr uint16_t VK_OEM_PERIOD = 190; // ".>"
constexpr uint16_t VK_OEM_2 = 191;      // "/?"
constexpr uint16_t VK_OEM_3 = 192;      // "`~"
constexpr uint16_t VK_OEM_4 = 219;      // "[{"
constexpr uint16_t VK_OEM_5 = 220;      // "\|"
constexpr uint16_t VK_OEM_6 = 221;      // "]}"
constexpr uint16_t VK_OEM_7 = 222;      // "'\""

class TVirtualKeyConverter
{
public:
    TVirtualKeyConverter() = delete;

    // The virtual-key code of a Qt key (QKeyEvent::key()) with its
    // modifiers; 0 for a key that has no code.
    static uint16_t FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
    static uint16_t FromKeyEvent(const QKeyEvent& event);

    // Shift, Alt and Ctrl, and the left, right and middle mouse buttons.
    static TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
    // The editor's modifier mask (Ctrl 1, Shift 2, Alt 4) of the modifiers.
    static int32_t ShiftMaskFromQt(Qt::KeyboardModifiers modifiers);
};
