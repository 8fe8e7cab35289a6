// The tests' one account of what an LED counter shows for a value.
#pragma once

#include "images/image_set.h"

#include <algorithm>
#include <array>

namespace fusefield::testing {

// The three pictures, hundreds first, of a count: 0..999 in digits (more shows 999), below
// zero the minus sign and the last two digits of the magnitude, at most 99.
inline std::array<int, 3> ledDigits(int value) {
    if (value < 0) {
        const int m = std::min(-value, 99);
        return {picture::minus, picture::digit0 + m / 10, picture::digit0 + m % 10};
    }
    const int v = std::min(value, 999);
    return {picture::digit0 + v / 100, picture::digit0 + v / 10 % 10, picture::digit0 + v % 10};
}

} // namespace fusefield::testing
