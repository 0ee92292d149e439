// The public face of the 2D result-field kernel: the field containers that
// carry a scalar field on triangles or piles into the colouring, the coloured
// output handed to the painters, the colouring settings, colour schemes and
// colour ranges (the legend), the calculator and the per-source data
// managers. Everything is reference counted and used through these
// interfaces; the objects are not thread-safe (one thread at a time).
//
// Colours are 32-bit ABGR values: the value reads 0xAABBGGRR, so the bytes in
// memory are R, G, B, A. Arrays cross the interfaces as pointers to their
// first element; a holder copies what it is given and hands out read-only
// views of its own arrays, valid until its next SetData or its release.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"
#include "Common/Geometry/Math/Geometry.h"

#include <QString>

#include <cstdint>
#include <functional>

using PDouble = const double*;
using PCardinal = const uint32_t*;
using PARGBColor = const uint32_t*;

// The number of decimals with which a value is shown (positive: decimal
// places; negative: rounding to tens, hundreds...). Param is the caller's
// own context, handed back unchanged.
using TDigitCountFunc = std::function<int32_t(double value, void* param)>;

// Colour of a pile whose value is not set (NaN): mid grey, in the alpha of
// the default scheme's colours.
constexpr uint32_t Field2DNoValueColor = 0x00808080;
// Colour of every isoline point: black with alpha 0xD2.
constexpr uint32_t Field2DIsolineColor = 0xD2000000;

// How a triangle field is coloured.
enum class TF2DCalculationType : uint8_t
{
    f2dctWholeTriangle, // each triangle in the colour of the mean of its three values
    f2dctTriangle,      // each vertex in the colour of its own value
    f2dctIsolines       // triangles cut along the range bounds, with isoline segments
};

// A scalar field on a soup of triangles: triangle t uses points and values
// 3t, 3t+1, 3t+2. NaN marks a point without a value. Values are stored raw;
// MUCoef is applied by whoever colours or summarises them.
struct IField2DData : virtual IInterface
{
    TALUVO_IID("{38D2DCF8-6748-4536-967F-87C611B587FA}");
    virtual QString GetTitle() = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual QString GetMesureUnit() = 0;
    virtual void SetMesureUnit(const QString& value) = 0;
    virtual double GetMUCoef() = 0;
    virtual void SetMUCoef(double value) = 0;
    // Element getters: an index outside the array gives (NaN, NaN) or NaN.
    virtual TLPoint GetPoint(int32_t index) = 0;
    virtual PLPoint GetPointArray() = 0; // nullptr when empty
    virtual double GetValue(int32_t index) = 0;
    virtual PDouble GetValueArray() = 0;
    virtual int32_t GetTriangleCount() = 0;
    virtual void Changed() = 0;
    // Copies 3 * triangleCount points and values; a count of 0 (or less)
    // leaves the field empty without reading the pointers.
    virtual void SetData(PLPoint pointArray, PDouble valueArray, int32_t triangleCount) = 0;

protected:
    ~IField2DData() = default;
};

// Piles in plan: centre, diameter, side of a square section and one value each.
struct IPileField2DData : virtual IInterface
{
    TALUVO_IID("{12EBA123-9655-4C1F-9D35-D02D6E430FAA}");
    virtual QString GetTitle() = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual QString GetMesureUnit() = 0;
    virtual void SetMesureUnit(const QString& value) = 0;
    virtual double GetMUCoef() = 0;
    virtual void SetMUCoef(double value) = 0;
    virtual TLPoint GetPoint(int32_t index) = 0;
    virtual PLPoint GetPointArray() = 0;
    virtual double GetDiameter(int32_t index) = 0;
    virtual PDouble GetDiameterArray() = 0;
    virtual double GetQuadSide(int32_t index) = 0;
    virtual PDouble GetQuadSideArray() = 0;
    virtual double GetValue(int32_t index) = 0;
    virtual PDouble GetValueArray() = 0;
    virtual int32_t GetPileCount() = 0;
    virtual void Changed() = 0;
    virtual void SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray, PDouble valueArray,
                         int32_t pileCount) = 0;

protected:
    ~IPileField2DData() = default;
};

// Smallest and largest value of a field, MUCoef applied; NaN when the field
// has no value.
struct IField2DDataSummary : virtual IInterface
{
    TALUVO_IID("{5F0A000D-291D-4281-82B3-C6E4BFD757B1}");
    virtual double GetMinimum() = 0;
    virtual double GetMaximum() = 0;

protected:
    ~IField2DDataSummary() = default;
};

