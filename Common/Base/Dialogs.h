// The kinds, buttons and answers of the program's message boxes, shared by
// code that asks questions without knowing how they are shown (no widget
// here): the application interfaces, the messenger and the widget helpers.
#pragma once

#include "Common/Base/Sets.h"

#include <cstdint>

enum class TMsgDlgType : uint8_t
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
};

enum class TMsgDlgBtn : uint8_t
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The button a message box was closed with.
namespace TModalResult {
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;
} // namespace TModalResult
