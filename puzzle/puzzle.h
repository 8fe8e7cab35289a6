// The whole game state of a run and the routines that set up and judge a board.
#pragma once

#include "puzzle/cell_look.h"
#include "puzzle/levels.h"
#include "puzzle/random_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fusefield {

inline constexpr int cellSlots = 1000; // slots 0..999; slot 0 is never a cell
inline constexpr int maxAcross = 37;
inline constexpr int maxDown = 27;

// Index of the cell in column x and row y; cells are numbered from 1.
constexpr int cellIndex(int x, int y, int across) {
    return x + across * y + 1;
}

// The three texts of the custom dialog, in the order they are read: width, height, mines.
struct CustomTexts {
    std::string acr;
    std::string dwn;
    std::string tm;
};

// Reads the three custom texts and holds them to the board's limits. A fraction is cut toward
// zero as it is read, before the limits, so the limits always see whole numbers.
BoardSize customSize(const CustomTexts& texts);

// The values of the program-wide module: they live for the whole run.
struct Module1 {
    int across = 0;
    int down = 0;
    int minecount = 0; // mines to place at a start; the remaining-mines counter afterwards
    std::int16_t level = 0;
};

// The board as dealt: which cells hold a mine and the number every cell shows. A new game
// deals cells 1..N afresh; the slots above N keep what an earlier, larger board left, and so
// does a clue slot until the deal reaches it, which the fake clues read (see minecheck).
struct Deal {
    std::array<bool, cellSlots> minemap{};
    std::array<int, cellSlots> cluemap{};
};

// The player's marks on the dealt board: flags, highlights and what Show drew. A new board
// clears them on cells 1..N only.
struct Marks {
    std::array<bool, cellSlots> flagmap{};
    std::array<std::int16_t, cellSlots> markmap{}; // 0 plain, -1 highlighted
    std::array<ShowMark, cellSlots> showmap{};     // what Show drew over a cell, until its release
};

// The whole state of a run. Only its named operations change it; the window, the controls
// and the dialog read it.
class Puzzle {
public:
    using CustomFields = std::function<CustomTexts()>;

    explicit Puzzle(std::unique_ptr<RandomSource> random);
    // A game already under way, for the tests: the values, the deal, the marks and the clock.
    Puzzle(std::unique_ptr<RandomSource> random, const Module1& module, const Deal& deal,
           const Marks& marks = {}, std::int16_t seconds = 0);

    // Where the custom level finds its width, height and mine texts.
    void setCustomFields(CustomFields fields) { customFields_ = std::move(fields); }

    // The start of a game, in the order the window runs them.
    void reseed() { random_->reseed(); }
    // The seconds of a new game count from 0.
    void resetSeconds() { seconds_ = 0; }
    // Takes the board of `level`: a preset's, or for the custom level the dialog's texts held
    // to the limits. A level of 0, before the first game, becomes 1.
    void setlevel();
    // Places `minecount` mines at random on cells 1..N, none on another.
    void mineset();
    // Gives every cell of the board its number: the true count beside a safe cell, a rounded
    // average of the numbers around, nudged at random, on a mine.
    void minecheck();
    // A new board's cells 1..N start without flags, highlights or Show's marks. The slots above
    // N keep what they hold.
    void resetMarks();

    // The level of the next game, 1..levelCount, as a level entry of the menu sets it.
    void chooseLevel(int level);
    // The board's size and mine count as the dialog's OK takes them, already held to the
    // limits; the next start-up takes its level's board again.
    void takeSize(const BoardSize& size);

    // The player's actions on cell n (1..N). Each changes the state and says what else moved;
    // the cell itself is redrawn with cellPicture(n) afterwards.

    // A right release: sets or removes the flag and drops Show's mark. Returns the move of the
    // remaining-mines counter: -1 for a new flag, +1 for a removed one.
    int toggleFlag(int n);
    // A left release: toggles the highlight, removes a flag and drops Show's mark. Returns the
    // move of the remaining-mines counter: +1 when a flag was removed, else 0.
    int toggleHighlight(int n);
    // Moves the remaining-mines counter by plus; it may go below 0.
    void moveMinecount(int plus) { module_.minecount += plus; }
    // Show: marks every flag without a mine and every mine without a flag, column by column.
    // Returns the cells whose picture changed, in that order.
    std::vector<int> showErrors();
    // One second more; the count stops at 999.
    void tick();

    // True when the flagged cells are exactly the mines.
    bool solved() const;
    // The picture cell n shows now.
    int cellPicture(int n) const;

    const Module1& module() const { return module_; }
    const Deal& deal() const { return deal_; }
    const Marks& marks() const { return marks_; }
    std::int16_t seconds() const { return seconds_; }
    int cellCount() const { return module_.across * module_.down; }

private:
    std::unique_ptr<RandomSource> random_;
    CustomFields customFields_;
    Module1 module_;
    Deal deal_;
    Marks marks_;
    std::int16_t seconds_ = 0;
};

} // namespace fusefield
