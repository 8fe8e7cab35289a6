// Tests of the player's actions on the model and of the one rule for a cell's picture.
#include "puzzle/cell_look.h"
#include "puzzle/puzzle.h"
#include "puzzle/random_source.h"
#include "tests/support/scripted_puzzle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <memory>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// Boards are ASCII, one character a cell and one line a row. Three boards describe a cell:
// mines: '*' a mine, '.' none;
// player: '.' plain, 'y' highlighted, 'f' flagged, 'F' flagged over a highlight;
// marks: '.' none, 'm' a missed mine (402), 'x' a wrong flag (404).
// The actions draw no random numbers: a board's script is empty, and a draw past it fails.
class Board {
public:
    explicit Board(const QString& mines) {
        const QStringList rows = mines.split(u'\n');
        puzzle_.module.across = int(rows.first().size());
        puzzle_.module.down = int(rows.size());
        puzzle_.module.minecount = int(mines.count(u'*'));
        set(mines, [](Puzzle& p, int n, QChar c) { p.minemap[n] = c == u'*'; });
        // Every cell a different clue, so a picture shows which cell's number it took.
        for (int n = 1; n <= puzzle_.cellCount(); ++n)
            puzzle_.cluemap[n] = n % 9;
    }
    ~Board() {
        if (scripted_.random.beyond() > 0)
            QTest::qFail("an action drew a random number", __FILE__, __LINE__);
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Puzzle& puzzle() { return puzzle_; }

    void setPlayer(const QString& board) {
        set(board, [](Puzzle& p, int n, QChar c) {
            p.flagmap[n] = c == u'f' || c == u'F';
            p.markmap[n] = c == u'y' || c == u'F' ? -1 : 0;
        });
    }
    void setMarks(const QString& board) {
        set(board, [](Puzzle& p, int n, QChar c) {
            p.showmap[n] = c == u'm'   ? ShowMark::missedMine
                           : c == u'x' ? ShowMark::wrongFlag
                                       : ShowMark::none;
        });
    }

    QString player() const {
        return draw([](const Puzzle& p, int n) {
            if (p.markmap[n] != 0 && p.markmap[n] != -1)
                return QChar(u'?');
            const bool yellow = p.markmap[n] == -1;
            return p.flagmap[n] ? QChar(yellow ? u'F' : u'f') : QChar(yellow ? u'y' : u'.');
        });
    }
    QString marks() const {
        return draw([](const Puzzle& p, int n) {
            switch (p.showmap[n]) {
            case ShowMark::missedMine:
                return QChar(u'm');
            case ShowMark::wrongFlag:
                return QChar(u'x');
            case ShowMark::none:
                break;
            }
            return QChar(u'.');
        });
    }

    int index(int x, int y) const { return cellIndex(x, y, puzzle_.module.across); }

private:
    template <typename F> void set(const QString& board, F&& f) {
        const QStringList rows = board.split(u'\n');
        QCOMPARE_EQ(int(rows.size()), puzzle_.module.down);
        for (int y = 0; y < puzzle_.module.down; ++y) {
            QCOMPARE_EQ(int(rows[y].size()), puzzle_.module.across);
            for (int x = 0; x < puzzle_.module.across; ++x)
                f(puzzle_, index(x, y), rows[y][x]);
        }
    }
    template <typename F> QString draw(F&& f) const {
        QStringList rows;
        for (int y = 0; y < puzzle_.module.down; ++y) {
            QString row;
            for (int x = 0; x < puzzle_.module.across; ++x)
                row += f(puzzle_, index(x, y));
            rows << row;
        }
        return rows.join(u'\n');
    }

    ScriptedPuzzle scripted_;
    Puzzle& puzzle_ = scripted_.puzzle;
};

const QString wide = "*...*\n..*..\n....."; // 5 x 3
const QString flat = ".*....\n*.*...";      // 6 x 2
const QString clear5x3 = ".....\n.....\n.....";
const QString clear6x2 = "......\n......";

} // namespace

class TestActions : public QObject {
    Q_OBJECT

private slots:
    void look_data();
    void look();
    void releases_data();
    void releases();
    void showErrors_data();
    void showErrors();
    void tick_data();
    void tick();
    void resetCells_data();
    void resetCells();
};

void TestActions::look_data() {
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<int>("clue");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("picture");
    const int none = int(ShowMark::none);
    const int missed = int(ShowMark::missedMine);
    const int wrong = int(ShowMark::wrongFlag);
    QTest::newRow("plain 0 is the blank cell") << false << false << 0 << none << 300;
    QTest::newRow("plain 8") << false << false << 8 << none << 308;
    QTest::newRow("highlighted 0") << false << true << 0 << none << 1300;
    QTest::newRow("highlighted 5") << false << true << 5 << none << 1305;
    QTest::newRow("flag") << true << false << 3 << none << 401;
    QTest::newRow("flag over a highlight") << true << true << 3 << none << 401;
    QTest::newRow("missed mine over a plain number") << false << false << 2 << missed << 402;
    QTest::newRow("missed mine over a highlight") << false << true << 2 << missed << 402;
    QTest::newRow("wrong flag") << true << false << 6 << wrong << 404;
    QTest::newRow("wrong flag over a highlight") << true << true << 6 << wrong << 404;
}

