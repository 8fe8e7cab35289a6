// What an assistive tool reads from the board: the table of cells with their names, rows and
// columns, the face button and its mood, and the two counters.
#include "tests/support/play_script.h"
#include "tests/support/scripted_program.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// Qt keeps the interface it hands out for a widget in its own cache, so callers here only borrow
// the pointer and must not delete it.
QAccessibleInterface* boardOf(ScriptedProgram& game) {
    return QAccessible::queryAccessibleInterface(&game.view());
}

// The child of the board named so, or null.
QAccessibleInterface* part(ScriptedProgram& game, const QString& name) {
    // Goes through the direct children in order and returns the first match. It never looks
    // deeper, so a cell can't be found this way, only a part such as "Seconds".
    QAccessibleInterface* board = boardOf(game);
    for (int i = 0; i < board->childCount(); ++i) {
        if (board->child(i)->text(QAccessible::Name) == name)
            return board->child(i);
    }
    return nullptr;
}

QAccessibleInterface* table(ScriptedProgram& game) {
    return part(game, QStringLiteral("Board"));
}

// Starts a custom game the way a player does: picks the custom level from the menu, fills in the
// dialog that this opens and clicks its OK button.
void startCustom(ScriptedProgram& game, int across, int down, int mines) {
    game.program.controls.mnuGame_Click(customLevel);
    Form2* dialog = game.program.controls.form2();
    QVERIFY(dialog != nullptr);
    // The fields and the button are looked up by object name and the result is used at once.
    // findChild gives null for an unknown name, so renaming one of them in the dialog means
    // changing it here too.
    dialog->findChild<QLineEdit*>(QStringLiteral("Acr"))->setText(QString::number(across));
    dialog->findChild<QLineEdit*>(QStringLiteral("Dwn"))->setText(QString::number(down));
    dialog->findChild<QLineEdit*>(QStringLiteral("TM"))->setText(QString::number(mines));
    dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
}

} // namespace

// Plays a scripted game through ScriptedProgram, then reads the result back through Qt's
// accessibility interfaces and compares the two. Qt Test runs a slot once for each row of the slot
// of the same name ending in _data. Each run builds its own game from firstBoard, so nothing
// carries over from one row to the next.
class TestAccessibleBoard : public QObject {
    Q_OBJECT

private slots:
    void cellNames_data();
    void cellNames();
    void tableSize_data();
    void tableSize();
    void partsOfTheBoard();
    void countersReadTheirValues_data();
    void countersReadTheirValues();
    void faceTellsItsMood_data();
    void faceTellsItsMood();
    void cursorIsTheSelectedPlaceInItsCell();
    void pressingTheFaceStartsANewGame();
};

// In the scripts L@x,y and R@x,y are left and right clicks on a cell, and "show" is the Show
// command. The name column holds the exact words expected, apart from '#'.
void TestAccessibleBoard::cellNames_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("name"); // '#' stands for the number the cell shows

    // firstBoard: mines at (0,0) (2,1) (7,1) (5,3) (0,4).
    QTest::newRow("number") << "" << QPoint(1, 0) << "#";
    QTest::newRow("blank cell") << "" << QPoint(4, 0) << "0";
    // (2,1) is a mine, yet until Show it must read as a number like its neighbours, or the name
    // would give the mine away.
    QTest::newRow("mine's fake number") << "" << QPoint(2, 1) << "#";
    QTest::newRow("highlighted") << "L@1,0" << QPoint(1, 0) << "#, highlighted";
    QTest::newRow("highlighted blank") << "L@4,0" << QPoint(4, 0) << "0, highlighted";
    QTest::newRow("highlight taken away") << "L@1,0 L@1,0" << QPoint(1, 0) << "#";
    QTest::newRow("flagged") << "R@3,2" << QPoint(3, 2) << "flagged";
    QTest::newRow("flagged over a highlight") << "L@3,2 R@3,2" << QPoint(3, 2) << "flagged";
    // The flag hides the highlight without clearing it: with the second right click the flag goes
    // and "highlighted" is back in the name.
    QTest::newRow("flag taken away over a highlight")
        << "L@3,2 R@3,2 R@3,2" << QPoint(3, 2) << "#, highlighted";
    QTest::newRow("missed mine after Show") << "show" << QPoint(0, 0) << "mine";
    QTest::newRow("highlighted missed mine after Show") << "L@0,4 show" << QPoint(0, 4) << "mine";
    QTest::newRow("wrong flag after Show") << "R@3,2 show" << QPoint(3, 2) << "wrong flag";
    QTest::newRow("right flag after Show") << "R@2,1 show" << QPoint(2, 1) << "flagged";
    QTest::newRow("safe cell after Show") << "show" << QPoint(1, 0) << "#";
    // (7,1) is a mine, so after Show alone it would read "mine". The click on it afterwards brings
    // back its number, now highlighted.
    QTest::newRow("Show's mark until the next release")
        << "show L@7,1" << QPoint(7, 1) << "#, highlighted";
}

