// The base of the colour schemes: the map from 0..1 to a 32-bit colour is
// left to descendants; the base gives them the byte work on colours.
#pragma once

#include "Common/Graphics/Field2D/External.h"

class TField2DColorScheme : public TInterfacedObject, public virtual IField2DColorScheme
{
    TALUVO_INTERFACES(TField2DColorScheme, IField2DColorScheme)

public:
    // Abstract here: raises EAbstractError.
    uint32_t ColorByValue(double value) override;

protected:
    // Color read as 0xAARRGGBB.
    static void SplitARGB(uint32_t color, uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b);
    // Color read as 0xAABBGGRR.
    static void SplitABGR(uint32_t color, uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b);
    static uint32_t MakeABGR(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    // Swaps R and B, keeps G and A.
    static uint32_t ARGBToABGR(uint32_t color);
    // Clamps to [0, 1]; a value within the default tolerance of a bound is
    // kept as it is. NaN stays NaN.
    static void NormalizeValue(double& value);
    // The integer part (toward zero) of c1 + (c2 - c1) * (value - value1) / (value2 - value1).
    static uint8_t InterpolateChannel(uint8_t c1, uint8_t c2, double value1, double value2, double value);
};
