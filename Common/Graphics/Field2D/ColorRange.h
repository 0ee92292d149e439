// Colour ranges, the legend of a coloured field: value intervals in one
// colour each, and their list. TColorRangeRec and the range lookup serve the
// calculators, which read a list once into plain records and then look up
// every value without touching the counted objects.
#pragma once

#include "Common/Classes/NotifiableObjects.h"
#include "Common/Graphics/Field2D/External.h"

#include <span>
#include <vector>

class TField2DColorRange : public TInterfacedObject, public IField2DColorRange
{
    TALUVO_INTERFACES(TField2DColorRange, IField2DColorRange)

public:
    TField2DColorRange(double value1, double value2, uint32_t color) : FValue1(value1), FValue2(value2), FColor(color)
    {
    }

    double GetValue1() override { return FValue1; }
    void SetValue1(double value) override { FValue1 = value; }
    double GetValue2() override { return FValue2; }
    void SetValue2(double value) override { FValue2 = value; }
    uint32_t GetColor() override { return FColor; }
    void SetColor(uint32_t value) override { FColor = value; }
    QString AsText() override;

private:
    double FValue1;
    double FValue2;
    uint32_t FColor;
};

class TField2DColorRangeList : public TInterfacedList<IField2DColorRange>, public IField2DColorRangeList
{
    TALUVO_INTERFACES_INHERITED(TField2DColorRangeList, TInterfacedList<IField2DColorRange>, IField2DColorRangeList)

    TALUVO_CLASS(TField2DColorRangeList)

public:
    TRef<IField2DColorRange> CreateNewEmpty() override { return CreateNew(0, 0, 0); }
    TRef<IField2DColorRange> CreateNew(double value1, double value2, uint32_t color) override;
    TRef<IField2DColorRange> AddNew(double value1, double value2, uint32_t color) override;
    QString AsText() override;
    bool IsValid() override;
    TRef<IField2DColorRangeList> Clone() override;
};

// One range as plain values.
struct TColorRangeRec
{
    double Value1 = 0;
    double Value2 = 0;
    uint32_t Color = 0;
};

// The ranges of a list, in order; empty for a nil list.
std::vector<TColorRangeRec> ColorRangeRecsOf(IField2DColorRangeList* ranges);

// The index of the range that holds value, all comparisons tolerant: a value
// below the first range gives 0, one above the last range the last index;
// otherwise forward gives the first range with Value1 <= value <= Value2 and
// backward the last one (so at a shared bound forward picks the lower range
// and backward the upper one); -1 when none holds it (NaN, or a gap).
// Raises ECEInvalidValue for an empty list.
int32_t GetRangeIndexOfValue(std::span<const TColorRangeRec> ranges, double value, bool isForward);

// GetRangeIndexOfValue made ready for the many values of one field. Where
// each range ends where the next starts and the bounds lie farther apart
// than the tolerance, a value clear of every bound's tolerance band is
// placed by a halving search; any other value, and any other list, is
// looked up by GetRangeIndexOfValue. The result is the same either way.
// Keeps the span: the ranges must outlive the lookup.
class TRangeLookup
{
public:
    TRangeLookup() = default;
    explicit TRangeLookup(std::span<const TColorRangeRec> ranges) { Reset(ranges); }

    void Reset(std::span<const TColorRangeRec> ranges);
    std::span<const TColorRangeRec> Ranges() const { return FRanges; }

    int32_t IndexOf(double value, bool isForward) const
    {
        // The place guessed on even steps, taken where the value lies
        // between the two bounds clear of their bands.
        const double guess = (value - FFirstBound) * FGuessScale;
        if (guess >= 0 && guess < FGuessEnd) {
            const auto k = static_cast<size_t>(guess) + 1;
            if (value - FBounds[k - 1] > FTolerances[k - 1] && FBounds[k] - value > FTolerances[k])
                return static_cast<int32_t>(k - 1);
        }
        return IndexOfAny(value, isForward);
    }

private:
    int32_t IndexOfAny(double value, bool isForward) const;

    std::span<const TColorRangeRec> FRanges;
    // The bounds in order, Value1 of every range and Value2 of the last, and
    // the widest tolerance of each; empty where the ranges do not qualify.
    std::vector<double> FBounds;
    std::vector<double> FTolerances;
    // Bounds per unit of value from the first bound on, and the number of
    // ranges; 0 where there is nothing to guess.
    double FFirstBound = 0;
    double FGuessScale = 0;
    double FGuessEnd = 0;
};
