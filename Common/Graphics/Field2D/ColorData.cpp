/*
 * Holds the coloured output of a field in two shapes: triangle data (points and colours three per
 * triangle, line points and colours two per isoline segment) and pile data (four per-pile arrays),
 * with a list type for each. Data comes in either by copying from raw pointers and counts through
 * SetData, which the pointer constructors also use, or by moving ready vectors in, which are then
 * cut to a length every parallel array can back. Index getters read through Field2DArrays::ItemOr
 * with a NaN point, NaN or 0 as the value given for the out-of-array case. Lists build items with
 * MakeCounted, AddNew adds what CreateNew built, and Clone goes through Field2DArrays::CloneOf.
 */
#include "Common/Graphics/Field2D/ColorData.h"

#include <algorithm>
#include <limits>

namespace {
// NaN is the value handed to ItemOr for diameters and quad sides, and NoPoint for points, in both
// the triangle and the pile getters.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TLPoint NoPoint{NaN, NaN};

// Cuts the arrays to whole triangles and lines.
void TrimToWhole(TField2DColorArrays& arrays, int32_t& triangleCount, int32_t& lineCount)
{
    // The shorter of each pair of parallel arrays sets the count, so 7 points with 6 colours give
    // 6 / 3 = 2 triangles and Points is cut to 6; 5 line points with 4 line colours give 2 lines.
    const size_t triangles = std::min(arrays.Points.size(), arrays.Colors.size()) / 3;
    const size_t lines = std::min(arrays.LinePoints.size(), arrays.LineColors.size()) / 2;
    arrays.Points.resize(3 * triangles);
    arrays.Colors.resize(3 * triangles);
    arrays.LinePoints.resize(2 * lines);
    arrays.LineColors.resize(2 * lines);
    // The counts are stored apart from the arrays because the interface getters return them as
    // int32_t.
    triangleCount = static_cast<int32_t>(triangles);
    lineCount = static_cast<int32_t>(lines);
}
} // namespace

TField2DColorData::TField2DColorData(const QString& title, const QString& measureUnit, PLPoint pointArray,
                                     PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                                     PCardinal lineColorArray, int32_t lineCount)
    : FTitle(title), FMeasureUnit(measureUnit)
{
    // The pointer constructor goes through SetData, so both paths derive the counts from the same
    // multiplication and both call Changed.
    SetData(pointArray, colorArray, triangleCount, linePointArray, lineColorArray, lineCount);
}

TField2DColorData::TField2DColorData(const QString& title, const QString& measureUnit, TField2DColorArrays&& arrays)
    : FTitle(title), FMeasureUnit(measureUnit), FArrays(std::move(arrays))
{
    // No Changed call is made here; FIsChanged already starts true, and TrimToWhole sets both
    // counts from the arrays themselves.
    TrimToWhole(FArrays, FTriangleCount, FLineCount);
}

// NoPoint is what ItemOr is given for an index that Points does not back.
TLPoint TField2DColorData::GetPoint(int32_t index) { return Field2DArrays::ItemOr(FArrays.Points, index, NoPoint); }

TLPoint TField2DColorData::GetLinePoint(int32_t index)
{
    return Field2DArrays::ItemOr(FArrays.LinePoints, index, NoPoint);
}

void TField2DColorData::SetData(PLPoint pointArray, PCardinal colorArray, int32_t triangleCount, PLPoint linePointArray,
                                PCardinal lineColorArray, int32_t lineCount)
{
    // A count of zero or below copies nothing: triangleCount -2 gives pointCount 0 and so
    // FTriangleCount 0, while triangleCount 4 copies 12 points and 12 colours.
    const int32_t pointCount = triangleCount > 0 ? 3 * triangleCount : 0;
    const int32_t linePointCount = lineCount > 0 ? 2 * lineCount : 0;
    // Points and colours are copied with the same count, so the two arrays stay parallel at three
    // entries per triangle.
    Field2DArrays::CopyFrom(FArrays.Points, pointArray, pointCount, "TField2DColorData.SetData: PointArray");
    Field2DArrays::CopyFrom(FArrays.Colors, colorArray, pointCount, "TField2DColorData.SetData: ColorArray");
    Field2DArrays::CopyFrom(FArrays.LinePoints, linePointArray, linePointCount,
                            "TField2DColorData.SetData: LinePointArray");
    Field2DArrays::CopyFrom(FArrays.LineColors, lineColorArray, linePointCount,
                            "TField2DColorData.SetData: LineColorArray");
    // The counts are derived back from the copied lengths, so 12 points give 4 triangles and 6
    // line points give 3 lines.
    FTriangleCount = pointCount / 3;
    FLineCount = linePointCount / 2;
    // Marks the data as changed after all four arrays have been replaced.
    Changed();
}

TPileField2DColorData::TPileField2DColorData(const QString& title, const QString& measureUnit, PLPoint pointArray,
                                             PDouble diameterArray, PDouble quadSideArray, PCardinal colorArray,
                                             int32_t pileCount)
    : FTitle(title), FMeasureUnit(measureUnit)
{
    SetData(pointArray, diameterArray, quadSideArray, colorArray, pileCount);
}

