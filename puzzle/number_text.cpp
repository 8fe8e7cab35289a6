// Locale-free number reading for the custom field texts.
#include "puzzle/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace fusefield {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix of s that forms a number; the exponent counts only when at
// least one digit follows its letter and sign.
std::size_t numberLength(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Roughly log10 of an unsigned decimal number in E notation: enough to tell a number too
// large for a double from one too small, which is all an out-of-range reading needs.
long long decimalMagnitude(std::string_view number) {
    const auto exponentAt = number.find('e');
    const std::string_view mantissa = number.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::size_t k = exponentAt + 1;
        const bool negative = number[k] == '-';
        if (number[k] == '-' || number[k] == '+')
            ++k;
        for (; k < number.size(); ++k)
            // Saturates far beyond any text's length, so the digit count can never outweigh it.
            exponent = std::min(exponent * 10 + (number[k] - '0'), 1'000'000'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const auto firstSignificant = whole.find_first_not_of('0');
    if (firstSignificant != std::string_view::npos)
        return exponent + static_cast<long long>(whole.size() - firstSignificant);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const auto leadingZeros = fraction.find_first_not_of('0');
    if (leadingZeros == std::string_view::npos)
        return std::numeric_limits<long long>::min() / 2; // all zeros
    return exponent - static_cast<long long>(leadingZeros);
}

} // namespace

double readNumber(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);
    }
    const std::size_t length = numberLength(s);
    if (length == 0)
        return 0.0;
    // One exponent letter for the rest of the reading: from_chars knows no D, and the range
    // check below looks for a lower-case e.
    std::string number = s.substr(0, length);
    for (char& c : number) {
        if (c == 'd' || c == 'D' || c == 'E')
            c = 'e';
    }
    // from_chars takes no leading plus sign.
    const bool negative = number.front() == '-';
    const std::size_t start = (number.front() == '+' || negative) ? 1 : 0;
    double value = 0.0;
    const char* first = number.data() + start;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = decimalMagnitude(std::string_view(first, last)) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    return negative ? -value : value;
}

std::string fieldText(long long value) {
    std::string text = std::to_string(value);
    if (!text.empty() && text.front() == '-')
        text.erase(0, 1);
    return text;
}

} // namespace fusefield
