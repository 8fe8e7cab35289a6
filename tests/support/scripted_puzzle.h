// A model on its own, drawing from a script that the test keeps a handle on.
#pragma once

#include "puzzle/puzzle.h"
#include "tests/support/scripted_random.h"

#include <QList>

#include <memory>
#include <utility>

namespace fusefield::testing {

class ScriptedPuzzle {
public:
    explicit ScriptedPuzzle(QList<double> draws = {})
        : ScriptedPuzzle(std::make_unique<ScriptedRandom>(std::move(draws))) {}
    // A game under way: these values, this deal, these marks and seconds.
    ScriptedPuzzle(const Module1& module, const Deal& deal, const Marks& marks = {},
                   std::int16_t seconds = 0)
        : ScriptedPuzzle(std::make_unique<ScriptedRandom>(), module, deal, marks, seconds) {}

    // Deals a board through the model's own routines: takes the picture's size and mine count,
    // then mineset on draws that pick exactly its '*' cells, drawn before anything already
    // scripted (which is thus left to minecheck).
    void placeMines(const QString& mines);

    ScriptedRandom& random;
    Puzzle puzzle;

private:
    explicit ScriptedPuzzle(std::unique_ptr<ScriptedRandom> source)
        : random(*source), puzzle(std::move(source)) {}
    ScriptedPuzzle(std::unique_ptr<ScriptedRandom> source, const Module1& module, const Deal& deal,
                   const Marks& marks, std::int16_t seconds)
        : random(*source), puzzle(std::move(source), module, deal, marks, seconds) {}
};

} // namespace fusefield::testing
