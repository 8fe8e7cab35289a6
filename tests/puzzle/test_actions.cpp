// Tests of the player's actions on the model and of the one rule for a cell's picture.
#include "puzzle/cell_look.h"
#include "puzzle/puzzle.h"
#include "puzzle/random_source.h"
#include "tests/support/ascii_board.h"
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
    // The player and marks boards may be left out; the puzzle then starts with marks as Marks
    // initialises them. The boards are parsed by static helpers, which run before any member of
    // the Board exists and so must not touch puzzle_.
    explicit Board(const QString& mines, const QString& player = {}, const QString& marks = {})
        : scripted_(module(mines), deal(mines), playerMarks(mines, player, marks)) {}
    // The check sits in the destructor so that it comes after the last action of a test, and no
    // test that uses a Board has to ask for it.
    ~Board() {
        if (scripted_.random.beyond() > 0)
            QTest::qFail("an action drew a random number", __FILE__, __LINE__);
    }
    // A copied Board would bind its puzzle_ reference to the first board's puzzle, so its actions
    // would land on the wrong model.
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Puzzle& puzzle() { return puzzle_; }

    // Prints the model's present flags and highlights in the alphabet the test tables use, so a
    // whole board is compared as one string and a change to a cell the action should have left
    // alone shows up too.
    QString player() const {
        return draw([](const Marks& m, int n) {
            // Only 0 and -1 have a character. Any other value prints as '?', which no expected
            // board contains, so the comparison fails instead of passing it off as plain.
            if (m.markmap[n] != 0 && m.markmap[n] != -1)
                return QChar(u'?');
            const bool yellow = m.markmap[n] == -1;
            return m.flagmap[n] ? QChar(yellow ? u'F' : u'f') : QChar(yellow ? u'y' : u'.');
        });
    }
    // A cell holds a single ShowMark, so one character is enough; flags and highlights are left to
    // player().
    QString marks() const {
        return draw([](const Marks& m, int n) {
            switch (m.showmap[n]) {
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

    // x and y count from 0 but cells count from 1 along the rows. On the 5 x 3 board (3, 1) is
    // cell 1 * 5 + 3 + 1 = 9; on the 6 x 2 board (5, 1) is cell 12.
    int index(int x, int y) const { return cellIndex(x, y, puzzle_.module().across); }

private:
    // The counter starts at the full number of mines, even when the player's board already carries
    // flags. Tests therefore compare the counter with its own earlier value, not with mines less
    // flags.
    static Module1 module(const QString& mines) {
        const AsciiBoard board(mines);
        return {board.across(), board.down(), board.count(u'*'), 1};
    }
    static Deal deal(const QString& mines) {
        Deal d;
        AsciiBoard(mines).forEach([&](int n, QChar c) {
            // The clues are not derived from the mines. They stay within 0 to 8 and repeat after
            // nine cells: cell 2 gets 2, cell 9 gets 0 and cell 13 gets 4.
            d.minemap[n] = c == u'*';
            // Every cell a different clue, so a picture shows which cell's number it took.
            d.cluemap[n] = n % 9;
        });
        return d;
    }
    static Marks playerMarks(const QString& mines, const QString& player, const QString& marks) {
        Marks m;
        // The check macros leave by a plain return, so they need a function that returns nothing;
        // in playerMarks itself, which returns Marks, they would not compile. A failed check
        // leaves only this lambda: the failure is recorded and that picture is not applied.
        const auto set = [&](const QString& picture, auto&& f) {
            if (picture.isEmpty())
                return;
            const AsciiBoard board(picture);
            // The picture must have the size of the mines board, because a cell's number depends
            // on the width: the first cell of the second row is 6 on a board five wide and 7 on
            // one six wide.
            const AsciiBoard size(mines);
            QVERIFY(board.rectangular());
            QCOMPARE_EQ(board.across(), size.across());
            QCOMPARE_EQ(board.down(), size.down());
            board.forEach(f);
        };
        set(player, [&](int n, QChar c) {
            // Flag and highlight live in separate arrays, so 'F' sets both: flagmap true here and
            // markmap -1 on the next line. This is what lets a highlight outlast a flag placed
            // over it.
            m.flagmap[n] = c == u'f' || c == u'F';
            m.markmap[n] = c == u'y' || c == u'F' ? -1 : 0;
        });
        set(marks, [&](int n, QChar c) {
            m.showmap[n] = c == u'm'   ? ShowMark::missedMine
                           : c == u'x' ? ShowMark::wrongFlag
                                       : ShowMark::none;
        });
        return m;
    }
    // Reads the marks anew at each call, so a board printed after an action shows its result. The
    // given function turns the marks and a cell number into one character.
    template <typename F> QString draw(F&& f) const {
        const Marks& m = puzzle_.marks();
        return printBoard(puzzle_.module().across, puzzle_.module().down,
                          [&](int n) { return f(m, n); });
    }

    // Must stay declared before puzzle_: members are initialised in order of declaration, and
    // puzzle_ is bound to the puzzle inside this one.
    ScriptedPuzzle scripted_;
    Puzzle& puzzle_ = scripted_.puzzle;
};

// Mines at cells 1, 5 and 8. The width differs from the height, so a mix-up of the two gives a
// wrong cell.
const QString wide = "*...*\n..*..\n....."; // 5 x 3
// Mines at cells 2, 7 and 9.
const QString flat = ".*....\n*.*...";      // 6 x 2
// Serves as a player board and as a marks board alike, since '.' means nothing set in both
// alphabets.
const QString clear5x3 = ".....\n.....\n.....";
const QString clear6x2 = "......\n......";

} // namespace

// Qt Test calls a slot's _data partner first and then runs the slot once for each row. The class
// has no fields, and the tests that need a puzzle build a new one for each row, so rows can be
// added or reordered freely.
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
    void resetMarks_data();
    void resetMarks();
    void eachOperationChangesItsOwnPart_data();
    void eachOperationChangesItsOwnPart();
};

// The rows set out the order of precedence: Show's mark wins over a flag, a flag over the number,
// and the highlight matters only when the number is seen.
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
    // A highlight adds 1000 to the number's picture: clue 5 goes from 305 to 1305, and clue 0 from
    // 300 to 1300.
    QTest::newRow("highlighted 0") << false << true << 0 << none << 1300;
    QTest::newRow("highlighted 5") << false << true << 5 << none << 1305;
    // The clue is 3 here and in the next row, yet neither it nor the highlight reaches the
    // picture: a flag looks the same over any cell.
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
    // This calls the free function with loose values. Puzzle::cellPicture, which takes a cell
    // number, is held to the same pictures in the tests below.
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
    // What the action returns, not the counter itself: -1 when a flag is placed, +1 when one is
    // removed, 0 when no flag was involved.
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
    // The cell is number 9, whose clue is 9 % 9 = 0, so the picture expected here is 1300 itself.
    QTest::newRow("right on a flagged highlight brings the yellow back")
        << wide << ".....\n...F.\n....." << clear5x3 << "right" << 3 << 1 << ".....\n...y.\n....."
        << clear5x3 << +1 << 1300;
    QTest::newRow("right in the last row and column")
        << wide << "f....\n.....\n....." << clear5x3 << "right" << 4 << 2 << "f....\n.....\n....f"
        << clear5x3 << -1 << 401;
    // Cell 12, the last one. Numbering by the height instead of the width would give 1 * 2 + 5 + 1
    // = 8.
    QTest::newRow("right on a two-row board") << flat << clear6x2 << clear6x2 << "right" << 5 << 1
                                              << "......\n.....f" << clear6x2 << -1 << 401;

    // Left button: the highlight toggles and a flag goes, with the counter.
    QTest::newRow("left highlights a plain cell")
        << wide << clear5x3 << clear5x3 << "left" << 2 << 2 << ".....\n.....\n..y.." << clear5x3
        << 0 << 1300;
    QTest::newRow("left clears a highlight") << wide << ".....\n.....\n..y.." << clear5x3 << "left"
                                             << 2 << 2 << clear5x3 << clear5x3 << 0 << 300;
    // One release does two things: the flag goes, which returns +1, and the highlight toggles from
    // off to on. The flag at cell 1 must survive.
    QTest::newRow("left on a flag removes it and highlights")
        << wide << "f.f..\n.....\n....." << clear5x3 << "left" << 2 << 0 << "f.y..\n.....\n....."
        << clear5x3 << +1 << 1300;
    // The highlight under the flag was on, so the same toggle turns it off and the cell ends up
    // plain.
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
    // The mark has to go for the flag to be seen: a mark outranks a flag, so a mark left behind
    // would keep the picture at 402 instead of 401.
    QTest::newRow("right on a missed mine's mark flags it")
        << wide << ".....\n.f...\n....."
        << "m...m\n.xm..\n....."
        << "right" << 4 << 0 << "....f\n.f...\n....."
        << "m....\n.xm..\n....." << -1 << 401;
    // Flag and mark both go and the highlight comes back into view. The cell is number 8, so its
    // picture is 1300 + 8 = 1308.
    QTest::newRow("right on a wrong flag's mark over a highlight")
        << flat << "......\n.F...."
        << ".m....\nmxm..."
        << "right" << 1 << 1 << "......\n.y...."
        << ".m....\nm.m..." << +1 << 1300;
    // The highlight and the mark go together. No flag was there, so the counter does not move
    // although the cell is a mine.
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
    Board board(mines, before, marksBefore);
    Puzzle& puzzle = board.puzzle();
    const int minecount = puzzle.module().minecount;
    // The tables name a cell by x and y, the model by number.
    const int n = board.index(x, y);

    // Any text other than "right" counts as the left button.
    const int moved = button == "right" ? puzzle.toggleFlag(n) : puzzle.toggleHighlight(n);

    QCOMPARE(board.player(), after);
    QCOMPARE(board.marks(), marksAfter);
    QCOMPARE(moved, counter);
    // The counter is the caller's to move; the action only says by how much.
    QCOMPARE(puzzle.module().minecount, minecount);
    // Number pictures need the cell's clue added, as dealt by Board: cell 13 highlighted is 1300 +
    // 13 % 9 = 1304. A flag's picture is the same for all clues, so 401 is compared as it stands.
    QCOMPARE(puzzle.cellPicture(n), picture == 401 ? 401 : picture + n % 9);
}

