// The field containers that carry a result field into the colouring: a
// field on triangles, a pile field, their lists, and the min/max summary.
// Plain value holders: they copy what they are given and hand out views of
// their own arrays. Not thread-safe.
#pragma once

#include "Common/Classes/NotifiableObjects.h"
#include "Common/Graphics/Field2D/InnerTypes.h"

#include <vector>

// A field on triangles: flat point and value arrays holding three entries per triangle, plus a
// title, a measure unit and a coefficient MUCoef.
class TField2DData : public TInterfacedObject, public IField2DData
{
    TALUVO_INTERFACES(TField2DData, IField2DData)

public:
    // Empty title and unit, MUCoef 1, no triangles.
    TField2DData() = default;
    // Copies the arrays through SetData, so the caller keeps its own buffers.
    TField2DData(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                 PDouble valueArray, int32_t triangleCount);

    QString GetTitle() override { return FTitle; }
    void SetTitle(const QString& value) override { FTitle = value; }
    QString GetMesureUnit() override { return FMeasureUnit; }
    void SetMesureUnit(const QString& value) override { FMeasureUnit = value; }
    // Not applied to the stored values; the managers pass it to TField2DCalculator::GetMinMax when
    // they build a summary.
    double GetMUCoef() override { return FMUCoef; }
    void SetMUCoef(double value) override { FMUCoef = value; }
    TLPoint GetPoint(int32_t index) override;
    // Points into this field's own storage, not the caller's array; reread it after SetData
    // instead of keeping it.
    PLPoint GetPointArray() override { return Field2DArrays::DataOrNil(FPoints); }
    double GetValue(int32_t index) override;
    PDouble GetValueArray() override { return Field2DArrays::DataOrNil(FValues); }
    // Stored by SetData, never negative.
    int32_t GetTriangleCount() override { return FTriangleCount; }
    // Only raises FIsChanged; SetData calls it after each copy.
    void Changed() override { FIsChanged = true; }
    void SetData(PLPoint pointArray, PDouble valueArray, int32_t triangleCount) override;

private:
    // Starts raised, so a new field counts as changed.
    bool FIsChanged = true;
    QString FTitle;
    QString FMeasureUnit;
    double FMUCoef = 1.0;
    std::vector<TLPoint> FPoints;
    std::vector<double> FValues;
    // Kept apart from the vectors' sizes; only SetData sets it.
    int32_t FTriangleCount = 0;
};

// A field on piles: one point, diameter, quad side and value per pile, in four parallel arrays
// indexed by pile, plus title, measure unit and MUCoef.
class TPileField2DData : public TInterfacedObject, public IPileField2DData
{
    TALUVO_INTERFACES(TPileField2DData, IPileField2DData)

public:
    TPileField2DData() = default;
    TPileField2DData(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                     PDouble diameterArray, PDouble quadSideArray, PDouble valueArray, int32_t pileCount);

    QString GetTitle() override { return FTitle; }
    void SetTitle(const QString& value) override { FTitle = value; }
    QString GetMesureUnit() override { return FMeasureUnit; }
    void SetMesureUnit(const QString& value) override { FMeasureUnit = value; }
    double GetMUCoef() override { return FMUCoef; }
    void SetMUCoef(double value) override { FMUCoef = value; }
    TLPoint GetPoint(int32_t index) override;
    PLPoint GetPointArray() override { return Field2DArrays::DataOrNil(FPoints); }
    double GetDiameter(int32_t index) override;
    PDouble GetDiameterArray() override { return Field2DArrays::DataOrNil(FDiameters); }
    double GetQuadSide(int32_t index) override;
    PDouble GetQuadSideArray() override { return Field2DArrays::DataOrNil(FQuadSides); }
    double GetValue(int32_t index) override;
    PDouble GetValueArray() override { return Field2DArrays::DataOrNil(FValues); }
    // Counted from the points array, unlike the triangle field's stored counter.
    int32_t GetPileCount() override { return static_cast<int32_t>(FPoints.size()); }
    void Changed() override { FIsChanged = true; }
    void SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray, PDouble valueArray,
                 int32_t pileCount) override;

private:
    // Starts raised, as in TField2DData.
    bool FIsChanged = true;
    QString FTitle;
    QString FMeasureUnit;
    double FMUCoef = 1.0;
    std::vector<TLPoint> FPoints;
    std::vector<double> FDiameters;
    std::vector<double> FQuadSides;
    std::vector<double> FValues;
};

// A min/max pair as given: the setters overwrite either bound without comparing them.
class TField2DDataSummary : public TInterfacedObject, public IInnerField2DDataSummary
{
    // Answers as both IInnerField2DDataSummary and IField2DDataSummary.
    TALUVO_INTERFACES(TField2DDataSummary, IInnerField2DDataSummary, IField2DDataSummary)

public:
    // The managers build it from TField2DCalculator::GetMinMax over the field's values with
    // MUCoef.
    TField2DDataSummary(double minimum, double maximum) : FMinimum(minimum), FMaximum(maximum) {}

    double GetMinimum() override { return FMinimum; }
    double GetMaximum() override { return FMaximum; }
    void SetMinimum(double value) override { FMinimum = value; }
    void SetMaximum(double value) override { FMaximum = value; }

private:
    double FMinimum;
    double FMaximum;
};

// A list of triangle fields; CreateNew builds one without listing it, AddNew builds and appends
// it.
class TField2DDataList : public TInterfacedList<IField2DData>, public IField2DDataList
{
    TALUVO_INTERFACES_INHERITED(TField2DDataList, TInterfacedList<IField2DData>, IField2DDataList)

    TALUVO_CLASS(TField2DDataList)

public:
    TRef<IField2DData> CreateNewEmpty() override;
    TRef<IField2DData> CreateNew(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                                 PDouble valueArray, int32_t triangleCount) override;
    TRef<IField2DData> AddNew(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                              PDouble valueArray, int32_t triangleCount) override;
    // Returns a new list built by Field2DArrays::CloneOf from this one.
    TRef<IField2DDataList> Clone() override;
};

// The pile counterpart of TField2DDataList with the same create, add and clone rules.
class TPileField2DDataList : public TInterfacedList<IPileField2DData>, public IPileField2DDataList
{
    TALUVO_INTERFACES_INHERITED(TPileField2DDataList, TInterfacedList<IPileField2DData>, IPileField2DDataList)

    TALUVO_CLASS(TPileField2DDataList)

public:
    TRef<IPileField2DData> CreateNewEmpty() override;
    TRef<IPileField2DData> CreateNew(const QString& title, const QString& measureUnit, double muCoef,
                                     PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                     PDouble valueArray, int32_t pileCount) override;
    TRef<IPileField2DData> AddNew(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                                  PDouble diameterArray, PDouble quadSideArray, PDouble valueArray,
                                  int32_t pileCount) override;
    TRef<IPileField2DDataList> Clone() override;
};
