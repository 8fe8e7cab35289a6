// The three pictures a three-digit LED counter shows for a value.
#pragma once

#include <array>

namespace fusefield {

// Hundreds, tens, units with leading zeros for 0..999. A negative count shows the minus sign
// and the two lower digits of its magnitude, held at -99.
std::array<int, 3> ledPictures(int value);

} // namespace fusefield
