// Reading a number from the text of a field, and writing a value back as a field's text.
#pragma once

#include <string>
#include <string_view>

namespace fusefield {

// Blanks, tabs and line feeds are ignored wherever they stand; the longest leading decimal
// number (sign, digits, point, fraction, exponent after E or D) is the value, and a text
// without one reads 0. A magnitude beyond a double reads as an infinity.
double readNumber(std::string_view text);

// A value as the custom dialog shows it: its decimal digits without any sign.
std::string fieldText(long long value);

} // namespace fusefield
