/*
 * Turns a value into a colour by finding the segment that holds it and interpolating each of its
 * four channels between the segment's end colours. The setters rebuild the segments from colour
 * stops and weights, and ARGB stops are converted to ABGR first.
 */
#include "Common/Graphics/Field2D/ColorScheme/Colored.h"

#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <cmath>

uint32_t TField2DColorScheme_Colored::ColorByValue(double value)
{
    // Checked before NaN, so even a NaN value raises while there are no segments.
    if (FRecs.empty())
        throw ECEInvalidValue(QStringLiteral("TField2DColorScheme_Colored.ColorByValue: Length(FRecs)"));
    if (std::isnan(value))
        return Field2DNoValueColor;
    NormalizeValue(value);
    const TCSColorRec& rec = GetRecByValue(value);
    uint8_t a1, r1, g1, b1, a2, r2, g2, b2;
    SplitABGR(rec.Color1, a1, r1, g1, b1);
    SplitABGR(rec.Color2, a2, r2, g2, b2);
    return MakeABGR(InterpolateChannel(a1, a2, rec.Value1, rec.Value2, value),
                    InterpolateChannel(r1, r2, rec.Value1, rec.Value2, value),
                    InterpolateChannel(g1, g2, rec.Value1, rec.Value2, value),
                    InterpolateChannel(b1, b2, rec.Value1, rec.Value2, value));
}

const TCSColorRec& TField2DColorScheme_Colored::GetRecByValue(double value) const
{
    for (const TCSColorRec& rec : FRecs)
        if (TFloatHelper::SmartInRange(value, rec.Value1, rec.Value2, true, 0))
            return rec;
    throw ECEInvalidValue(QStringLiteral("TField2DColorScheme_Colored.GetRecByValue: FRecs, Value"));
}

void TField2DColorScheme_Colored::SetColorData_ARGB(PARGBColor colors, PDouble weights, int32_t count)
{
    // A negative count gives no stops, so the segments are cleared.
    std::vector<uint32_t> abgr(count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < abgr.size(); ++i)
        abgr[i] = ARGBToABGR(colors[i]);
    SetColorData_ABGR(abgr.data(), weights, count);
}

void TField2DColorScheme_Colored::SetColorData_ABGR(PABGRColor colors, PDouble weights, int32_t count)
{
    std::vector<TCSColorRec> recs;
    if (count == 1)
        recs.push_back(TCSColorRec::Make(colors[0], colors[0], 0, 1));
    if (count >= 2) {
        double sum = 0;
        // Inner stops enter twice and end stops once: weights 1,1,1,1 give pair sums 2,2,2 and sum
        // 6, so three segments of a third each; weights 2,1,1 give pair sums 3,2, sum 5, so [0,
        // 0.6] and [0.6, 1].
        for (int32_t i = 0; i + 1 < count; ++i)
            sum += weights[i] + weights[i + 1];
        double start = 0;
        for (int32_t i = 0; i + 1 < count; ++i) {
            const double share = (weights[i] + weights[i + 1]) / sum;
            recs.push_back(TCSColorRec::Make(colors[i], colors[i + 1], start, start + share));
            start += share;
        }
    }
    // Replaces the segments whole; a count below one leaves none, after which ColorByValue raises.
    FRecs = std::move(recs);
}
