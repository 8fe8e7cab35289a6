// Tests of the puzzle model: levels, number reading, mine placement, clues and the solution test.
#include "puzzle/number_text.h"
#include "puzzle/puzzle.h"
#include "puzzle/random_source.h"
#include "tests/support/ascii_board.h"
#include "tests/support/scripted_puzzle.h"
#include "tests/support/seeded_random.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// A generator other than the program's, so that the rules are tested apart from it.
Puzzle seededPuzzle() {
    // The engine starts from the same fixed seed in each run, so a board that fails a rule here
    // can be dealt again.
    return Puzzle(std::make_unique<SeededRandom<std::mt19937_64>>(20240611));
}

// Flags exactly the '*' cells of the picture, through the player's own action.
void placeFlags(Puzzle& puzzle, const QString& picture) {
    // toggleFlag flips a flag, so it may be called only for cells that differ from the picture.
    // Calling it for each '*' would remove a flag that is already there, and a flag on a '.' cell
    // would stay.
    AsciiBoard(picture).forEach([&](int n, QChar c) {
        if ((c == u'*') != puzzle.marks().flagmap[n])
            puzzle.toggleFlag(n);
    });
}

// The size comes from the puzzle's module at the time of the call, so the board must be set up
// first. The callback gets the one-based cell number that also indexes minemap, cluemap and
// flagmap.
QString draw(const Puzzle& puzzle, const std::function<QChar(int)>& cell) {
    return printBoard(puzzle.module().across, puzzle.module().down, cell);
}

QString minePicture(const Puzzle& p) {
    return draw(p, [&](int t) { return p.deal().minemap[t] ? u'*' : u'.'; });
}

// Shows the clue of mine cells too, where minecheck writes a fake number. Adding to '0' gives one
// digit per cell only for 0 to 9, which is enough because clues end at 8.
QString cluePicture(const Puzzle& p) {
    return draw(p, [&](int t) { return QChar(u'0' + p.deal().cluemap[t]); });
}

// Hides the fake clues behind '*', so that a test of the true clues does not depend on the draws
// made for the mines.
QString safeCluePicture(const Puzzle& p) {
    return draw(p, [&](int t) {
        return p.deal().minemap[t] ? QChar(u'*') : QChar(u'0' + p.deal().cluemap[t]);
    });
}

QList<double> keepDraws(const QString& picture) {
    return QList<double>(picture.count(u'*'), 0.5);
}

// Counts the mines again straight from minemap, cell by cell, as a second opinion on the clues
// that minecheck stores.
int minesAround(const Puzzle& p, int x, int y) {
    int mines = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int nx = x + dx;
            const int ny = y + dy;
            // Leaves out the cell itself and anything off the board. Without the test on x, a
            // neighbour at x = -1 would land in the row above: on a board 8 wide, (-1, 1) has
            // index 8, the top right cell.
            if ((dx || dy) && nx >= 0 && ny >= 0 && nx < p.module().across && ny < p.module().down)
                mines += p.deal().minemap[cellIndex(nx, ny, p.module().across)] ? 1 : 0;
        }
    return mines;
}

int minesOnBoard(const Puzzle& p) {
    int mines = 0;
    // Cells are numbered from 1 to cellCount(). Slots above that may still hold mines of a larger
    // board and must not be counted.
    for (int t = 1; t <= p.cellCount(); ++t)
        mines += p.deal().minemap[t] ? 1 : 0;
    return mines;
}

// The centre cell of both boards is a mine whose eight neighbours are all free. Here their clues
// are 1, 1, 3 above, 1, 3 beside and 1, 1, 2 below: 13 / 8 = 1.625, which rounds to 2.
const QString sum13Board = "....*\n..*.*\n.....";
// The neighbours' clues are 1, 1, 2 above, 1, 3 beside and 1, 1, 2 below: 12 / 8 = 1.5, the exact
// half, which must round up to 2 as well.
const QString sum12Board = "....*\n..*..\n....*";

} // namespace

// Qt Test runs the private slots as tests. A slot named like a test with _data added fills the
// table for it, and the test then runs once for each row. The class has no fields, so no puzzle
// state passes from one test to the next.
class TestPuzzle : public QObject {
    Q_OBJECT

private slots:
    void cellIndexes_data();
    void cellIndexes();
    void presets_data();
    void presets();
    void customLimits_data();
    void customLimits();
    void customFieldsAreReadAtEveryStart();
    void readNumber_data();
    void readNumber();
    void fieldText_data();
    void fieldText();

    void placement_data();
    void placement();
    void largestDrawPicksTheLastCell();
    void smallerBoardClearsOnlyItsOwnSlots();
    void everyCellIsEquallyLikely_data();
    void everyCellIsEquallyLikely();

    void trueClues_data();
    void trueClues();
    void fakeClueBands_data();
    void fakeClueBands();
    void fakeClues_data();
    void fakeClues();
    void fakeCluesStayWithinZeroToEight_data();
    void fakeCluesStayWithinZeroToEight();
    void leftoversOfThePreviousGame_data();
    void leftoversOfThePreviousGame();
    void slotsAboveASmallerBoardOutliveIt();
    void cluesHoldOverManyGames();

    void solved_data();
    void solved();

    void unitInterval_data();
    void unitInterval();
    void xoshiroKnownAnswers_data();
    void xoshiroKnownAnswers();
    void clockRandom();
    void clockRandomDealsAsThroughTheSeam_data();
    void clockRandomDealsAsThroughTheSeam();
};

