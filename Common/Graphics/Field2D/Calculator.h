// Colours one field: finds the span of its values, builds the colour-range
// list (the legend) on nice or equal steps between the field's or the user's
// limits, and colours the triangles (whole triangle, per vertex, or cut along
// the range bounds with isolines) or the piles.
//
// Keeps the colouring settings and the colour scheme it was made with and
// reads them anew at every calculation; no other state but scratch storage.
// One thread at a time.
#pragma once

#include "Common/Graphics/Field2D/Calculator/Isolines.h"
#include "Common/Graphics/Field2D/ColorRange.h"

#include <span>
#include <utility>
#include <vector>

class TField2DCalculator : public TInterfacedObject, public IField2DCalculator
{
    TALUVO_INTERFACES(TField2DCalculator, IField2DCalculator)

public:
    TField2DCalculator(TRef<IField2DSettings> settings, TRef<IField2DColorScheme> colorScheme);

    TRef<IField2DSettings> GetSettings() override { return FSettings; }
    TRef<IField2DColorScheme> GetColorScheme() override { return FColorScheme; }
    // Values are the stored values times MUCoef; a triangle with a NaN value
    // is left out of the output. Without field settings there are no user
    // limits and the bounds are not rounded.
    void Calc(IField2DData* source, IOneField2DSettings* fieldSettings, TRef<IField2DColorData>& output,
              TRef<IField2DColorRangeList>& colorRanges) override;
    // Every pile is kept; a pile without a value gets Field2DNoValueColor.
    void CalcPile(IPileField2DData* source, IOneField2DSettings* fieldSettings, TRef<IPileField2DColorData>& output,
                  TRef<IField2DColorRangeList>& colorRanges) override;

    // Smallest and largest of the values that are set, each times muCoef;
    // NaN when no value is set.
    static std::pair<double, double> GetMinMax(PDouble values, int32_t count, double muCoef);

    // The range arithmetic, pure functions.
    struct TNiceSteps
    {
        double Start;
        double End;
        double Step;
        int32_t Count;
    };
    // count steps of 1, 2 or 5 times a power of ten from Start to End >= hi,
    // the count nearest n among the candidates tried (n >= 1, lo <= hi).
    static TNiceSteps CalcNiceSteps(int32_t n, double lo, double hi);
    // Rounding half away from zero at digits decimals (negative: tens,
    // hundreds...); digits is held within -37..37.
    static double RoundToDigits(double x, int32_t digits);
    // The bounds rounded, neighbours that became equal merged; at least two.
    static std::vector<double> RoundBounds(std::span<const double> bounds, int32_t digits);
    // The colour of the range holding value (below the first: the first,
    // above the last: the last; at a shared bound the lower range); NaN gives
    // Field2DNoValueColor. Raises ECEInvalidValue for an empty list or a value
    // in no range.
    static uint32_t GetColorOfValue(std::span<const TColorRangeRec> ranges, double value);

private:
    std::vector<TColorRangeRec> BuildColorRanges(IOneField2DSettings* fieldSettings, double min, double max);
    std::vector<double> BuildBounds(IOneField2DSettings* fieldSettings, int32_t n, double& lo, double& hi, double& min,
                                    double& max);
    std::vector<TColorRangeRec> SingleRange(double lo, double hi);
    void ColorWholeTriangles(IField2DData* source, std::span<const TColorRangeRec> ranges, TField2DColorArrays& output);
    void ColorTriangleVertices(IField2DData* source, std::span<const TColorRangeRec> ranges,
                               TField2DColorArrays& output);
    void ColorIsolines(IField2DData* source, std::span<const TColorRangeRec> ranges, TField2DColorArrays& output);

    TRef<IField2DSettings> FSettings;
    TRef<IField2DColorScheme> FColorScheme;
    TField2DCalculatorIsolines FCalculatorIsolines;
    // Scratch of the isoline colouring, kept for the next field.
    std::vector<TField2DCalculatorIsolines::TTriangleLevels> FTriangleLevels;
};
