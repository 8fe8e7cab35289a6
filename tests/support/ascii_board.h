// Boards drawn in ASCII, one character a cell and one line a row: the tests' one reader and
// printer of them.
#pragma once

#include "puzzle/puzzle.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace fusefield::testing {

class AsciiBoard {
public:
    // Rows are split at line feeds; every row should be as long as the first.
    explicit AsciiBoard(const QString& picture) : rows_(picture.split(u'\n')) {}

    int across() const { return static_cast<int>(rows_.first().size()); }
    int down() const { return static_cast<int>(rows_.size()); }
    int cells() const { return across() * down(); }
    // Every row has the first one's length.
    bool rectangular() const {
        for (const QString& row : rows_)
            if (row.size() != rows_.first().size())
                return false;
        return true;
    }
    QChar at(int x, int y) const { return rows_[y][x]; }
    // The character of cell index n of this board.
    QChar cell(int n) const { return at((n - 1) % across(), (n - 1) / across()); }
    // Calls f(cell index, character) row by row.
    void forEach(const std::function<void(int, QChar)>& f) const {
        for (int y = 0; y < down(); ++y)
            for (int x = 0; x < across(); ++x)
                f(cellIndex(x, y, across()), at(x, y));
    }
    int count(QChar c) const {
        int found = 0;
        forEach([&](int, QChar here) { found += here == c ? 1 : 0; });
        return found;
    }

private:
    QStringList rows_;
};

// A picture of a board of across x down cells, cell(index) giving each cell's character.
inline QString printBoard(int across, int down, const std::function<QChar(int)>& cell) {
    QStringList rows;
    for (int y = 0; y < down; ++y) {
        QString row;
        for (int x = 0; x < across; ++x)
            row += cell(cellIndex(x, y, across));
        rows << row;
    }
    return rows.join(u'\n');
}

} // namespace fusefield::testing