void TestActions::showErrors_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("marksBefore");
    QTest::addColumn<QString>("marksAfter");
    // The order is part of the expectation: down each column, columns from left to right.
    QTest::addColumn<QList<int>>("changed");
    // The mines at cells 1, 5 and 8 come out as 1, 8, 5, because cell 8 is in the third column and
    // cell 5 in the fifth.
    QTest::newRow("no flags: every mine")
        << wide << clear5x3 << clear5x3 << "m...m\n..m..\n....." << QList<int>{1, 8, 5};
    QTest::newRow("column by column")
        << flat << clear6x2 << clear6x2 << ".m....\nm.m..." << QList<int>{7, 2, 9};
    QTest::newRow("flags on the mines: nothing")
        << wide << "f...F\n..f..\n....." << clear5x3 << clear5x3 << QList<int>{};
    // Cell 1 is a mine with a flag, so it gets no mark. Cells 3 and 10 are flags without a mine,
    // cells 8 and 5 mines without a flag. By columns that gives 3, 8, then 5, 10; by rows it would
    // be 3, 5, 8, 10.
    QTest::newRow("wrong flags and missed mines, highlights or not")
        << wide << "F.f..\n..y.f\n..y.." << clear5x3 << "..x.m\n..m.x\n....."
        << QList<int>{3, 8, 5, 10};
    // The three missed mines are marked already and stay so, but are not returned; only the wrong
    // flag at cell 6 is new.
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
    Board board(mines, player, marksBefore);
    Puzzle& puzzle = board.puzzle();
    const int minecount = puzzle.module().minecount;

    const std::vector<int> redraw = puzzle.showErrors();

    // The result becomes a QList to match the type of the table's column. The comparison is by
    // position, so the right cells in another order fail.
    QCOMPARE(QList<int>(redraw.begin(), redraw.end()), changed);
    QCOMPARE(board.marks(), marksAfter);
    // Show marks; it changes nothing of the game.
    QCOMPARE(board.player(), player);
    QCOMPARE(puzzle.module().minecount, minecount);
    // Cells count from 1, and slot 0 belongs to no cell. Marked cells must show their mark's
    // picture whatever flag, highlight or clue lies beneath; unmarked ones are passed over.
    for (int n = 1; n <= puzzle.cellCount(); ++n) {
        const ShowMark mark = puzzle.marks().showmap[n];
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
    // The count stops at 999 and does not wrap to 0.
    QTest::newRow("held at 999") << 999 << 999;
}

