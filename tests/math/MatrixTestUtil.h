#pragma once
// Matrix builders and comparisons shared by the maths and stack tests.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

#include "basalt/math/kmMath.h"

namespace mathtest {

using basalt::kmMat4;

// A matrix written out row by row, the way it is worked out on paper.
inline kmMat4 rows(std::initializer_list<float> values)
{
    kmMat4 m;
    int i = 0;
    for (float v : values) {
        m.mat[(i % 4) * 4 + i / 4] = v;
        ++i;
    }
    return m;
}

inline kmMat4 identity()
{
    kmMat4 m;
    basalt::kmMat4Identity(&m);
    return m;
}

inline kmMat4 translation(float x, float y, float z)
{
    kmMat4 m;
    basalt::kmMat4Translation(&m, x, y, z);
    return m;
}

inline kmMat4 scale(float x, float y, float z)
{
    return rows({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

// A quarter turn about z: x goes to y, y to -x.
inline kmMat4 rotateZ90()
{
    return rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

inline std::string describe(const kmMat4& m)
{
    std::ostringstream out;
    for (int r = 0; r < 4; ++r) {
        out << "\n  [";
        for (int c = 0; c < 4; ++c) {
            out << (c ? ", " : "") << m.mat[c * 4 + r];
        }
        out << "]";
    }
    return out.str();
}

inline ::testing::AssertionResult matricesNear(const kmMat4& actual, const kmMat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        float diff = std::fabs(actual.mat[i] - expected.mat[i]);
        if (!(diff <= tolerance * std::fmax(1.0f, std::fabs(expected.mat[i])))) {
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.mat[i] << ", expected " << expected.mat[i]
                   << "\nactual:" << describe(actual) << "\nexpected:" << describe(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
