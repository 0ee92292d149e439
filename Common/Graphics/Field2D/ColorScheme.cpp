/*
 * Gives colour schemes their shared byte work: splitting a 32-bit colour into channels in either
 * byte order, packing channels as ABGR, swapping red and blue, clamping a value to 0..1 and
 * interpolating one channel linearly between two positions.
 */
#include "Common/Graphics/Field2D/ColorScheme.h"

#include "Common/Base/SysUtils.h"
#include "Common/Helper/Float.h"

#include <algorithm>
#include <cmath>

uint32_t TField2DColorScheme::ColorByValue(double) { throw EAbstractError(); }

void TField2DColorScheme::SplitARGB(uint32_t color, uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b)
{
    a = static_cast<uint8_t>(color >> 24);
    r = static_cast<uint8_t>(color >> 16);
    g = static_cast<uint8_t>(color >> 8);
    b = static_cast<uint8_t>(color);
}

void TField2DColorScheme::SplitABGR(uint32_t color, uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b)
{
    a = static_cast<uint8_t>(color >> 24);
    b = static_cast<uint8_t>(color >> 16);
    g = static_cast<uint8_t>(color >> 8);
    r = static_cast<uint8_t>(color);
}

uint32_t TField2DColorScheme::MakeABGR(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Packs as 0xAABBGGRR: MakeABGR(0x80, 0x12, 0x34, 0x56) gives 0x80563412.
    return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{g} << 8) | uint32_t{r};
}

uint32_t TField2DColorScheme::ARGBToABGR(uint32_t color)
{
    // Example: 0x00FF8000 keeps 0x00008000, moves red 0xFF down to the low byte and blue 0x00 up,
    // giving 0x000080FF.
    return (color & 0xFF00FF00u) | ((color & 0x00FF0000u) >> 16) | ((color & 0x000000FFu) << 16);
}

void TField2DColorScheme::NormalizeValue(double& value)
{
    if (value < 0 && !TFloatHelper::SameValue(value, 0.0))
        value = 0;
    else if (value > 1 && !TFloatHelper::SameValue(value, 1.0))
        value = 1;
}

uint8_t TField2DColorScheme::InterpolateChannel(uint8_t c1, uint8_t c2, double value1, double value2, double value)
{
    const double channel = c1 + (double(c2) - double(c1)) * (value - value1) / (value2 - value1);
    // A zero-width segment gives no fraction: it keeps its first colour.
    if (!std::isfinite(channel))
        return c1;
    // Truncation, not rounding: 0 to 255 over 0..0.5 at 0.25 gives 127.5, stored as 127; the clamp
    // keeps a value slightly outside the segment within 0..255.
    return static_cast<uint8_t>(std::clamp(std::trunc(channel), 0.0, 255.0));
}