void TestActions::tick() {
    QFETCH(int, before);
    QFETCH(int, after);
    Board board(flat);
    Puzzle& puzzle = board.puzzle();
    // The starting value is reached by ticking up from 0, so the row held at 999 also passes
    // through the range below it.
    for (int s = 0; s < before; ++s)
        puzzle.tick();
    puzzle.tick();
    QCOMPARE(int(puzzle.seconds()), after);
}

void TestActions::resetMarks_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("beginner") << 8 << 5;
    QTest::newRow("two rows") << 6 << 2;
    // With a single row the board takes slots 1 to 5, and clearing must stop there.
    QTest::newRow("one row") << 5 << 1;
    QTest::newRow("largest board") << maxAcross << maxDown;
}

// Builds its puzzle without Board, because an ASCII board describes only the cells on it, while
// this test has to fill and inspect the slots outside as well.
void TestActions::resetMarks() {
    QFETCH(int, across);
    QFETCH(int, down);
    // What a larger earlier board left everywhere, slot 0 included.
    Deal deal;
    // The fill values differ from what a reset writes, so a slot that was skipped and a slot that
    // was cleared can be told apart.
    deal.minemap.fill(true);
    deal.cluemap.fill(4);
    Marks marks;
    marks.flagmap.fill(true);
    marks.markmap.fill(-1);
    marks.showmap.fill(ShowMark::wrongFlag);
    ScriptedPuzzle scripted(Module1{across, down, 3, 1}, deal, marks);
    Puzzle& puzzle = scripted.puzzle;

    puzzle.resetMarks();

    const int cells = across * down;
    // The loop covers the arrays from end to end, so a reset that stops short and one that runs
    // too far both fail. On 6 x 2, slots 1 to 12 must be cleared, while 0 and 13 onwards keep the
    // old marks.
    for (int n = 0; n < cellSlots; ++n) {
        const bool onBoard = n >= 1 && n <= cells;
        QCOMPARE(puzzle.marks().flagmap[n], !onBoard);
        QCOMPARE(int(puzzle.marks().markmap[n]), onBoard ? 0 : -1);
        QCOMPARE(puzzle.marks().showmap[n], onBoard ? ShowMark::none : ShowMark::wrongFlag);
        // The deal is not the marks': a reset leaves it alone.
        QCOMPARE(puzzle.deal().cluemap[n], 4);
        // Mines are set in all slots, and yet the picture below is 300 + 4 = 304: a mine does not
        // show until something marks it.
        QCOMPARE(puzzle.deal().minemap[n], true);
        if (onBoard)
            QCOMPARE(puzzle.cellPicture(n), 304);
    }
    QVERIFY2(scripted.random.finished(), "a reset drew a random number");
}

