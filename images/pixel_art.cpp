// Turns text art into images; the helpers every picture builder shares.
#include "images/pixel_art.h"

#include <cassert>

namespace fusefield::pixelart {

// An unknown character stops a debug build at the assertion; with assertions off it is treated as
// transparent.
QRgb colourOf(char c) {
    switch (c) {
    case 'K':
        return colour::black;
    case 'M':
        return colour::maroon;
    case 'G':
        return colour::green;
    case 'O':
        return colour::olive;
    case 'N':
        return colour::navy;
    case 'P':
        return colour::purple;
    case 'T':
        return colour::teal;
    case 'S':
        return colour::silver;
    case 'D':
        return colour::grey;
    case 'R':
        return colour::red;
    case 'Y':
        return colour::yellow;
    case 'B':
        return colour::blue;
    case 'W':
        return colour::white;
    case keep:
        return colour::transparent;
    default:
        assert(false && "character outside the picture palette");
        return colour::transparent;
    }
}

namespace {
// The first row sets the width and the others are checked against it in debug builds only. The
// painting loops index every row up to this width, so a shorter row would be read past its end.
int widthOf(Art art) {
    assert(!art.empty());
    const auto width = static_cast<int>(art.front().size());
    for ([[maybe_unused]] std::string_view row : art)
        assert(static_cast<int>(row.size()) == width && "ragged art");
    return width;
}
} // namespace

QImage fromArt(Art art) {
    QImage image(widthOf(art), static_cast<int>(art.size()), QImage::Format_ARGB32);
    // A new QImage has undefined contents and paintArt skips the '.' pixels, so they must be
    // cleared first.
    image.fill(colour::transparent);
    paintArt(image, {0, 0}, art);
    return image;
}

// The height is the sum of the run lengths: a top band column of 3 + 6 + 2 + 33 + 2 + 6 + 3 rows
// makes a picture 1 pixel wide and 55 high.
QImage fromRuns(Runs runs) {
    assert(!runs.empty());
    const auto width = static_cast<int>(runs.front().pixels.size());
    int height = 0;
    for (const Run& run : runs)
        height += run.rows;
    // No fill is needed here, because the loops below write each pixel.
    QImage image(width, height, QImage::Format_RGB32);
    // Counts on across the runs, so each run starts on the row below the last one.
    int y = 0;
    for (const Run& run : runs) {
        assert(static_cast<int>(run.pixels.size()) == width && "ragged run");
        for (int r = 0; r < run.rows; ++r, ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                assert(run.pixels[x] != keep && "runs paint every pixel");
                line[x] = colourOf(run.pixels[x]);
            }
        }
    }
    return image;
}

void paintArt(QImage& target, QPoint at, Art art) {
    const int width = widthOf(art);
    for (int y = 0; y < static_cast<int>(art.size()); ++y) {
        for (int x = 0; x < width; ++x) {
            const char c = art[y][x];
            // Writing the colour of '.' instead would punch a transparent hole into a target that
            // has an alpha channel.
            if (c == keep)
                continue;
            assert(target.rect().contains(at.x() + x, at.y() + y));
            target.setPixel(at.x() + x, at.y() + y, colourOf(c));
        }
    }
}

// The colour comes from the caller, so one mask can be drawn in different inks.
void paintMask(QImage& target, QPoint at, Art mask, QRgb ink) {
    const int width = widthOf(mask);
    for (int y = 0; y < static_cast<int>(mask.size()); ++y) {
        for (int x = 0; x < width; ++x) {
            if (mask[y][x] == '#') {
                assert(target.rect().contains(at.x() + x, at.y() + y));
                target.setPixel(at.x() + x, at.y() + y, ink);
            }
        }
    }
}

// Needs a 32-bit format, as each pixel is read as one QRgb. The comparison covers alpha too, so
// only an exact match changes.
void recolour(QImage& image, QRgb from, QRgb to) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == from)
                line[x] = to;
        }
    }
}

// The rectangle must lie inside a 32-bit image, since nothing is clipped. The panel's bottom edge,
// x = 1 and width 40, covers columns 1 to 40; a width or height of zero paints nothing.
void fill(QImage& image, int x, int y, int width, int height, QRgb c) {
    for (int row = y; row < y + height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = x; col < x + width; ++col)
            line[col] = c;
    }
}

} // namespace fusefield::pixelart
