// The reference reading and the checks shared by the fuzz target and the corpus replay.
#include "tests/fuzz/number_check.h"

#include "puzzle/number_text.h"
#include "puzzle/puzzle.h"
#include "tests/support/board_limits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace fusefield::fuzz {

namespace {

// Blanks, tabs and line feeds are skipped; any other character, a carriage return included,
// is read as it stands.
bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

bool isExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Where the scan stands: after nothing, a sign, whole digits, the point, fraction digits,
// the exponent letter, the exponent's sign, or exponent digits.
enum class State { Start, Sign, Whole, Point, Fraction, Letter, ExponentSign, Exponent };

// The pieces of the longest leading number, as far as the scan accepted them.
struct Pieces {
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool negativeExponent = false;
    std::string exponent;
};

// Scans the text once. `best` is a copy of the pieces at the last point where the text read so
// far formed a complete number; what follows without completing another is dropped, as an
// exponent letter with no digit after it is.
std::optional<Pieces> longestLeadingNumber(std::string_view text) {
    State state = State::Start;
    Pieces now;
    std::optional<Pieces> best;
    for (char c : text) {
        if (isSkipped(c))
            continue;
        bool taken = true;
        switch (state) {
        case State::Start:
            if (isSign(c)) {
                now.negative = c == '-';
                state = State::Sign;
            } else if (isDigit(c)) {
                now.whole += c;
                state = State::Whole;
            } else if (c == '.') {
                state = State::Point;
            } else {
                taken = false;
            }
            break;
        case State::Sign:
            if (isDigit(c)) {
                now.whole += c;
                state = State::Whole;
            } else if (c == '.') {
                state = State::Point;
            } else {
                taken = false;
            }
            break;
        case State::Whole:
            if (isDigit(c))
                now.whole += c;
            else if (c == '.')
                state = State::Point;
            else if (isExponentLetter(c))
                state = State::Letter;
            else
                taken = false;
            break;
        case State::Point:
        case State::Fraction:
            if (isDigit(c)) {
                now.fraction += c;
                state = State::Fraction;
            } else if (isExponentLetter(c) && !(now.whole.empty() && now.fraction.empty())) {
                state = State::Letter;
            } else {
                taken = false;
            }
            break;
        case State::Letter:
            if (isSign(c)) {
                now.negativeExponent = c == '-';
                state = State::ExponentSign;
            } else if (isDigit(c)) {
                now.exponent += c;
                state = State::Exponent;
            } else {
                taken = false;
            }
            break;
        case State::ExponentSign:
        case State::Exponent:
            if (isDigit(c)) {
                now.exponent += c;
                state = State::Exponent;
            } else {
                taken = false;
            }
            break;
        }
        if (!taken)
            break;
        const bool hasDigits = !now.whole.empty() || !now.fraction.empty();
        if (state == State::Whole || state == State::Fraction || state == State::Exponent ||
            (state == State::Point && hasDigits))
            best = now;
    }
    return best;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\' && c != '"') {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        }
    }
    return out;
}

std::string describe(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
    return text;
}

std::optional<std::string> checkReading(std::string_view text) {
    const double ours = readNumber(text);
    const double reference = referenceReading(text);
    if (std::isnan(ours))
        return "readNumber(\"" + escaped(text) + "\") is NaN";
    // Both round correctly, so the bits agree, the sign of a zero included.
    if (std::memcmp(&ours, &reference, sizeof ours) != 0)
        return "readNumber(\"" + escaped(text) + "\") = " + describe(ours) + ", reference " +
               describe(reference);
    return std::nullopt;
}

// The whole part of a reading, held within a range far wider than any limit, so that every
// comparison of the limits comes out as it would on the exact value.
long long wholePart(double value) {
    constexpr double bound = 1e12;
    if (value >= bound)
        return static_cast<long long>(bound);
    if (value <= -bound)
        return -static_cast<long long>(bound);
    return static_cast<long long>(value); // the conversion cuts toward zero
}

std::optional<std::string> checkCustomSize(std::string_view input) {
    // Width, height and mines, split at the first two bars; the mines take the rest.
    std::string_view parts[3];
    std::string_view rest = input;
    for (int k = 0; k < 2; ++k) {
        const auto bar = rest.find('|');
        parts[k] = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    parts[2] = rest;

    const CustomTexts texts{std::string(parts[0]), std::string(parts[1]), std::string(parts[2])};
    const BoardSize ours = customSize(texts);

    // The limits themselves are pinned by the model's table of cases; here the same limits see
    // the reference's whole numbers, written out plainly, so that only the reading can differ.
    const BoardSize reference = customSize({std::to_string(wholePart(referenceReading(texts.acr))),
                                            std::to_string(wholePart(referenceReading(texts.dwn))),
                                            std::to_string(wholePart(referenceReading(texts.tm)))});

    const std::string call = "customSize(\"" + escaped(texts.acr) + "\", \"" + escaped(texts.dwn) +
                             "\", \"" + escaped(texts.tm) + "\")";
    const std::string got = std::to_string(ours.across) + " x " + std::to_string(ours.down) + ", " +
                            std::to_string(ours.minecount) + " mines";
    if (!testing::withinLimits(ours.across, ours.down, ours.minecount))
        return call + " = " + got + ": outside the board's limits";
    if (ours.across != reference.across || ours.down != reference.down ||
        ours.minecount != reference.minecount)
        return call + " = " + got + ", reference " + std::to_string(reference.across) + " x " +
               std::to_string(reference.down) + ", " + std::to_string(reference.minecount) +
               " mines";
    return std::nullopt;
}

std::optional<std::string> checkFieldText(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < size && k < 8; ++k)
        bits |= std::uint64_t{data[k]} << (8 * k);
    const auto value = static_cast<long long>(bits);
    // The magnitude's digits by long division, so that the most negative value needs no care.
    std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - bits : bits;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);

    const std::string ours = fieldText(value);
    if (ours != digits)
        return "fieldText(" + std::to_string(value) + ") = \"" + escaped(ours) + "\", expected \"" +
               digits + "\"";
    return checkReading(ours);
}

} // namespace

double referenceReading(std::string_view text) {
    const std::optional<Pieces> number = longestLeadingNumber(text);
    if (!number)
        return 0.0;
    // Spelled out in full for strtod: "-12.0e-5", never ".5" or "5." or a bare exponent.
    std::string spelled = number->negative ? "-" : "";
    spelled += number->whole.empty() ? "0" : number->whole;
    spelled += '.';
    spelled += number->fraction.empty() ? "0" : number->fraction;
    if (!number->exponent.empty()) {
        spelled += number->negativeExponent ? "e-" : "e";
        spelled += number->exponent;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    const double value = strtod_l(spelled.c_str(), &end, cLocale);
    if (end != spelled.c_str() + spelled.size()) {
        std::fprintf(stderr, "reference: strtod stopped early in \"%s\"\n", spelled.c_str());
        std::abort();
    }
    return value;
}

std::optional<std::string> checkInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto failure = checkReading(input))
        return failure;
    if (auto failure = checkCustomSize(input))
        return failure;
    return checkFieldText(data, size);
}

} // namespace fusefield::fuzz
