// Which builder draws which picture ID.
#include "images/picture_table.h"

#include "images/picture_builders.h"
#include "puzzle/picture_ids.h"

#include <array>

namespace fusefield {

namespace {

namespace build = pictures;

// Leaves `numbered` null, which is what makes PictureRow::build call the builder without a number.
constexpr PictureRow one(int id, QImage (*builder)(), const char* what) {
    return {what, id, 1, builder, nullptr};
}

// The IDs run from `first` to first + count - 1, and the builder gets the offset, not the ID: with
// first 200 and count 10, build(207) calls builder(7).
constexpr PictureRow family(int first, int count, QImage (*builder)(int), const char* what) {
    return {what, first, count, nullptr, builder};
}

// The array takes its size from the rows. A new row goes where its ID falls, not at the end, or
// the assertion below stops the build.
constexpr std::array table{
    one(picture::smile, build::smile, "smiling face"),
    one(picture::smilePressed, build::smilePressed, "pressed face"),
    one(picture::surprised, build::surprised, "surprised face"),
    one(picture::sunglasses, build::sunglasses, "face with sunglasses"),
    family(picture::digit0, 10, build::ledDigit, "LED digit"),
    one(picture::minus, build::ledMinus, "LED minus"),
    family(picture::cell0, 9, build::plainCell, "cell"),
    one(picture::flag, build::flag, "flag"),
    one(picture::mine, build::mine, "missed mine"),
    one(picture::cross, build::cross, "wrong flag"),
    one(picture::panel, build::panel, "LED panel"),
    one(picture::bandLeft, build::bandLeft, "top band, left end"),
    one(picture::bandRight, build::bandRight, "top band, right end"),
    one(picture::band, build::band, "top band"),
    one(picture::cornerLeft, build::cornerLeft, "bottom left corner"),
    one(picture::cornerRight, build::cornerRight, "bottom right corner"),
    one(picture::bottom, build::bottom, "bottom edge"),
    one(picture::wall, build::wall, "side wall"),
    family(picture::yellowCell0, 9, build::yellowCell, "highlighted cell"),
};

// Comparing neighbours is enough, since each row must start after the one before it ends. After
// first 200 and count 10 the next row may start at 210 or later, so gaps pass but 209 fails.
constexpr bool ascendsWithoutOverlap() {
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (table[i].first < table[i - 1].first + table[i - 1].count)
            return false;
    }
    return true;
}
static_assert(ascendsWithoutOverlap(), "picture rows ascend and share no ID");

} // namespace

// The span views a table of static lifetime, so pointers to its rows stay valid for the whole run.
std::span<const PictureRow> pictureTable() {
    return table;
}

} // namespace fusefield
