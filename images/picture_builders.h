// The builders of the pictures; the picture table says which ID each one draws.
#pragma once

#include <QImage>

namespace fusefield::pictures {

// The face button, 25 x 25.
QImage smile();
QImage smilePressed();
QImage surprised();
QImage sunglasses();
QImage initialFace(const QImage& smile); // the 26 x 26 face a new window starts with

// The LED counters, 11 x 21.
QImage ledDigit(int digit); // 0..9
QImage ledMinus();

// The cells, 16 x 16.
QImage plainCell(int clue);  // 0..8
QImage yellowCell(int clue); // 0..8
QImage flag();
QImage mine();
QImage cross();

// The counters' panel and the frame.
QImage panel();
QImage bandLeft();
QImage bandRight();
QImage band();
QImage cornerLeft();
QImage cornerRight();
QImage bottom();
QImage wall();

// The icons.
QImage windowIcon(int size); // 16 or 32
QImage programIcon(const QImage& one, const QImage& flag, const QImage& yellowTwo,
                   const QImage& three);

} // namespace fusefield::pictures
