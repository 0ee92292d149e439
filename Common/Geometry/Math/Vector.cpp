/*
 * Elementwise arithmetic on small fixed arrays and on dynamic vectors of doubles. The fixed forms
 * go through two templates: Combine for weighted sums and MultiplyRows for three-row matrix
 * products. The dynamic forms loop directly and first call CheckSameLength, which raises
 * ECEInvalidValue with the given text.
 */
#include "Common/Geometry/Math/Vector.h"

#include "Common/Unit_CommonExceptions.h"

#include <algorithm>

namespace {

// ka * a + kb * b per element: Add passes 1, 1; Subtract passes 1, -1; AddByCoef passes coefA, 1 -
// coefA, so coefA 0.25 takes a quarter of a and three quarters of b.
template <size_t N>
std::array<double, N> Combine(const std::array<double, N>& a, const std::array<double, N>& b, double ka, double kb)
{
    std::array<double, N> r{};
    for (size_t i = 0; i < N; ++i)
        r[i] = ka * a[i] + kb * b[i];
    return r;
}

// Each of the three rows of m dotted with v, with N 3 or 9 for the two Multiply forms; the {}
// initialiser zeroes r so each sum starts at 0.
template <size_t N> TVector3 MultiplyRows(const std::array<std::array<double, N>, 3>& m, const std::array<double, N>& v)
{
    TVector3 r{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < N; ++j)
            r[i] += m[i][j] * v[j];
    return r;
}

// valueName becomes the exception's message text; each dynamic-length operation calls this before
// touching any element.
void CheckSameLength(size_t a, size_t b, const char* valueName)
{
    if (a != b)
        throw ECEInvalidValue(QString::fromLatin1(valueName));
}

} // namespace

double TVectorHelper::ScalarMultiply(const TPoint2D& a, const TPoint2D& b) { return a.X * b.X + a.Y * b.Y; }

TDoubleVector TVectorHelper::ScalarMultiply(const TDoubleVector& a, double alpha)
{
    TDoubleVector r(a.size());
    std::transform(a.begin(), a.end(), r.begin(), [alpha](double v) { return v * alpha; });
    return r;
}

TVector3 TVectorHelper::CreateVector3(double v0, double v1, double v2) { return {v0, v1, v2}; }

TVector3 TVectorHelper::Add(const TVector3& a, const TVector3& b) { return Combine(a, b, 1, 1); }

TVector9 TVectorHelper::Add(const TVector9& a, const TVector9& b) { return Combine(a, b, 1, 1); }

TVector3 TVectorHelper::Subtract(const TVector3& a, const TVector3& b) { return Combine(a, b, 1, -1); }

TVector9 TVectorHelper::Subtract(const TVector9& a, const TVector9& b) { return Combine(a, b, 1, -1); }

TDoubleVector TVectorHelper::Subtract(const TDoubleVector& a, const TDoubleVector& b)
{
    CheckSameLength(a.size(), b.size(), "TPFSolverSLAU.Subtract: Length(A) <> Length(B)");
    TDoubleVector r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        r[i] = a[i] - b[i];
    return r;
}

TVector3 TVectorHelper::Multiply(const TMatrix3x3& matrix, const TVector3& vector)
{
    return MultiplyRows(matrix, vector);
}

TVector3 TVectorHelper::Multiply(const TMatrix3x9& matrix, const TVector9& vector)
{
    return MultiplyRows(matrix, vector);
}

TDoubleVector TVectorHelper::Multiply(const TDoubleMatrix& a, const TDoubleVector& b)
{
    // An empty matrix is refused up front, but each row is checked against b only when it is
    // reached, so a ragged matrix throws partway through.
    if (a.empty())
        throw ECEInvalidValue(QStringLiteral("TPFSolverSLAU.Multiply: Length(A) = 0"));
    TDoubleVector r(a.size(), 0.0);
    for (size_t i = 0; i < a.size(); ++i) {
        CheckSameLength(a[i].size(), b.size(), "TPFSolverSLAU.Multiply: Length(A[i]) <> Length(B)");
        for (size_t j = 0; j < b.size(); ++j)
            r[i] += a[i][j] * b[j];
    }
    return r;
}

TVector3 TVectorHelper::AddByCoef(const TVector3& a, const TVector3& b, double coefA)
{
    return Combine(a, b, coefA, 1 - coefA);
}

TDoubleVector TVectorHelper::AddByCoef(const TDoubleVector& a, const TDoubleVector& b, double coefA)
{
    CheckSameLength(a.size(), b.size(), "TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)");
    TDoubleVector r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        r[i] = coefA * a[i] + (1 - coefA) * b[i];
    return r;
}

// Works row by row through the vector form, so each pair of rows must also match in length or the
// inner call raises ECEInvalidValue.
TDoubleMatrix TVectorHelper::AddByCoef(const TDoubleMatrix& a, const TDoubleMatrix& b, double coefA)
{
    CheckSameLength(a.size(), b.size(), "TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)");
    TDoubleMatrix r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        r[i] = AddByCoef(a[i], b[i], coefA);
    return r;
}

// For {-5, 1, 2} this gives 2, not 5.
double TVectorHelper::Norm(const TVector3& vector) { return std::max({vector[0], vector[1], vector[2]}); }
