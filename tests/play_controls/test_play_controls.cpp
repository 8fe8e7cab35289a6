// Tests of the cells, the face button, the counter, the solved message and Show, with real
// mouse events.
#include "board_window/layout.h"
#include "tests/support/messages.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/scripted_program.h"

#include <QAction>
#include <QCoreApplication>
#include <QRegion>
#include <QTest>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// On the first board: a mine, and a safe cell beside two mines.
constexpr int mineX = 2, mineY = 1;
// Columns and rows count from 0. This safe cell at column 1, row 1 touches the mines at column 0,
// row 0 and column 2, row 1, so its clue is 2.
constexpr int safeX = 1, safeY = 1;

// Rows of a picture are joined by a newline, so each takes across + 1 characters. On 8 columns,
// column 4 of row 2 is at index 2 * 9 + 4 = 22. The picture is passed by value, so the caller's
// copy keeps its old character and can be compared again later.
QString withCell(QString picture, int across, int x, int y, QChar c) {
    picture[y * (across + 1) + x] = c;
    return picture;
}

// QString::replace edits the string in place. Working on the by-value parameter leaves the
// constant boards such as firstBoard as they are.
QString replaced(QString picture, QChar from, QChar to) {
    return picture.replace(from, to);
}

// Right clicks toggle flags, so this must run while the mines concerned have no flags yet. Cells
// count from 1, so passing 0 skips nothing and flags every mine; passing a safe cell does the
// same. Flagging the last mine solves the board when no wrong flag stands, which leaves a message
// and stops the timer before the caller's next step.
void flagMinesExcept(ScriptedProgram& game, int except) {
    for (const int m : game.mineCells()) {
        if (m != except)
            game.click(m, Qt::RightButton);
    }
}

// Show is found by its object name and triggered like a menu choice. QVERIFY returns from this
// helper only: if the action is missing, the test is marked as failed but the caller still goes on
// to its next line.
void triggerShow(ScriptedProgram& game) {
    QAction* show = game.program.form1.findChild<QAction*>(QStringLiteral("mnuShow"));
    QVERIFY(show);
    show->trigger();
}

// Reads the flag from the puzzle's own marks and not from the picture. The two can differ after
// Show, which changes what a cell looks like but not its marks.
bool flagged(const ScriptedProgram& game, int n) {
    return game.program.puzzle.marks().flagmap[static_cast<std::size_t>(n)];
}

// The highlight is stored apart from the flag, so a flagged cell can be highlighted too. The
// picture then shows the flag, and this is how a test sees the highlight beneath it.
bool highlighted(const ScriptedProgram& game, int n) {
    return game.program.puzzle.marks().markmap[static_cast<std::size_t>(n)] != 0;
}

} // namespace

// Qt Test runs each private slot as a test, and calls a slot with the same name plus _data first
// to fill its rows. The pairing is by name alone, so the two must be renamed together.
class PlayControlsTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheScriptedBoard();

    void cellRelease_data();
    void cellRelease();
    void releaseElsewhereActsOnThePressedCell_data();
    void releaseElsewhereActsOnThePressedCell();
    void bothButtonsOnOneCellActInReleaseOrder_data();
    void bothButtonsOnOneCellActInReleaseOrder();
    void eachButtonKeepsItsOwnCell();
    void doubleClickIsTwoClicks();
    void ledDigitsIgnoreTheMouse_data();
    void ledDigitsIgnoreTheMouse();
    void digitsCatchClicksOnTheFace_data();
    void digitsCatchClicksOnTheFace();
    void mineCounterFollowsFlags();
    void counterGoesBelowZero();
    void rightReleaseRepaintsCellFaceAndCounter();

    void solvedAtTheLastMineFlag();
    void lastWrongFlagRemoved_data();
    void lastWrongFlagRemoved();
    void solveRepeatsAfterTwoMoreFlagChanges();

    void faceStartsANewGame_data();
    void faceStartsANewGame();
    void newBoardDropsPendingReleases();

    void showBeforeAnyFlagRevealsEveryMine();
    void showAfterASolveChangesNothing();
    void showOnAHighlightedMine_data();
    void showOnAHighlightedMine();
    void showOnAWrongFlag_data();
    void showOnAWrongFlag();
    void marksStayOnCellsNotClicked();
};

void PlayControlsTest::startsOnTheScriptedBoard() {
    ScriptedProgram game(firstBoard);
    QCOMPARE(game.across(), 8);
    QCOMPARE(game.down(), 5);
    QCOMPARE(game.mines(), firstBoard);
    // A fresh board looks the same everywhere: a mine must not be told from a safe cell by its
    // look before it is marked.
    QCOMPARE(game.looks(), replaced(firstBoard, u'*', u'.'));
    QCOMPARE(game.clue(game.cell(safeX, safeY)), 2);
    QVERIFY(game.isMine(game.cell(mineX, mineY)));
}

