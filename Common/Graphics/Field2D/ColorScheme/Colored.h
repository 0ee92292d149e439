// A colour scheme made of weighted colour stops: the scale 0..1 is cut into
// one segment between each pair of neighbouring stops, each stop's weight
// widening both segments it touches, and a value's colour is interpolated
// byte by byte (alpha too) inside its segment.
#pragma once

#include "Common/Graphics/Field2D/ColorScheme.h"

#include <vector>

// One segment of the scale: the colours at its two ends (ABGR) and its
// position on 0..1.
struct TCSColorRec
{
    uint32_t Color1 = 0;
    uint32_t Color2 = 0;
    double Value1 = 0;
    double Value2 = 0;

    static TCSColorRec Make(uint32_t color1, uint32_t color2, double value1, double value2)
    {
        return {color1, color2, value1, value2};
    }
};

class TField2DColorScheme_Colored : public TField2DColorScheme, public IField2DColorScheme_Colored
{
    TALUVO_INTERFACES_INHERITED(TField2DColorScheme_Colored, TField2DColorScheme, IField2DColorScheme_Colored)

public:
    // Raises ECEInvalidValue without segments; NaN gives Field2DNoValueColor.
    uint32_t ColorByValue(double value) override;
    void SetColorData_ARGB(PARGBColor colors, PDouble weights, int32_t count) override;
    void SetColorData_ABGR(PABGRColor colors, PDouble weights, int32_t count) override;

    const std::vector<TCSColorRec>& GetRecs() const { return FRecs; }

private:
    // The first segment (in order) holding value, bounds included: at a
    // shared bound the earlier segment wins. Raises when none holds it.
    const TCSColorRec& GetRecByValue(double value) const;

    std::vector<TCSColorRec> FRecs;
};
