// The scripted random source and its rule for running out.
#include "tests/support/scripted_random.h"

#include "puzzle/puzzle.h"
#include "tests/support/ascii_board.h"
#include "tests/support/scripted_puzzle.h"

#include <cmath>

namespace fusefield::testing {

double ScriptedRandom::next() {
    if (!script_.isEmpty())
        return script_.takeFirst();
    // fmod keeps every step below 1.
    stepping_ = std::fmod(stepping_ + 0.6180339887498949, 1.0);
    ++beyond_;
    return stepping_;
}

QList<double> ScriptedRandom::minesDraws(const QString& mines) {
    const AsciiBoard board(mines);
    QList<double> draws;
    board.forEach([&](int n, QChar c) {
        if (c == u'*')
            draws << drawFor(n, board.cells());
    });
    return draws;
}

void ScriptedRandom::addBoard(const QString& mines) {
    add(minesDraws(mines));
    // k = 5: the fake clue keeps its rounded average.
    add(QList<double>(AsciiBoard(mines).count(u'*'), 0.5));
}

void ScriptedPuzzle::placeMines(const QString& mines) {
    const AsciiBoard board(mines);
    random.addFirst(ScriptedRandom::minesDraws(mines));
    puzzle.takeSize({board.across(), board.down(), board.count(u'*')});
    puzzle.mineset();
}

} // namespace fusefield::testing
