// Playing with the keyboard: the cursor's steps and edges, Space and Enter as the mouse buttons
// on the cursor's cell, and a cursor that stays out of sight for the mouse player.
#include "board_window/layout.h"
#include "tests/support/ascii_board.h"
#include "tests/support/messages.h"
#include "tests/support/play_script.h"
#include "tests/support/scripted_program.h"

#include <QTest>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// The rows with F at the given cells, everything else plain: a picture of the flags.
QString flagsAt(const ScriptedProgram& game, std::initializer_list<QPoint> cells, QChar mark) {
    // The callback is handed a cell number, so each listed point is turned into its number and
    // compared; the first match gives the mark. A point listed twice changes nothing, and an empty
    // list gives a board of dots.
    return printBoard(game.across(), game.down(), [&](int n) {
        for (const QPoint& p : cells)
            if (game.cell(p.x(), p.y()) == n)
                return mark;
        return QChar(u'.');
    });
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot that shares its name; keysAloneSolve has
// no table and runs once. Each run builds its own ScriptedProgram, so no cursor, flag or held key
// passes from one row to the next.
class TestKeyPlay : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void hiddenCursorDrawsNothing_data();
    void hiddenCursorDrawsNothing();
    void cursorOutlinesItsCell_data();
    void cursorOutlinesItsCell();
    void keysAloneSolve();
};

