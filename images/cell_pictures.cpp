// The board's cells: flat numbered cells, their highlighted twins, the flag, mine and cross.
#include "images/picture_builders.h"
#include "images/picture_sizes.h"
#include "images/pixel_art.h"

#include <array>
#include <cassert>
#include <string_view>

namespace fusefield::pictures {

using namespace pixelart;

namespace {

constexpr int cellSize = pictureSize::cell.width();
static_assert(pictureSize::cell.height() == cellSize, "cells are square");

// The numbers 1 to 8, 7 x 10 with 2-pixel strokes; they sit at column 4, row 3 of the cell.
constexpr QPoint glyphAt{4, 3};
constexpr std::string_view glyphs[8][10] = {
    {
        "...##..",
        "..###..",
        ".####..",
        "...##..",
        "...##..",
        "...##..",
        "...##..",
        "...##..",
        ".######",
        ".######",
    },
    {
        ".#####.",
        "#######",
        "##...##",
        "....###",
        "..####.",
        ".####..",
        "###....",
        "##.....",
        "#######",
        "#######",
    },
    {
        "######.",
        "#######",
        ".....##",
        ".....##",
        "..####.",
        "..####.",
        ".....##",
        ".....##",
        "#######",
        "######.",
    },
    {
        "...###.",
        "..####.",
        ".##.##.",
        "##..##.",
        "#######",
        "#######",
        "....##.",
        "....##.",
        "....##.",
        "....##.",
    },
    {
        "#######",
        "#######",
        "##.....",
        "######.",
        "#######",
        ".....##",
        ".....##",
        "##...##",
        "#######",
        ".#####.",
    },
    {
        "..####.",
        ".#####.",
        "###....",
        "##.....",
        "######.",
        "#######",
        "##...##",
        "##...##",
        "#######",
        ".#####.",
    },
    {
        "#######",
        "#######",
        ".....##",
        "....##.",
        "....##.",
        "...##..",
        "...##..",
        "..##...",
        "..##...",
        "..##...",
    },
    {
        ".#####.",
        "#######",
        "##...##",
        "##...##",
        ".#####.",
        "#######",
        "##...##",
        "##...##",
        "#######",
        ".#####.",
    },
};

constexpr std::array<QRgb, 9> numberColour = {
    colour::silver, // 0 draws nothing
    colour::blue,   colour::green, colour::red,    colour::navy,
    colour::maroon, colour::teal,  colour::purple, colour::black,
};

// A red pennant pointing left on a thin pole with a foot, for the raised cell.
// clang-format off
constexpr std::string_view flagArt[] = {
    "................",
    "................",
    "................",
    ".....RRK........",
    "...RRRRK........",
    "..RRRRRK........",
    "...MMRRK........",
    ".....MMK........",
    ".......K........",
    ".......K........",
    ".......K........",
    ".....KKKKK......",
    "...KKKKKKKKK....",
    "................",
    "................",
    "................",
};
// clang-format on

// A mine: a disc with four spikes, four diagonal points and one highlight pixel.
// clang-format off
constexpr std::string_view mineArt[] = {
    "................",
    ".......K........",
    ".......K........",
    "...K.KKKKK.K....",
    "....KKKKKKK.....",
    "...KKWKKKKKK....",
    "...KKKKKKKKK....",
    ".KKKKKKKKKKKKK..",
    "...KKKKKKKKK....",
    "...KKKKKKKKK....",
    "....KKKKKKK.....",
    "...K.KKKKK.K....",
    ".......K........",
    ".......K........",
    "................",
    "................",
};
// clang-format on

// A cross, each stroke darkened along its lower edge.
// clang-format off
constexpr std::string_view crossArt[] = {
    "................",
    "................",
    ".MRR.......RRM..",
    "..MRR.....RRM...",
    "...MRR...RRM....",
    "....MRR.RRM.....",
    ".....MRRRM......",
    "......RRR.......",
    ".....RRMRR......",
    "....RRM.MRR.....",
    "...RRM...MRR....",
    "..RRM.....MRR...",
    ".RRM.......MRR..",
    "................",
    "................",
    "................",
};
// clang-format on

// The flat ground every unflagged cell stands on: silver with a dotted black line down the
// right edge and along the bottom, so that neighbouring cells draw a dotted grid.
QImage flatCell() {
    QImage image(cellSize, cellSize, QImage::Format_RGB32);
    image.fill(colour::silver);
    for (int i = 1; i < cellSize; i += 2) {
        image.setPixel(cellSize - 1, i, colour::black);
        image.setPixel(i, cellSize - 1, colour::black);
    }
    return image;
}

// The raised cell of a flag: white light at top and left, grey and black shadow at bottom
// and right.
QImage raisedCell() {
    QImage image(cellSize, cellSize, QImage::Format_RGB32);
    image.fill(colour::silver);
    fill(image, 0, 0, cellSize - 1, 1, colour::white);
    fill(image, 0, 0, 1, cellSize - 1, colour::white);
    fill(image, 1, cellSize - 2, cellSize - 2, 1, colour::grey);
    fill(image, cellSize - 2, 1, 1, cellSize - 2, colour::grey);
    fill(image, 0, cellSize - 1, cellSize, 1, colour::black);
    fill(image, cellSize - 1, 0, 1, cellSize, colour::black);
    return image;
}

QImage withArt(QImage ground, Art art) {
    paintArt(ground, {0, 0}, art);
    return ground;
}

} // namespace

QImage plainCell(int clue) {
    assert(clue >= 0 && clue <= 8);
    QImage image = flatCell();
    if (clue > 0)
        paintMask(image, glyphAt, glyphs[clue - 1], numberColour[static_cast<std::size_t>(clue)]);
    return image;
}

QImage yellowCell(int clue) {
    // The highlighted cell is the plain one with its silver turned yellow, nothing else.
    QImage image = plainCell(clue);
    recolour(image, colour::silver, colour::yellow);
    return image;
}

QImage flag() {
    return withArt(raisedCell(), flagArt);
}

QImage mine() {
    return withArt(flatCell(), mineArt);
}

QImage cross() {
    return withArt(flatCell(), crossArt);
}

} // namespace fusefield::pictures