void TestAccessibleBoard::cellNames() {
    QFETCH(QString, script);
    QFETCH(QPoint, cell);
    QFETCH(QString, name);

    ScriptedProgram game(firstBoard);
    play(game, script);
    // The game counts cells from 1 and the accessible table counts its children from 0, hence the
    // index - 1 below.
    const int index = game.cell(cell.x(), cell.y());
    QAccessibleInterface* board = table(game);
    QVERIFY(board != nullptr);
    // cellAt takes the row first, so y comes before x. The cell must then be the same object
    // whether reached by row and column or by child index.
    QAccessibleInterface* found = board->tableInterface()->cellAt(cell.y(), cell.x());
    QVERIFY(found != nullptr);
    QCOMPARE(board->child(index - 1), found);
    QCOMPARE(board->indexOfChild(found), index - 1);
    QCOMPARE(found->parent(), board);
    QCOMPARE(found->role(), QAccessible::Cell);
    QCOMPARE(found->text(QAccessible::Name),
             QString(name).replace(u'#', QString::number(game.clue(index))));
    QAccessibleTableCellInterface* asCell = found->tableCellInterface();
    QVERIFY(asCell != nullptr);
    QCOMPARE(asCell->rowIndex(), cell.y());
    QCOMPARE(asCell->columnIndex(), cell.x());
    QCOMPARE(asCell->table(), board);
    // The view gives the cell's place in its own coordinates, while accessible rectangles are in
    // screen coordinates, so the corner is mapped and the size kept. childAt below takes a screen
    // point for the same reason.
    const QRect inView = game.view().element(game.program.form1.boxPosition(index)).rect;
    QCOMPARE(found->rect(), QRect(game.view().mapToGlobal(inView.topLeft()), inView.size()));
    QCOMPARE(board->childAt(found->rect().center().x(), found->rect().center().y()), found);
}

void TestAccessibleBoard::tableSize_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");

    // Across and down differ in every row, so a table that swapped rows and columns would fail.
    // Beginner has the size of firstBoard, 8 by 5, while the other two also change the number of
    // cells.
    QTest::newRow("Beginner") << 1 << 8 << 5;
    QTest::newRow("Master") << 4 << 30 << 16;
    QTest::newRow("custom, taller than wide") << customLevel << 6 << 9;
}

void TestAccessibleBoard::tableSize() {
    QFETCH(int, level);
    QFETCH(int, across);
    QFETCH(int, down);

    ScriptedProgram game(firstBoard);
    // Read the first board, so that the new one must replace what was read.
    QCOMPARE(table(game)->childCount(), 40);
    // Index 39 is the last of the first board's 8 * 5 = 40 cells.
    QVERIFY(table(game)->child(39) != nullptr);
    if (level == customLevel)
        startCustom(game, across, down, 3);
    else
        game.program.controls.mnuGame_Click(level);

    // Asked for again after the new game has started, rather than kept from before it.
    QAccessibleInterface* board = table(game);
    QCOMPARE(board->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = board->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), down);
    QCOMPARE(cells->columnCount(), across);
    QCOMPARE(board->childCount(), across * down);
    // One past the last row, and below one past the last column, must give null. On the 6 by 9
    // board these are row 9 and column 6.
    QVERIFY(cells->cellAt(down, 0) == nullptr);
    QVERIFY(cells->cellAt(0, across) == nullptr);
    QAccessibleInterface* last = cells->cellAt(down - 1, across - 1);
    QVERIFY(last != nullptr);
    // Children run from 0 to across * down - 1: on the 6 by 9 board the last is 53, and child(54)
    // further down must be null.
    QCOMPARE(board->indexOfChild(last), across * down - 1);
    QCOMPARE(last->tableCellInterface()->rowIndex(), down - 1);
    QCOMPARE(last->tableCellInterface()->columnIndex(), across - 1);
    QVERIFY(board->child(across * down) == nullptr);
    // The union of the first and last cells' rectangles spans the grid from corner to corner, so
    // the table must cover exactly its cells, with no margin.
    QCOMPARE(board->rect(), cells->cellAt(0, 0)->rect() | last->rect());
}

