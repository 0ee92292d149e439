// The Cyrillic ANSI code page (1251) through which the painter's font lists
// are built and its texts are drawn: one byte per character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character of a code-page byte; 0 for the one unassigned byte
// (0x98).
char16_t Cp1251ToUnicode(uint8_t code);

// The text as code-page bytes; characters outside the code page become '?'.
std::string UnicodeToCp1251(std::u16string_view text);
