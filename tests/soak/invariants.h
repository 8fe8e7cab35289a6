// What must hold of the program after every event, whatever the events were: read from the
// program's own state, with no account of the game kept.
#pragma once

#include "app/program.h"
#include "tests/soak/findings.h"

#include <QString>

namespace fusefield::soak {

class Invariants {
public:
    Invariants(Program& program, Findings& findings);

    // A board has just been dealt: within the limits, its mines and clues true, its layout
    // following its size, every cell plain.
    void newBoard();
    // After every event: each cell shows the picture the one rule gives for its state (Show's
    // marks included, and only where Show may put them), the counter is the mines less
    // the flags, the seconds stay in 0..999, the LED digits show both, exactly one level is
    // checked, and the window has its board's size.
    void check();
    // The part of check() that a timer tick can change.
    void counters();
    // A message box opens: the solved message only when the flags are the mines, the clock
    // stopped and the sunglasses on; otherwise How to Play, word for word.
    void message(const QString& title, const QString& text);
    // The board painted afresh shows every element's picture, and the window shows what was
    // painted. Returns whether the pixels were compared.
    bool rendering();

private:
    void cells();
    void faceAndWindow();
    void levelMarks();
    int flagsOnBoard() const;
    int minesOnBoard() const;

    Program& program_;
    Form1& form1_;
    const Puzzle& puzzle_;
    ElementView& view_;
    Findings& findings_;
};

} // namespace fusefield::soak