void TestAccessibleBoard::partsOfTheBoard() {
    ScriptedProgram game(firstBoard);
    QAccessibleInterface* board = boardOf(game);
    QVERIFY(board != nullptr);
    QCOMPARE(board->childCount(), 4);
    // The order counts: names and roles are matched by child index, and the readOnly checks below
    // rely on the counters being children 0 and 2.
    const QStringList names{QStringLiteral("Mines left"), QStringLiteral("New game"),
                            QStringLiteral("Seconds"), QStringLiteral("Board")};
    const QList<QAccessible::Role> roles{QAccessible::StaticText, QAccessible::Button,
                                         QAccessible::StaticText, QAccessible::Table};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* child = board->child(i);
        QCOMPARE(child->text(QAccessible::Name), names[i]);
        QCOMPARE(child->role(), roles[i]);
        QCOMPARE(child->parent(), board);
        QCOMPARE(board->indexOfChild(child), i);
    }
    QVERIFY(board->child(0)->state().readOnly);
    QVERIFY(board->child(2)->state().readOnly);
    QCOMPARE(part(game, QStringLiteral("New game"))->rect().size(), QSize(26, 26));
    QCOMPARE(part(game, QStringLiteral("Seconds"))->rect().size(), QSize(37, 21));
    const QPoint face = part(game, QStringLiteral("New game"))->rect().center();
    QCOMPARE(board->childAt(face.x(), face.y()), part(game, QStringLiteral("New game")));
}

void TestAccessibleBoard::countersReadTheirValues_data() {
    QTest::addColumn<QString>("flags"); // cells flagged, as x,y pairs
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("minesLeft");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("start") << "" << 0 << "5"
                           << "0";
    QTest::newRow("two flags, a tick") << "1,1 3,3" << 1 << "3"
                                       << "1";
    QTest::newRow("no mines left") << "1,1 2,2 3,3 4,4 5,0" << 12 << "0"
                                   << "12";
    // Seven flags against five mines give 5 - 7 = -2, so the value must keep its sign and not stop
    // at zero.
    QTest::newRow("below zero reads negative") << "1,1 2,2 3,3 4,4 5,0 6,0 7,0" << 125 << "-2"
                                               << "125";
}

void TestAccessibleBoard::countersReadTheirValues() {
    QFETCH(QString, flags);
    QFETCH(int, ticks);
    QFETCH(QString, minesLeft);
    QFETCH(QString, seconds);

    ScriptedProgram game(firstBoard);
    // SkipEmptyParts makes the empty string of the "start" row give no clicks. Without it the
    // split would yield one empty part and play would get a bare "R@".
    for (const QString& xy : flags.split(u' ', Qt::SkipEmptyParts))
        play(game, QStringLiteral("R@") + xy);
    game.tick(ticks);
    const struct {
        const char* name;
        QString value;
    } counters[] = {{"Mines left", minesLeft}, {"Seconds", seconds}};
    for (const auto& counter : counters) {
        QAccessibleInterface* read = part(game, QLatin1String(counter.name));
        QVERIFY(read != nullptr);
        QCOMPARE(read->text(QAccessible::Value), counter.value);
        QAccessibleValueInterface* value = read->valueInterface();
        QVERIFY(value != nullptr);
        // The same number is offered twice, as text and through the value interface, and both must
        // agree, for "-2" too.
        QCOMPARE(value->currentValue().toInt(), counter.value.toInt());
        // The text says what the number counts, as a review of the screen reads it, and lies
        // where the digits are drawn.
        const QString words = QLatin1String(counter.name) + u' ' + counter.value;
        QAccessibleTextInterface* text = read->textInterface();
        QVERIFY(text != nullptr);
        // For "Mines left" at -2 the words are "Mines left -2", 13 characters.
        QCOMPARE(text->characterCount(), words.size());
        QCOMPARE(text->text(0, text->characterCount()), words);
        QCOMPARE(text->characterRect(0), read->rect());
        QVERIFY(!read->rect().isEmpty());
    }
}