// The coloured triangles (three points and three colours each) and the
// isoline segments (two points and two colours each), as painters draw them.
struct IField2DColorData : virtual IInterface
{
    TALUVO_IID("{4D0AD637-107E-4374-944A-D38F19BF09BA}");
    virtual QString GetTitle() = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual QString GetMeasureUnit() = 0;
    virtual void SetMeasureUnit(const QString& value) = 0;
    virtual TLPoint GetPoint(int32_t index) = 0;
    virtual PLPoint GetPointArray() = 0;
    virtual uint32_t GetColor(int32_t index) = 0; // 0 outside the array
    virtual PABGRColor GetColorArray() = 0;
    virtual int32_t GetTriangleCount() = 0;
    virtual TLPoint GetLinePoint(int32_t index) = 0;
    virtual PLPoint GetLinePointArray() = 0;
    virtual uint32_t GetLineColor(int32_t index) = 0;
    virtual PABGRColor GetLineColorArray() = 0;
    virtual int32_t GetLineCount() = 0;
    virtual void Changed() = 0;
    virtual void SetData(PLPoint pointArray, PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                         PCardinal lineColorArray, int32_t lineCount) = 0;

protected:
    ~IField2DColorData() = default;
};

// Coloured piles: one ABGR colour per pile.
struct IPileField2DColorData : virtual IInterface
{
    TALUVO_IID("{1CD0E8B7-7BEB-48E3-AA26-438F5651FD6B}");
    virtual QString GetTitle() = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual QString GetMeasureUnit() = 0;
    virtual void SetMeasureUnit(const QString& value) = 0;
    virtual TLPoint GetPoint(int32_t index) = 0;
    virtual PLPoint GetPointArray() = 0;
    virtual double GetDiameter(int32_t index) = 0;
    virtual PDouble GetDiameterArray() = 0;
    virtual double GetQuadSide(int32_t index) = 0;
    virtual PDouble GetQuadSideArray() = 0;
    virtual uint32_t GetColor(int32_t index) = 0;
    virtual PABGRColor GetColorArray() = 0;
    virtual int32_t GetPileCount() = 0;
    virtual void Changed() = 0;
    virtual void SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                         int32_t pileCount) = 0;

protected:
    ~IPileField2DColorData() = default;
};

// The lists of fields: interface lists that also make their items.
// CreateNew makes an item without adding it; AddNew makes and appends it;
// Clone gives a new list sharing the same items.
struct IField2DDataList : virtual IInterfacedList<IField2DData>
{
    TALUVO_IID("{26141708-1975-43A2-8200-E1F885A62B86}");
    virtual TRef<IField2DData> CreateNewEmpty() = 0;
    virtual TRef<IField2DData> CreateNew(const QString& title, const QString& measureUnit, double muCoef,
                                         PLPoint pointArray, PDouble valueArray, int32_t triangleCount) = 0;
    virtual TRef<IField2DData> AddNew(const QString& title, const QString& measureUnit, double muCoef,
                                      PLPoint pointArray, PDouble valueArray, int32_t triangleCount) = 0;
    virtual TRef<IField2DDataList> Clone() = 0;

protected:
    ~IField2DDataList() = default;
};

struct IPileField2DDataList : virtual IInterfacedList<IPileField2DData>
{
    TALUVO_IID("{E5702E5C-8FB6-4C70-9F02-BF3FF0779A42}");
    virtual TRef<IPileField2DData> CreateNewEmpty() = 0;
    virtual TRef<IPileField2DData> CreateNew(const QString& title, const QString& measureUnit, double muCoef,
                                             PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                             PDouble valueArray, int32_t pileCount) = 0;
    virtual TRef<IPileField2DData> AddNew(const QString& title, const QString& measureUnit, double muCoef,
                                          PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                          PDouble valueArray, int32_t pileCount) = 0;
    virtual TRef<IPileField2DDataList> Clone() = 0;

protected:
    ~IPileField2DDataList() = default;
};

// The digit-count function given to CreateNew of the colour-data lists is
// accepted and not kept.
struct IField2DColorDataList : virtual IInterfacedList<IField2DColorData>
{
    TALUVO_IID("{040FB732-AE01-447F-A296-6FEB36F756D0}");
    virtual TRef<IField2DColorData> CreateNewEmpty() = 0;
    virtual TRef<IField2DColorData> CreateNew(const QString& title, const QString& measureUnit,
                                              const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                              PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                                              PCardinal lineColorArray, int32_t lineCount) = 0;
    virtual TRef<IField2DColorData> AddNew(const QString& title, const QString& measureUnit,
                                           const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                           PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                                           PCardinal lineColorArray, int32_t lineCount) = 0;
    virtual TRef<IField2DColorDataList> Clone() = 0;

protected:
    ~IField2DColorDataList() = default;
};