void TestPuzzle::cellIndexes_data() {
    // The column name and type must match the QFETCH in the test itself, here and in the other
    // tables, because Qt Test looks the values up by name and checks the type.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("index");
    // Numbering starts at 1 and runs along the rows: index = y * across + x + 1. For (7, 4) on a
    // board 8 wide that is 32 + 7 + 1 = 40.
    QTest::newRow("top left") << 0 << 0 << 8 << 1;
    QTest::newRow("top right") << 7 << 0 << 8 << 8;
    QTest::newRow("second row") << 0 << 1 << 8 << 9;
    QTest::newRow("bottom right of beginner") << 7 << 4 << 8 << 40;
    // 26 * 37 + 36 + 1 = 999, the highest cell number that a board can have.
    QTest::newRow("bottom right of the largest board") << 36 << 26 << 37 << 999;
}

void TestPuzzle::cellIndexes() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, across);
    QFETCH(int, index);
    QCOMPARE(cellIndex(x, y, across), index);
}

void TestPuzzle::presets_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("mines");
    // Level 0 stands for no choice made yet; setlevel must turn it into level 1 and give that
    // level's board.
    QTest::newRow("first game") << 0 << 1 << 8 << 5 << 5;
    QTest::newRow("beginner") << 1 << 1 << 8 << 5 << 5;
    QTest::newRow("intermediate") << 2 << 2 << 10 << 10 << 15;
    QTest::newRow("expert") << 3 << 3 << 16 << 16 << 45;
    QTest::newRow("master") << 4 << 4 << 30 << 16 << 100;
}

void TestPuzzle::presets() {
    QFETCH(int, level);
    QFETCH(int, levelAfter);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, mines);
    Puzzle puzzle = seededPuzzle();
    // 20 x 20 with 20 mines matches none of the presets, so a preset that took its size from the
    // custom fields would show up in the comparisons.
    puzzle.setCustomFields([] { return CustomTexts{"20", "20", "20"}; });
    puzzle.chooseLevel(level);
    puzzle.setlevel();
    QCOMPARE(puzzle.module().level, levelAfter);
    QCOMPARE(puzzle.module().across, across);
    QCOMPARE(puzzle.module().down, down);
    QCOMPARE(puzzle.module().minecount, mines);
    // Beyond the stored numbers, the deal itself must put exactly that many mines on the board.
    puzzle.mineset();
    QCOMPARE(minesOnBoard(puzzle), mines);
}

void TestPuzzle::customLimits_data() {
    QTest::addColumn<QString>("acr");
    QTest::addColumn<QString>("dwn");
    QTest::addColumn<QString>("tm");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("mines");
    // A width below 5 becomes 8, not 5, while 5 itself is kept. The upper end differs: a width
    // above 37 is cut to 37.
    QTest::newRow("width 4") << "4"
                             << "5"
                             << "5" << 8 << 5 << 5;
    QTest::newRow("width 5") << "5"
                             << "5"
                             << "5" << 5 << 5 << 5;
    QTest::newRow("width 6") << "6"
                             << "5"
                             << "5" << 6 << 5 << 5;
    QTest::newRow("width 7") << "7"
                             << "5"
                             << "5" << 7 << 5 << 5;
    QTest::newRow("width 38") << "38"
                              << "5"
                              << "5" << 37 << 5 << 5;
    // The height has no such jump: it is simply held between 1 and 27.
    QTest::newRow("height 0") << "8"
                              << "0"
                              << "5" << 8 << 1 << 5;
    QTest::newRow("height 28") << "8"
                               << "28"
                               << "5" << 8 << 27 << 5;
    QTest::newRow("height 40") << "8"
                               << "40"
                               << "5" << 8 << 27 << 5;
    QTest::newRow("mines 0") << "8"
                             << "5"
                             << "0" << 8 << 5 << 1;
    // A board may consist of mines only, so the upper limit is the number of cells and not one
    // less.
    QTest::newRow("mines fill the board") << "10"
                                          << "10"
                                          << "100" << 10 << 10 << 100;
    QTest::newRow("mines above the board") << "10"
                                           << "10"
                                           << "101" << 10 << 10 << 100;
    // The limit has to be worked out after the width is corrected: 8 * 5 = 40 mines, where the
    // typed width of 4 would allow only 20.
    QTest::newRow("mines held to the corrected width") << "4"
                                                       << "5"
                                                       << "100" << 8 << 5 << 40;
    QTest::newRow("100 x 100 x 5000") << "100"
                                      << "100"
                                      << "5000" << 37 << 27 << 999;
    QTest::newRow("largest board") << "37"
                                   << "27"
                                   << "999" << 37 << 27 << 999;
    // Values below the range end as for zero: the width goes to 8, height and mines go to 1.
    QTest::newRow("negatives") << "-3"
                               << "-3"
                               << "-3" << 8 << 1 << 1;
    QTest::newRow("letters") << "abc"
                             << "xyz"
                             << "q" << 8 << 1 << 1;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << 8 << 1 << 1;
    QTest::newRow("blank, digits, letters") << " 12abc"
                                            << "3"
                                            << "4" << 12 << 3 << 4;
    // The carriage return ends the number, so the width reads as 1, falls below 5 and becomes 8.
    // Were it skipped like a blank, the width would be 12.
    QTest::newRow("carriage return inside the width") << "1\r2"
                                                      << "5"
                                                      << "5" << 8 << 5 << 5;
    QTest::newRow("fraction of a width") << "10.5"
                                         << "5"
                                         << "5" << 10 << 5 << 5;
    // Rounding would give 8 x 2 with 3 mines instead of 7 x 1 with 2.
    QTest::newRow("fractions cut, not rounded") << "7.9"
                                                << "1.9"
                                                << "2.9" << 7 << 1 << 2;
    // The mine limit uses the cut sizes, 10 * 10 = 100. The product of the typed sizes, 110.25,
    // would let in more mines than there are cells.
    QTest::newRow("10.5 x 10.5 x 200") << "10.5"
                                       << "10.5"
                                       << "200" << 10 << 10 << 100;
    // 0.9 is cut to 0 and then raised to the minimum of one mine.
    QTest::newRow("fraction of a mine") << "8"
                                        << "5"
                                        << "0.9" << 8 << 5 << 1;
    // These texts read as infinity. The value must be held to its range while it is still a
    // double, because converting an infinite double to int is undefined in C++.
    QTest::newRow("huge exponents") << "1e999"
                                    << "1e999"
                                    << "1e999" << 37 << 27 << 999;
    QTest::newRow("huge negative exponents") << "-1e999"
                                             << "-1e999"
                                             << "-1e999" << 8 << 1 << 1;
    QTest::newRow("huge mines on beginner size") << "8"
                                                 << "5"
                                                 << "1D999" << 8 << 5 << 40;
}

