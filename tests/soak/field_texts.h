// Random texts for the Custom Field dialog's fields, each with the number it must read as.
#pragma once

#include <QString>

#include <optional>
#include <random>

namespace fusefield::soak {

enum class Field { Acr, Dwn, TM };

struct FieldText {
    QString text;
    // The whole number the text reads as, when the reading rules settle it; empty when the
    // value is a fraction, out of a double's range, or in a form whose reading is open.
    std::optional<double> value;
};

// A text for one field: plain numbers near that field's limits, numbers dressed in blanks,
// signs, exponents and trailing junk, texts that read as 0, and the odd ones (fractions,
// huge exponents, long runs of digits, hexadecimal, Unicode, very long strings).
FieldText randomFieldText(std::mt19937_64& rng, Field field);

// True when every character can be typed with key clicks (printable ASCII).
bool typeable(const QString& text);

} // namespace fusefield::soak
