// Checks the number reading, the custom limits and the field text against a plain reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fusefield::fuzz {

// The reference reading: a character-by-character scan for the longest leading number, then
// strtod in the "C" locale. Slow and simple on purpose, so that it can be trusted.
double referenceReading(std::string_view text);

// Runs every check on one input; the description of the first mismatch, or nothing.
//  - readNumber of the whole input against the reference (no NaN, same bits);
//  - customSize of the input split at '|' into width, height and mines, against limits
//    applied here in whole numbers, and held to 5..37, 1..27, 1..across*down;
//  - fieldText of a value taken from the input's first bytes: the digits of its magnitude,
//    read back to that magnitude.
std::optional<std::string> checkInput(const std::uint8_t* data, std::size_t size);

} // namespace fusefield::fuzz