// A row holds a key script and the whole state expected after it. Column names and types must
// match the QFETCH lines in keys(), and the values of a row must follow the order of the columns.
void TestKeyPlay::keys_data() {
    QTest::addColumn<QString>("script");
    // The point is column first, then row, both from 0, so (2,1) is the third cell of the second
    // row of the picture.
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("looks");
    QTest::addColumn<int>("minesLeft");
    QTest::addColumn<int>("face");

    // The board is firstBoard: 8 columns, 5 rows, mines at (0,0) (2,1) (7,1) (5,3) (0,4).
    const QString plain = QStringLiteral("........\n........\n........\n........\n........");
    // This face is expected where the script leaves the game unplayed, or ends with a new game.
    // Rows whose last action flags or highlights a cell expect the smile instead.
    const int initial = initialFacePicture;
    QTest::newRow("no key yet") << "" << QPoint(0, 0) << false << plain << 5 << initial;
    QTest::newRow("arrows") << "Right Right Down" << QPoint(2, 1) << true << plain << 5 << initial;
    // The letters give 3 to the right, 2 down, 1 back and 1 up: (3,0), (3,2), (2,2), (2,1), the
    // same cell that the arrows reach in the row above.
    QTest::newRow("h j k l") << "l l l j j h k" << QPoint(2, 1) << true << plain << 5 << initial;
    // Neither key can move the cursor from the first cell, yet it becomes visible: showing it does
    // not depend on a change of position.
    QTest::newRow("left and top edges hold")
        << "Left Up" << QPoint(0, 0) << true << plain << 5 << initial;
    QTest::newRow("right edge holds")
        << "End Right Right" << QPoint(7, 0) << true << plain << 5 << initial;
    // Seven steps on a board of five rows: four reach row 4 and the other three must neither leave
    // the board nor wrap to the top.
    QTest::newRow("bottom edge holds")
        << "Down Down Down Down Down Down Down" << QPoint(0, 4) << true << plain << 5 << initial;
    QTest::newRow("End and Home stay in the row")
        << "Down Down End" << QPoint(7, 2) << true << plain << 5 << initial;
    QTest::newRow("Home") << "Down End Left Home" << QPoint(0, 1) << true << plain << 5 << initial;
    QTest::newRow("PageDown and PageUp keep the column")
        << "Right Right PageDown" << QPoint(2, 4) << true << plain << 5 << initial;
    QTest::newRow("PageUp") << "Right Down Down PageUp" << QPoint(1, 0) << true << plain << 5
                            << initial;
    QTest::newRow("PageUp at the top shows the cursor where it is")
        << "PageUp" << QPoint(0, 0) << true << plain << 5 << initial;
    // The cursor starts from (0,1), where a plain End would stop at (7,1); only the Ctrl form
    // changes the row too.
    QTest::newRow("Ctrl+End goes to the last cell")
        << "Down ^End" << QPoint(7, 4) << true << plain << 5 << initial;
    QTest::newRow("Ctrl+Home goes to the first cell")
        << "Right Down Down ^Home" << QPoint(0, 0) << true << plain << 5 << initial;
    QTest::newRow("Space flags") << "Right Right Down Space" << QPoint(2, 1) << true
                                 << "........\n..F.....\n........\n........\n........" << 4
                                 << picture::smile;
    // The flag and the counter go back to where they were, but the face does not: the smile stays
    // once the board has been played on.
    QTest::newRow("Space twice unflags")
        << "Right Space Space" << QPoint(1, 0) << true << plain << 5 << picture::smile;
    QTest::newRow("Return highlights")
        << "Right Down Return" << QPoint(1, 1) << true
        << "........\n.y......\n........\n........\n........" << 5 << picture::smile;
    // Keypad Enter is the screen reader's key; the board leaves it alone.
    QTest::newRow("keypad Enter does nothing")
        << "Down Enter" << QPoint(0, 1) << true
        << "........\n........\n........\n........\n........" << 5 << initialFacePicture;
    // One Return both removes the flag, which brings the counter back to 5, and leaves the cell
    // highlighted.
    QTest::newRow("Return takes a flag away")
        << "Right Space Return" << QPoint(1, 0) << true
        << ".y......\n........\n........\n........\n........" << 5 << picture::smile;
    // The cursor has a cell even while it is hidden. Space acts on that cell and does not make the
    // cursor visible.
    QTest::newRow("before any arrow the keys act on cell 1")
        << "Space" << QPoint(0, 0) << false << "F.......\n........\n........\n........\n........"
        << 4 << picture::smile;
    // The plus sign presses without a release. The picture is still plain and the counter still 5,
    // because the flag is set only at the release.
    QTest::newRow("a press is the surprised face")
        << "Right +Space" << QPoint(1, 0) << true << plain << 5 << picture::surprised;
    // Space goes down on (0,0) and comes up with the cursor on (2,0). The flag belongs on (0,0),
    // so the cell must be remembered at the press.
    QTest::newRow("the release acts where the press was")
        << "+Space Right Right -Space" << QPoint(2, 0) << true
        << "F.......\n........\n........\n........\n........" << 4 << picture::smile;
    // Space is held from (0,0) and Return from (0,1) at the same time. Each release must use its
    // own remembered cell, so a single shared one would fail here.
    QTest::newRow("each key keeps its own cell")
        << "+Space Down +Return -Space -Return" << QPoint(0, 1) << true
        << "F.......\ny.......\n........\n........\n........" << 4 << picture::smile;
    QTest::newRow("a release without its press does nothing")
        << "Right -Space -Return" << QPoint(1, 0) << true << plain << 5 << initial;
    // The three repeats between press and release must not count as steps; if they did, the cursor
    // would end on (4,0).
    QTest::newRow("a held arrow steps once")
        << "+Right ~Right ~Right ~Right -Right" << QPoint(1, 0) << true << plain << 5 << initial;
    QTest::newRow("a held Space flags once")
        << "Right +Space ~Space ~Space -Space" << QPoint(1, 0) << true
        << ".F......\n........\n........\n........\n........" << 4 << picture::smile;
    // Not even the cursor appears. Ctrl with End or Home is different: the rows above expect the
    // board to take those two.
    QTest::newRow("Ctrl with a key is not for the board")
        << "^Right ^Space ^Return ^PageDown" << QPoint(0, 0) << false << plain << 5 << initial;
    QTest::newRow("a mouse press hides the cursor")
        << "Right Right vL@4,3" << QPoint(2, 0) << false << plain << 5 << picture::surprised;
    QTest::newRow("a click acts where the mouse is")
        << "Right Right R@4,3" << QPoint(2, 0) << false
        << "........\n........\n........\n....F...\n........" << 4 << picture::smile;
    // The click on (4,3) does not move the hidden cursor from (2,0), so Down both shows it and
    // steps it to (2,1).
    QTest::newRow("the next arrow shows it again where it was")
        << "Right Right L@4,3 Down" << QPoint(2, 1) << true
        << "........\n........\n........\n....y...\n........" << 5 << picture::smile;
    QTest::newRow("a new game puts it on cell 1, hidden")
        << "Right Down Space new" << QPoint(0, 0) << false << plain << 5 << initial;
    // The press belongs to the old game. Its release must not flag cell 1 of the new board, where
    // the counter still has to read 5.
    QTest::newRow("a new game forgets a held key")
        << "Right +Space new -Space" << QPoint(0, 0) << false << plain << 5 << initial;
}

