// Types of the 2D field kernel that only the kernel itself uses.
#pragma once

#include "Common/Graphics/Field2D/External.h"
#include "Common/Unit_CommonExceptions.h"

#include <vector>

// A field summary that can also be written. The summary object is filled by
// its constructor; nothing in the system calls the setters.
struct IInnerField2DDataSummary : virtual IField2DDataSummary
{
    TALUVO_IID("{B63D5641-8379-477E-88AC-6D647AD1A5A4}");
    virtual void SetMinimum(double value) = 0;
    virtual void SetMaximum(double value) = 0;

protected:
    ~IInnerField2DDataSummary() = default;
};

// The flat arrays of a coloured triangle field as the painters take them:
// three points and three colours per triangle, two points and two colours per
// isoline segment. The calculators append to them and the coloured output
// takes them over without copying.
struct TField2DColorArrays
{
    std::vector<TLPoint> Points;
    std::vector<uint32_t> Colors;
    std::vector<TLPoint> LinePoints;
    std::vector<uint32_t> LineColors;

    void AddTriangle(const TLPoint& p1, const TLPoint& p2, const TLPoint& p3, uint32_t color)
    {
        AddTriangle(p1, p2, p3, color, color, color);
    }
    void AddTriangle(const TLPoint& p1, const TLPoint& p2, const TLPoint& p3, uint32_t c1, uint32_t c2, uint32_t c3)
    {
        Points.push_back(p1);
        Points.push_back(p2);
        Points.push_back(p3);
        Colors.push_back(c1);
        Colors.push_back(c2);
        Colors.push_back(c3);
    }
    void AddLine(const TLPoint& p1, const TLPoint& p2, uint32_t color)
    {
        LinePoints.push_back(p1);
        LinePoints.push_back(p2);
        LineColors.push_back(color);
        LineColors.push_back(color);
    }
    // Room for that many more triangles and lines, so that appending does
    // not move the arrays.
    void Reserve(size_t triangleCount, size_t lineCount)
    {
        Points.reserve(Points.size() + 3 * triangleCount);
        Colors.reserve(Colors.size() + 3 * triangleCount);
        LinePoints.reserve(LinePoints.size() + 2 * lineCount);
        LineColors.reserve(LineColors.size() + 2 * lineCount);
    }
};

// The array work the field holders share.
namespace Field2DArrays {
// dest becomes a copy of count elements of source; a count of 0 or less
// empties dest without reading source. A nil source with elements to copy
// raises ECEInvalidValue naming valueName.
template <class T> void CopyFrom(std::vector<T>& dest, const T* source, int32_t count, const char* valueName)
{
    if (count <= 0) {
        dest.clear();
        return;
    }
    if (!source)
        throw ECEInvalidValue(QString::fromLatin1(valueName));
    dest.assign(source, source + count);
}

// Element index, or fallback outside the array.
template <class T> T ItemOr(const std::vector<T>& items, int32_t index, T fallback)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : fallback;
}

// The address of element 0, nil for an empty array.
template <class T> const T* DataOrNil(const std::vector<T>& items) { return items.empty() ? nullptr : items.data(); }

// A new list of the same class holding the same items (shared, not copied).
template <class TList, class TIntf> TRef<TIntf> CloneOf(TList& list)
{
    TRef<TList> clone = MakeCounted<TList>();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        clone->Add(list.GetItem(i));
    return TRef<TIntf>(clone.get());
}
} // namespace Field2DArrays