// One row for each of the four starting states under each of the three buttons. Right toggles the
// flag and keeps the highlight; left toggles the highlight and takes off a flag; middle changes
// neither.
void PlayControlsTest::cellRelease_data() {
    QTest::addColumn<bool>("startHighlighted");
    QTest::addColumn<bool>("startFlagged");
    QTest::addColumn<int>("button");
    // The cell is a mine where its flag is the one the solution needs.
    QTest::addColumn<bool>("onMine");
    QTest::addColumn<QChar>("look");
    QTest::addColumn<bool>("endHighlighted");
    QTest::addColumn<bool>("endFlagged");
    QTest::addColumn<int>("counterChange");
    QTest::addColumn<bool>("solutionTest");

    // The columns are declared as int, and the values streamed into a row must have exactly the
    // column's type, so the buttons are turned into int here and cast back in the test.
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int middle = Qt::MiddleButton;
    // clang-format off
    QTest::newRow("plain, right")        << false << false << right  << true  << QChar('F') << false << true  << -1 << true;
    QTest::newRow("yellow, right")       << true  << false << right  << true  << QChar('F') << true  << true  << -1 << true;
    QTest::newRow("flagged, right")      << false << true  << right  << false << QChar('.') << false << false << +1 << true;
    QTest::newRow("yellow flag, right")  << true  << true  << right  << false << QChar('y') << true  << false << +1 << true;
    QTest::newRow("plain, left")         << false << false << left   << false << QChar('y') << true  << false <<  0 << false;
    QTest::newRow("yellow, left")        << true  << false << left   << false << QChar('.') << false << false <<  0 << false;
    // A left release on a flag does two things at once: the flag goes, which adds 1 to the
    // counter, and the highlight toggles. It leaves the right flags standing here, yet no solution
    // test runs.
    QTest::newRow("flagged, left")       << false << true  << left   << false << QChar('y') << true  << false << +1 << false;
    QTest::newRow("yellow flag, left")   << true  << true  << left   << false << QChar('.') << false << false << +1 << false;
    QTest::newRow("plain, middle")       << false << false << middle << false << QChar('.') << false << false <<  0 << false;
    QTest::newRow("yellow, middle")      << true  << false << middle << false << QChar('y') << true  << false <<  0 << false;
    QTest::newRow("flagged, middle")     << false << true  << middle << true  << QChar('F') << false << true  <<  0 << false;
    QTest::newRow("yellow flag, middle") << true  << true  << middle << true  << QChar('F') << true  << true  <<  0 << false;
    // clang-format on
}

void PlayControlsTest::cellRelease() {
    QFETCH(bool, startHighlighted);
    QFETCH(bool, startFlagged);
    QFETCH(int, button);
    QFETCH(bool, onMine);
    QFETCH(QChar, look);
    QFETCH(bool, endHighlighted);
    QFETCH(bool, endFlagged);
    QFETCH(int, counterChange);
    QFETCH(bool, solutionTest);

    ScriptedProgram game(firstBoard);
    const int x = onMine ? mineX : safeX;
    const int y = onMine ? mineY : safeY;
    const int n = game.cell(x, y);
    // After the release the flags are exactly the mines in every row, so a solution test, and
    // only a solution test, shows the solved message.
    flagMinesExcept(game, n);
    // The highlight has to come before the flag. A left click on a flagged cell would take the
    // flag off again, and the starting state would be wrong.
    if (startHighlighted)
        game.click(n, Qt::LeftButton);
    if (startFlagged)
        game.click(n, Qt::RightButton);
    // Confirms the prepared state first, so a failure in the setup clicks isn't mistaken for one
    // in the release under test.
    QCOMPARE(flagged(game, n), startFlagged);
    QCOMPARE(highlighted(game, n), startHighlighted);
    // The setup may have solved the board already. With a plain safe cell, for example, the fifth
    // mine flag brings up the message, and it must not be counted for the release.
    game.messages.clear();
    const QString looksBefore = game.looks();
    const int counterBefore = game.minecount();

    const auto b = static_cast<Qt::MouseButton>(button);
    game.press(n, b);
    // The press shows the surprised face; the marks change on release.
    QCOMPARE(game.face(), picture::surprised);
    game.release(n, b);

    QCOMPARE(flagged(game, n), endFlagged);
    QCOMPARE(highlighted(game, n), endHighlighted);
    // Compares the whole board, so a change in any other cell fails as well as a wrong look in
    // this one.
    QCOMPARE(game.looks(), withCell(looksBefore, game.across(), x, y, look));
    QCOMPARE(game.minecount(), counterBefore + counterChange);
    // In every row the final flags are the five mines, so the sum is 0 and the digits read 000.
    // For "flagged, right" the sixth flag made it -1 before, and the release adds 1.
    QCOMPARE(game.mineCounter(), QString::asprintf("%03d", counterBefore + counterChange));
    QCOMPARE(game.messages.size(), solutionTest ? 1U : 0U);
    QCOMPARE(game.face(), solutionTest ? picture::sunglasses : picture::smile);
}

// Ten rows: two buttons with five places to let go. Middle is left out because its release changes
// no marks and would not show which cell it acted on.
void PlayControlsTest::releaseElsewhereActsOnThePressedCell_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where");
    for (const auto& [name, button] :
         {std::pair{"right", Qt::RightButton}, std::pair{"left", Qt::LeftButton}}) {
        QTest::addRow("%s, on another cell", name) << int(button) << "cell";
        QTest::addRow("%s, on the face", name) << int(button) << "face";
        QTest::addRow("%s, on an LED digit", name) << int(button) << "digit";
        QTest::addRow("%s, on the frame", name) << int(button) << "frame";
        QTest::addRow("%s, outside the window", name) << int(button) << "outside";
    }
}