// Plays one script on a fresh program, then compares the cursor, the board, both forms of the
// counter, the face and finally the painted picture.
void TestKeyPlay::keys() {
    QFETCH(QString, script);
    QFETCH(QPoint, cursor);
    QFETCH(bool, shown);
    QFETCH(QString, looks);
    QFETCH(int, minesLeft);
    QFETCH(int, face);

    ScriptedProgram game(firstBoard);
    play(game, script);
    const KeyCursor& c = game.program.form1.cursor();
    QCOMPARE(QPoint(c.x(), c.y()), cursor);
    QCOMPARE(c.cell(), game.cell(cursor.x(), cursor.y()));
    QCOMPARE(c.shown(), shown);
    QCOMPARE(game.looks(), looks);
    QCOMPARE(game.minecount(), minesLeft);
    // The counter is drawn with three digits, so 4 mines left must read 004.
    QCOMPARE(game.mineCounter(), QString::asprintf("%03d", minesLeft));
    QCOMPARE(game.face(), face);
    // No script in the table flags all five mines, so no message may have come up.
    QVERIFY(game.messages.empty());
    // The outline is drawn exactly while the cursor is shown: taking it off the view changes
    // the picture then and only then.
    const QImage before = game.view().grab().toImage();
    // An empty rectangle takes the outline away without asking the cursor. It has to come after
    // the first grab and after the cursor checks, since the view no longer agrees with the cursor
    // from here on.
    game.view().setOutline(QRect());
    QCOMPARE(game.view().grab().toImage() != before, shown);
}

// The second column is the mouse script that should lead to the same board as the keys, with R for
// Space and L for Return.
void TestKeyPlay::hiddenCursorDrawsNothing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("mouse");

    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("keys before any arrow") << "Space Return"
                                           << "R@0,0 L@0,0";
    QTest::newRow("after a mouse press") << "Right Down Space L@3,2"
                                         << "R@1,1 L@3,2";
    // The mouse script is empty because the test itself starts the second game on that side.
    QTest::newRow("after a new game") << "Right Down new"
                                      << "";
}

// While the cursor is hidden the window is pixel for pixel what the mouse alone makes of it.
void TestKeyPlay::hiddenCursorDrawsNothing() {
    QFETCH(QString, keys);
    QFETCH(QString, mouse);

    ScriptedProgram byKeys(firstBoard);
    ScriptedProgram byMouse(firstBoard);
    play(byKeys, keys);
    play(byMouse, mouse);
    // Both programs must be on the same game before they are compared, so a key script that ends
    // in a new game is matched by one here.
    if (keys.endsWith(QLatin1String("new")))
        byMouse.program.controls.mnuNew_Click();
    QVERIFY(!byKeys.program.form1.cursor().shown());
    // Comparing the picture numbers first tells a board that was played differently from one that
    // is only drawn differently.
    QCOMPARE(byKeys.allPictures(), byMouse.allPictures());
    QCOMPARE(byKeys.view().grab().toImage(), byMouse.view().grab().toImage());
}

// Each row puts the cursor on a different picture. (2,1) is a mine left without a flag and (1,0) a
// flag on a cell with no mine, which is what the two Show rows need.
void TestKeyPlay::cursorOutlinesItsCell_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("plain number") << "Right" << QPoint(1, 0);
    QTest::newRow("flag") << "End Down Space" << QPoint(7, 1);
    QTest::newRow("yellow") << "Down Down Return" << QPoint(0, 2);
    QTest::newRow("Show's missed mine") << "Right Right Down show" << QPoint(2, 1);
    QTest::newRow("Show's wrong flag") << "Right Space show" << QPoint(1, 0);
    QTest::newRow("bottom right corner") << "End Down Down Down Down" << QPoint(7, 4);
}