void TestPuzzle::customLimits() {
    QFETCH(QString, acr);
    QFETCH(QString, dwn);
    QFETCH(QString, tm);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, mines);
    Puzzle puzzle = seededPuzzle();
    const CustomTexts texts{acr.toStdString(), dwn.toStdString(), tm.toStdString()};
    // The callback holds its own copy of the texts, so it does not depend on the local variable
    // that they came from.
    puzzle.setCustomFields([texts] { return texts; });
    puzzle.chooseLevel(customLevel);
    puzzle.setlevel();
    QCOMPARE(puzzle.module().level, customLevel);
    QCOMPARE(puzzle.module().across, across);
    QCOMPARE(puzzle.module().down, down);
    QCOMPARE(puzzle.module().minecount, mines);
    // Dealing also proves that the corrected mine count fits the corrected size, up to boards with
    // a mine in each cell.
    puzzle.mineset();
    QCOMPARE(minesOnBoard(puzzle), mines);
}

void TestPuzzle::customFieldsAreReadAtEveryStart() {
    // With no callback set, a custom game starts as if all three fields were empty: 8 x 1 with one
    // mine.
    Puzzle withoutDialog = seededPuzzle();
    withoutDialog.chooseLevel(customLevel);
    withoutDialog.setlevel();
    QCOMPARE(withoutDialog.module().across, 8);
    QCOMPARE(withoutDialog.module().down, 1);
    QCOMPARE(withoutDialog.module().minecount, 1);

    CustomTexts fields{"9", "4", "6"};
    Puzzle puzzle = seededPuzzle();
    // The callback refers to the local fields, so the later assignment changes what the next
    // setlevel reads. A puzzle that kept the first texts would stay at 9 x 4 with 6 mines.
    puzzle.setCustomFields([&] { return fields; });
    puzzle.chooseLevel(customLevel);
    puzzle.setlevel();
    QCOMPARE(puzzle.module().across, 9);
    // The counter of a game played since: setlevel takes the fields, not the counter.
    puzzle.moveMinecount(-8);
    fields = {"12", "3", "7"};
    puzzle.setlevel();
    QCOMPARE(puzzle.module().across, 12);
    QCOMPARE(puzzle.module().down, 3);
    QCOMPARE(puzzle.module().minecount, 7);
}