// A release acts on the cell its press began on, wherever the pointer is by then; released on
// the face it starts no game.
void PlayControlsTest::releaseElsewhereActsOnThePressedCell() {
    QFETCH(int, button);
    QFETCH(QString, where);
    ScriptedProgram game(firstBoard);
    const int pressed = game.cell(safeX, safeY);
    const int other = game.cell(6, 3);
    // The five places cover a different cell, three elements that are not cells, and a point left
    // of and below the view, where no element can be hit.
    QPoint point;
    if (where == "cell")
        point = game.boxCentre(other);
    else if (where == "face")
        point = game.faceCentre();
    else if (where == "digit")
        point = game.boxCentre(game.form1().digitIndex(5));
    else if (where == "frame")
        point = game.rect(QStringLiteral("FrameW"), 0).center();
    else
        point = QPoint(-20, game.view().height() + 20);

    const auto b = static_cast<Qt::MouseButton>(button);
    const bool right = b == Qt::RightButton;
    game.press(pressed, b);
    game.releaseAt(point, b);
    // Right leaves a flag and no highlight, left a highlight and no flag, so one value gives both
    // expectations.
    QCOMPARE(flagged(game, pressed), right);
    QCOMPARE(highlighted(game, pressed), !right);
    QCOMPARE(game.looks(), withCell(replaced(firstBoard, u'*', u'.'), game.across(), safeX, safeY,
                                    right ? u'F' : u'y'));
    // Five mines less the one new flag give 4. A highlight doesn't count.
    QCOMPARE(game.minecount(), right ? 4 : 5);
    QCOMPARE(game.face(), picture::smile);
    // The start of the first board is the one counted here. If the release counted for the face it
    // landed on, this would be 2.
    QCOMPARE(game.starts, 1);
    QCOMPARE(game.mines(), firstBoard); // no new game
}

void PlayControlsTest::bothButtonsOnOneCellActInReleaseOrder_data() {
    QTest::addColumn<int>("firstReleased");
    QTest::addColumn<QChar>("look");
    QTest::addColumn<bool>("endFlagged");
    QTest::addColumn<int>("counter");
    // Right first: the flag, then the left release takes it off and highlights.
    QTest::newRow("right released first") << int(Qt::RightButton) << QChar('y') << false << 5;
    // Left first: the highlight, then the flag on top of it.
    QTest::newRow("left released first") << int(Qt::LeftButton) << QChar('F') << true << 4;
}

void PlayControlsTest::bothButtonsOnOneCellActInReleaseOrder() {
    QFETCH(int, firstReleased);
    QFETCH(QChar, look);
    QFETCH(bool, endFlagged);
    QFETCH(int, counter);
    ScriptedProgram game(firstBoard);
    const int n = game.cell(safeX, safeY);
    const auto first = static_cast<Qt::MouseButton>(firstReleased);
    const Qt::MouseButton second = first == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;

    // Both buttons go down before either comes up, so the second press must not overwrite or
    // cancel what the first one remembered.
    game.press(n, Qt::LeftButton);
    game.press(n, Qt::RightButton);
    game.release(n, first);
    game.release(n, second);
    QCOMPARE(flagged(game, n), endFlagged);
    // True in both orders: a left release on the flagged cell highlights it while removing the
    // flag, and a right release on the highlighted cell puts the flag on top without clearing the
    // highlight.
    QVERIFY(highlighted(game, n));
    QCOMPARE(game.looks(),
             withCell(replaced(firstBoard, u'*', u'.'), game.across(), safeX, safeY, look));
    QCOMPARE(game.minecount(), counter);
}

// Each button remembers its pressed cell separately. With one shared memory, the right press on b
// would replace a, and both releases would act on b.
void PlayControlsTest::eachButtonKeepsItsOwnCell() {
    ScriptedProgram game(firstBoard);
    const int a = game.cell(1, 0);
    const int b = game.cell(3, 2);
    game.press(a, Qt::LeftButton);
    game.press(b, Qt::RightButton);
    // Each release lands on the other button's cell and still acts where its own press was.
    game.release(b, Qt::LeftButton);
    // Column 3, row 2 gets the flag although the pointer is on column 1, row 0, so the counter
    // goes from 5 to 4.
    game.release(a, Qt::RightButton);
    QVERIFY(highlighted(game, a));
    QVERIFY(!flagged(game, a));
    QVERIFY(flagged(game, b));
    QVERIFY(!highlighted(game, b));
    QString expected = replaced(firstBoard, u'*', u'.');
    expected = withCell(expected, game.across(), 1, 0, u'y');
    expected = withCell(expected, game.across(), 3, 2, u'F');
    QCOMPARE(game.looks(), expected);
    QCOMPARE(game.minecount(), 4);
    QCOMPARE(game.mineCounter(), QStringLiteral("004"));

    // A release without a press of its own does nothing.
    game.release(a, Qt::RightButton);
    // The earlier right release used up its press. Had the cell been kept, this release would have
    // toggled the flag at b off and put the counter back to 005.
    QCOMPARE(game.looks(), expected);
    QCOMPARE(game.minecount(), 4);
    QCOMPARE(game.mineCounter(), QStringLiteral("004"));
}

