// The coloured output of a field as the painters draw it: triangles with a
// colour per point plus isoline segments, or piles with a colour each; and
// their lists. Plain value holders like the field data.
#pragma once

#include "Common/Classes/NotifiableObjects.h"
#include "Common/Graphics/Field2D/InnerTypes.h"

#include <vector>

// Triangle output: FArrays holds the drawing arrays, and FTriangleCount and FLineCount are set
// only by SetData and the moving constructor.
class TField2DColorData : public TInterfacedObject, public IField2DColorData
{
    TALUVO_INTERFACES(TField2DColorData, IField2DColorData)

public:
    // A default object has empty arrays, zero counts and FIsChanged already true.
    TField2DColorData() = default;
    TField2DColorData(const QString& title, const QString& measureUnit, PLPoint pointArray, PCardinal colorArray,
                      int32_t triangleCount, PLPoint linePointArray, PCardinal lineColorArray, int32_t lineCount);
    // Takes the arrays over without copying: 3 points and colours per
    // triangle, 2 per line; an incomplete last triangle or line is dropped.
    TField2DColorData(const QString& title, const QString& measureUnit, TField2DColorArrays&& arrays);

    QString GetTitle() override { return FTitle; }
    void SetTitle(const QString& value) override { FTitle = value; }
    QString GetMeasureUnit() override { return FMeasureUnit; }
    void SetMeasureUnit(const QString& value) override { FMeasureUnit = value; }
    TLPoint GetPoint(int32_t index) override;
    // The array getters return pointers into vectors held by this object, so such a pointer lasts
    // only as long as those vectors are not replaced or resized.
    PLPoint GetPointArray() override { return Field2DArrays::DataOrNil(FArrays.Points); }
    // An index that Colors does not back reads as colour 0, the value given to ItemOr.
    uint32_t GetColor(int32_t index) override { return Field2DArrays::ItemOr(FArrays.Colors, index, 0u); }
    PABGRColor GetColorArray() override { return Field2DArrays::DataOrNil(FArrays.Colors); }
    // The count is a stored value, not Points.size() / 3; the constructors and SetData keep it
    // equal to the whole triangles in the arrays.
    int32_t GetTriangleCount() override { return FTriangleCount; }
    TLPoint GetLinePoint(int32_t index) override;
    PLPoint GetLinePointArray() override { return Field2DArrays::DataOrNil(FArrays.LinePoints); }
    uint32_t GetLineColor(int32_t index) override { return Field2DArrays::ItemOr(FArrays.LineColors, index, 0u); }
    PABGRColor GetLineColorArray() override { return Field2DArrays::DataOrNil(FArrays.LineColors); }
    // Counts segments, each of two entries in LinePoints and LineColors.
    int32_t GetLineCount() override { return FLineCount; }
    // Changed only raises FIsChanged; SetData calls it after copying.
    void Changed() override { FIsChanged = true; }
    void SetData(PLPoint pointArray, PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                 PCardinal lineColorArray, int32_t lineCount) override;

private:
    // Starts true, so a newly made object already counts as changed.
    bool FIsChanged = true;
    QString FTitle;
    QString FMeasureUnit;
    // Four parallel vectors: Points and Colors at three entries per triangle, LinePoints and
    // LineColors at two per segment.
    TField2DColorArrays FArrays;
    // Kept as int32_t to match the interface; set by TrimToWhole or by SetData.
    int32_t FTriangleCount = 0;
    int32_t FLineCount = 0;
};

// Pile output: one point, diameter, quad side and colour per pile, in four parallel vectors.
class TPileField2DColorData : public TInterfacedObject, public IPileField2DColorData
{
    TALUVO_INTERFACES(TPileField2DColorData, IPileField2DColorData)

public:
    // A default pile object has no piles and FIsChanged already true.
    TPileField2DColorData() = default;
    TPileField2DColorData(const QString& title, const QString& measureUnit, PLPoint pointArray, PDouble diameterArray,
                          PDouble quadSideArray, PCardinal colorArray, int32_t pileCount);
    // Takes the four arrays over without copying; the pile count is the
    // number of points (the other arrays must be as long).
    TPileField2DColorData(const QString& title, const QString& measureUnit, std::vector<TLPoint>&& points,
                          std::vector<double>&& diameters, std::vector<double>&& quadSides,
                          std::vector<uint32_t>&& colors);

