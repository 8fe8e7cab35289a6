// Pictures written as text, one character per pixel, in the sixteen-colour palette.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <span>
#include <string_view>

namespace fusefield::pixelart {

// The palette entries the pictures may use. The remaining three colours of the standard
// sixteen (lime, aqua, fuchsia) have no character on purpose, so they cannot slip in.
namespace colour {
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb maroon = 0xFF800000;
inline constexpr QRgb green = 0xFF008000;
inline constexpr QRgb olive = 0xFF808000;
inline constexpr QRgb navy = 0xFF000080;
inline constexpr QRgb purple = 0xFF800080;
inline constexpr QRgb teal = 0xFF008080;
inline constexpr QRgb silver = 0xFFC0C0C0;
inline constexpr QRgb grey = 0xFF808080;
inline constexpr QRgb red = 0xFFFF0000;
inline constexpr QRgb yellow = 0xFFFFFF00;
inline constexpr QRgb blue = 0xFF0000FF;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb transparent = 0x00000000;
} // namespace colour

// Characters of the art:
//   K black   M maroon  G green   O olive   N navy    P purple  T teal
//   S silver  D grey    R red     Y yellow  B blue    W white
//   .  no paint: the pixel below shows through (transparent in a picture of its own)
inline constexpr char keep = '.';
QRgb colourOf(char c);

// One string per row; every row has the same length.
using Art = std::span<const std::string_view>;

// A row pattern repeated for a number of rows, for pieces made of long uniform runs.
struct Run {
    int rows;
    std::string_view pixels;
};
using Runs = std::span<const Run>;

// A picture of its own; '.' becomes transparent.
QImage fromArt(Art art);
// An opaque picture from row runs; '.' is not allowed.
QImage fromRuns(Runs runs);
// Paints the art onto target with its top-left pixel at `at`, leaving '.' pixels alone.
void paintArt(QImage& target, QPoint at, Art art);
// Paints the '#' pixels of a one-colour mask in `ink`; any other character is left alone.
void paintMask(QImage& target, QPoint at, Art mask, QRgb ink);
// Every pixel of colour `from` becomes `to`.
void recolour(QImage& image, QRgb from, QRgb to);
// A solid rectangle, for grounds and bevels.
void fill(QImage& image, int x, int y, int width, int height, QRgb c);

} // namespace fusefield::pixelart