void PlayControlsTest::doubleClickIsTwoClicks() {
    // A double click reaches the window as press, release, double-click press, release.
    const auto doubleClick = [](ScriptedProgram& game, int n, Qt::MouseButton button) {
        const QPoint at = game.boxCentre(n);
        QTest::mouseClick(&game.view(), button, Qt::NoModifier, at);
        QTest::mouseDClick(&game.view(), button, Qt::NoModifier, at);
        QTest::mouseRelease(&game.view(), button, Qt::NoModifier, at);
    };

    {
        // Right on the last missing mine: the first click solves, the second undoes it.
        ScriptedProgram game(firstBoard);
        const int n = game.cell(mineX, mineY);
        flagMinesExcept(game, n);
        doubleClick(game, n, Qt::RightButton);
        // Four flags leave the counter at 1. The first click takes it to 0 and solves; the second
        // takes the flag off, so the counter is 1 again and no second message comes.
        QCOMPARE(game.messages.size(), 1U);
        QVERIFY(!flagged(game, n));
        QCOMPARE(game.minecount(), 1);
        QCOMPARE(game.face(), picture::smile);
    }
    {
        // Left on a flag: off with the flag into yellow, then back to plain.
        ScriptedProgram game(firstBoard);
        const int n = game.cell(safeX, safeY);
        game.click(n, Qt::RightButton);
        doubleClick(game, n, Qt::LeftButton);
        QVERIFY(!flagged(game, n));
        QVERIFY(!highlighted(game, n));
        QCOMPARE(game.looks(), replaced(firstBoard, u'*', u'.'));
        // The flag had brought the counter to 4. The first left release gives it back; the second
        // changes the highlight alone, so it stays at 5.
        QCOMPARE(game.minecount(), 5);
    }
}

void PlayControlsTest::ledDigitsIgnoreTheMouse_data() {
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("afterSolve");
    // Digits 1 to 3 belong to the mine counter and 4 to 6 to the seconds, each with its units
    // last.
    for (int j = 1; j <= 6; ++j) {
        QTest::addRow("digit %d, left", j) << j << int(Qt::LeftButton) << false;
        QTest::addRow("digit %d, right", j) << j << int(Qt::RightButton) << false;
    }
    QTest::addRow("mine units, middle") << 3 << int(Qt::MiddleButton) << false;
    QTest::addRow("seconds units, right, after a solve") << 6 << int(Qt::RightButton) << true;
}

void PlayControlsTest::ledDigitsIgnoreTheMouse() {
    QFETCH(int, digit);
    QFETCH(int, button);
    QFETCH(bool, afterSolve);
    ScriptedProgram game(firstBoard);
    // A highlighted cell makes the board differ from a fresh one, so a click on a digit that
    // started a new game or cleared marks would be noticed.
    game.click(game.cell(safeX, safeY), Qt::LeftButton);
    if (afterSolve)
        flagMinesExcept(game, 0);
    const std::vector<int> before = game.allPictures();
    // After a solve this is the sunglasses, otherwise the face left by an ordinary click. It must
    // survive the press, which on a cell would show the surprised face.
    const int face = game.face();
    const auto messages = game.messages.size();

    const int index = game.form1().digitIndex(digit);
    const auto b = static_cast<Qt::MouseButton>(button);
    game.press(index, b);
    QCOMPARE(game.face(), face);
    QCOMPARE(game.allPictures(), before);
    game.release(index, b);
    QCOMPARE(game.allPictures(), before);
    // A solve leaves five flags on five mines, hence 0; without it no flag is set, hence 5.
    QCOMPARE(game.minecount(), afterSolve ? 0 : 5);
    QCOMPARE(game.messages.size(), messages);
}

// The points are derived from the layout functions, so they move with the layout. Rows that use &
// need the two rectangles to overlap: an empty intersection has no centre that lies on either
// element.
void PlayControlsTest::digitsCatchClicksOnTheFace_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("digit"); // 1..6 for Box(N + digit), 0 for the face

    using layout::digitRect;
    using layout::faceRect;
    const QRect seven = digitRect(4, 7);
    QTest::newRow("7 columns, seconds digit over the face's right edge")
        << 7 << (seven & faceRect(7)).center() << 4;
    // One pixel left of the digit but still within its height: the face must catch clicks right up
    // to the digit's edge.
    QTest::newRow("7 columns, face beside the digit")
        << 7 << QPoint(seven.left() - 1, seven.top() + 3) << 0;
    QTest::newRow("7 columns, face above the digit")
        << 7 << QPoint((seven & faceRect(7)).left(), seven.top() - 1) << 0;
    const QRect third = digitRect(3, 5);
    const QRect overlap = third & digitRect(4, 5);
    QTest::newRow("5 columns, third mine digit")
        << 5 << QPoint(third.left() + 1, third.center().y()) << 3;
    // Where two digits overlap, the higher numbered one takes the click: here 4 wins over 3.
    QTest::newRow("5 columns, first seconds digit over the third mine digit")
        << 5 << overlap.center() << 4;
    QTest::newRow("5 columns, second seconds digit over the face")
        << 5 << (digitRect(5, 5) & faceRect(5)).center() << 5;
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the first column
    // past digit 2. It lies before digit 3, and the face shows through the gap.
    QTest::newRow("5 columns, face between two mine digits")
        << 5 << QPoint(digitRect(2, 5).right() + 1, third.center().y()) << 0;
    QTest::newRow("5 columns, face below the digits")
        << 5 << QPoint(overlap.center().x(), overlap.bottom() + 2) << 0;
    QTest::newRow("8 columns, face") << 8 << faceRect(8).center() << 0;
}

