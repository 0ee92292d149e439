/*
 * Checks the vector and matrix helpers on inputs small enough to work by hand. It covers
 * fixed-size arithmetic on 3- and 9-component vectors and on 3x3, 3x9, 9x3 and 9x9 matrices. It
 * also covers dynamic-size operations, which throw ECEInvalidValue when lengths disagree, and the
 * determinant, transpose and product routines.
 */
#include "Common/Geometry/Math/Vector.h"
#include "Common/Geometry/Math/Matrix.h"

#include "Common/Unit_CommonExceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorHelperTest, FixedSizeOperations)
{
    const TVector3 a = TVectorHelper::CreateVector3(1, 2, 3);
    const TVector3 b = TVectorHelper::CreateVector3(4, 5, 6);
    EXPECT_EQ(TVectorHelper::Add(a, b), (TVector3{5, 7, 9}));
    EXPECT_EQ(TVectorHelper::Subtract(a, b), (TVector3{-3, -3, -3}));
    // The expected values fit coef*a + (1-coef)*b: 0.25*1 + 0.75*4 = 3.25, and 0.25*2 + 0.75*5 =
    // 4.25.
    EXPECT_EQ(TVectorHelper::AddByCoef(a, b, 0.25), (TVector3{3.25, 4.25, 5.25}));
    // Taking the largest absolute value would give -5 instead.
    EXPECT_EQ(TVectorHelper::Norm({-5, -1, -3}), -1) << "largest by signed value";
    const TMatrix3x3 m = TMatrixHelper::CreateMatrix3x3(1, 0, 0, 0, 2, 0, 1, 1, 1);
    // The matrix is read by rows: row (1,1,1) times (1,2,3) gives 6, and row (0,2,0) gives 4.
    EXPECT_EQ(TVectorHelper::Multiply(m, a), (TVector3{1, 4, 6}));
    TVector9 v9{};
    v9[8] = 2;
    TMatrix3x9 m39{};
    m39[1][8] = 3;
    // Only entry [1][8] of the matrix and component 8 of the vector are non-zero, so 3*2 = 6 lands
    // in component 1.
    EXPECT_EQ(TVectorHelper::Multiply(m39, v9), (TVector3{0, 6, 0}));
}

TEST(VectorHelperTest, DynamicOperationsCheckLengths)
{
    EXPECT_EQ(TVectorHelper::Subtract(TDoubleVector{3, 4}, TDoubleVector{1, 1}), (TDoubleVector{2, 3}));
    EXPECT_THROW(TVectorHelper::Subtract(TDoubleVector{1}, TDoubleVector{1, 2}), ECEInvalidValue);
    EXPECT_EQ(TVectorHelper::Multiply(TDoubleMatrix{{1, 2}, {3, 4}}, TDoubleVector{1, 1}), (TDoubleVector{3, 7}));
    // An empty matrix throws, and so does a ragged one on the next line.
    EXPECT_THROW(TVectorHelper::Multiply(TDoubleMatrix{}, TDoubleVector{1}), ECEInvalidValue);
    EXPECT_THROW(TVectorHelper::Multiply(TDoubleMatrix{{1, 2}, {3}}, TDoubleVector{1, 1}), ECEInvalidValue);
    // Matrices are blended entrywise in the same way: 0.5*2 + 0.5*4 = 3.
    EXPECT_EQ(TVectorHelper::AddByCoef(TDoubleMatrix{{2}}, TDoubleMatrix{{4}}, 0.5), (TDoubleMatrix{{3}}));
    EXPECT_THROW(TVectorHelper::AddByCoef(TDoubleMatrix{{2}, {1}}, TDoubleMatrix{{4}, {1, 2}}, 0.5), ECEInvalidValue);
    EXPECT_EQ(TVectorHelper::ScalarMultiply(TDoubleVector{1, -2}, 3), (TDoubleVector{3, -6}));
}

TEST(MatrixHelperTest, DeterminantAndProducts)
{
    // Expanding along the first row: 2*(3*2 - 2*1) + 1*(1*1 - 3*1) = 8 - 2 = 6.
    EXPECT_DOUBLE_EQ(TMatrixHelper::Determinant({{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}), 6);
    // Only 3x3 input is accepted.
    EXPECT_THROW(TMatrixHelper::Determinant({{1, 2}, {3, 4}}), Exception);
    TMatrix3x9 a{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 9; ++j)
            a[i][j] = double(i * 9 + j);
    const TMatrix9x3 t = TMatrixHelper::MatrixTranspose(a);
    EXPECT_EQ(t[8][2], a[2][8]);
    EXPECT_EQ(TMatrixHelper::MatrixTranspose(t), a);
    const TMatrix3x3 twice =
        TMatrixHelper::MultiplyByScalar(TMatrixHelper::CreateMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), 2);
    EXPECT_EQ(TMatrixHelper::Multiply(twice, a)[2][8], 2 * a[2][8]);
    EXPECT_EQ(TMatrixHelper::Multiply(t, twice)[8][2], 2 * a[2][8]);
    const TMatrix9x9 p = TMatrixHelper::Multiply(t, a);
    double expected = 0;
    for (size_t k = 0; k < 3; ++k)
        expected += a[k][1] * a[k][4];
    // Entry [1][4] of transpose(a)*a is the dot product of columns 1 and 4 of a.
    EXPECT_EQ(p[1][4], expected);
    EXPECT_EQ(TMatrixHelper::CreateZeroMatrix9x9()[4][4], 0);
}

} // namespace
