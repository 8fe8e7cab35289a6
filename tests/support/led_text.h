// What an LED counter reads, so that a test writes the counter it expects as it looks: "005",
// "-12".
#pragma once

#include "puzzle/picture_ids.h"

#include <QString>

#include <array>

namespace fusefield::testing {

// The counter's three pictures, hundreds first, as text: a digit for each digit picture, '-'
// for the minus sign and '?' for any other picture.
inline QString ledText(const std::array<int, 3>& pictures) {
    QString text;
    for (const int id : pictures) {
        if (id >= picture::digit0 && id <= picture::digit0 + 9)
            text += QChar(u'0' + (id - picture::digit0));
        else if (id == picture::minus)
            text += u'-';
        else
            text += u'?';
    }
    return text;
}

} // namespace fusefield::testing
