// The window icon, a smiling face drawn once at 16 pixels, and the program icon.
#include "images/picture_builders.h"
#include "images/pixel_art.h"

#include <QPainter>

#include <cassert>
#include <string_view>

namespace fusefield::pictures {

using namespace pixelart;

namespace {

// Lit from the top left: a white glint above the left eye, olive shade on the lower right.
// clang-format off
constexpr std::string_view icon16[] = {
    ".....KKKKKK.....",
    "...KKYYYYYYKK...",
    "..KYWYYYYYYYYK..",
    ".KYWYYYYYYYYYYK.",
    ".KYYKKYYYYKKYYK.",
    "KYYYKKYYYYKKYYYK",
    "KYYYKKYYYYKKYYOK",
    "KYYYYYYYYYYYYYOK",
    "KYYYYYYYYYYYYYOK",
    "KYYKYYYYYYYYKYOK",
    "KYYYKYYYYYYKYYOK",
    ".KYYYKKKKKKYYOK.",
    ".KYYYYYYYYYYYOK.",
    "..KYYYYYYYYOOK..",
    "...KKYOOOOOKK...",
    ".....KKKKKK.....",
};
// clang-format on

} // namespace

QImage windowIcon(int size) {
    assert(size == 16 || size == 32);
    // Larger sizes are the same pixels enlarged, as the installed theme icons are, so that the
    // window, the launcher and the task switcher all show one picture.
    const QImage face = fromArt(icon16);
    return face.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage programIcon(const QImage& one, const QImage& flag, const QImage& yellowTwo,
                   const QImage& three) {
    // A corner of a board in play: true clues, a flagged fake and a highlighted note.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, one);
    painter.drawImage(16, 0, flag);
    painter.drawImage(0, 16, yellowTwo);
    painter.drawImage(16, 16, three);
    return image;
}

} // namespace fusefield::pictures