// On narrow boards the digits lie over the face: a click there is a digit's, and does nothing.
void PlayControlsTest::digitsCatchClicksOnTheFace() {
    QFETCH(int, across);
    QFETCH(QPoint, at);
    QFETCH(int, digit);
    ScriptedProgram game;
    game.setCustom(across, 2, 2);
    QVERIFY(game.start());
    const int n = game.cells();
    const int hit = game.view().elementAt(at);
    // Checks first which element lies at the point, so a failure here means the layout or the
    // stacking and not the handling of the click.
    QCOMPARE(hit, digit == 0 ? game.position(QStringLiteral("Smile"))
                             : game.position(QStringLiteral("Box"), n + digit));

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        game.pressAt(at, button);
        // A press on a digit leaves the face as the new game set it, though the face lies under
        // the same point.
        QCOMPARE(game.face(), digit == 0 ? picture::smilePressed : initialFacePicture);
        game.releaseAt(at, button);
        QCOMPARE(game.starts, digit == 0 ? 2 : 1);
        // Back to 1 so that the next button is judged by the same numbers: 2 after a click on the
        // face, 1 after one on a digit.
        game.starts = 1;
    }
}

void PlayControlsTest::mineCounterFollowsFlags() {
    ScriptedProgram game;
    QVERIFY(game.start());
    // This menu choice replaces the board with one of 256 cells and 45 mines, so two digits of the
    // counter are in use.
    game.program.controls.mnuGame_Click(3);
    QCOMPARE(game.cells(), 256);
    QCOMPARE(game.mineCounter(), QStringLiteral("045"));
    QCOMPARE(game.secondsCounter(), QStringLiteral("000"));

    game.click(100, Qt::RightButton);
    QCOMPARE(game.mineCounter(), QStringLiteral("044"));
    game.click(100, Qt::RightButton);
    QCOMPARE(game.mineCounter(), QStringLiteral("045"));

    // Flags on the last 45 cells; the mines are placed elsewhere or not, the count is what it is.
    for (int cell = 212; cell <= 256; ++cell)
        game.click(cell, Qt::RightButton);
    QCOMPARE(game.mineCounter(), QStringLiteral("000"));
    game.click(1, Qt::RightButton);
    // The counter is at -1: the minus picture 210, then 200 for the digit 0 and 201 for the digit
    // 1. The array is in parentheses because the macro would otherwise split its arguments at the
    // commas inside the braces.
    QCOMPARE(game.mineDigits(), (std::array{210, 200, 201}));
    game.click(2, Qt::RightButton);
    QCOMPARE(game.mineDigits(), (std::array{210, 200, 202}));
    // A left release takes a flag off and counts it back.
    game.click(2, Qt::LeftButton);
    QCOMPARE(game.mineDigits(), (std::array{210, 200, 201}));
}

void PlayControlsTest::counterGoesBelowZero() {
    ScriptedProgram game(firstBoard);
    // Row 2 holds no mine on this board, so these are seven wrong flags: 5 - 7 = -2, and no solve
    // can interrupt the clicks.
    for (int x = 0; x < 7; ++x)
        game.click(game.cell(x, 2), Qt::RightButton);
    QCOMPARE(game.minecount(), -2);
    QCOMPARE(game.mineDigits(), (std::array{picture::minus, picture::digit0, picture::digit0 + 2}));
    game.click(game.cell(0, 2), Qt::LeftButton);
    QCOMPARE(game.minecount(), -1);
    QCOMPARE(game.mineDigits(), (std::array{picture::minus, picture::digit0, picture::digit0 + 1}));
}

void PlayControlsTest::rightReleaseRepaintsCellFaceAndCounter() {
    ScriptedProgram game;
    QVERIFY(game.start());
    // What a right release may repaint: cell 21, the face and the three mine digits. On this board
    // of 40 cells the digits follow the cells, so they are boxes 41 to 43.
    QRegion allowed = QRegion(game.boxRect(21)) + game.faceRect();
    for (int i = 41; i <= 43; ++i)
        allowed += game.boxRect(i);
    PaintRecorder recorder(game.view());
    // Lets the paints left over from the start happen now, before the measured clicks begin.
    QCoreApplication::processEvents();

    // The first round sets the flag and the second takes it off, so the units digit in box 43 goes
    // from 5 to 4 and back, and has to be repainted both times.
    for (int round = 0; round < 2; ++round) {
        game.pressAt(game.boxRect(21).center(), Qt::RightButton);
        QCoreApplication::processEvents();
        // Cleared after the press has been painted, because the press changes the face and its
        // repaint would mix with that of the release.
        recorder.clear();
        game.releaseAt(game.boxRect(21).center(), Qt::RightButton);
        QCoreApplication::processEvents();
        // Subtracting what was painted from the box leaves nothing only if the box was covered
        // completely. The last check turns this round: nothing painted may lie outside the allowed
        // region.
        QVERIFY((QRegion(game.boxRect(21)) - recorder.painted).isEmpty());
        QVERIFY((QRegion(game.boxRect(43)) - recorder.painted).isEmpty());
        QVERIFY((recorder.painted - allowed).isEmpty());
    }
}

