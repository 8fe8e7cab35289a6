// Levels, mine placement, clue generation, the solution test and the player's actions.
#include "puzzle/puzzle.h"

#include "puzzle/number_text.h"

#include <algorithm>
#include <cmath>

namespace fusefield {

// Every preset is a board the model can hold: 5 to 37 columns, 1 to 27 rows, 1 to N mines.
static_assert(std::ranges::all_of(levels, [](const Level& level) {
    const auto& p = level.preset;
    return !p || (p->across >= 5 && p->across <= maxAcross && p->down >= 1 && p->down <= maxDown &&
                  p->minecount >= 1 && p->minecount <= p->across * p->down);
}));

BoardSize customSize(const CustomTexts& texts) {
    // Doubles until the end, so that an infinity meets the limits like any other value.
    double across = std::trunc(readNumber(texts.acr));
    double down = std::trunc(readNumber(texts.dwn));
    double mines = std::trunc(readNumber(texts.tm));
    if (across > maxAcross)
        across = maxAcross;
    if (across < 5)
        across = 8;
    if (down > maxDown)
        down = maxDown;
    if (down < 1)
        down = 1;
    if (mines > across * down)
        mines = across * down;
    if (mines < 1)
        mines = 1;
    return {static_cast<int>(across), static_cast<int>(down), static_cast<int>(mines)};
}

Puzzle::Puzzle(std::unique_ptr<RandomSource> random) : random_(std::move(random)) {}

Puzzle::Puzzle(std::unique_ptr<RandomSource> random, const Module1& module, const Deal& deal,
               const Marks& marks, std::int16_t seconds)
    : random_(std::move(random)), module_(module), deal_(deal), marks_(marks), seconds_(seconds) {}

void Puzzle::setlevel() {
    if (module_.level == 0)
        module_.level = 1;
    const std::optional<BoardSize> preset = presetFor(module_.level);
    // Without a dialog to read, a custom game sees three empty fields.
    const BoardSize size =
        preset ? *preset : customSize(customFields_ ? customFields_() : CustomTexts{});
    takeSize(size);
}

namespace {

// Draws a cell until a free one comes up, for each mine in turn. A draw that lands on a mine
// changes nothing; counting the free ones instead of branching on them draws the same numbers
// and places the same mines, and keeps a nearly full board's thousands of repeated draws, whose
// outcome no processor can predict, from stalling on each one.
template <typename Draw>
void placeMines(std::array<bool, cellSlots>& minemap, int cells, int mines, Draw draw) {
    for (int placed = 0; placed < mines;) {
        const int c = static_cast<int>(draw() * cells) + 1;
        placed += minemap[c] ? 0 : 1;
        minemap[c] = true;
    }
}

} // namespace

void Puzzle::mineset() {
    const int across = module_.across;
    const int down = module_.down;
    for (int x = 0; x < across; ++x)
        for (int y = 0; y < down; ++y)
            deal_.minemap[cellIndex(x, y, across)] = false;
    const int cells = across * down;
    // The program's own generator is drawn from directly, without a virtual call per draw:
    // filling the last cells of an all-mine board takes thousands. Measured with the benchmark's
    // steps of Form_Load (offscreen, RelWithDebInfo): mineset of the all-mine 37 x 27 board takes
    // 9.5 us so and 11.8 us through the seam, of a new game of 215 us; the other boards draw too
    // few numbers to tell. Tests draw through the seam, from their scripted sources.
    if (auto* clock = dynamic_cast<ClockRandom*>(random_.get()))
        placeMines(deal_.minemap, cells, module_.minecount, [clock] { return clock->next(); });
    else
        placeMines(deal_.minemap, cells, module_.minecount, [this] { return random_->next(); });
}

void Puzzle::minecheck() {
    const int across = module_.across;
    const int down = module_.down;
    // Calls f(neighbour index) for each neighbour that exists, in the fixed order of the rules.
    const auto forNeighbours = [across, down](int x, int y, auto&& f) {
        const int t = cellIndex(x, y, across);
        const bool left = x > 0;
        const bool right = x < across - 1;
        const bool up = y > 0;
        const bool below = y < down - 1;
        if (left)
            f(t - 1);
        if (right)
            f(t + 1);
        if (up)
            f(t - across);
        if (below)
            f(t + across);
        if (left && up)
            f(t - across - 1);
        if (left && below)
            f(t + across - 1);
        if (right && up)
            f(t - across + 1);
        if (right && below)
            f(t + across + 1);
    };

    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const int t = cellIndex(x, y, across);
            if (deal_.minemap[t])
                continue;
            int count = 0;
            forNeighbours(x, y, [&](int n) { count += deal_.minemap[n] ? 1 : 0; });
            deal_.cluemap[t] = count;
        }
    }

    // Later mine cells are read as they stand: a slot not yet written this game still holds
    // what an earlier game left there.
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const int t = cellIndex(x, y, across);
            if (!deal_.minemap[t])
                continue;
            int sum = 0;
            int n = 0;
            forNeighbours(x, y, [&](int m) {
                sum += deal_.cluemap[m];
                ++n;
            });
            // floor(sum / n + 1/2) in whole numbers: the same value for every sum and count.
            int clue = (2 * sum + n) / (2 * n);
            const int k = static_cast<int>(10 * random_->next());
            if (k < 3 && clue > 0)
                --clue;
            if (k > 7 && clue < 8)
                ++clue;
            deal_.cluemap[t] = clue;
        }
    }
}