    QString GetTitle() override { return FTitle; }
    void SetTitle(const QString& value) override { FTitle = value; }
    QString GetMeasureUnit() override { return FMeasureUnit; }
    void SetMeasureUnit(const QString& value) override { FMeasureUnit = value; }
    // Out-of-array reads give the NaN point for GetPoint and NaN for the diameter and quad side
    // getters.
    TLPoint GetPoint(int32_t index) override;
    PLPoint GetPointArray() override { return Field2DArrays::DataOrNil(FPoints); }
    double GetDiameter(int32_t index) override;
    PDouble GetDiameterArray() override { return Field2DArrays::DataOrNil(FDiameters); }
    double GetQuadSide(int32_t index) override;
    PDouble GetQuadSideArray() override { return Field2DArrays::DataOrNil(FQuadSides); }
    // A colour read outside the array gives 0.
    uint32_t GetColor(int32_t index) override { return Field2DArrays::ItemOr(FColors, index, 0u); }
    PABGRColor GetColorArray() override { return Field2DArrays::DataOrNil(FColors); }
    // The pile count is the length of FPoints alone; the moving constructor cuts the other three
    // arrays to match, and SetData copies all four with one count.
    int32_t GetPileCount() override { return static_cast<int32_t>(FPoints.size()); }
    // Raised by SetData after the copies.
    void Changed() override { FIsChanged = true; }
    void SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                 int32_t pileCount) override;

private:
    bool FIsChanged = true;
    QString FTitle;
    QString FMeasureUnit;
    // Parallel per-pile arrays, kept at equal lengths by both constructors and by SetData.
    std::vector<TLPoint> FPoints;
    std::vector<double> FDiameters;
    std::vector<double> FQuadSides;
    std::vector<uint32_t> FColors;
};

// A counted list of triangle colour data that builds its own items.
class TField2DColorDataList : public TInterfacedList<IField2DColorData>, public IField2DColorDataList
{
    TALUVO_INTERFACES_INHERITED(TField2DColorDataList, TInterfacedList<IField2DColorData>, IField2DColorDataList)

    TALUVO_CLASS(TField2DColorDataList)

public:
    TRef<IField2DColorData> CreateNewEmpty() override;
    TRef<IField2DColorData> CreateNew(const QString& title, const QString& measureUnit,
                                      const TDigitCountFunc& digitCountFunc, PLPoint pointArray, PCardinal colorArray,
                                      int32_t triangleCount, PLPoint linePointArray, PCardinal lineColorArray,
                                      int32_t lineCount) override;
    // AddNew is CreateNew followed by Add on this list.
    TRef<IField2DColorData> AddNew(const QString& title, const QString& measureUnit,
                                   const TDigitCountFunc& digitCountFunc, PLPoint pointArray, PCardinal colorArray,
                                   int32_t triangleCount, PLPoint linePointArray, PCardinal lineColorArray,
                                   int32_t lineCount) override;
    // Returns a new list through the shared CloneOf helper.
    TRef<IField2DColorDataList> Clone() override;
};

// The same list shape for pile colour data.
class TPileField2DColorDataList : public TInterfacedList<IPileField2DColorData>, public IPileField2DColorDataList
{
    TALUVO_INTERFACES_INHERITED(TPileField2DColorDataList, TInterfacedList<IPileField2DColorData>,
                                IPileField2DColorDataList)

    TALUVO_CLASS(TPileField2DColorDataList)

public:
    TRef<IPileField2DColorData> CreateNewEmpty() override;
    TRef<IPileField2DColorData> CreateNew(const QString& title, const QString& measureUnit,
                                          const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                          PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                                          int32_t pileCount) override;
    // Builds through CreateNew, adds the item and returns it.
    TRef<IPileField2DColorData> AddNew(const QString& title, const QString& measureUnit,
                                       const TDigitCountFunc& digitCountFunc, PLPoint pointArray, PDouble diameterArray,
                                       PDouble quadSideArray, PCardinal colorArray, int32_t pileCount) override;
    TRef<IPileField2DColorDataList> Clone() override;
};