// A row lists the parts its operation must change. Parts it leaves out must stay as they were, so
// both halves of the contract are tested.
void TestActions::eachOperationChangesItsOwnPart_data() {
    QTest::addColumn<QString>("operation");
    // The words must match those passed to check() below. A misspelt one is never looked up, and
    // the part it was meant for is then expected to stay the same.
    QTest::addColumn<QString>("changes"); // of: level size counter mines clues marks seconds
    QTest::newRow("resetSeconds") << "resetSeconds"
                                  << "seconds";
    QTest::newRow("tick") << "tick"
                          << "seconds";
    QTest::newRow("chooseLevel") << "chooseLevel"
                                 << "level";
    QTest::newRow("takeSize") << "takeSize"
                              << "size counter";
    QTest::newRow("setlevel") << "setlevel"
                              << "size counter";
    QTest::newRow("moveMinecount") << "moveMinecount"
                                   << "counter";
    QTest::newRow("mineset") << "mineset"
                             << "mines";
    QTest::newRow("minecheck") << "minecheck"
                               << "clues";
    QTest::newRow("resetMarks") << "resetMarks"
                                << "marks";
    QTest::newRow("toggleFlag") << "toggleFlag"
                                << "marks";
    QTest::newRow("toggleHighlight") << "toggleHighlight"
                                     << "marks";
    QTest::newRow("showErrors") << "showErrors"
                                << "marks";
}

