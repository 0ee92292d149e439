// The first root of a function on an interval, for the tests' hand
// calculations of the compressible depth.
#pragma once

#include <functional>
#include <limits>

// The first x in [a, b] where f falls to zero or below, by scanning in
// 1 cm steps and bisecting the step that crosses; NaN when none does.
inline double FirstRoot(const std::function<double(double)>& f, double a, double b)
{
    const double step = 0.01;
    double x0 = a;
    for (double x1 = a + step; x1 <= b; x0 = x1, x1 += step)
        if (f(x1) <= 0) {
            for (int i = 0; i < 60; ++i) {
                const double m = (x0 + x1) / 2;
                (f(m) <= 0 ? x1 : x0) = m;
            }
            return (x0 + x1) / 2;
        }
    return std::numeric_limits<double>::quiet_NaN();
}
