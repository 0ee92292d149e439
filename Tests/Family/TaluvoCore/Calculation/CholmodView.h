// A symmetric matrix held elsewhere seen as CHOLMOD's (nothing copied):
// its lower triangle in compressed columns of int indices, sorted; without
// values, its pattern alone.
#pragma once

#include <Eigen/SparseCore>

#include <cholmod.h>

#include <cstddef>

inline cholmod_sparse LowerView(size_t n, size_t entries, const int* starts, const int* rows,
                                const double* values = nullptr)
{
    cholmod_sparse view{};
    view.nrow = view.ncol = n;
    view.nzmax = entries;
    view.p = const_cast<int*>(starts);
    view.i = const_cast<int*>(rows);
    view.x = const_cast<double*>(values);
    view.stype = -1;
    view.itype = CHOLMOD_INT;
    view.xtype = values ? CHOLMOD_REAL : CHOLMOD_PATTERN;
    view.dtype = CHOLMOD_DOUBLE;
    view.sorted = 1;
    view.packed = 1;
    return view;
}

inline cholmod_sparse LowerView(const Eigen::SparseMatrix<double>& a)
{
    return LowerView(static_cast<size_t>(a.rows()), static_cast<size_t>(a.nonZeros()), a.outerIndexPtr(),
                     a.innerIndexPtr(), a.valuePtr());
}
