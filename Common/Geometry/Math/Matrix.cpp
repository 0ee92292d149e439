/*
 * Provides small-matrix arithmetic on fixed-size arrays of rows: Sarrus determinants, transposes,
 * scaling by a scalar and products. The public TMatrixHelper functions are thin typed wrappers.
 * Products and transposes forward to two local templates that deduce the dimensions from the
 * argument types.
 */
#include "Common/Geometry/Math/Matrix.h"

#include "Common/Base/SysUtils.h"

namespace {

// r starts zeroed because each entry is built by +=. The inner size K is shared by both parameter
// types, so a mismatched pair does not compile.
template <size_t R, size_t K, size_t C>
std::array<std::array<double, C>, R> Product(const std::array<std::array<double, K>, R>& a,
                                             const std::array<std::array<double, C>, K>& b)
{
    std::array<std::array<double, C>, R> r{};
    for (size_t i = 0; i < R; ++i)
        for (size_t j = 0; j < C; ++j)
            for (size_t k = 0; k < K; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Entry (i, j) moves to (j, i), so R rows of C become C rows of R.
template <size_t R, size_t C>
std::array<std::array<double, R>, C> Transpose(const std::array<std::array<double, C>, R>& m)
{
    std::array<std::array<double, R>, C> r{};
    for (size_t i = 0; i < R; ++i)
        for (size_t j = 0; j < C; ++j)
            r[j][i] = m[i][j];
    return r;
}

} // namespace

double TMatrixHelper::Determinant(const TDoubleMatrix& m)
{
    // Only the outer size is tested before the nine entries are read row by row.
    if (m.size() != 3)
        throw Exception(QStringLiteral("Matrix must be Range 3 !!!"));
    return Determinant3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

double TMatrixHelper::Determinant3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                                   double m21, double m22)
{
    // Three down-right diagonal products minus three down-left ones. Example: the identity keeps
    // only m00 * m11 * m22 = 1, since every other product holds a zero.
    return m00 * m11 * m22 + m01 * m12 * m20 + m02 * m10 * m21 - m02 * m11 * m20 - m01 * m10 * m22 - m00 * m12 * m21;
}

// Value-initialization makes every entry 0.
TMatrix9x9 TMatrixHelper::CreateZeroMatrix9x9() { return TMatrix9x9{}; }

TMatrix3x3 TMatrixHelper::CreateMatrix3x3(double m00, double m01, double m02, double m10, double m11, double m12,
                                          double m20, double m21, double m22)
{
    return TMatrix3x3{{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

TMatrix9x3 TMatrixHelper::MatrixTranspose(const TMatrix3x9& matrix) { return Transpose(matrix); }

TMatrix3x9 TMatrixHelper::MatrixTranspose(const TMatrix9x3& matrix) { return Transpose(matrix); }

TMatrix3x3 TMatrixHelper::MultiplyByScalar(const TMatrix3x3& matrix, double coef)
{
    // Scales a copy, so the argument is left unchanged.
    TMatrix3x3 r = matrix;
    for (auto& row : r)
        for (double& v : row)
            v *= coef;
    return r;
}

TMatrix3x9 TMatrixHelper::Multiply(const TMatrix3x3& a, const TMatrix3x9& b) { return Product(a, b); }

TMatrix9x3 TMatrixHelper::Multiply(const TMatrix9x3& a, const TMatrix3x3& b) { return Product(a, b); }

TMatrix9x9 TMatrixHelper::Multiply(const TMatrix9x3& a, const TMatrix3x9& b) { return Product(a, b); }