void PlayControlsTest::solvedAtTheLastMineFlag() {
    ScriptedProgram game(firstBoard);
    const std::vector<int> mines = game.mineCells();
    QCOMPARE(mines.size(), 5U);
    // Stops one short of the last mine. Writing i + 1 < size() instead of subtracting 1 keeps the
    // unsigned arithmetic from wrapping on an empty list.
    for (std::size_t i = 0; i + 1 < mines.size(); ++i) {
        game.click(mines[i], Qt::RightButton);
        QVERIFY(game.messages.empty());
        QVERIFY(game.timerRunning());
        QCOMPARE(game.face(), picture::smile);
    }
    // The time passes before the last flag, because the solve stops the timer. The checks below
    // then show that the seconds are kept at 37 and not reset.
    game.tick(37);
    QCOMPARE(game.secondsCounter(), QStringLiteral("037"));

    game.click(mines.back(), Qt::RightButton);
    QCOMPARE(game.messages.size(), 1U);
    QCOMPARE(game.messages[0].title, solvedTitle);
    QCOMPARE(game.messages[0].text, solvedText);
    QVERIFY(!game.timerRunning());
    QCOMPARE(game.program.puzzle.seconds(), 37);
    QCOMPARE(game.secondsCounter(), QStringLiteral("037"));
    QCOMPARE(game.face(), picture::sunglasses);
    QCOMPARE(game.mineCounter(), QStringLiteral("000"));
}

void PlayControlsTest::lastWrongFlagRemoved_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("solved");
    QTest::newRow("by right") << int(Qt::RightButton) << true;
    QTest::newRow("by left") << int(Qt::LeftButton) << false;
}

void PlayControlsTest::lastWrongFlagRemoved() {
    QFETCH(int, button);
    QFETCH(bool, solved);
    ScriptedProgram game(firstBoard);
    const int wrong = game.cell(safeX, safeY);
    // The wrong flag goes on first. If the mines were flagged before it, the fifth flag would
    // already solve the board and the message list would not be empty.
    game.click(wrong, Qt::RightButton);
    flagMinesExcept(game, 0);
    QVERIFY(game.messages.empty());

    game.click(wrong, static_cast<Qt::MouseButton>(button));
    QCOMPARE(game.messages.size(), solved ? 1U : 0U);
    QCOMPARE(game.timerRunning(), !solved);
    QCOMPARE(game.face(), solved ? picture::sunglasses : picture::smile);
    // Six flags made the counter -1, and either button gives one back. A counter of 0 with all
    // flags right is therefore not enough for a solve by itself.
    QCOMPARE(game.minecount(), 0);
    if (solved)
        return;

    // The flags are right, but only a right release finds out.
    const int other = game.cell(4, 0);
    // This safe cell's flag makes the set wrong again, so the solution test fails. Taking it off
    // with the right button restores the five correct flags and runs the test once more, which
    // succeeds.
    game.click(other, Qt::RightButton);
    QVERIFY(game.messages.empty());
    game.click(other, Qt::RightButton);
    QCOMPARE(game.messages.size(), 1U);
    QCOMPARE(game.messages[0].text, solvedText);
    QVERIFY(!game.timerRunning());
    QCOMPARE(game.face(), picture::sunglasses);
}

void PlayControlsTest::solveRepeatsAfterTwoMoreFlagChanges() {
    ScriptedProgram game(firstBoard);
    // Twelve seconds pass before the solve; the second solve must still show 12, since the timer
    // isn't started again by later flag changes.
    game.tick(12);
    flagMinesExcept(game, 0);
    QCOMPARE(game.messages.size(), 1U);

    // The sunglasses stay until the next press on a cell; the LED digits don't count.
    game.click(game.form1().digitIndex(2), Qt::LeftButton);
    QCOMPARE(game.face(), picture::sunglasses);
    // A safe cell. Its flag is the sixth, so the release fails the solution test and the
    // sunglasses give way to the smile; the next click removes it and solves again.
    const int n = game.cell(5, 4);
    game.press(n, Qt::RightButton);
    QCOMPARE(game.face(), picture::surprised);
    game.release(n, Qt::RightButton);
    QCOMPARE(game.face(), picture::smile);
    QCOMPARE(game.messages.size(), 1U);

    game.click(n, Qt::RightButton);
    QCOMPARE(game.messages.size(), 2U);
    QCOMPARE(game.messages[1].title, solvedTitle);
    QCOMPARE(game.messages[1].text, solvedText);
    QCOMPARE(game.face(), picture::sunglasses);
    QVERIFY(!game.timerRunning());
    QCOMPARE(game.program.puzzle.seconds(), 12);
    QCOMPARE(game.secondsCounter(), QStringLiteral("012"));
}

void PlayControlsTest::faceStartsANewGame_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where");
    for (const auto& [name, button] :
         {std::pair{"left", Qt::LeftButton}, std::pair{"right", Qt::RightButton},
          std::pair{"middle", Qt::MiddleButton}}) {
        QTest::addRow("%s on the face", name) << int(button) << "face";
        QTest::addRow("%s, released on a cell", name) << int(button) << "cell";
        QTest::addRow("%s, released outside", name) << int(button) << "outside";
    }
}

