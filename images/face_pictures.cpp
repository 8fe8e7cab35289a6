// The face button in its four moods, and the slightly larger face a new window starts with.
#include "images/picture_builders.h"
#include "images/picture_sizes.h"
#include "images/pixel_art.h"

#include <string_view>

namespace fusefield::pictures {

using namespace pixelart;

namespace {

constexpr int buttonSize = pictureSize::face.width();
static_assert(pictureSize::face.height() == buttonSize, "the face is square");
// The first face is the smile with one more row and column.
static_assert(pictureSize::initialFace == pictureSize::face + QSize(1, 1));
// Where the 17 x 17 face sits on the raised button; pressing moves it two pixels right and
// down.
constexpr QPoint faceAt{4, 4};
constexpr QPoint pressedShift{2, 2};

// clang-format off
constexpr std::string_view smileArt[] = {
    "......KKKKK......",
    "....KKYYYYYKK....",
    "...KYYYYYYYYYK...",
    "..KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYYYK.",
    ".KYYYKKYYYKKYYYK.",
    "KYYYYKKYYYKKYYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYKYYYYYYYKYYYK",
    ".KYYYKYYYYYKYYYK.",
    ".KYYYYKKKKKYYYYK.",
    "..KYYYYYYYYYYYK..",
    "...KYYYYYYYYYK...",
    "....KKYYYYYKK....",
    "......KKKKK......",
};
// clang-format on

// clang-format off
constexpr std::string_view surprisedArt[] = {
    "......KKKKK......",
    "....KKYYYYYKK....",
    "...KYYYYYYYYYK...",
    "..KYYYYYYYYYYYK..",
    ".KYYYOOYYYOOYYYK.",
    ".KYYOKKOYOKKOYYK.",
    "KYYYOKKOYOKKOYYYK",
    "KYYYYOOYYYOOYYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYYYYKKKYYYYYYK",
    ".KYYYYKYYYKYYYYK.",
    ".KYYYYKYYYKYYYYK.",
    "..KYYYYKKKYYYYK..",
    "...KYYYYYYYYYK...",
    "....KKYYYYYKK....",
    "......KKKKK......",
};
// clang-format on

// clang-format off
constexpr std::string_view sunglassesArt[] = {
    "......KKKKK......",
    "....KKYYYYYKK....",
    "...KYYYYYYYYYK...",
    "..KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYYYK.",
    ".KKKKKKKKKKKKKKK.",
    "KYKWKKKKYKWKKKKYK",
    "KYYKKKKYYYKKKKYYK",
    "KYYYKKYYYYYKKYYYK",
    "KYYYYYYYYYYYYYYYK",
    "KYYYKYYYYYYYKYYYK",
    ".KYYYKYYYYYKYYYK.",
    ".KYYYYKKKKKYYYYK.",
    "..KYYYYYYYYYYYK..",
    "...KYYYYYYYYYK...",
    "....KKYYYYYKK....",
    "......KKKKK......",
};
// clang-format on

// A silver button inside a one-pixel grey outline. Raised: white light at top and left, grey
// and black shadow at bottom and right. Pressed: the same edges turned round.
QImage button(bool pressed) {
    constexpr int n = buttonSize;
    QImage image(n, n, QImage::Format_RGB32);
    image.fill(colour::grey);
    fill(image, 1, 1, n - 2, n - 2, colour::silver);
    if (!pressed) {
        fill(image, 1, 1, n - 3, 1, colour::white);
        fill(image, 1, 1, 1, n - 3, colour::white);
        fill(image, 2, n - 3, n - 4, 1, colour::grey);
        fill(image, n - 3, 2, 1, n - 4, colour::grey);
        fill(image, 1, n - 2, n - 2, 1, colour::black);
        fill(image, n - 2, 1, 1, n - 2, colour::black);
    } else {
        fill(image, 1, 1, n - 2, 1, colour::black);
        fill(image, 1, 1, 1, n - 2, colour::black);
        fill(image, 2, 2, n - 4, 1, colour::grey);
        fill(image, 2, 2, 1, n - 4, colour::grey);
        fill(image, 2, n - 2, n - 3, 1, colour::white);
        fill(image, n - 2, 2, 1, n - 3, colour::white);
    }
    return image;
}

QImage faceOn(bool pressed, Art art) {
    QImage image = button(pressed);
    paintArt(image, pressed ? faceAt + pressedShift : faceAt, art);
    return image;
}

} // namespace

QImage smile() {
    return faceOn(false, smileArt);
}

QImage smilePressed() {
    return faceOn(true, smileArt);
}

QImage surprised() {
    return faceOn(false, surprisedArt);
}

QImage sunglasses() {
    return faceOn(false, sunglassesArt);
}

QImage initialFace(const QImage& smile) {
    // The same smiling face one pixel further from the top left, in the slightly different
    // greys of the first picture a window shows.
    constexpr QRgb firstGrey = qRgb(191, 191, 191);
    constexpr QRgb firstShadow = qRgb(127, 127, 127);
    QImage face = smile.convertToFormat(QImage::Format_RGB32);
    recolour(face, colour::silver, firstGrey);
    recolour(face, colour::grey, firstShadow);
    QImage image(smile.width() + 1, smile.height() + 1, QImage::Format_RGB32);
    image.fill(firstGrey);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x)
            image.setPixel(x + 1, y + 1, face.pixel(x, y));
    }
    return image;
}

} // namespace fusefield::pictures