void TestActions::look() {
    QFETCH(bool, flagged);
    QFETCH(bool, highlighted);
    QFETCH(int, clue);
    QFETCH(int, mark);
    QFETCH(int, picture);
    QCOMPARE(cellPicture(flagged, highlighted, clue, ShowMark(mark)), picture);
}

void TestActions::releases_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("marksBefore");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("marksAfter");
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("picture"); // base of the released cell's picture; + clue for numbers

    // Right button: the flag comes and goes, the highlight stays underneath.
    QTest::newRow("right flags a plain cell") << wide << clear5x3 << clear5x3 << "right" << 1 << 0
                                              << ".f...\n.....\n....." << clear5x3 << -1 << 401;
    QTest::newRow("right removes a flag") << wide << ".f...\n.....\n....." << clear5x3 << "right"
                                          << 1 << 0 << clear5x3 << clear5x3 << +1 << 300;
    QTest::newRow("right flags a highlight and keeps it")
        << wide << ".....\n...y.\n....." << clear5x3 << "right" << 3 << 1 << ".....\n...F.\n....."
        << clear5x3 << -1 << 401;
    QTest::newRow("right on a flagged highlight brings the yellow back")
        << wide << ".....\n...F.\n....." << clear5x3 << "right" << 3 << 1 << ".....\n...y.\n....."
        << clear5x3 << +1 << 1300;
    QTest::newRow("right in the last row and column")
        << wide << "f....\n.....\n....." << clear5x3 << "right" << 4 << 2 << "f....\n.....\n....f"
        << clear5x3 << -1 << 401;
    QTest::newRow("right on a two-row board") << flat << clear6x2 << clear6x2 << "right" << 5 << 1
                                              << "......\n.....f" << clear6x2 << -1 << 401;

    // Left button: the highlight toggles and a flag goes, with the counter.
    QTest::newRow("left highlights a plain cell")
        << wide << clear5x3 << clear5x3 << "left" << 2 << 2 << ".....\n.....\n..y.." << clear5x3
        << 0 << 1300;
    QTest::newRow("left clears a highlight") << wide << ".....\n.....\n..y.." << clear5x3 << "left"
                                             << 2 << 2 << clear5x3 << clear5x3 << 0 << 300;
    QTest::newRow("left on a flag removes it and highlights")
        << wide << "f.f..\n.....\n....." << clear5x3 << "left" << 2 << 0 << "f.y..\n.....\n....."
        << clear5x3 << +1 << 1300;
    QTest::newRow("left on a flagged highlight removes both")
        << wide << "f.F..\n.....\n....." << clear5x3 << "left" << 2 << 0 << "f....\n.....\n....."
        << clear5x3 << +1 << 300;
    QTest::newRow("left on a two-row board") << flat << "..f...\n......" << clear6x2 << "left" << 0
                                             << 1 << "..f...\ny....." << clear6x2 << 0 << 1300;

    // Show's marks: the released cell loses its own; the others keep theirs.
    QTest::newRow("right on a wrong flag's mark")
        << wide << ".....\n.f...\n....."
        << "m...m\n.xm..\n....."
        << "right" << 1 << 1 << clear5x3 << "m...m\n..m..\n....." << +1 << 300;
    QTest::newRow("right on a missed mine's mark flags it")
        << wide << ".....\n.f...\n....."
        << "m...m\n.xm..\n....."
        << "right" << 4 << 0 << "....f\n.f...\n....."
        << "m....\n.xm..\n....." << -1 << 401;
    QTest::newRow("right on a wrong flag's mark over a highlight")
        << flat << "......\n.F...."
        << ".m....\nmxm..."
        << "right" << 1 << 1 << "......\n.y...."
        << ".m....\nm.m..." << +1 << 1300;
    QTest::newRow("left on a highlighted missed mine")
        << wide << ".....\n..y..\n....."
        << "m...m\n..m..\n....."
        << "left" << 2 << 1 << clear5x3 << "m...m\n.....\n....." << 0 << 300;
    QTest::newRow("left on a wrong flag's mark") << flat << "......\nf.f.f."
                                                 << ".m....\n....x."
                                                 << "left" << 4 << 1 << "......\nf.f.y."
                                                 << ".m....\n......" << +1 << 1300;
    QTest::newRow("left on an unmarked cell keeps the marks")
        << flat << clear6x2 << ".m....\nm.m..."
        << "left" << 3 << 0 << "...y..\n......"
        << ".m....\nm.m..." << 0 << 1300;
}

