// Records shared by the polygon solvers.
#pragma once

#include <cstdint>

// An undirected segment between two entries of a point list; -1 marks an
// unset end. Two records are equal when they hold the same two indices in
// either order.
struct TLineRec
{
    int32_t Point1Index = -1;
    int32_t Point2Index = -1;

    static TLineRec Make(int32_t point1Index, int32_t point2Index) { return {point1Index, point2Index}; }
    bool IsEmpty() const { return Point1Index == -1 || Point2Index == -1; }
    friend bool operator==(const TLineRec& a, const TLineRec& b)
    {
        return (a.Point1Index == b.Point1Index && a.Point2Index == b.Point2Index) ||
               (a.Point1Index == b.Point2Index && a.Point2Index == b.Point1Index);
    }
};
