// What one action of the player changed on the board, told afterwards in one sentence.
#pragma once

#include "board_window/key_cursor.h"

#include <QString>

#include <optional>
#include <set>

namespace fusefield {

class Form1;

// Collects the changes of one action (a key, a click, a menu command) and words them once it is
// over: "flagged, 4 mines left", "mine, Show marked 5 cells", "Beginner, 8 by 5, 5 mines".
class BoardNews {
public:
    void cellChanged(int index) { cells_.insert(index); }
    void minesChanged() { mines_ = true; }
    void newBoard() { newBoard_ = true; }
    void shown() { shown_ = true; }
    // A step that the board's edge held back.
    void edge(CursorStep step) { edge_ = step; }

    bool empty() const { return cells_.empty() && !mines_ && !newBoard_ && !shown_ && !edge_; }
    // The sentence for all that was collected, and nothing collected afterwards.
    QString take(const Form1& form1);

    // The words for a new board: its level, its size and its mines.
    static QString boardWords(const Form1& form1);

private:
    std::set<int> cells_;
    bool mines_ = false;
    bool newBoard_ = false;
    bool shown_ = false;
    std::optional<CursorStep> edge_;
};

} // namespace fusefield