void TestPuzzle::readNumber_data() {
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << "12" << 12.0;
    QTest::newRow("leading zeros") << "00012" << 12.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("minus") << "-7" << -7.0;
    QTest::newRow("fraction") << "3.25" << 3.25;
    QTest::newRow("no whole part") << ".5" << 0.5;
    QTest::newRow("minus, no whole part") << "-.5" << -0.5;
    QTest::newRow("no fraction digits") << "5." << 5.0;
    // Blanks are skipped even between digits, so this is twelve and not one.
    QTest::newRow("blank inside") << "1 2" << 12.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2 " << 12.0;
    // Only blanks, tabs and line feeds are skipped; other control characters end the number.
    QTest::newRow("carriage return") << "1\r2" << 1.0;
    // The line feed alone would be skipped, but the carriage return before it already ends the
    // number.
    QTest::newRow("CR LF line break") << "1\r\n2" << 1.0;
    QTest::newRow("form feed") << "1\f2" << 1.0;
    QTest::newRow("vertical tab") << "1\v2" << 1.0;
    QTest::newRow("carriage return first") << "\r5" << 0.0;
    QTest::newRow("blank after the sign") << " - 4 2" << -42.0;
    QTest::newRow("blanks around the exponent") << "1 e 2" << 100.0;
    QTest::newRow("exponent e") << "1e3" << 1000.0;
    QTest::newRow("exponent E") << "1E3" << 1000.0;
    // The letters d and D introduce an exponent just as e and E do.
    QTest::newRow("exponent d") << "1d3" << 1000.0;
    QTest::newRow("exponent D") << "1D3" << 1000.0;
    QTest::newRow("exponent after a point") << "1.e2" << 100.0;
    QTest::newRow("negative exponent") << "2.5e-1" << 0.25;
    QTest::newRow("negative D exponent") << "25D-1" << 2.5;
    QTest::newRow("exponent with plus") << "1e+2" << 100.0;
    // An exponent letter or sign with no digit after it adds nothing, and the number read so far
    // stands.
    QTest::newRow("exponent letter alone") << "5e" << 5.0;
    QTest::newRow("exponent sign alone") << "5e+" << 5.0;
    QTest::newRow("exponent followed by a letter") << "5D-x" << 5.0;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("blank, digits, letters") << " 12abc" << 12.0;
    QTest::newRow("second point") << "3.5.6" << 3.5;
    QTest::newRow("second exponent") << "1e2e3" << 100.0;
    QTest::newRow("minus after digits") << "1-2" << 1.0;
    QTest::newRow("comma is no decimal separator") << "1,5" << 1.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << " \t\n" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // Only one sign is taken. The second one ends the number before any digit, which gives 0, as
    // for any text without a leading number.
    QTest::newRow("two signs") << "+-1" << 0.0;
    QTest::newRow("exponent without mantissa") << "e5" << 0.0;
    QTest::newRow("point and exponent only") << ".e5" << 0.0;
    // The C library's strtod accepts inf, nan and hexadecimal text, so handing the text straight
    // to it would break these rows and the 0x row below. Here such words are letters and end the
    // number.
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("minus inf") << "-inf" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("hexadecimal prefix") << "0x1A" << 0.0;
    QTest::newRow("ampersand hexadecimal") << "&H10" << 0.0;
    QTest::newRow("largest double")
        << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("huge exponent") << "1e999" << infinity;
    QTest::newRow("huge E exponent") << "1E999" << infinity;
    QTest::newRow("huge D exponent") << "1D999" << infinity;
    QTest::newRow("huge negative") << "-1e999" << -infinity;
    // Overflow must also be caught without an exponent: 400 nines are about 1e400, above the
    // largest double of about 1.8e308.
    QTest::newRow("long run of digits") << QString(400, u'9') << infinity;
    QTest::newRow("tiny") << "1e-999" << 0.0;
    QTest::newRow("tiny with E") << "1.5E-999" << 0.0;
    QTest::newRow("tiny with D") << "1D-999" << 0.0;
    QTest::newRow("tiny negative") << "-1e-999" << 0.0;
    // The value is 1e-401, below the smallest positive double of about 4.9e-324, and must quietly
    // become 0.
    QTest::newRow("tiny by leading zeros") << "0." + QString(400, u'0') + "1" << 0.0;
    // Neither the digits nor the exponent may decide alone. 2,000,000 zeros against an exponent of
    // -9,999,999 leave 10 to the power of -7,999,999, so the result is 0 and not infinity.
    QTest::newRow("millions of digits, a larger negative exponent")
        << "1" + QString(2'000'000, u'0') + "e-9999999" << 0.0;
}

void TestPuzzle::readNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // The namespace is written out because inside the class the plain name finds the test slot.
    // The same holds for fieldText and unitInterval.
    const double read = fusefield::readNumber(text.toStdString());
    // Compares with == because QCOMPARE allows a small tolerance for doubles. 17 digits in the
    // message are enough to tell any two doubles apart. Minus zero equals zero here, so the tiny
    // negative row accepts either.
    QVERIFY2(read == value, qPrintable(QString::number(read, 'g', 17)));
}

void TestPuzzle::fieldText_data() {
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 16LL << "16";
    // The text carries no sign: -3 is shown as 3.
    QTest::newRow("negative") << -3LL << "3";
    QTest::newRow("zero") << 0LL << "0";
    QTest::newRow("largest board") << 999LL << "999";
}

void TestPuzzle::fieldText() {
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(fusefield::fieldText(value)), text);
}

void TestPuzzle::placement_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("mines");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("picture");
    // A draw r picks cell floor(r * cells) + 1. On 40 cells the script gives 1, 1, 21, 1, 21, 40,
    // 13, 13, 5: four draws hit a mine that is already there and are repeated, leaving mines in 1,
    // 5, 13, 21 and 40.
    QTest::newRow("hits are drawn again")
        << 8 << 5 << 5 << QList<double>{0.0, 0.0, 0.5, 0.0, 0.5, 0.999, 0.31, 0.31, 0.11}
        << "*...*...\n....*...\n....*...\n........\n.......*";
    // The cells drawn are 5, 5, 1, 3, 1, 2, 4. Placement must go on until the last free cell is
    // found, although the chance of a hit falls with each mine.
    QTest::newRow("as many mines as cells")
        << 5 << 1 << 5 << QList<double>{0.9, 0.9, 0.1, 0.5, 0.1, 0.3, 0.7} << "*****";
    QTest::newRow("two rows") << 5 << 2 << 2 << QList<double>{0.25, 0.65} << "..*..\n.*...";
}

void TestPuzzle::placement() {
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, mines);
    QFETCH(QList<double>, draws);
    QFETCH(QString, picture);
    ScriptedPuzzle scripted(draws);
    Puzzle& puzzle = scripted.puzzle;
    puzzle.takeSize({across, down, mines});
    puzzle.mineset();
    QCOMPARE(minePicture(puzzle), picture);
    // The whole script must be used up, which pins the number of draws as well as the picture. A
    // draw too few would shift each later draw of the same game.
    QVERIFY(scripted.random.finished());
    // Placing mines must leave the count as it was and not use it up as a loop counter.
    QCOMPARE(puzzle.module().minecount, mines);
}

