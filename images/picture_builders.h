// The builders of each family of pictures; used by the image set only.
#pragma once

#include <QImage>

namespace fusefield::pictures {

QImage face(int id);                     // 101, 102, 103, 105
QImage initialFace(const QImage& smile); // the 26 x 26 face a new window starts with
QImage ledDigit(int id);                 // 200..209, 210 (minus)
QImage cell(int id);                     // 300..308, 1300..1308, 401, 402, 404
QImage framePiece(int id);               // 500..507
QImage windowIcon(int size);             // 16 or 32
QImage programIcon(const QImage& one, const QImage& flag, const QImage& yellowTwo,
                   const QImage& three);

} // namespace fusefield::pictures