void PlayControlsTest::faceStartsANewGame() {
    QFETCH(int, button);
    QFETCH(QString, where);
    ScriptedProgram game(firstBoard);
    // Builds a board with something left over of each kind: a highlight, flags, elapsed seconds, a
    // stopped timer, the sunglasses and a message. The new game has to reset everything but the
    // message list.
    game.click(game.cell(safeX, safeY), Qt::LeftButton);
    game.tick(3);
    flagMinesExcept(game, 0);
    QVERIFY(!game.timerRunning());
    // The second board is only lined up here. The first one stays in play until the face is
    // released, which the check after the press confirms.
    game.scriptBoard(secondBoard);

    const auto b = static_cast<Qt::MouseButton>(button);
    game.pressFace(b);
    QCOMPARE(game.face(), picture::smilePressed);
    QCOMPARE(game.mines(), firstBoard);
    const QPoint point = where == "face"   ? game.faceCentre()
                         : where == "cell" ? game.boxCentre(game.cell(4, 2))
                                           : QPoint(game.view().width() + 30, -30);
    // As with cells, the press decides: a release on a cell or outside the window still starts the
    // game, and the cell it lands on gets no mark.
    game.releaseAt(point, b);

    QCOMPARE(game.mines(), secondBoard);
    QCOMPARE(game.looks(), replaced(secondBoard, u'*', u'.'));
    QCOMPARE(game.program.puzzle.seconds(), 0);
    QCOMPARE(game.secondsCounter(), QStringLiteral("000"));
    QVERIFY(game.timerRunning());
    QCOMPARE(game.minecount(), 5);
    QCOMPARE(game.mineCounter(), QStringLiteral("005"));
    QCOMPARE(game.face(), initialFacePicture);
    // The one message comes from the solve above; starting a new game adds none.
    QCOMPARE(game.messages.size(), 1U);
}

// Presses made on a board that a new game replaced lead nowhere.
void PlayControlsTest::newBoardDropsPendingReleases() {
    ScriptedProgram game;
    QVERIFY(game.start());
    // The right press on cell 5 is still pending when the left button starts a new game through
    // the face. The presses must come in this order, since the new board has to fall between the
    // right press and its release.
    game.pressAt(game.boxRect(5).center(), Qt::RightButton);
    game.pressAt(game.faceRect().center(), Qt::LeftButton);
    game.releaseAt(game.faceRect().center(), Qt::LeftButton);
    QCOMPARE(game.starts, 2);
    game.releaseAt(game.boxRect(5).center(), Qt::RightButton);
    QVERIFY(!game.puzzle().marks().flagmap[5]);
    // A plain cell shows 300 plus its clue, so this also rules out a highlight or any other mark
    // on the new board. The clue is read from the new deal, as the mines may have moved.
    QCOMPARE(game.form1().boxPicture(5), 300 + game.puzzle().deal().cluemap[5]);
    QCOMPARE(game.mineCounter(), QStringLiteral("005"));
    QCOMPARE(game.face(), initialFacePicture);
}

void PlayControlsTest::showBeforeAnyFlagRevealsEveryMine() {
    ScriptedProgram game(firstBoard);
    game.tick(4);
    // Show changes pictures of cells and nothing else: the counter stays at 5 as no flag is set,
    // the timer runs on, and no message appears.
    triggerShow(game);
    QCOMPARE(game.looks(), replaced(firstBoard, u'*', u'M'));
    QCOMPARE(game.minecount(), 5);
    QCOMPARE(game.face(), initialFacePicture);
    QVERIFY(game.timerRunning());
    QCOMPARE(game.program.puzzle.seconds(), 4);
    QVERIFY(game.messages.empty());
}

void PlayControlsTest::showAfterASolveChangesNothing() {
    ScriptedProgram game(firstBoard);
    game.click(game.cell(safeX, safeY), Qt::LeftButton);
    flagMinesExcept(game, 0);
    QCOMPARE(game.messages.size(), 1U);
    const std::vector<int> before = game.allPictures();
    // Show marks mines without a flag and flags without a mine. After a solve there are neither,
    // and the highlighted safe cell is no error, so it stays yellow.
    triggerShow(game);
    QCOMPARE(game.allPictures(), before);
    QCOMPARE(game.messages.size(), 1U);
}

void PlayControlsTest::showOnAHighlightedMine_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QChar>("look");
    QTest::addColumn<bool>("endFlagged");
    QTest::addColumn<bool>("endHighlighted");
    // The mark hides the highlight but doesn't clear it. Left therefore toggles it off and leaves
    // a plain cell, while right sets a flag over a highlight that is still there.
    QTest::newRow("left") << int(Qt::LeftButton) << QChar('.') << false << false;
    QTest::newRow("right") << int(Qt::RightButton) << QChar('F') << true << true;
}

void PlayControlsTest::showOnAHighlightedMine() {
    QFETCH(int, button);
    QFETCH(QChar, look);
    QFETCH(bool, endFlagged);
    QFETCH(bool, endHighlighted);
    ScriptedProgram game(firstBoard);
    const int n = game.cell(mineX, mineY);
    game.click(n, Qt::LeftButton);
    // A mine has a clue number too, and its highlight shows it like that of any other cell, so the
    // yellow picture doesn't give the mine away.
    QCOMPARE(game.picture(n), picture::yellowCell0 + game.clue(n));
    triggerShow(game);
    const QString marked = replaced(firstBoard, u'*', u'M');
    QCOMPARE(game.looks(), marked);

    game.click(n, static_cast<Qt::MouseButton>(button));
    QCOMPARE(game.looks(), withCell(marked, game.across(), mineX, mineY, look));
    QCOMPARE(flagged(game, n), endFlagged);
    QCOMPARE(highlighted(game, n), endHighlighted);
}