struct IPileField2DColorDataList : virtual IInterfacedList<IPileField2DColorData>
{
    TALUVO_IID("{08A57ED4-CA8C-480D-A321-03D4E8C45AD6}");
    virtual TRef<IPileField2DColorData> CreateNewEmpty() = 0;
    virtual TRef<IPileField2DColorData> CreateNew(const QString& title, const QString& measureUnit,
                                                  const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                                  PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                                                  int32_t pileCount) = 0;
    virtual TRef<IPileField2DColorData> AddNew(const QString& title, const QString& measureUnit,
                                               const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                               PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                                               int32_t pileCount) = 0;
    virtual TRef<IPileField2DColorDataList> Clone() = 0;

protected:
    ~IPileField2DColorDataList() = default;
};

// Colouring settings shared by all fields of a data manager. Setters store
// any value without a check; changes take effect at the next calculation.
struct IField2DSettings : virtual IInterface
{
    TALUVO_IID("{D4468977-D31D-4E0E-910A-6488FF1A4D3B}");
    virtual TF2DCalculationType GetCalculationType() = 0;
    virtual void SetCalculationType(TF2DCalculationType value) = 0;
    // Requested number of colour ranges; below 2 means one range.
    virtual int32_t GetRangeCount() = 0;
    virtual void SetRangeCount(int32_t value) = 0;
    // True: bounds on steps of 1, 2 or 5 times a power of ten; False: the span
    // divided exactly, bounds rounded to the shown decimals.
    virtual bool GetIsEqualSteps() = 0;
    virtual void SetIsEqualSteps(bool value) = 0;
    // Copies the three settings from source (borrowed for the call).
    virtual void Assign(IField2DSettings* source) = 0;

protected:
    ~IField2DSettings() = default;
};

// Display settings of one field kind, implemented by the calculation core:
// the user's limits of the colour scale and the decimals shown.
struct IOneField2DSettings : virtual IInterface
{
    TALUVO_IID("{263D50A4-6B20-487C-98CB-15461BDAB9AF}");
    virtual TDigitCountFunc GetDigitCountFunc() = 0;
    virtual void SetDigitCountFunc(const TDigitCountFunc& func) = 0;
    virtual void* GetDigitCountParam() = 0;
    virtual void SetDigitCountParam(void* param) = 0;
    // Decimals added to those of the function when range bounds are rounded.
    virtual int32_t GetAddDigitCount() = 0;
    virtual void SetAddDigitCount(int32_t value) = 0;
    // The scale starts at the user's lower limit instead of the field minimum.
    virtual bool GetIsUseMinimum() = 0;
    virtual void SetIsUseMinimum(bool value) = 0;
    // The scale ends at the user's upper limit instead of the field maximum.
    virtual bool GetIsUseMaximum() = 0;
    virtual void SetIsUseMaximum(bool value) = 0;
    virtual double GetMinimum() = 0;
    virtual void SetMinimum(double value) = 0;
    virtual double GetMaximum() = 0;
    virtual void SetMaximum(double value) = 0;

protected:
    ~IOneField2DSettings() = default;
};

// A continuous map from 0..1 (values outside are clamped) to an ABGR colour.
// A NaN value has no colour on the scale and gives Field2DNoValueColor.
struct IField2DColorScheme : virtual IInterface
{
    TALUVO_IID("{C5C437F5-BA40-4B35-B85E-626C235693BE}");
    virtual uint32_t ColorByValue(double value) = 0;

protected:
    ~IField2DColorScheme() = default;
};

// A scheme built from weighted colour stops; each call replaces all stops.
// Weights must be positive.
struct IField2DColorScheme_Colored : virtual IField2DColorScheme
{
    TALUVO_IID("{4C3853BF-136D-4FE5-A986-6A5EA98A4F9E}");
    virtual void SetColorData_ARGB(PARGBColor colors, PDouble weights, int32_t count) = 0;
    virtual void SetColorData_ABGR(PABGRColor colors, PDouble weights, int32_t count) = 0;

protected:
    ~IField2DColorScheme_Colored() = default;
};

// One entry of a legend: the values Value1..Value2 (MUCoef applied) in one colour.
struct IField2DColorRange : virtual IInterface
{
    TALUVO_IID("{C11D1D11-D086-44CA-B392-72057FD9DBD4}");
    virtual double GetValue1() = 0;
    virtual void SetValue1(double value) = 0;
    virtual double GetValue2() = 0;
    virtual void SetValue2(double value) = 0;
    virtual uint32_t GetColor() = 0;
    virtual void SetColor(uint32_t value) = 0;
    // "(Min=1.50; Max=2.25; Color=00FF00FF)"
    virtual QString AsText() = 0;

protected:
    ~IField2DColorRange() = default;
};