void TestPuzzle::largestDrawPicksTheLastCell() {
    for (int across = 5; across <= maxAcross; ++across) {
        for (int down = 1; down <= maxDown; ++down) {
            // This is the largest double below 1. Its product with the number of cells must not
            // round up to that number: on 40 cells, a product of exactly 40 would pick slot 41,
            // beyond the board. Each allowed size is tried because rounding depends on the factor.
            ScriptedPuzzle scripted({std::nextafter(1.0, 0.0)});
            Puzzle& puzzle = scripted.puzzle;
            puzzle.takeSize({across, down, 1});
            puzzle.mineset();
            const int last = across * down;
            QVERIFY2(puzzle.deal().minemap[last] && minesOnBoard(puzzle) == 1 &&
                         scripted.random.finished(),
                     qPrintable(QString("%1 x %2").arg(across).arg(down)));
        }
    }
}

void TestPuzzle::smallerBoardClearsOnlyItsOwnSlots() {
    Deal everywhere;
    // With a mine in each slot beforehand, both faults would show: a slot of the board left
    // uncleared, and a slot above it cleared.
    everywhere.minemap.fill(true);
    ScriptedPuzzle scripted(Module1{}, everywhere);
    scripted.random.add(0.0);
    Puzzle& puzzle = scripted.puzzle;
    puzzle.takeSize({8, 5, 1});
    puzzle.mineset();
    QCOMPARE(minePicture(puzzle), "*.......\n........\n........\n........\n........");
    // The board has 8 * 5 = 40 cells, so the slots from 41 up belong to no cell of this game and
    // must keep their mines.
    for (int slot = 41; slot < cellSlots; ++slot)
        QVERIFY2(puzzle.deal().minemap[slot], qPrintable(QString::number(slot)));
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::everyCellIsEquallyLikely_data() {
    QTest::addColumn<bool>("programsEngine");
    // The table tries both engines, so an uneven spread in one row alone points to that engine,
    // and in both rows to the placement.
    QTest::newRow("std::mt19937_64") << false;
    QTest::newRow("the program's xoshiro256**") << true;
}

void TestPuzzle::everyCellIsEquallyLikely() {
    QFETCH(bool, programsEngine);
    Puzzle puzzle = programsEngine
                        ? Puzzle(std::make_unique<SeededRandom<Xoshiro256StarStar>>(20240611))
                        : seededPuzzle();
    puzzle.chooseLevel(1);
    const int games = 20000;
    // One entry more than the 40 cells, so that the one-based cell number can be the index; entry
    // 0 is not used.
    QList<int> hits(41, 0);
    for (int game = 0; game < games; ++game) {
        puzzle.setlevel();
        puzzle.mineset();
        for (int t = 1; t <= 40; ++t)
            hits[t] += puzzle.deal().minemap[t] ? 1 : 0;
    }
    // 20000 games with 5 mines on 40 cells give 2500 expected hits per cell.
    const double expected = games * 5 / 40.0;
    double chiSquare = 0;
    for (int t = 1; t <= 40; ++t)
        chiSquare += (hits[t] - expected) * (hits[t] - expected) / expected;
    // An even spread gives a sum of about 35, so 100 leaves wide room for chance. A cell hit 2600
    // times adds only 100 * 100 / 2500 = 4, but a cell that is never picked adds 2500 and fails at
    // once.
    QVERIFY2(chiSquare < 100, qPrintable(QString::number(chiSquare)));
}

void TestPuzzle::trueClues_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QString>("clues");
    QTest::newRow("five by three") << "*..*.\n.*...\n....*"
                                   << "*22*1\n2*222\n1111*";
    // The three kinds of cell reach their highest count here: a corner has 3 neighbours, an edge
    // cell 5 and an inner cell 8.
    QTest::newRow("corners, edges and an inner cell")
        << ".**.**.\n*******\n.**.**.\n*******\n.**.**."
        << "3**5**3\n*******\n5**8**5\n*******\n3**5**3";
    QTest::newRow("no mine nearby") << "*......\n.......\n......."
                                    << "*100000\n1100000\n0000000";
    QTest::newRow("one row, mines inside") << "..*.*"
                                           << "01*2*";
    QTest::newRow("one row, mines at the ends") << "*...*"
                                                << "*101*";
    QTest::newRow("one row, ends between mines") << ".***."
                                                 << "1***1";
}

