// The picture a cell shows, decided from its state alone.
#pragma once

#include "puzzle/picture_ids.h"

#include <cstdint>

namespace fusefield {

// What Show last drew over a cell; it stays until the cell's next left or right release.
enum class ShowMark : std::uint8_t { none, missedMine, wrongFlag };

// The only rule for a cell's picture: Show's mark, else the flag, else the number, on yellow
// when highlighted.
constexpr int cellPicture(bool flagged, bool highlighted, int clue, ShowMark mark) {
    switch (mark) {
    case ShowMark::missedMine:
        return picture::mine;
    case ShowMark::wrongFlag:
        return picture::cross;
    case ShowMark::none:
        break;
    }
    if (flagged)
        return picture::flag;
    return (highlighted ? picture::yellowCell0 : picture::cell0) + clue;
}

} // namespace fusefield
