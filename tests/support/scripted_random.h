// The random source of the tests: numbers the test wrote down, so every mine and fake clue is
// known in advance.
#pragma once

#include "puzzle/random_source.h"

#include <QList>
#include <QString>

#include <utility>

namespace fusefield::testing {

// Yields the scripted numbers in order, across games: a new game does not rewind the script.
//
// When the script runs out, it goes on stepping through [0, 1) by the golden ratio's fraction
// (0.618..., 0.236..., 0.854..., ...); that reaches every cell of any board, so a game the
// test did not script still places its mines. Each such draw is counted, so a test that scripted
// everything checks finished() to see that nothing was drawn beyond the script.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(QList<double> draws) : script_(std::move(draws)) {}

    void reseed() override {}
    double next() override;

    void add(double r) { script_.append(r); }
    void add(const QList<double>& draws) { script_.append(draws); }
    // The draws of one game on a board drawn in ASCII ('*' a mine, '.' none, rows split by line
    // feeds): mine placement picks exactly the '*' cells, row by row, and each fake clue keeps
    // its rounded average.
    void addBoard(const QString& mines);
    // Draws to be taken before everything scripted so far.
    void addFirst(const QList<double>& draws) { script_ = draws + script_; }
    // Mine placement's draws alone for such a board, row by row.
    static QList<double> minesDraws(const QString& mines);

    // The draw that makes mine placement pick cell `cell` of a board of `cells` cells.
    static double drawFor(int cell, int cells) { return (cell - 1 + 0.5) / cells; }

    // Scripted numbers not drawn yet, and numbers drawn after the script ran out.
    qsizetype left() const { return script_.size(); }
    long long beyond() const { return beyond_; }
    // Every scripted number was drawn, and none beyond.
    bool finished() const { return left() == 0 && beyond() == 0; }

private:
    QList<double> script_;
    long long beyond_ = 0;
    double stepping_ = 0.0;
};

} // namespace fusefield::testing