void TestPuzzle::trueClues() {
    QFETCH(QString, mines);
    QFETCH(QString, clues);
    // Mines in every slot beforehand: only the board's own cells count.
    Deal everywhere;
    everywhere.minemap.fill(true);
    ScriptedPuzzle scripted(Module1{}, everywhere);
    // The mine cells are masked in the comparison, yet minecheck still takes a draw for each of
    // them, so the script has to hold those draws.
    scripted.random.add(keepDraws(mines));
    Puzzle& puzzle = scripted.puzzle;
    scripted.placeMines(mines);
    puzzle.minecheck();
    QCOMPARE(safeCluePicture(puzzle), clues);
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::fakeClueBands_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("clue");
    // The draw shifts the rounded average: below 0.3 it goes down by one, from 0.3 it stays, and
    // from 0.8 it goes up by one. With an average of 2 this gives 1, 2 or 3, and the rows sit on
    // both sides of each limit.
    QTest::newRow("sum 13, r 0.0") << sum13Board << 0.0 << 1;
    QTest::newRow("sum 13, r 0.29") << sum13Board << 0.29 << 1;
    QTest::newRow("sum 13, r 0.3") << sum13Board << 0.3 << 2;
    QTest::newRow("sum 13, r 0.79") << sum13Board << 0.79 << 2;
    QTest::newRow("sum 13, r 0.8") << sum13Board << 0.8 << 3;
    QTest::newRow("sum 13, r 0.99") << sum13Board << 0.99 << 3;
    QTest::newRow("sum 13, largest r") << sum13Board << std::nextafter(1.0, 0.0) << 3;
    QTest::newRow("sum 12, r 0.0") << sum12Board << 0.0 << 1;
    QTest::newRow("sum 12, r 0.5") << sum12Board << 0.5 << 2;
    QTest::newRow("sum 12, r 0.99") << sum12Board << 0.99 << 3;
}

void TestPuzzle::fakeClueBands() {
    QFETCH(QString, mines);
    QFETCH(double, r);
    QFETCH(int, clue);
    // Mines are handled column by column, so the centre mine in column 2 takes r, and the two
    // mines in column 4 take the two 0.5 draws.
    ScriptedPuzzle scripted({r, 0.5, 0.5});
    Puzzle& puzzle = scripted.puzzle;
    scripted.placeMines(mines);
    puzzle.minecheck();
    QCOMPARE(puzzle.deal().cluemap[cellIndex(2, 1, 5)], clue);
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::fakeClues_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("clues");
    // The bottom left mine is in the first column and takes 0.0, the top one 0.5 and the right one
    // 0.9. The average is 1 around each, so they become 0, 1 and 2. Going row by row would give
    // the 0.0 to the top mine instead.
    QTest::newRow("one draw per mine, column by column")
        << "...*....\n........\n......*.\n*......." << QList<double>{0.0, 0.5, 0.9}
        << "00111000\n00111111\n11000121\n01000111";
    // Both mines lie between a 1 and a 2: 3 / 2 = 1.5 becomes 2.
    QTest::newRow("one row, odd sum rounds up") << ".*.*." << QList<double>{0.5, 0.5} << "12221";
    // At the end of a single row the average is taken over the one neighbour that exists, 1 / 1 =
    // 1.
    QTest::newRow("one row, single neighbour at the ends")
        << "*...*" << QList<double>{0.5, 0.5} << "11011";
    // Fake clues feed the ones after them. All slots start at 0 and each draw adds one: 0 + 1 = 1,
    // then (1 + 0) / 2 rounds to 1 and gives 2, then (2 + 0) / 2 + 1 = 2 twice, and the last cell
    // sees only a 2 and gives 3.
    QTest::newRow("every cell a mine, first game") << "*****" << QList<double>(5, 0.99) << "12223";
}

