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

class Puzzle {
public:
    using CustomFields = std::function<CustomTexts()>;

    explicit Puzzle(std::unique_ptr<RandomSource> random);

    // Where the custom level finds its width, height and mine texts.
    void setCustomFields(CustomFields fields) { customFields_ = std::move(fields); }

    void reseed() { random_->reseed(); }
    void setlevel();
    void mineset();
    void minecheck();

    // True when the flagged cells are exactly the mines.
    bool solved() const;

    // The player's actions on cell n (1..N). Each changes the state and says what else moved;
    // the cell itself is redrawn with cellPicture(n) afterwards.

    // A right release: sets or removes the flag and drops Show's mark. Returns the move of the
    // remaining-mines counter: -1 for a new flag, +1 for a removed one.
    int toggleFlag(int n);
    // A left release: toggles the highlight, removes a flag and drops Show's mark. Returns the
    // move of the remaining-mines counter: +1 when a flag was removed, else 0.
    int toggleHighlight(int n);
    // Show: marks every flag without a mine and every mine without a flag, column by column.
    // Returns the cells whose picture changed, in that order.
    std::vector<int> showErrors();
    // One second more; the count stops at 999.
    void tick();
    // A new board's cells 1..N start without flags, highlights or Show's marks. The slots above
    // N keep what they hold.
    void resetCells();

    // The picture cell n shows now.
    int cellPicture(int n) const;

    int cellCount() const { return module.across * module.down; }

    Module1 module;
    std::array<bool, cellSlots> minemap{};
    std::array<bool, cellSlots> flagmap{};
    std::array<std::int16_t, cellSlots> markmap{}; // 0 plain, -1 highlighted
    std::array<int, cellSlots> cluemap{};
    std::array<ShowMark, cellSlots> showmap{}; // what Show drew over a cell, until its release
    std::int16_t seconds = 0;

private:
    std::unique_ptr<RandomSource> random_;
    CustomFields customFields_;
};

} // namespace fusefield
