// Small fixed-size vectors and matrices (rows stored one after the other)
// and operations on dynamic vectors and matrices of doubles. Static
// functions that never change their arguments; safe on any thread.
#pragma once

#include "Common/Geometry/Math/Geometry.h"

#include <array>
#include <vector>

using TVector3 = std::array<double, 3>;
using TVector9 = std::array<double, 9>;
using TMatrix3x3 = std::array<std::array<double, 3>, 3>;
using TMatrix3x9 = std::array<std::array<double, 9>, 3>;
using TMatrix9x3 = std::array<std::array<double, 3>, 9>;
using TMatrix9x9 = std::array<std::array<double, 9>, 9>;
using TDoubleVector = std::vector<double>;
using TDoubleMatrix = std::vector<std::vector<double>>;

class TVectorHelper
{
public:
    TVectorHelper() = delete;

    static double ScalarMultiply(const TPoint2D& a, const TPoint2D& b);
    static TDoubleVector ScalarMultiply(const TDoubleVector& a, double alpha);
    static TVector3 CreateVector3(double v0, double v1, double v2);
    static TVector3 Add(const TVector3& a, const TVector3& b);
    static TVector9 Add(const TVector9& a, const TVector9& b);
    static TVector3 Subtract(const TVector3& a, const TVector3& b);
    static TVector9 Subtract(const TVector9& a, const TVector9& b);
    // Raises ECEInvalidValue for vectors of different length.
    static TDoubleVector Subtract(const TDoubleVector& a, const TDoubleVector& b);
    static TVector3 Multiply(const TMatrix3x3& matrix, const TVector3& vector);
    static TVector3 Multiply(const TMatrix3x9& matrix, const TVector9& vector);
    // Raises ECEInvalidValue for a matrix without rows or a row whose length
    // differs from the vector's.
    static TDoubleVector Multiply(const TDoubleMatrix& a, const TDoubleVector& b);
    // The blend coefA * A + (1 - coefA) * B; the dynamic forms raise
    // ECEInvalidValue for different lengths.
    static TVector3 AddByCoef(const TVector3& a, const TVector3& b, double coefA);
    static TDoubleVector AddByCoef(const TDoubleVector& a, const TDoubleVector& b, double coefA);
    static TDoubleMatrix AddByCoef(const TDoubleMatrix& a, const TDoubleMatrix& b, double coefA);
    // The largest component by signed value (not a length).
    static double Norm(const TVector3& vector);
};