void TestActions::releases() {
    QFETCH(QString, mines);
    QFETCH(QString, before);
    QFETCH(QString, marksBefore);
    QFETCH(QString, button);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, after);
    QFETCH(QString, marksAfter);
    QFETCH(int, counter);
    QFETCH(int, picture);
    Board board(mines);
    board.setPlayer(before);
    board.setMarks(marksBefore);
    Puzzle& puzzle = board.puzzle();
    const int minecount = puzzle.module.minecount;
    const int n = board.index(x, y);

    const int moved = button == "right" ? puzzle.toggleFlag(n) : puzzle.toggleHighlight(n);

    QCOMPARE(board.player(), after);
    QCOMPARE(board.marks(), marksAfter);
    QCOMPARE(moved, counter);
    // The counter is the caller's to move; the action only says by how much.
    QCOMPARE(puzzle.module.minecount, minecount);
    QCOMPARE(puzzle.cellPicture(n), picture == 401 ? 401 : picture + n % 9);
}

void TestActions::showErrors_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("marksBefore");
    QTest::addColumn<QString>("marksAfter");
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("no flags: every mine")
        << wide << clear5x3 << clear5x3 << "m...m\n..m..\n....." << QList<int>{1, 8, 5};
    QTest::newRow("column by column")
        << flat << clear6x2 << clear6x2 << ".m....\nm.m..." << QList<int>{7, 2, 9};
    QTest::newRow("flags on the mines: nothing")
        << wide << "f...F\n..f..\n....." << clear5x3 << clear5x3 << QList<int>{};
    QTest::newRow("wrong flags and missed mines, highlights or not")
        << wide << "F.f..\n..y.f\n..y.." << clear5x3 << "..x.m\n..m.x\n....."
        << QList<int>{3, 8, 5, 10};
    QTest::newRow("a second Show redraws only new errors") << flat << ".....f\n......"
                                                           << ".m....\nm.m..."
                                                           << ".m...x\nm.m..." << QList<int>{6};
    QTest::newRow("nothing new: nothing to redraw") << flat << clear6x2 << ".m....\nm.m..."
                                                    << ".m....\nm.m..." << QList<int>{};
}

void TestActions::showErrors() {
    QFETCH(QString, mines);
    QFETCH(QString, player);
    QFETCH(QString, marksBefore);
    QFETCH(QString, marksAfter);
    QFETCH(QList<int>, changed);
    Board board(mines);
    board.setPlayer(player);
    board.setMarks(marksBefore);
    Puzzle& puzzle = board.puzzle();
    const int minecount = puzzle.module.minecount;

    const std::vector<int> redraw = puzzle.showErrors();

    QCOMPARE(QList<int>(redraw.begin(), redraw.end()), changed);
    QCOMPARE(board.marks(), marksAfter);
    // Show marks; it changes nothing of the game.
    QCOMPARE(board.player(), player);
    QCOMPARE(puzzle.module.minecount, minecount);
    for (int n = 1; n <= puzzle.cellCount(); ++n) {
        const ShowMark mark = puzzle.showmap[n];
        if (mark != ShowMark::none)
            QCOMPARE(puzzle.cellPicture(n), mark == ShowMark::missedMine ? 402 : 404);
    }
}

void TestActions::tick_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("first second") << 0 << 1;
    QTest::newRow("into three digits") << 99 << 100;
    QTest::newRow("the last second") << 998 << 999;
    QTest::newRow("held at 999") << 999 << 999;
}

void TestActions::tick() {
    QFETCH(int, before);
    QFETCH(int, after);
    Board board(flat);
    Puzzle& puzzle = board.puzzle();
    puzzle.seconds = std::int16_t(before);
    puzzle.tick();
    QCOMPARE(int(puzzle.seconds), after);
}

void TestActions::resetCells_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("beginner") << 8 << 5;
    QTest::newRow("two rows") << 6 << 2;
    QTest::newRow("one row") << 5 << 1;
    QTest::newRow("largest board") << maxAcross << maxDown;
}

void TestActions::resetCells() {
    QFETCH(int, across);
    QFETCH(int, down);
    ScriptedPuzzle scripted;
    Puzzle& puzzle = scripted.puzzle;
    // What a larger earlier board left everywhere, slot 0 included.
    puzzle.flagmap.fill(true);
    puzzle.markmap.fill(-1);
    puzzle.showmap.fill(ShowMark::wrongFlag);
    puzzle.cluemap.fill(4);
    puzzle.module = {across, down, 3, 5};

    puzzle.resetCells();

    const int cells = across * down;
    for (int n = 0; n < cellSlots; ++n) {
        const bool onBoard = n >= 1 && n <= cells;
        QCOMPARE(puzzle.flagmap[n], !onBoard);
        QCOMPARE(int(puzzle.markmap[n]), onBoard ? 0 : -1);
        QCOMPARE(puzzle.showmap[n], onBoard ? ShowMark::none : ShowMark::wrongFlag);
        QCOMPARE(puzzle.cluemap[n], 4);
        if (onBoard)
            QCOMPARE(puzzle.cellPicture(n), 304);
    }
    QVERIFY2(scripted.random.finished(), "a reset drew a random number");
}

QTEST_APPLESS_MAIN(TestActions)
#include "test_actions.moc"