bool Puzzle::solved() const {
    const int cells = cellCount();
    int matches = 0;
    for (int n = 1; n <= cells; ++n)
        matches += marks_.flagmap[n] == deal_.minemap[n] ? 1 : 0;
    return matches == cells;
}

void Puzzle::chooseLevel(int level) {
    module_.level = static_cast<std::int16_t>(level);
}

void Puzzle::takeSize(const BoardSize& size) {
    module_.across = size.across;
    module_.down = size.down;
    module_.minecount = size.minecount;
}

int Puzzle::toggleFlag(int n) {
    const bool flagging = !marks_.flagmap[n];
    marks_.flagmap[n] = flagging;
    marks_.showmap[n] = ShowMark::none;
    return flagging ? -1 : +1;
}

int Puzzle::toggleHighlight(int n) {
    const int plus = marks_.flagmap[n] ? +1 : 0;
    marks_.flagmap[n] = false;
    marks_.markmap[n] = marks_.markmap[n] == 0 ? -1 : 0;
    marks_.showmap[n] = ShowMark::none;
    return plus;
}

std::vector<int> Puzzle::showErrors() {
    std::vector<int> changed;
    const int across = module_.across;
    const int down = module_.down;
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const int n = cellIndex(x, y, across);
            ShowMark mark = ShowMark::none;
            if (marks_.flagmap[n] && !deal_.minemap[n])
                mark = ShowMark::wrongFlag;
            if (!marks_.flagmap[n] && deal_.minemap[n])
                mark = ShowMark::missedMine;
            // A correct cell keeps its picture; a cell marked before keeps the same mark.
            if (mark == ShowMark::none || marks_.showmap[n] == mark)
                continue;
            marks_.showmap[n] = mark;
            changed.push_back(n);
        }
    }
    return changed;
}

void Puzzle::tick() {
    seconds_ = static_cast<std::int16_t>(std::min(seconds_ + 1, 999));
}

void Puzzle::resetMarks() {
    const int across = module_.across;
    const int down = module_.down;
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const int n = cellIndex(x, y, across);
            marks_.flagmap[n] = false;
            marks_.markmap[n] = 0;
            marks_.showmap[n] = ShowMark::none;
        }
    }
}

int Puzzle::cellPicture(int n) const {
    return fusefield::cellPicture(marks_.flagmap[n], marks_.markmap[n] != 0, deal_.cluemap[n],
                                  marks_.showmap[n]);
}

} // namespace fusefield
