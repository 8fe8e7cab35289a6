// Texts for the custom fields, from plain numbers to the strange things a player might type.
#include "tests/soak/field_texts.h"

#include <array>
#include <string>

namespace fusefield::soak {

namespace {

// Makes random field texts and pairs each with the number it must read as, or with no number where
// the reading is open. A percentage roll chooses between plain numbers, the same numbers dressed
// up, texts that read as zero, and odd ones. The expected number is fixed while the text is built,
// not by parsing the result. All draws come from the caller's generator, so adding, dropping or
// reordering one changes every text after it for the same seed.
template <typename T, std::size_t n> T pick(std::mt19937_64& rng, const std::array<T, n>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)];
}

// Both ends can come up, and low must not be greater than high.
int between(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool chance(std::mt19937_64& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}

// A whole number around the field's limits: the edges themselves and a little beyond them.
int plausibleValue(std::mt19937_64& rng, Field field) {
    switch (field) {
    case Field::Acr:
        // The wide range contains the narrow one, so fewer than 3 values in 10 fall outside it: 18
        // of the 51 values in -5..45 lie beyond 5..37, which makes about 1 draw in 9.
        return chance(rng, 0.7) ? between(rng, 5, 37) : between(rng, -5, 45);
    case Field::Dwn:
        return chance(rng, 0.7) ? between(rng, 1, 27) : between(rng, -3, 35);
    case Field::TM:
        // 999 gets a chance of its own, because the wide range below has 1111 values and would hit
        // it very rarely.
        if (chance(rng, 0.1))
            return 999;
        return chance(rng, 0.7) ? between(rng, 1, 120) : between(rng, -10, 1100);
    }
    // Reached only if field holds none of the three enumerators, since each case returns.
    return 0;
}

// The same number written the ways the reading rules allow: a plus sign, leading zeros, a
// point with zeros after it, an exponent, junk after the number, blanks anywhere.
FieldText dressed(std::mt19937_64& rng, long long v) {
    // Sign and digits are kept apart so that zeros can go between them: -5 becomes "-005", not
    // "00-5".
    const long long magnitude = v < 0 ? -v : v;
    // A negative number needs its minus and makes no draw here; zero and positive numbers get a
    // plus 4 times in 10.
    std::string sign = v < 0 ? "-" : (chance(rng, 0.4) ? "+" : "");
    std::string body = std::to_string(magnitude);
    switch (between(rng, 0, 5)) {
    case 0:
        body = "00" + body;
        break;
    case 1:
        body += pick(rng, std::array<const char*, 3>{".0", ".", ".000"});
        break;
    case 2:
        // Only a multiple of ten can lose a digit to the exponent and stay whole: 120 becomes
        // "12e1". Zero and other numbers keep their plain digits.
        if (magnitude % 10 == 0 && magnitude != 0)
            body = std::to_string(magnitude / 10) +
                   pick(rng, std::array<const char*, 6>{"e1", "E1", "d1", "D1", "e+1", "E+01"});
        break;
    case 3:
        // One more zero is cancelled by the exponent, so 37 becomes "370e-1".
        body = std::to_string(magnitude * 10) +
               pick(rng, std::array<const char*, 4>{"e-1", "E-1", "d-1", "D-01"});
        break;
    case 4:
        body = std::to_string(magnitude * 100) + "e-2";
        break;
    default:
        break;
    }
    // The tail is meant to end the number, not extend it: in "12e+" the exponent has no digits,
    // and in "12+3" the second sign comes too late, so both read as 12.
    if (chance(rng, 0.5))
        body += pick(rng, std::array<const char*, 12>{"abc", "x5", "e", "e+", "D-", "-", "+3",
                                                      "..5", " units", "%", "#", "\xC3\xA9"});
    std::string text = sign + body;
    // A blank refused by the check below still uses up its turn, so fewer may go in than were
    // drawn.
    for (int blanks = between(rng, 0, 3); blanks > 0; --blanks) {
        // The position may equal the size, which puts the blank at the end. It may also split the
        // digits: "1 2" is still expected to read as 12.
        const auto at = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
        // Only before an ASCII character, so that no UTF-8 sequence is split.
        if (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80)
            continue;
        text.insert(at, 1, pick(rng, std::array<char, 3>{' ', '\t', '\n'}));
    }
    return {QString::fromUtf8(text), static_cast<double>(v)};
}

FieldText readsAsZero(std::mt19937_64& rng) {
    // The size must match the list, as a shorter list would still compile and leave null pointers
    // among the choices. The last text is written as two literals because the hex escape would
    // otherwise take in the 5.
    static const std::array<const char*, 26> texts{"",
                                                   " ",
                                                   "\t\n ",
                                                   "abc",
                                                   "+",
                                                   "-",
                                                   ".",
                                                   "+-3",
                                                   "-+3",
                                                   "e5",
                                                   "E",
                                                   "--1",
                                                   "x",
                                                   "#12",
                                                   "(5)",
                                                   "$5",
                                                   "inf",
                                                   "nan",
                                                   "NaN",
                                                   "Infinity",
                                                   "-0",
                                                   "+0",
                                                   "0e99999",
                                                   "0.000e999",
                                                   "\xC3\xA9",
                                                   "\xF0\x9F\x99\x82"
                                                   "5"};
    return {QString::fromUtf8(pick(rng, texts)), 0.0};
}

// Texts whose reading the rules leave to the program, or that a double cannot hold.
FieldText open(std::mt19937_64& rng) {
    // Ten forms with equal chances. Cases 0 to 5 carry no expected value; the others are odd in
    // length, size or blanks but have a settled reading.
    switch (between(rng, 0, 9)) {
    case 0:
        return {QString::fromLatin1(
                    pick(rng, std::array<const char*, 8>{"10.5", "-0.7", ".5", "7.99", "0.5",
                                                         "36.6", "27.5", "25e-1"})),
                std::nullopt};
    case 1:
        // Both directions are covered: 1e999 is above the largest double, about 1.8e308, and
        // 9e-400 is below the smallest one above zero.
        return {QString::fromLatin1(pick(
                    rng, std::array<const char*, 7>{"1e999", "-1e400", "1e-999", "1D99999",
                                                    "-1E999", "1e99999999999999999999", "9e-400"})),
                std::nullopt};
    case 2:
        // The largest double has 309 digits before the point, so 310 nines are sure to exceed it.
        return {QString(between(rng, 310, 700), QLatin1Char('9')), std::nullopt};
    case 3:
        return {QString::fromLatin1(
                    pick(rng, std::array<const char*, 4>{"0x1A", "0X1a", "0x", "0b101"})),
                std::nullopt};
    case 4:
        return {QString::fromUtf8(pick(
                    rng, std::array<const char*, 6>{"\xEF\xBC\x91\xEF\xBC\x92", // full-width 12
                                                    "\xD9\xA3\xD9\xA3",         // Arabic-Indic 33
                                                    "12\xC2\xA0"
                                                    "3", // no-break space
                                                    "\xE2\x80\x8F"
                                                    "12", // right-to-left mark
                                                    "\xE2\x88\x92"
                                                    "5", // minus sign
                                                    "1\xE2\x80\xAF"
                                                    "0"})), // narrow no-break
                std::nullopt};
    case 5:
        // Beyond what a line edit holds, so the field keeps only a part of it.
        return {QString(40000, QLatin1Char('1')), std::nullopt};
    case 6:
        return {QString(between(rng, 1000, 3000), QLatin1Char(' ')) + QStringLiteral("12"), 12.0};
    case 7:
        return {QString(between(rng, 500, 2000), QLatin1Char('z')), 0.0};
    case 8: {
        // Large but within a double: the limits take them like any other value.
        struct Known {
            const char* text;
            double value;
        };
        // Twenty nines are one short of 1e20, but doubles of that size lie 16384 apart, so the
        // nearest one is 1e20 itself.
        const Known k = pick(rng, std::array<Known, 4>{{{"1D308", 1e308},
                                                        {"99999999999999999999", 1e20},
                                                        {"1.5e1", 15.0},
                                                        {"-99999999999999999999", -1e20}}});
        return {QString::fromLatin1(k.text), k.value};
    }
    default:
        return {QStringLiteral("2 e 1"), 20.0};
    }
}

} // namespace

// Out of 100 rolls, 40 give plain numbers, 25 dressed ones, 13 texts that read as zero and 22 odd
// ones. The field matters only to the first two kinds.
FieldText randomFieldText(std::mt19937_64& rng, Field field) {
    const int kind = between(rng, 0, 99);
    if (kind < 40) {
        const int v = plausibleValue(rng, field);
        return {QString::number(v), static_cast<double>(v)};
    }
    if (kind < 65)
        return dressed(rng, plausibleValue(rng, field));
    if (kind < 78)
        return readsAsZero(rng);
    return open(rng);
}

bool typeable(const QString& text) {
    // The loop sees UTF-16 units, so an emoji fails on its first surrogate. Tabs and newlines fail
    // too, while an empty text passes.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

} // namespace fusefield::soak
