// The seven-segment digits of the two counters, and their minus sign.
#include "images/picture_builders.h"
#include "images/picture_sizes.h"
#include "images/pixel_art.h"

#include <array>
#include <cassert>
#include <cstdint>

namespace fusefield::pictures {

using namespace pixelart;

namespace {

constexpr int digitWidth = pictureSize::digit.width();
constexpr int digitHeight = pictureSize::digit.height();

// Segments in the usual order: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
enum Segment : std::uint8_t { a = 1, b = 2, c = 4, d = 8, e = 16, f = 32, g = 64 };

constexpr std::array<std::uint8_t, 11> litSegments = {
    a | b | c | d | e | f,     // 0
    b | c,                     // 1
    a | b | d | e | g,         // 2
    a | b | c | d | g,         // 3
    b | c | f | g,             // 4
    a | c | d | f | g,         // 5
    a | c | d | e | f | g,     // 6
    a | b | c,                 // 7
    a | b | c | d | e | f | g, // 8
    a | b | c | d | f | g,     // 9
    g,                         // minus
};

// Each segment is three pixels thick and narrows by one pixel per line towards the inside,
// which bevels its ends at 45 degrees and leaves a thin black diagonal between neighbours.
std::uint8_t segmentAt(int x, int y) {
    const auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // Horizontal bars: the outer line spans columns 1..9, the inner ones shrink.
    const auto bar = [&](int depth, int col) { return inRange(col, 1 + depth, 9 - depth); };
    // Vertical bars: the outer column spans 9 rows, the inner ones shrink.
    const auto post = [&](int depth, int row, int top) {
        return inRange(row, top + depth, top + 8 - depth);
    };
    if (y <= 2 && bar(y, x))
        return a;
    if (y >= 18 && bar(20 - y, x))
        return d;
    if (y >= 9 && y <= 11 && bar(y == 10 ? 0 : 1, x))
        return g;
    if (x <= 2 && post(x, y, 1))
        return f;
    if (x <= 2 && post(x, y, 11))
        return e;
    if (x >= 8 && post(10 - x, y, 1))
        return b;
    if (x >= 8 && post(10 - x, y, 11))
        return c;
    return 0;
}

QImage segments(std::uint8_t lit) {
    QImage image(digitWidth, digitHeight, QImage::Format_RGB32);
    image.fill(colour::black);
    for (int y = 0; y < digitHeight; ++y) {
        for (int x = 0; x < digitWidth; ++x) {
            const std::uint8_t segment = segmentAt(x, y);
            if (segment == 0)
                continue;
            // An unlit segment keeps a faint dotted trace, so the whole 8 stays visible.
            if (segment & lit)
                image.setPixel(x, y, colour::red);
            else if ((x + y) % 2 == 1)
                image.setPixel(x, y, colour::maroon);
        }
    }
    return image;
}

} // namespace

QImage ledDigit(int digit) {
    assert(digit >= 0 && digit <= 9);
    return segments(litSegments[static_cast<std::size_t>(digit)]);
}

QImage ledMinus() {
    return segments(litSegments[10]);
}

} // namespace fusefield::pictures
