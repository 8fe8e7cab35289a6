// Where the keyboard cursor stands on the board, and whether it is drawn.
#pragma once

#include "puzzle/puzzle.h"

#include <algorithm>

namespace fusefield {

// RowStart and RowEnd go to the ends of the cursor's row, FirstRow and LastRow to the same
// column of the board's top and bottom rows (the whole board is one screenful), FirstCell and
// LastCell to the board's first and last cells.
enum class CursorStep {
    Left,
    Right,
    Up,
    Down,
    RowStart,
    RowEnd,
    FirstRow,
    LastRow,
    FirstCell,
    LastCell
};

class KeyCursor {
public:
    // A new board: the cursor stands on cell 1 and is not drawn.
    void reset(int across, int down) {
        across_ = across;
        down_ = down;
        x_ = 0;
        y_ = 0;
        shown_ = false;
    }

    // One step, held at the board's edges. Any step shows the cursor, even one that cannot
    // move: the player has asked to see where it is.
    void step(CursorStep step) {
        switch (step) {
        case CursorStep::Left:
            x_ = std::max(x_ - 1, 0);
            break;
        case CursorStep::Right:
            x_ = std::min(x_ + 1, across_ - 1);
            break;
        case CursorStep::Up:
            y_ = std::max(y_ - 1, 0);
            break;
        case CursorStep::Down:
            y_ = std::min(y_ + 1, down_ - 1);
            break;
        case CursorStep::RowStart:
            x_ = 0;
            break;
        case CursorStep::RowEnd:
            x_ = across_ - 1;
            break;
        case CursorStep::FirstRow:
            y_ = 0;
            break;
        case CursorStep::LastRow:
            y_ = down_ - 1;
            break;
        case CursorStep::FirstCell:
            x_ = 0;
            y_ = 0;
            break;
        case CursorStep::LastCell:
            x_ = across_ - 1;
            y_ = down_ - 1;
            break;
        }
        shown_ = true;
    }

    void hide() { shown_ = false; }

    int x() const { return x_; }
    int y() const { return y_; }
    int cell() const { return cellIndex(x_, y_, across_); }
    bool shown() const { return shown_; }

private:
    int across_ = 1;
    int down_ = 1;
    int x_ = 0;
    int y_ = 0;
    bool shown_ = false;
};

} // namespace fusefield