void TestActions::eachOperationChangesItsOwnPart() {
    QFETCH(QString, operation);
    QFETCH(QString, changes);
    // A Master game under way on a 6 x 2 board, with a flag, a highlight and ten seconds, and
    // a stale deal everywhere else; each operation is made to have an effect on it.
    Deal deal;
    // On two rows a cell has at most five neighbours, so 8 cannot be a count of the mines around
    // one.
    deal.cluemap.fill(8);
    for (const int n : {2, 7, 9})
        deal.minemap[n] = true;
    Marks marks;
    // The flag is on a cell without a mine and the mines have no flags, so showErrors finds errors
    // of both kinds, and resetMarks has a flag and a highlight to clear.
    marks.flagmap[4] = true;
    marks.markmap[5] = -1;
    // The counter is 2: three mines less the one flag.
    ScriptedPuzzle scripted(Module1{6, 2, 2, 4}, deal, marks, 10);
    Puzzle& puzzle = scripted.puzzle;
    // Has to be a copy. module() gives access to the live values, and a reference would follow the
    // change and compare equal to itself.
    const Module1 module = puzzle.module();

    if (operation == "resetSeconds")
        puzzle.resetSeconds();
    else if (operation == "tick")
        puzzle.tick();
    else if (operation == "chooseLevel")
        puzzle.chooseLevel(2);
    else if (operation == "takeSize")
        puzzle.takeSize({9, 4, 7});
    else if (operation == "setlevel")
        puzzle.setlevel();
    else if (operation == "moveMinecount")
        puzzle.moveMinecount(-3);
    else if (operation == "mineset")
        puzzle.mineset();
    else if (operation == "minecheck")
        puzzle.minecheck();
    else if (operation == "resetMarks")
        puzzle.resetMarks();
    else if (operation == "toggleFlag")
        puzzle.toggleFlag(1);
    else if (operation == "toggleHighlight")
        puzzle.toggleHighlight(1);
    else if (operation == "showErrors")
        puzzle.showErrors();
    else
        QFAIL("no such operation");

    const QStringList changed = changes.split(u' ');
    // Fails in two cases: a listed part stayed the same, or an unlisted part changed. The message
    // then says which, such as "clues changed". A failure leaves only the lambda, so the remaining
    // parts are still checked.
    const auto check = [&](const char* part, bool same) {
        QVERIFY2(same != changed.contains(QLatin1String(part)),
                 qPrintable(
                     QStringLiteral("%1 %2").arg(QLatin1String(part), same ? "kept" : "changed")));
    };
    const Module1& now = puzzle.module();
    check("level", now.level == module.level);
    check("size", now.across == module.across && now.down == module.down);
    check("counter", now.minecount == module.minecount);
    // Whole arrays are compared here and below, so a write outside the 6 x 2 board counts as a
    // change too.
    check("mines", puzzle.deal().minemap == deal.minemap);
    check("clues", puzzle.deal().cluemap == deal.cluemap);
    // The three arrays count as one part: a change in any of them is a change of the marks.
    check("marks", puzzle.marks().flagmap == marks.flagmap &&
                       puzzle.marks().markmap == marks.markmap &&
                       puzzle.marks().showmap == marks.showmap);
    check("seconds", puzzle.seconds() == 10);
}

// Runs without an application object, which is enough because the tests call the model directly
// and need no event loop.
QTEST_APPLESS_MAIN(TestActions)
#include "test_actions.moc"