void TestPuzzle::fakeClues() {
    QFETCH(QString, mines);
    QFETCH(QList<double>, draws);
    QFETCH(QString, clues);
    ScriptedPuzzle scripted(draws);
    Puzzle& puzzle = scripted.puzzle;
    scripted.placeMines(mines);
    puzzle.minecheck();
    QCOMPARE(cluePicture(puzzle), clues);
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::fakeCluesStayWithinZeroToEight_data() {
    QTest::addColumn<int>("leftover");
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("clues");
    QTest::newRow("0 is never lowered") << 0 << 0.0 << "00000\n00000\n00000";
    QTest::newRow("8 is never raised") << 8 << 0.99 << "88888\n88888\n88888";
}

void TestPuzzle::fakeCluesStayWithinZeroToEight() {
    QFETCH(int, leftover);
    QFETCH(double, r);
    QFETCH(QString, clues);
    Deal leftovers;
    leftovers.cluemap.fill(leftover);
    ScriptedPuzzle scripted(Module1{}, leftovers);
    // One draw for each of the 15 mines. All must be taken even though the limit keeps each clue
    // where it is.
    scripted.random.add(QList<double>(15, r));
    Puzzle& puzzle = scripted.puzzle;
    scripted.placeMines("*****\n*****\n*****");
    puzzle.minecheck();
    QCOMPARE(cluePicture(puzzle), clues);
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::leftoversOfThePreviousGame_data() {
    QTest::addColumn<QString>("firstGame");
    QTest::addColumn<QString>("secondGame");
    QTest::addColumn<QString>("clues");
    // Slot 1 sees only slot 2, still 0. Slot 2 then averages the new 0 and the true clue 1, and
    // 0.5 rounds up to 1.
    QTest::newRow("first game of the run") << QString() << "**..."
                                           << "01100";
    // The first game leaves 3 in slot 2. In the second game slot 1 copies it as its average, 3 /
    // 1, and slot 2 becomes (3 + 1) / 2 = 2. Clearing cluemap between games would give 01100, as
    // in the row above.
    QTest::newRow("slot 2 left at 3") << "*.*..\n.*...\n....."
                                      << "**..."
                                      << "32100";
}

void TestPuzzle::leftoversOfThePreviousGame() {
    QFETCH(QString, firstGame);
    QFETCH(QString, secondGame);
    QFETCH(QString, clues);
    // Both games run on the same puzzle, because the leftovers live in its deal.
    ScriptedPuzzle scripted;
    Puzzle& puzzle = scripted.puzzle;
    if (!firstGame.isEmpty()) {
        scripted.random.add(keepDraws(firstGame));
        scripted.placeMines(firstGame);
        puzzle.minecheck();
        // Checks the starting point: free cell 2 touches all three mines of the first game.
        // Without that 3 the second game would prove nothing.
        QCOMPARE(puzzle.deal().cluemap[2], 3);
    }
    scripted.random.add(keepDraws(secondGame));
    scripted.placeMines(secondGame);
    puzzle.minecheck();
    QCOMPARE(cluePicture(puzzle), clues);
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::slotsAboveASmallerBoardOutliveIt() {
    // Large, small, large again, the small board of another width: the second large board's
    // first mine reads slot 13, which only the first large board wrote (a true clue of 3).
    const QString large = "......\n"
                          "**....\n"
                          ".*....";
    const QString small = "*....\n"
                          "...*.";
    const QString largeAgain = "......\n"
                               "*.....\n"
                               "*.....";
    ScriptedPuzzle scripted;
    Puzzle& puzzle = scripted.puzzle;
    for (const QString& game : {large, small}) {
        scripted.random.add(keepDraws(game));
        scripted.placeMines(game);
        // The auto makes a copy, not a reference, so minecheck cannot change the values that are
        // compared with afterwards.
        const auto before = puzzle.deal().cluemap;
        puzzle.minecheck();
        // The first unused slot is 19 after the 6 x 3 board and 11 after the 5 x 2 one, so the
        // second round covers slot 13.
        for (int slot = puzzle.cellCount() + 1; slot < cellSlots; ++slot)
            QVERIFY2(puzzle.deal().cluemap[slot] == before[slot],
                     qPrintable(QString::number(slot)));
    }
    scripted.random.add(keepDraws(largeAgain));
    scripted.placeMines(largeAgain);
    puzzle.minecheck();
    // (2 + 1 + 3 + 1 + 2) / 5 rounds to 2; a slot 13 lost to the small game would give 1.
    QCOMPARE(cluePicture(puzzle), "110000\n"
                                  "220000\n"
                                  "220000");
    QVERIFY(scripted.random.finished());
}

void TestPuzzle::cluesHoldOverManyGames() {
    // The sizes include a single row, the largest board and a board filled with mines (6 x 2 with
    // 12).
    const QList<CustomTexts> customs{
        {"5", "1", "3"}, {"37", "27", "700"}, {"9", "4", "30"}, {"6", "2", "12"}};
    int game = 0;
    Puzzle puzzle = seededPuzzle();
    // The callback refers to game itself, so a custom start reads the entry for the current round.
    // The puzzle is kept for all rounds, which lets leftovers of one board size meet the next.
    puzzle.setCustomFields([&] { return customs[game % customs.size()]; });
    for (; game < 300; ++game) {
        puzzle.chooseLevel(1 + game % levelCount);
        puzzle.setlevel();
        puzzle.mineset();
        puzzle.minecheck();
        for (int x = 0; x < puzzle.module().across; ++x) {
            for (int y = 0; y < puzzle.module().down; ++y) {
                const int t = cellIndex(x, y, puzzle.module().across);
                const int clue = puzzle.deal().cluemap[t];
                const QString where = QString("game %1, cell %2").arg(game).arg(t);
                // A fake clue can only be held to its range, since it depends on draws and
                // leftovers. A free cell must match the count made here.
                QVERIFY2(clue >= 0 && clue <= 8, qPrintable(where));
                if (!puzzle.deal().minemap[t])
                    QVERIFY2(clue == minesAround(puzzle, x, y), qPrintable(where));
            }
        }
    }
}

void TestPuzzle::solved_data() {
    QTest::addColumn<QString>("mines");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("disagreeAbove");
    QTest::addColumn<bool>("solved");
    QTest::newRow("flags on the mines") << "*..*.\n.*..."
                                        << "*..*.\n.*..." << false << true;
    // All mines are flagged here and the answer is still no: a flag on a free cell counts against
    // the solution.
    QTest::newRow("one flag too many") << "*..*.\n.*..."
                                       << "*..*.\n.*..*" << false << false;
    QTest::newRow("one mine unflagged") << "*..*.\n.*..."
                                        << "*....\n.*..." << false << false;
    QTest::newRow("no flags") << "*..*.\n.*..."
                              << ".....\n....." << false << false;
    // With no free cell at all, flags on all mines must still count as solved.
    QTest::newRow("every cell a mine and flagged") << "*****"
                                                   << "*****" << false << true;
    QTest::newRow("every cell a mine, one unflagged") << "*****"
                                                      << "****." << false << false;
    // The slots above the ten cells hold mines without flags. The comparison must stop at the last
    // cell, or a finished small board would never count as solved.
    QTest::newRow("slots above the board disagree") << "*..*.\n.*..."
                                                    << "*..*.\n.*..." << true << true;
}

void TestPuzzle::solved() {
    QFETCH(QString, mines);
    QFETCH(QString, flags);
    QFETCH(bool, disagreeAbove);
    QFETCH(bool, solved);
    Deal before;
    if (disagreeAbove)
        before.minemap.fill(true);
    ScriptedPuzzle scripted(Module1{}, before);
    Puzzle& puzzle = scripted.puzzle;
    scripted.placeMines(mines);
    // The flags come after the mines, on the board whose size placeMines has set, because
    // placeFlags goes by the cell numbers of that board.
    placeFlags(puzzle, flags);
    QCOMPARE(puzzle.solved(), solved);
}

void TestPuzzle::unitInterval_data() {
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << quint64(0) << 0.0;
    // A double holds 53 significant bits, so the lowest 11 of the 64 are dropped, and 0x7ff is
    // exactly those 11.
    QTest::newRow("low bits only") << quint64(0x7ff) << 0.0;
    QTest::newRow("top bit") << (quint64(1) << 63) << 0.5;
    // The largest input must stay below 1: (2^53 - 1) / 2^53 is the double just before it.
    // Dividing all 64 bits as a double would round up to 1.0 and pick a cell beyond the board.
    QTest::newRow("all bits") << ~quint64(0) << std::nextafter(1.0, 0.0);
}

void TestPuzzle::unitInterval() {
    QFETCH(quint64, bits);
    QFETCH(double, value);
    const double r = fusefield::unitInterval(bits);
    QVERIFY2(r == value, qPrintable(QString::number(r, 'g', 17)));
}

void TestPuzzle::xoshiroKnownAnswers_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QList<quint64>>("draws");
    // From a plain transcription of the published splitmix64 and xoshiro256** steps; seed 0
    // starts from splitmix64's well-known e220a8397b1dcdaf, 6e789e6aa1b965f4, ...
    QTest::newRow("seed 0") << quint64(0)
                            << QList<quint64>{0x99ec5f36cb75f2b4, 0xbf6e1f784956452a,
                                              0x1a5f849d4933e6e0, 0x6aa594f1262d2d2c};
    QTest::newRow("seed 20240611") << quint64(20240611)
                                   << QList<quint64>{0x38a5a8bd217cdba8, 0x46e131b551146970,
                                                     0xfefc73ed31d5155c, 0xf7abe5ceda0f33b6};
}

void TestPuzzle::xoshiroKnownAnswers() {
    QFETCH(quint64, seed);
    QFETCH(QList<quint64>, draws);
    Xoshiro256StarStar engine(seed);
    // The cast gives both sides the same type, which QCOMPARE needs: the engine's 64-bit type may
    // be a different one from quint64 on some platforms.
    for (const quint64 want : draws)
        QCOMPARE(quint64(engine()), want);
    // Re-seeding starts the same sequence again.
    engine.seed(seed);
    QCOMPARE(quint64(engine()), draws.first());
}

void TestPuzzle::clockRandom() {
    ClockRandom random;
    random.reseed();
    QList<double> first;
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        // The upper end is open because a draw of 1.0 would become slot cells + 1 in the
        // placement.
        QVERIFY(r >= 0.0 && r < 1.0);
        if (i < 8)
            first << r;
    }
    random.reseed();
    QList<double> second;
    for (int i = 0; i < 8; ++i)
        second << random.next();
    // Eight equal values in a row would mean that the second reseed had started the same sequence
    // again.
    QVERIFY(first != second);
}

// Mine placement draws from the program's own generator without going through the seam; the
// same generator behind the seam must deal the same board from the same state, with the same
// number of draws (the fake clues draw next, so they differ after a single draw more or less).
class Forwarding final : public RandomSource {
public:
    // Takes a copy of the generator, so draws made through this object do not move the caller's
    // one forward.
    explicit Forwarding(const ClockRandom& engine) : engine_(engine) {}
    void reseed() override { engine_.reseed(); }
    // Goes through the base class, so the draw takes the virtual call that any other random source
    // would take.
    double next() override { return static_cast<RandomSource&>(engine_).next(); }

private:
    ClockRandom engine_;
};

void TestPuzzle::clockRandomDealsAsThroughTheSeam_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("mines");
    QTest::newRow("smallest, one mine") << 5 << 1 << 1;
    QTest::newRow("smallest, full") << 5 << 1 << 5;
    QTest::newRow("Beginner") << 8 << 5 << 5;
    QTest::newRow("Master") << 30 << 16 << 100;
    // Nearly each late draw hits a mine here. Filling all 999 cells takes about 7500 draws on
    // average, so a difference in how repeats are handled has many chances to show.
    QTest::newRow("largest, one free cell") << 37 << 27 << 998;
    QTest::newRow("largest, full") << 37 << 27 << 999;
}

void TestPuzzle::clockRandomDealsAsThroughTheSeam() {
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, mines);
    for (int game = 0; game < 20; ++game) {
        ClockRandom engine;
        engine.reseed();
        // Both puzzles get copies of the same freshly seeded engine, so they start from an equal
        // state and neither one's draws affect the other.
        Puzzle direct(std::make_unique<ClockRandom>(engine));
        Puzzle seam(std::make_unique<Forwarding>(engine));
        // Both puzzles must get the same calls in the same order, since each deal and each clue
        // moves its generator on.
        for (Puzzle* p : {&direct, &seam}) {
            p->takeSize({across, down, mines});
            p->mineset();
            p->minecheck();
        }
        QCOMPARE(minesOnBoard(direct), mines);
        QCOMPARE(minePicture(direct), minePicture(seam));
        // The fake clues continue the sequence where placement stopped, so they can reveal a
        // different number of draws even when the mines agree.
        QCOMPARE(cluePicture(direct), cluePicture(seam));
    }
}

// Makes a main function that runs the tests without creating an application object. The moc file
// included after it holds the code that Q_OBJECT needs for a class defined in a source file.
QTEST_APPLESS_MAIN(TestPuzzle)
#include "test_puzzle.moc"
