// The scripted random source and its rule for running out.
#include "tests/support/scripted_random.h"

#include "puzzle/puzzle.h"

#include <QStringList>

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

void ScriptedRandom::addBoard(const QString& mines) {
    const QStringList rows = mines.split(u'\n');
    const auto across = static_cast<int>(rows.first().size());
    const auto cells = across * static_cast<int>(rows.size());
    int count = 0;
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < across; ++x) {
            if (rows[y][x] == u'*') {
                add(drawFor(cellIndex(x, y, across), cells));
                ++count;
            }
        }
    }
    // k = 5: the fake clue keeps its rounded average.
    for (int i = 0; i < count; ++i)
        add(0.5);
}

} // namespace fusefield::testing