TPileField2DColorData::TPileField2DColorData(const QString& title, const QString& measureUnit,
                                             std::vector<TLPoint>&& points, std::vector<double>&& diameters,
                                             std::vector<double>&& quadSides, std::vector<uint32_t>&& colors)
    : FTitle(title), FMeasureUnit(measureUnit), FPoints(std::move(points)), FDiameters(std::move(diameters)),
      FQuadSides(std::move(quadSides)), FColors(std::move(colors))
{
    // Every pile has all four items, so element reads stay inside the arrays.
    const size_t count = std::min({FPoints.size(), FDiameters.size(), FQuadSides.size(), FColors.size()});
    // Cutting all four arrays to the shortest matters because GetPileCount reads only FPoints: 5
    // points with 4 diameters give 4 piles, and the fifth point is dropped.
    FPoints.resize(count);
    FDiameters.resize(count);
    FQuadSides.resize(count);
    FColors.resize(count);
}

TLPoint TPileField2DColorData::GetPoint(int32_t index) { return Field2DArrays::ItemOr(FPoints, index, NoPoint); }

double TPileField2DColorData::GetDiameter(int32_t index) { return Field2DArrays::ItemOr(FDiameters, index, NaN); }

double TPileField2DColorData::GetQuadSide(int32_t index) { return Field2DArrays::ItemOr(FQuadSides, index, NaN); }

void TPileField2DColorData::SetData(PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                                    PCardinal colorArray, int32_t pileCount)
{
    // All four arrays are copied with the same pileCount, which keeps them the same length for
    // GetPileCount and the element getters.
    Field2DArrays::CopyFrom(FPoints, pointArray, pileCount, "TPileField2DColorData.SetData: PointArray");
    Field2DArrays::CopyFrom(FDiameters, diameterArray, pileCount, "TPileField2DColorData.SetData: DiameterArray");
    Field2DArrays::CopyFrom(FQuadSides, quadSideArray, pileCount, "TPileField2DColorData.SetData: QuadSideArray");
    Field2DArrays::CopyFrom(FColors, colorArray, pileCount, "TPileField2DColorData.SetData: ColorArray");
    Changed();
}

// The empty item is returned without being added to the list.
TRef<IField2DColorData> TField2DColorDataList::CreateNewEmpty() { return MakeCounted<TField2DColorData>(); }

TRef<IField2DColorData> TField2DColorDataList::CreateNew(const QString& title, const QString& measureUnit,
                                                         const TDigitCountFunc&, PLPoint pointArray,
                                                         PCardinal colorArray, int32_t triangleCount,
                                                         PLPoint linePointArray, PCardinal lineColorArray,
                                                         int32_t lineCount)
{
    return MakeCounted<TField2DColorData>(title, measureUnit, pointArray, colorArray, triangleCount, linePointArray,
                                          lineColorArray, lineCount);
}

// The item is built by CreateNew, added, and the same reference is returned so the caller can keep
// filling it.
TRef<IField2DColorData> TField2DColorDataList::AddNew(const QString& title, const QString& measureUnit,
                                                      const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                                      PCardinal colorArray, int32_t triangleCount,
                                                      PLPoint linePointArray, PCardinal lineColorArray,
                                                      int32_t lineCount)
{
    TRef<IField2DColorData> item = CreateNew(title, measureUnit, digitCountFunc, pointArray, colorArray, triangleCount,
                                             linePointArray, lineColorArray, lineCount);
    Add(item);
    return item;
}

TRef<IField2DColorDataList> TField2DColorDataList::Clone()
{
    // The copy is made by the shared CloneOf helper, typed to this list and its interface.
    return Field2DArrays::CloneOf<TField2DColorDataList, IField2DColorDataList>(*this);
}

// As for the triangle list, the empty pile item is not added to the list.
TRef<IPileField2DColorData> TPileField2DColorDataList::CreateNewEmpty() { return MakeCounted<TPileField2DColorData>(); }

TRef<IPileField2DColorData> TPileField2DColorDataList::CreateNew(const QString& title, const QString& measureUnit,
                                                                 const TDigitCountFunc&, PLPoint pointArray,
                                                                 PDouble diameterArray, PDouble quadSideArray,
                                                                 PCardinal colorArray, int32_t pileCount)
{
    return MakeCounted<TPileField2DColorData>(title, measureUnit, pointArray, diameterArray, quadSideArray, colorArray,
                                              pileCount);
}

// Adds what CreateNew built and hands the same reference back.
TRef<IPileField2DColorData> TPileField2DColorDataList::AddNew(const QString& title, const QString& measureUnit,
                                                              const TDigitCountFunc& digitCountFunc, PLPoint pointArray,
                                                              PDouble diameterArray, PDouble quadSideArray,
                                                              PCardinal colorArray, int32_t pileCount)
{
    TRef<IPileField2DColorData> item =
        CreateNew(title, measureUnit, digitCountFunc, pointArray, diameterArray, quadSideArray, colorArray, pileCount);
    Add(item);
    return item;
}

TRef<IPileField2DColorDataList> TPileField2DColorDataList::Clone()
{
    return Field2DArrays::CloneOf<TPileField2DColorDataList, IPileField2DColorDataList>(*this);
}