// The cursor is two rings of the cursor's width on the edge of its cell, black outside and
// white inside; within them the cell's own picture shows, and nothing outside the cell changes.
// At every point of the frame one of the two rings changes what was there, so the cursor shows
// on any picture.
void TestKeyPlay::cursorOutlinesItsCell() {
    QFETCH(QString, keys);
    QFETCH(QPoint, at);

    ScriptedProgram game(firstBoard);
    play(game, keys);
    QVERIFY(game.program.form1.cursor().shown());
    const QImage with = game.view().grab().toImage();
    // Only the cursor changes between the two grabs, so each differing pixel is the cursor's
    // doing.
    game.program.form1.hideCursor();
    const QImage without = game.view().grab().toImage();
    QCOMPARE(with.size(), without.size());

    const QRect cell =
        game.view().element(game.program.form1.boxPosition(game.cell(at.x(), at.y()))).rect;
    const int w = layout::cursorWidth;
    // The three nested rectangles part the cell: between cell and inner lies the black ring,
    // between inner and within the white one, each w wide.
    const QRect inner = cell.adjusted(w, w, -w, -w);
    const QRect within = cell.adjusted(2 * w, 2 * w, -2 * w, -2 * w);
    // The loop covers the whole picture, not just the cell, so a ring that spills onto a neighbour
    // is caught as well.
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QPoint p(x, y);
            const QString where = QStringLiteral("%1,%2").arg(x).arg(y);
            if (cell.contains(p) && !inner.contains(p))
                QVERIFY2(with.pixel(p) == qRgb(0, 0, 0), qPrintable(where));
            else if (inner.contains(p) && !within.contains(p))
                QVERIFY2(with.pixel(p) == qRgb(255, 255, 255), qPrintable(where));
            else
                QVERIFY2(with.pixel(p) == without.pixel(p), qPrintable(where));
        }
    }
    // Each point of the outer ring with its neighbour on the inner ring, towards the centre.
    const QPoint centre = cell.center();
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QPoint p(x, y);
            if (inner.contains(p))
                continue;
            // Moves p by w towards the centre on both axes. From the top left corner of the cell
            // this gives p + (w, w), the top left corner of inner, so q lands on the white ring.
            const QPoint q(x + (x < centre.x()   ? w
                                : x > centre.x() ? -w
                                                 : 0),
                           y + (y < centre.y()   ? w
                                : y > centre.y() ? -w
                                                 : 0));
            // A black pixel under the black ring shows no change, and a white one under the white
            // ring shows none either; the test asks that the two never coincide in such a pair.
            QVERIFY2(with.pixel(p) != without.pixel(p) || with.pixel(q) != without.pixel(q),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// The script visits (0,0), (2,1), (7,1), (5,3) and (0,4) in turn and flags each with Space. The
// first Space comes before any arrow, so it relies on the hidden cursor being on cell 1.
void TestKeyPlay::keysAloneSolve() {
    ScriptedProgram game(firstBoard);
    // Mines at (0,0) (2,1) (7,1) (5,3) (0,4).
    play(game, QStringLiteral("Space Right Right Down Space End Space Down Down Left Left Space "
                              "Home Down Space"));
    QCOMPARE(game.looks(), flagsAt(game, {{0, 0}, {2, 1}, {7, 1}, {5, 3}, {0, 4}}, u'F'));
    QCOMPARE(game.messages.size(), std::size_t{1});
    QCOMPARE(game.messages.front().title, solvedTitle);
    QCOMPARE(game.messages.front().text, solvedText);
    QCOMPARE(game.face(), picture::sunglasses);
    QVERIFY(!game.timerRunning());
}

// Supplies main with an application object. The moc file is included after it because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestKeyPlay)
#include "test_key_play.moc"