void PlayControlsTest::showOnAWrongFlag_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("highlightedUnder");
    QTest::addColumn<QChar>("look");
    QTest::addColumn<bool>("solutionTest");
    // The click acts on the marks beneath the X. Right removes the flag and shows what was under
    // it; left removes the flag and also toggles the highlight, so plain becomes yellow and yellow
    // becomes plain.
    QTest::newRow("right, plain") << int(Qt::RightButton) << false << QChar('.') << true;
    QTest::newRow("right, yellow") << int(Qt::RightButton) << true << QChar('y') << true;
    QTest::newRow("left, plain") << int(Qt::LeftButton) << false << QChar('y') << false;
    QTest::newRow("left, yellow") << int(Qt::LeftButton) << true << QChar('.') << false;
}

void PlayControlsTest::showOnAWrongFlag() {
    QFETCH(int, button);
    QFETCH(bool, highlightedUnder);
    QFETCH(QChar, look);
    QFETCH(bool, solutionTest);
    ScriptedProgram game(firstBoard);
    const int n = game.cell(safeX, safeY);
    if (highlightedUnder)
        game.click(n, Qt::LeftButton);
    game.click(n, Qt::RightButton);
    flagMinesExcept(game, 0);
    QVERIFY(game.messages.empty());
    triggerShow(game);
    // Correctly flagged mines keep their F; the one flag without a mine becomes an X. With six
    // flags on five mines the counter is at -1, and Show leaves it there.
    const QString marked = withCell(replaced(firstBoard, u'*', u'F'), 8, safeX, safeY, u'X');
    QCOMPARE(game.looks(), marked);
    QCOMPARE(game.minecount(), -1);

    game.click(n, static_cast<Qt::MouseButton>(button));
    QCOMPARE(game.looks(), withCell(marked, game.across(), safeX, safeY, look));
    QVERIFY(!flagged(game, n));
    QCOMPARE(game.minecount(), 0);
    QCOMPARE(game.mineCounter(), QStringLiteral("000"));
    // The flags are now the mines: the message tells whether the solution test ran.
    QCOMPARE(game.messages.size(), solutionTest ? 1U : 0U);
}

void PlayControlsTest::marksStayOnCellsNotClicked() {
    ScriptedProgram game(firstBoard);
    const int wrong = game.cell(safeX, safeY);
    const int missedA = game.cell(7, 1);
    const int missedB = game.cell(0, 4);
    game.click(wrong, Qt::RightButton);
    // Flags three of the five mines. With the wrong flag that makes four, so the board holds all
    // three outcomes of Show: F for a right flag, X for a wrong one and M for a mine without a
    // flag.
    for (const int m : game.mineCells()) {
        if (m != missedA && m != missedB)
            game.click(m, Qt::RightButton);
    }
    triggerShow(game);
    const QString marked = QStringLiteral("F.......\n"
                                          ".XF....M\n"
                                          "........\n"
                                          ".....F..\n"
                                          "M.......");
    QCOMPARE(game.looks(), marked);

    // Clicks elsewhere, and a middle click on a mark, leave the marks where they are.
    game.click(game.cell(4, 2), Qt::LeftButton);
    // Flagged and unflagged again, so the cell ends as it began. Both releases run the solution
    // test, and neither may disturb the X or the M elsewhere.
    game.click(game.cell(3, 3), Qt::RightButton);
    game.click(game.cell(3, 3), Qt::RightButton);
    game.click(wrong, Qt::MiddleButton);
    game.click(missedB, Qt::MiddleButton);
    QCOMPARE(game.looks(), withCell(marked, 8, 4, 2, u'y'));

    // Flagging a mine marked M turns it into an ordinary F. The other missed mine and the wrong
    // flag keep their marks, as nothing was clicked there.
    game.click(missedA, Qt::RightButton);
    QCOMPARE(game.looks(), QStringLiteral("F.......\n"
                                          ".XF....F\n"
                                          "....y...\n"
                                          ".....F..\n"
                                          "M......."));
    // Show again marks the errors of this moment, over the marks already there.
    triggerShow(game);
    QCOMPARE(game.looks(), QStringLiteral("F.......\n"
                                          ".XF....F\n"
                                          "....y...\n"
                                          ".....F..\n"
                                          "M......."));
    // This flag completes the five mines, but the wrong flag still stands, so the board isn't
    // solved. The right release on the wrong flag then solves it, giving exactly one message.
    game.click(missedB, Qt::RightButton);
    game.click(wrong, Qt::RightButton);
    QCOMPARE(game.messages.size(), 1U);
    // The marks have gone from the clicked cells, while the yellow cell from earlier stays:
    // highlights play no part in the solution test.
    QCOMPARE(game.looks(), QStringLiteral("F.......\n"
                                          "..F....F\n"
                                          "....y...\n"
                                          ".....F..\n"
                                          "F......."));
}

// Supplies main, which creates the Qt application and runs the test slots. The include after it
// brings in the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(PlayControlsTest)
#include "test_play_controls.moc"