void TestAccessibleBoard::faceTellsItsMood_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("mood");

    QTest::newRow("start") << "start"
                           << "smiling";
    QTest::newRow("cell pressed") << "cell down"
                                  << "surprised";
    QTest::newRow("cell released") << "cell click"
                                   << "smiling";
    QTest::newRow("face pressed") << "face down"
                                  << "pressed";
    QTest::newRow("solved") << "solve"
                            << "sunglasses";
}

void TestAccessibleBoard::faceTellsItsMood() {
    QFETCH(QString, what);
    QFETCH(QString, mood);

    ScriptedProgram game(firstBoard);
    // "start" matches none of these branches, so that row reads the face of an untouched game.
    // "cell down" and "face down" press without releasing, because the mood they check lasts only
    // while the button is held.
    if (what == QLatin1String("cell down"))
        game.press(game.cell(3, 3), Qt::LeftButton);
    else if (what == QLatin1String("cell click"))
        game.click(game.cell(3, 3), Qt::LeftButton);
    else if (what == QLatin1String("face down"))
        game.pressFace(Qt::LeftButton);
    else if (what == QLatin1String("solve"))
        play(game, QStringLiteral("R@0,0 R@2,1 R@7,1 R@5,3 R@0,4"));
    QAccessibleInterface* face = part(game, QStringLiteral("New game"));
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Description), mood);
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("New game, ") + mood);
}

// Only the cursor's cell holds the cursor, which is the board's selected place while the board
// has the focus and says the cell's words. The focus itself is the board's: a screen reader asked
// where the focus is reads the cursor's cell, with its row and column.
void TestAccessibleBoard::cursorIsTheSelectedPlaceInItsCell() {
    ScriptedProgram game(firstBoard);
    // A widget has focus only in an active window, and activation arrives later from the window
    // system, so the test waits for it before it checks the focus and sends keys.
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QVERIFY(game.view().hasFocus());
    QAccessibleInterface* cells = table(game);
    // One step right and one down must bring the cursor to (1,1). Space then flags that cell,
    // which is why the mark's name is expected to be "flagged" below.
    QTest::keyClick(&game.view(), Qt::Key_Right);
    QTest::keyClick(&game.view(), Qt::Key_Down);
    QTest::keyClick(&game.view(), Qt::Key_Space);
    const int cursor = game.cell(1, 1);
    for (int n = 1; n <= game.cells(); ++n) {
        QAccessibleInterface* cell = cells->child(n - 1);
        QVERIFY(cell->state().focusable);
        QVERIFY(!cell->state().focused);
        // The cursor shows up as a single child of its own cell, so moving it changes which cell
        // has a child.
        QCOMPARE(cell->childCount(), n == cursor ? 1 : 0);
    }
    QAccessibleInterface* cell = cells->child(cursor - 1);
    QAccessibleInterface* mark = cell->child(0);
    QVERIFY(mark != nullptr);
    QCOMPARE(mark->parent(), cell);
    QCOMPARE(cell->indexOfChild(mark), 0);
    QVERIFY(mark->state().selected);
    QVERIFY(!mark->state().focused);
    QVERIFY(boardOf(game)->state().focused);
    QCOMPARE(mark->text(QAccessible::Name), QStringLiteral("flagged"));
    QCOMPARE(boardOf(game)->focusChild(), mark);
    // Without focus the same mark object stays readable but is no longer selected, and the board
    // names no focus child.
    game.view().clearFocus();
    QVERIFY(!mark->state().selected);
    QVERIFY(boardOf(game)->focusChild() == nullptr);
}

void TestAccessibleBoard::pressingTheFaceStartsANewGame() {
    ScriptedProgram game(firstBoard);
    // Leaves a flag, a highlight and seven seconds behind, so that the checks at the end can tell
    // a new game from the old one.
    play(game, QStringLiteral("R@3,3 L@4,4"));
    game.tick(7);
    QAccessibleInterface* face = part(game, QStringLiteral("New game"));
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Retries until the clock reads 0, since the press may take effect only after doAction has
    // returned. The checks below rely on the new game having started by then.
    QTRY_COMPARE(game.program.puzzle.seconds(), 0);
    // Five rows of eight dots: neither the flag at (3,3) nor the highlight at (4,4) is left.
    QCOMPARE(game.looks(), QStringLiteral("........\n........\n........\n........\n........"));
    QCOMPARE(game.minecount(), 5);
    QCOMPARE(game.face(), initialFacePicture);
}

// Supplies main with an application object, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAccessibleBoard)
#include "test_accessible_board.moc"
