// The geometry of the main window for a board of `across` x `down` cells: where each element
// lies in the client area below the menu bar, in pixels, with the twips it comes from beside it
// (15 twips to the pixel; 820 and 250 twips are rounded to the nearest pixel).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace fusefield::layout {

inline constexpr int cellSide = 16;     // 240 twips
inline constexpr int wallWidth = 12;    // 180: FrameL, FrameR, FrameW, FrameCL, FrameCR
inline constexpr int bandHeight = 55;   // 825: FrameL, FrameM, FrameR; the walls start here
inline constexpr int bottomHeight = 12; // 180: FrameCL, FrameB, FrameCR
inline constexpr QPoint boardTopLeft{wallWidth, 55}; // 180, 820: cell (0, 0)
inline constexpr QSize panelSize{41, 25};            // 615 x 375: FrameN
inline constexpr int panelTop = 15;                  // 225
inline constexpr int leftPanelLeft = 16;             // 240
// The right panel's left edge is 16a - 35 (240a - 525), 18 px (270) short of the client's right.
inline constexpr int rightPanelShift = 35;
inline constexpr QSize digitSize{11, 21};  // 165 x 315
inline constexpr int digitTop = 17;        // 250
inline constexpr int digitInset = 2;       // 30: a panel's left edge to its first digit
inline constexpr int digitPitch = 13;      // 195
inline constexpr int faceTop = 15;         // 225
inline constexpr int initialFaceSide = 26; // 390: the face a new window starts with
inline constexpr int faceSide = 25;        // 375: the face pictures that follow it
// The keyboard cursor: two rings of this width, dark outside and light inside, drawn along the
// inside of its cell.
inline constexpr int cursorWidth = 1;

// (240a + 360) x (240d + 1005) twips: the frame fills it exactly.
constexpr QSize clientSize(int across, int down) {
    return {cellSide * across + 2 * wallWidth, bandHeight + cellSide * down + bottomHeight};
}

// The cells together: (240x + 180, 240y + 820) twips is the corner of cell (x, y).
constexpr QRect boardRect(int across, int down) {
    return {boardTopLeft, QSize(cellSide * across, cellSide * down)};
}

constexpr QRect cellRect(int x, int y) {
    return {boardTopLeft + QPoint(cellSide * x, cellSide * y), QSize(cellSide, cellSide)};
}

// The frame pieces, each named after its element.
struct Frame {
    QRect bandLeft;    // FrameL
    QRect band;        // FrameM
    QRect bandRight;   // FrameR
    QRect wallLeft;    // FrameW(0)
    QRect wallRight;   // FrameW(1)
    QRect cornerLeft;  // FrameCL
    QRect bottom;      // FrameB
    QRect cornerRight; // FrameCR
};

// The band above the board, the walls beside it and the bottom below it, each split in three
// where the board's edges run on.
constexpr Frame frame(int across, int down) {
    const QRect board = boardRect(across, down);
    const int width = board.width();        // 240a twips
    const int height = board.height();      // 240d twips
    const int right = board.left() + width; // 240a + 180 twips
    const int below = board.top() + height; // 240d + 825 twips
    return {{0, 0, wallWidth, bandHeight},           {wallWidth, 0, width, bandHeight},
            {right, 0, wallWidth, bandHeight},       {0, bandHeight, wallWidth, height},
            {right, bandHeight, wallWidth, height},  {0, below, wallWidth, bottomHeight},
            {wallWidth, below, width, bottomHeight}, {right, below, wallWidth, bottomHeight}};
}

// FrameN(0) under the mine counter, FrameN(1) under the seconds.
constexpr QRect panelRect(int panel, int across) {
    const int left = panel == 0 ? leftPanelLeft : cellSide * across - rightPanelShift;
    return {QPoint(left, panelTop), panelSize};
}

// LED digit j = 1..6, Box(N + j): 195j + 75 twips for the mine counter's hundreds, tens and
// units, 240a - 1275 + 195j for the seconds'.
constexpr QRect digitRect(int j, int across) {
    const int left = panelRect(j <= 3 ? 0 : 1, across).left() + digitInset;
    return {QPoint(left + digitPitch * ((j - 1) % 3), digitTop), digitSize};
}

// The face, centred on its initial width: 120a - 15 twips. A later face picture is smaller and
// keeps the top left corner.
constexpr QRect faceRect(int across, int side = initialFaceSide) {
    const int clientWidth = cellSide * across + 2 * wallWidth;
    return {(clientWidth - initialFaceSide) / 2, faceTop, side, side};
}

} // namespace fusefield::layout
