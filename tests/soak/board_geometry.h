// Where the soak test expects each part of a board, from the window's layout, and what a point
// of the window lies on.
#pragma once

#include "board_window/layout.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace fusefield::soak {

enum class Kind { Nothing, Cell, Digit, Face, Frame };

// What a point of the window lies on: a cell or an LED digit by its Box index, the face, the
// frame (or an LED panel), or nothing at all.
struct Target {
    Kind kind = Kind::Nothing;
    int index = 0;
};

// The face pictures after the initial one are 25 pixels square.
inline constexpr int laterFaceSide = 25;

struct BoardGeometry {
    int across = 0;
    int down = 0;

    int cells() const { return across * down; }
    QSize client() const { return layout::clientSize(across, down); }
    // Cell n, 1..cells().
    QRect cell(int n) const { return layout::cellRect((n - 1) % across, (n - 1) / across); }
    // LED digit j, 1..6: three of the mine counter, then three of the seconds.
    QRect digit(int j) const { return layout::digitRect(j, across); }
    QRect face(bool initial) const {
        return layout::faceRect(across, initial ? layout::initialFaceSide : laterFaceSide);
    }

    Target hit(QPoint p, bool initialFace) const {
        // Drawing order from the front: the digits (a later one over an earlier one), the
        // cells, the face, then the frame and the panels.
        if (!QRect(QPoint(0, 0), client()).contains(p))
            return {};
        for (int j = 6; j >= 1; --j) {
            if (digit(j).contains(p))
                return {Kind::Digit, cells() + j};
        }
        const QRect board = layout::boardRect(across, down);
        if (board.contains(p)) {
            const QPoint at = p - board.topLeft();
            return {Kind::Cell,
                    at.x() / layout::cellSide + across * (at.y() / layout::cellSide) + 1};
        }
        if (face(initialFace).contains(p))
            return {Kind::Face, 0};
        return {Kind::Frame, 0};
    }
};

} // namespace fusefield::soak
