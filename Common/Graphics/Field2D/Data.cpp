/*
 * Implements the field containers. Constructors and SetData copy the caller's arrays into the
 * objects' own vectors and mark them changed, and the index getters read through
 * Field2DArrays::ItemOr with a NaN fallback. The two list classes build fields, optionally append
 * them, and clone themselves.
 */
#include "Common/Graphics/Field2D/Data.h"

#include <limits>

namespace {
// Fallbacks handed to Field2DArrays::ItemOr by the index getters; NoPoint is NaN in both
// coordinates.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TLPoint NoPoint{NaN, NaN};
} // namespace

TField2DData::TField2DData(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                           PDouble valueArray, int32_t triangleCount)
    : FTitle(title), FMeasureUnit(measureUnit), FMUCoef(muCoef)
{
    // Goes through SetData so a constructed field follows the same counting and copying rules as a
    // later reload.
    SetData(pointArray, valueArray, triangleCount);
}

TLPoint TField2DData::GetPoint(int32_t index) { return Field2DArrays::ItemOr(FPoints, index, NoPoint); }

double TField2DData::GetValue(int32_t index) { return Field2DArrays::ItemOr(FValues, index, NaN); }

void TField2DData::SetData(PLPoint pointArray, PDouble valueArray, int32_t triangleCount)
{
    // Three points and three values per triangle: triangleCount 4 copies 12 of each; zero or a
    // negative count copies none.
    const int32_t count = triangleCount > 0 ? 3 * triangleCount : 0;
    Field2DArrays::CopyFrom(FPoints, pointArray, count, "TField2DData.SetData: PointArray");
    Field2DArrays::CopyFrom(FValues, valueArray, count, "TField2DData.SetData: ValueArray");
    // Taken from the clamped count, so a negative triangleCount stores 0.
    FTriangleCount = count / 3;
    // Marks the field changed after each reload.
    Changed();
}

TPileField2DData::TPileField2DData(const QString& title, const QString& measureUnit, double muCoef, PLPoint pointArray,
                                   PDouble diameterArray, PDouble quadSideArray, PDouble valueArray, int32_t pileCount)
    : FTitle(title), FMeasureUnit(measureUnit), FMUCoef(muCoef)
{
    SetData(pointArray, diameterArray, quadSideArray, valueArray, pileCount);
}

TLPoint TPileField2DData::GetPoint(int32_t index) { return Field2DArrays::ItemOr(FPoints, index, NoPoint); }

double TPileField2DData::GetDiameter(int32_t index) { return Field2DArrays::ItemOr(FDiameters, index, NaN); }

double TPileField2DData::GetQuadSide(int32_t index) { return Field2DArrays::ItemOr(FQuadSides, index, NaN); }

double TPileField2DData::GetValue(int32_t index) { return Field2DArrays::ItemOr(FValues, index, NaN); }

void TPileField2DData::SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray, PDouble valueArray,
                               int32_t pileCount)
{
    // pileCount is passed as given to each copy; GetPileCount later reads the size of FPoints
    // rather than this argument.
    Field2DArrays::CopyFrom(FPoints, pointArray, pileCount, "TPileField2DData.SetData: PointArray");
    Field2DArrays::CopyFrom(FDiameters, diameterArray, pileCount, "TPileField2DData.SetData: DiameterArray");
    Field2DArrays::CopyFrom(FQuadSides, quadSideArray, pileCount, "TPileField2DData.SetData: QuadSideArray");
    Field2DArrays::CopyFrom(FValues, valueArray, pileCount, "TPileField2DData.SetData: ValueArray");
    Changed();
}

// A default field with empty title and unit, MUCoef 1 and no data; it is not added to the list.
TRef<IField2DData> TField2DDataList::CreateNewEmpty() { return MakeCounted<TField2DData>(); }

TRef<IField2DData> TField2DDataList::CreateNew(const QString& title, const QString& measureUnit, double muCoef,
                                               PLPoint pointArray, PDouble valueArray, int32_t triangleCount)
{
    return MakeCounted<TField2DData>(title, measureUnit, muCoef, pointArray, valueArray, triangleCount);
}

TRef<IField2DData> TField2DDataList::AddNew(const QString& title, const QString& measureUnit, double muCoef,
                                            PLPoint pointArray, PDouble valueArray, int32_t triangleCount)
{
    // CreateNew does the building, so an override of it also changes what AddNew appends.
    TRef<IField2DData> item = CreateNew(title, measureUnit, muCoef, pointArray, valueArray, triangleCount);
    Add(item);
    // The same object that went into the list, so changes made through it show in the listed item.
    return item;
}

TRef<IField2DDataList> TField2DDataList::Clone()
{
    return Field2DArrays::CloneOf<TField2DDataList, IField2DDataList>(*this);
}

TRef<IPileField2DData> TPileField2DDataList::CreateNewEmpty() { return MakeCounted<TPileField2DData>(); }

TRef<IPileField2DData> TPileField2DDataList::CreateNew(const QString& title, const QString& measureUnit, double muCoef,
                                                       PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                                       PDouble valueArray, int32_t pileCount)
{
    return MakeCounted<TPileField2DData>(title, measureUnit, muCoef, pointArray, diameterArray, quadSideArray,
                                         valueArray, pileCount);
}

TRef<IPileField2DData> TPileField2DDataList::AddNew(const QString& title, const QString& measureUnit, double muCoef,
                                                    PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                                    PDouble valueArray, int32_t pileCount)
{
    TRef<IPileField2DData> item =
        CreateNew(title, measureUnit, muCoef, pointArray, diameterArray, quadSideArray, valueArray, pileCount);
    Add(item);
    return item;
}

TRef<IPileField2DDataList> TPileField2DDataList::Clone()
{
    return Field2DArrays::CloneOf<TPileField2DDataList, IPileField2DDataList>(*this);
}
