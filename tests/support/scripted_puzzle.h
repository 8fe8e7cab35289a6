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

    ScriptedRandom& random;
    Puzzle puzzle;

private:
    explicit ScriptedPuzzle(std::unique_ptr<ScriptedRandom> source)
        : random(*source), puzzle(std::move(source)) {}
};

} // namespace fusefield::testing
