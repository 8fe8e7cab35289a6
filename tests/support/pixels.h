// Pixel comparison of a rendered window with the image set's pictures.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace fusefield::testing {

// The first pixel at which a rendered area differs from a picture drawn there `scale` times
// enlarged, as "x,y" inside the picture; empty when every pixel matches.
inline QString firstMismatch(const QImage& shot, QPoint topLeft, const QImage& picture,
                             int scale = 1) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y) | 0xff000000u;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QPoint at = (topLeft + QPoint(x, y)) * scale + QPoint(dx, dy);
                    if (!shot.rect().contains(at) || (shot.pixel(at) | 0xff000000u) != want)
                        return QStringLiteral("%1,%2").arg(x).arg(y);
                }
            }
        }
    }
    return {};
}

} // namespace fusefield::testing
