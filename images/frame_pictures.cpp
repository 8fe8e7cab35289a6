// The bevelled frame around the board and the black panels of the counters.
#include "images/picture_builders.h"
#include "images/picture_sizes.h"
#include "images/pixel_art.h"

namespace fusefield::pictures {

using namespace pixelart;

namespace {

// The three stretched pieces fix the profiles; the end and corner pieces continue them.
// Where a light edge meets a dark one the corner is cut by a diagonal of one-pixel steps,
// the horizontal edge keeping the pixels on the diagonal.

// Top band, one column stretched across the board: the raised outer edge, the sunken strip
// of the counters and the face, and the top edge of the sunken board.
constexpr Run bandRuns[] = {
    {3, "W"}, {6, "S"}, {2, "D"}, {33, "S"}, {2, "W"}, {6, "S"}, {3, "D"},
};

// Side wall, one row stretched down the board. On the left wall the white is the outer edge;
// on the right wall it is the board's edge, so one picture serves both.
constexpr Run wallRuns[] = {
    {1, "WWWSSSSSSDDD"},
};

// Bottom edge, one column: the board's bottom edge, the frame, the outer edge.
constexpr Run bottomRuns[] = {
    {3, "W"},
    {6, "S"},
    {3, "D"},
};

// Left end of the top band, with the left end of the counter strip.
constexpr Run bandLeftRuns[] = {
    {3, "WWWWWWWWWWWW"}, {6, "WWWSSSSSSSSS"}, {2, "WWWSSSSSSDDD"}, {33, "WWWSSSSSSDDS"},
    {1, "WWWSSSSSSDWW"}, {1, "WWWSSSSSSWWW"}, {6, "WWWSSSSSSSSS"}, {3, "WWWSSSSSSDDD"},
};

// Right end of the top band, with the right end of the counter strip and the board's
// top right corner.
constexpr Run bandRightRuns[] = {
    {1, "WWWWWWWWWWWW"}, {1, "WWWWWWWWWWWD"}, {1, "WWWWWWWWWWDD"},  {6, "SSSSSSSSSDDD"},
    {1, "DDDSSSSSSDDD"}, {1, "DDWSSSSSSDDD"}, {33, "SWWSSSSSSDDD"}, {2, "WWWSSSSSSDDD"},
    {6, "SSSSSSSSSDDD"}, {1, "DDDSSSSSSDDD"}, {1, "DDWSSSSSSDDD"},  {1, "DWWSSSSSSDDD"},
};

// Bottom left corner: the board's corner at the top right, the outer corner at the bottom
// left.
constexpr Run cornerLeftRuns[] = {
    {1, "WWWSSSSSSDDW"}, {1, "WWWSSSSSSDWW"}, {1, "WWWSSSSSSWWW"}, {6, "WWWSSSSSSSSS"},
    {1, "WWDDDDDDDDDD"}, {1, "WDDDDDDDDDDD"}, {1, "DDDDDDDDDDDD"},
};

// Bottom right corner: light meets light and dark meets dark, so no diagonal is needed.
constexpr Run cornerRightRuns[] = {
    {3, "WWWSSSSSSDDD"},
    {6, "SSSSSSSSSDDD"},
    {3, "DDDDDDDDDDDD"},
};

// The size of a picture made of these runs.
constexpr QSize runsSize(Runs runs) {
    int rows = 0;
    for (const Run& run : runs)
        rows += run.rows;
    return {static_cast<int>(runs.front().pixels.size()), rows};
}

static_assert(runsSize(bandLeftRuns) == pictureSize::bandEnd);
static_assert(runsSize(bandRightRuns) == pictureSize::bandEnd);
static_assert(runsSize(cornerLeftRuns) == pictureSize::corner);
static_assert(runsSize(cornerRightRuns) == pictureSize::corner);
static_assert(runsSize(bandRuns).height() == pictureSize::bandEnd.height());
static_assert(runsSize(wallRuns).width() == pictureSize::corner.width());
static_assert(runsSize(bottomRuns).height() == pictureSize::corner.height());

} // namespace

// The black panel under three counter digits, sunk by a one-pixel edge whose two mixed
// corners are silver.
QImage panel() {
    constexpr int width = pictureSize::panel.width();
    constexpr int height = pictureSize::panel.height();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour::black);
    fill(image, 0, 0, width, 1, colour::grey);
    fill(image, 0, 0, 1, height, colour::grey);
    fill(image, 1, height - 1, width - 1, 1, colour::white);
    fill(image, width - 1, 1, 1, height - 1, colour::white);
    image.setPixel(width - 1, 0, colour::silver);
    image.setPixel(0, height - 1, colour::silver);
    return image;
}

QImage bandLeft() {
    return fromRuns(bandLeftRuns);
}

QImage bandRight() {
    return fromRuns(bandRightRuns);
}

QImage band() {
    return fromRuns(bandRuns);
}

QImage cornerLeft() {
    return fromRuns(cornerLeftRuns);
}

QImage cornerRight() {
    return fromRuns(cornerRightRuns);
}

QImage bottom() {
    return fromRuns(bottomRuns);
}

QImage wall() {
    return fromRuns(wallRuns);
}

} // namespace fusefield::pictures
