// Determinants, transposes and products of the small matrices of the kernel.
// Static functions; safe on any thread.
#pragma once

#include "Common/Geometry/Math/Vector.h"

class TMatrixHelper
{
public:
    TMatrixHelper() = delete;

    // The determinant of a 3 x 3 matrix by the rule of Sarrus; a matrix whose
    // row count is not 3 raises Exception "Matrix must be Range 3 !!!".
    static double Determinant(const TDoubleMatrix& matrix);
    // The same rule on nine numbers given row by row.
    static double Determinant3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                               double m21, double m22);
    static TMatrix9x9 CreateZeroMatrix9x9();
    static TMatrix3x3 CreateMatrix3x3(double m00, double m01, double m02, double m10, double m11, double m12,
                                      double m20, double m21, double m22);
    static TMatrix9x3 MatrixTranspose(const TMatrix3x9& matrix);
    static TMatrix3x9 MatrixTranspose(const TMatrix9x3& matrix);
    static TMatrix3x3 MultiplyByScalar(const TMatrix3x3& matrix, double coef);
    static TMatrix3x9 Multiply(const TMatrix3x3& a, const TMatrix3x9& b);
    static TMatrix9x3 Multiply(const TMatrix9x3& a, const TMatrix3x3& b);
    static TMatrix9x9 Multiply(const TMatrix9x3& a, const TMatrix3x9& b);
};
