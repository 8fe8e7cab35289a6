// The picture a cell shows, decided from its state alone.
#pragma once

#include <cstdint>

namespace fusefield {

// The cell pictures by their image set IDs. The numbers are part of the rules: a number is
// shown as a base plus the clue, so the window and the image set use the same values.
namespace cellPictureId {
inline constexpr int plain0 = 300;        // 300 + clue
inline constexpr int highlighted0 = 1300; // 1300 + clue, the number on yellow
inline constexpr int flag = 401;
inline constexpr int missedMine = 402; // Show's mark of an unflagged mine
inline constexpr int wrongFlag = 404;  // Show's mark of a flag without a mine
} // namespace cellPictureId

// What Show last drew over a cell; it stays until the cell's next left or right release.
enum class ShowMark : std::uint8_t { none, missedMine, wrongFlag };

// The only rule for a cell's picture: Show's mark, else the flag, else the number, on yellow
// when highlighted.
constexpr int cellPicture(bool flagged, bool highlighted, int clue, ShowMark mark) {
    switch (mark) {
    case ShowMark::missedMine:
        return cellPictureId::missedMine;
    case ShowMark::wrongFlag:
        return cellPictureId::wrongFlag;
    case ShowMark::none:
        break;
    }
    if (flagged)
        return cellPictureId::flag;
    return (highlighted ? cellPictureId::highlighted0 : cellPictureId::plain0) + clue;
}

} // namespace fusefield