// A legend: ranges in ascending order of values; the calculator makes
// consecutive ranges share their bound.
struct IField2DColorRangeList : virtual IInterfacedList<IField2DColorRange>
{
    TALUVO_IID("{C1E55842-B1D6-4C44-B1FF-75CFF1ADC480}");
    virtual TRef<IField2DColorRange> CreateNewEmpty() = 0;
    virtual TRef<IField2DColorRange> CreateNew(double value1, double value2, uint32_t color) = 0;
    virtual TRef<IField2DColorRange> AddNew(double value1, double value2, uint32_t color) = 0;
    // "{(Min=...)| (Min=...)}", "{}" when empty.
    virtual QString AsText() = 0;
    // False when empty or when a bound is NaN; order is not checked.
    virtual bool IsValid() = 0;
    virtual TRef<IField2DColorRangeList> Clone() = 0;

protected:
    ~IField2DColorRangeList() = default;
};

// Colours one field. Both calculations clear their out parameters first;
// for a source without triangles (piles) both stay nil. Otherwise ranges
// holds at least one range, ascending and contiguous, and output a new
// coloured copy titled like the source.
struct IField2DCalculator : virtual IInterface
{
    TALUVO_IID("{0E675291-7000-4A56-845A-A56DC0486116}");
    virtual TRef<IField2DSettings> GetSettings() = 0;
    virtual TRef<IField2DColorScheme> GetColorScheme() = 0;
    virtual void Calc(IField2DData* source, IOneField2DSettings* fieldSettings, TRef<IField2DColorData>& output,
                      TRef<IField2DColorRangeList>& colorRanges) = 0;
    virtual void CalcPile(IPileField2DData* source, IOneField2DSettings* fieldSettings,
                          TRef<IPileField2DColorData>& output, TRef<IField2DColorRangeList>& colorRanges) = 0;

protected:
    ~IField2DCalculator() = default;
};

// The entry through which result displays colour fields: a list of sources,
// each with its field settings and lazily computed caches (coloured output,
// colour ranges, summary). Reading a current item computes the caches of the
// current source when they are missing or stale; a current index that names
// no source (-1, or none added yet) reads nil.
struct IField2DDataManager : virtual IInterface
{
    TALUVO_IID("{73D9F9A0-CF06-491F-AB10-F92F333B02B2}");
    virtual TRef<IField2DSettings> GetSettings() = 0;
    virtual int32_t GetCount() = 0;
    virtual int32_t GetCurrIndex() = 0;
    virtual void SetCurrIndex(int32_t value) = 0;
    virtual TRef<IField2DColorData> GetCurrOutputData() = 0;
    virtual TRef<IField2DColorRangeList> GetCurrColorRangeList() = 0;
    virtual TRef<IField2DDataSummary> GetCurrDataSummary() = 0;
    // Copies the arrays; returns the new source's index.
    virtual int32_t AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                                  TRef<IOneField2DSettings> settings, PLPoint pointArray, PDouble valueArray,
                                  int32_t triangleCount) = 0;
    // Replaces the data of source index (copied) and drops its caches.
    virtual void SetSourceData(int32_t index, PLPoint pointArray, PDouble valueArray, int32_t triangleCount) = 0;
    virtual void ClearSourceData() = 0;

protected:
    ~IField2DDataManager() = default;
};

// The same for pile fields.
struct IPileField2DDataManager : virtual IInterface
{
    TALUVO_IID("{2F120C09-F671-48CD-AC02-35274F58FE30}");
    virtual TRef<IField2DSettings> GetSettings() = 0;
    virtual int32_t GetCount() = 0;
    virtual int32_t GetCurrIndex() = 0;
    virtual void SetCurrIndex(int32_t value) = 0;
    virtual TRef<IPileField2DColorData> GetCurrOutputData() = 0;
    virtual TRef<IField2DColorRangeList> GetCurrColorRangeList() = 0;
    virtual TRef<IField2DDataSummary> GetCurrDataSummary() = 0;
    virtual int32_t AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                                  TRef<IOneField2DSettings> settings, PLPoint pointArray, PDouble diameterArray,
                                  PDouble quadSideArray, PDouble valueArray, int32_t pileCount) = 0;
    virtual void SetSourceData(int32_t index, PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                               PDouble valueArray, int32_t pileCount) = 0;
    virtual void ClearSourceData() = 0;

protected:
    ~IPileField2DDataManager() = default;
};
