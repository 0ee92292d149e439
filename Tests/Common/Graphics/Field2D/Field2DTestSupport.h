// What the 2D field tests share: a per-field settings object as the
// calculation core would hand it in, and small geometry on the plain records.
#pragma once

#include "Common/Graphics/Field2D/External.h"

#include <cmath>
#include <limits>
#include <optional>

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// User limits and decimals as plain fields; the digit function gives a fixed
// count of decimals unless Digits is empty (no function).
class TFakeOneFieldSettings : public TInterfacedObject, public IOneField2DSettings
{
    TALUVO_INTERFACES(TFakeOneFieldSettings, IOneField2DSettings)

public:
    std::optional<int32_t> Digits;
    int32_t AddDigits = 0;
    bool IsUseMin = false;
    bool IsUseMax = false;
    double Min = NaN;
    double Max = NaN;

    TDigitCountFunc GetDigitCountFunc() override
    {
        if (!Digits)
            return {};
        return [digits = *Digits](double, void*) { return digits; };
    }
    void SetDigitCountFunc(const TDigitCountFunc&) override {}
    void* GetDigitCountParam() override { return nullptr; }
    void SetDigitCountParam(void*) override {}
    int32_t GetAddDigitCount() override { return AddDigits; }
    void SetAddDigitCount(int32_t value) override { AddDigits = value; }
    bool GetIsUseMinimum() override { return IsUseMin; }
    void SetIsUseMinimum(bool value) override { IsUseMin = value; }
    bool GetIsUseMaximum() override { return IsUseMax; }
    void SetIsUseMaximum(bool value) override { IsUseMax = value; }
    double GetMinimum() override { return Min; }
    void SetMinimum(double value) override { Min = value; }
    double GetMaximum() override { return Max; }
    void SetMaximum(double value) override { Max = value; }
};

// Twice the signed area of a triangle.
inline double DoubleArea(const TLPoint& a, const TLPoint& b, const TLPoint& c)
{
    return (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
}

// The value at p of the linear function that takes v1, v2, v3 at the corners.
inline double InterpolatedValue(const TLPoint (&corners)[3], const double (&values)[3], const TLPoint& p)
{
    const double whole = DoubleArea(corners[0], corners[1], corners[2]);
    const double l1 = DoubleArea(p, corners[1], corners[2]) / whole;
    const double l2 = DoubleArea(corners[0], p, corners[2]) / whole;
    return l1 * values[0] + l2 * values[1] + (1 - l1 - l2) * values[2];
}
