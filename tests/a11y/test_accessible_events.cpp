// The events the board sends to assistive tools: the focus following the cursor, a cell's new
// name on a flag, a highlight or Show, the counters' new values, the face's new mood, and the
// news of each action in words. Qt
// sends them only while a tool listens, so this runs in an X server whose session has its
// accessibility bus up, and records them with QAccessible's hook for tests.
#include "accessibility/toolkit_version.h"
#include "tests/support/scripted_program.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// What one event says, in words a test can compare: what it is, where, and its words.
//   focus  the focus came to the cursor on cell x,y        news   words said to the player
//   name   cell x,y has a new name                         face   the face's new mood
//   text   a counter's new text                            value  a counter's new value
//   table  a new table of cells, its columns by its rows   said   the focused cursor's new words
struct Heard {
    QString kind;
    QString at; // a cell's x,y, a counter's name, or empty
    QString words;

    bool operator==(const Heard&) const = default;
};

// The cell that an interface is or lies in (a cursor in its cell, a news cursor in a cursor),
// as x,y.
QString cellAt(QAccessibleInterface* iface) {
    for (int depth = 0; iface != nullptr && depth < 3; ++depth, iface = iface->parent()) {
        if (const QAccessibleTableCellInterface* c = iface->tableCellInterface())
            return QStringLiteral("%1,%2").arg(c->columnIndex()).arg(c->rowIndex());
    }
    return {};
}

// Whether an interface is the board view or lies inside it.
bool onTheBoard(QAccessibleInterface* iface) {
    for (int depth = 0; iface != nullptr && depth < 6; ++depth, iface = iface->parent()) {
        if (qobject_cast<ElementView*>(iface->object()) != nullptr)
            return true;
    }
    return false;
}

QList<Heard>& recorded() {
    static QList<Heard> list;
    return list;
}

// Qt's hook for every event it would send: what the board's events say, read as they are sent.
void record(QAccessibleEvent* event) {
    // An object being destroyed is half gone: its parents are not to be asked for.
    if (event->type() == QAccessible::ObjectDestroyed)
        return;
    QAccessibleInterface* source = event->accessibleInterface();
    if (source == nullptr || !onTheBoard(source))
        return;
    const QString name = source->text(QAccessible::Name);
    std::optional<Heard> h;
#if FUSEFIELD_TOOLKIT_ANNOUNCES
    if (event->type() == QAccessible::Announcement) {
        h = Heard{QStringLiteral("news"), cellAt(source),
                  static_cast<QAccessibleAnnouncementEvent*>(event)->message()};
    }
#endif
    switch (source->role()) {
    case QAccessible::Whitespace: // the cursor; one that lies inside its cell tells news
        if (event->type() == QAccessible::Focus) {
            h = Heard{source->rect() != source->parent()->rect() ? QStringLiteral("news")
                                                                 : QStringLiteral("focus"),
                      cellAt(source), name};
        }
        if (event->type() == QAccessible::NameChanged)
            h = Heard{QStringLiteral("said"), cellAt(source), name};
        break;
    case QAccessible::Cell:
        if (event->type() == QAccessible::NameChanged)
            h = Heard{QStringLiteral("name"), cellAt(source), name};
        break;
    case QAccessible::Button:
        if (event->type() == QAccessible::DescriptionChanged)
            h = Heard{QStringLiteral("face"), QString(), source->text(QAccessible::Description)};
        break;
    case QAccessible::StaticText:
        if (event->type() == QAccessible::TextUpdated)
            h = Heard{QStringLiteral("text"), name,
                      static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted()};
        else if (event->type() == QAccessible::ValueChanged)
            h = Heard{QStringLiteral("value"), name,
                      static_cast<QAccessibleValueChangeEvent*>(event)->value().toString()};
        break;
    case QAccessible::Table:
        if (event->type() == QAccessible::ObjectCreated) {
            const QAccessibleTableInterface* table = source->tableInterface();
            h = Heard{QStringLiteral("table"), QString(),
                      QStringLiteral("%1 by %2").arg(table->columnCount()).arg(table->rowCount())};
        }
        break;
    default:
        break;
    }
    if (h)
        recorded().append(*h);
}

// The board's events since the last call, oldest first, once the news of the last action is
// told.
QList<Heard> heard() {
    QCoreApplication::processEvents();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    return std::exchange(recorded(), {});
}

// Closes the first message box that shows, a moment after it shows, keeping what the board
// told while it was up.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            timer_.stop();
            QTest::qWait(100);
            whileShown = heard();
            box->accept();
            closed = true;
        });
        timer_.start(10);
    }

    QList<Heard> whileShown;
    bool closed = false;

private:
    QTimer timer_;
};

} // namespace

Q_DECLARE_METATYPE(QList<Heard>)

namespace QTest {
template <> char* toString(const Heard& h) {
    return qstrdup(qPrintable(QStringLiteral("{%1 %2 %3}").arg(h.kind, h.at, h.words)));
}
} // namespace QTest

class TestAccessibleEvents : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    // First, while the bridge is not on yet.
    void firstBoardIsToldOnceAToolListens();
    void init();
    void events_data();
    void events();
    void newBoardForgetsTheOldCells();
    void customBoardIsTold();
    void askingKeepsTheFocusedCursor();
    void solvingCountIsToldAfterTheMessage();
    void theFocusStaysOnTheBoardAfterNews();
    void aMessageFromTheMenuIsAloneOnTheScreen();
    void theFocusedCursorSaysItsCellAsItIsNow();
    void whereTheFocusIsTheCellSaysItselfAfterNews();
};

// Only the news, in the order told.
QList<Heard> newsIn(const QList<Heard>& events) {
    QList<Heard> news;
    for (const Heard& h : events) {
        if (h.kind == QLatin1String("news"))
            news.append(h);
    }
    return news;
}

// A program started as main starts the game: its first board built before the toolkit's bridge
// to the tools has found the bus, as on a desktop.
struct EarlyProgram {
    bool bridgeWasOn = false;
    std::unique_ptr<ScriptedProgram> game;
};

EarlyProgram& earlyProgram() {
    static EarlyProgram early;
    return early;
}

// The first board is told all the same, once the bridge is on.
void TestAccessibleEvents::firstBoardIsToldOnceAToolListens() {
    QVERIFY(!earlyProgram().bridgeWasOn);
    QVERIFY(earlyProgram().game != nullptr);
    ScriptedProgram& game = *earlyProgram().game;
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QList<Heard> events;
    QTRY_VERIFY(!newsIn(events += heard()).isEmpty());
    QCOMPARE(newsIn(events), (QList<Heard>{Heard{QStringLiteral("news"), QStringLiteral("0,0"),
                                                 QStringLiteral("Beginner, 8 by 5, 5 mines")}}));
    earlyProgram().game.reset();
}

void TestAccessibleEvents::init() {
    // The bridge to the accessibility bus turns on once it has found the bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestAccessibleEvents::events_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<Heard>>("expected");

    const auto heard = [](const char* kind, const char* at, const char* words) {
        return Heard{QLatin1String(kind), QLatin1String(at), QLatin1String(words)};
    };
    const auto minesLeft = [](const char* value) {
        return QList<Heard>{
            Heard{QStringLiteral("text"), QStringLiteral("Mines left"),
                  QStringLiteral("Mines left ") + QLatin1String(value)},
            Heard{QStringLiteral("value"), QStringLiteral("Mines left"), QLatin1String(value)}};
    };
    const Heard surprised = heard("face", "", "surprised");
    const Heard smiling = heard("face", "", "smiling");

    // firstBoard: mines at (0,0) (2,1) (7,1) (5,3) (0,4); (3,3) shows 0.
    QTest::newRow("steps move the focus")
        << "Right Down Down"
        << QList<Heard>{heard("focus", "1,0", "2"), heard("focus", "1,1", "2"),
                        heard("focus", "1,2", "1")};
    QTest::newRow("a first step against the edge shows the cursor, the next one says so")
        << "Left Left Up"
        << QList<Heard>{heard("focus", "0,0", "2"), heard("news", "0,0", "left edge"),
                        heard("news", "0,0", "top edge")};
    QTest::newRow("the board's far rows and corners are one key away, spoken as a step")
        << "PageDown ^End PageUp ^Home"
        << QList<Heard>{heard("focus", "0,4", "1"), heard("focus", "7,4", "0"),
                        heard("focus", "7,0", "1"), heard("focus", "0,0", "2")};
    QTest::newRow("against the edge they say which edge or corner")
        << "PageUp PageUp ^Home ^End ^End PageDown"
        << QList<Heard>{heard("focus", "0,0", "2"),
                        heard("news", "0,0", "top edge"),
                        heard("news", "0,0", "top left corner"),
                        heard("focus", "7,4", "0"),
                        heard("news", "7,4", "bottom right corner"),
                        heard("news", "7,4", "bottom edge")};
    QTest::newRow("a flag") << "Right Space"
                            << QList<Heard>{heard("focus", "1,0", "2"), surprised, smiling,
                                            heard("name", "1,0", "flagged")} +
                                   minesLeft("4") +
                                   QList<Heard>{heard("news", "1,0", "flagged, 4 mines left")};
    QTest::newRow("a highlight") << "Down Return"
                                 << QList<Heard>{heard("focus", "0,1", "1"), surprised, smiling,
                                                 heard("name", "0,1", "1, highlighted"),
                                                 heard("news", "0,1", "1, highlighted")};
    QTest::newRow("a highlight that takes a flag")
        << "Space Return"
        << QList<Heard>{surprised, smiling, heard("name", "0,0", "flagged")} + minesLeft("4") +
               QList<Heard>{heard("news", "0,0", "flagged, 4 mines left"), surprised, smiling} +
               minesLeft("5") +
               QList<Heard>{heard("name", "0,0", "2, highlighted"),
                            heard("news", "0,0", "2, highlighted, 5 mines left")};
    QTest::newRow("Show") << "Show"
                          << QList<Heard>{heard("name", "0,0", "mine"),
                                          heard("name", "0,4", "mine"),
                                          heard("name", "2,1", "mine"),
                                          heard("name", "5,3", "mine"),
                                          heard("name", "7,1", "mine"),
                                          heard("news", "0,0", "mine, Show marked 5 cells")};
    QTest::newRow("Show again marks nothing new and says so")
        << "Show Show"
        << QList<Heard>{heard("name", "0,0", "mine"),
                        heard("name", "0,4", "mine"),
                        heard("name", "2,1", "mine"),
                        heard("name", "5,3", "mine"),
                        heard("name", "7,1", "mine"),
                        heard("news", "0,0", "mine, Show marked 5 cells"),
                        heard("news", "0,0", "Show marked 5 cells")};
    QTest::newRow("Show of one wrong flag")
        << "Right Space Show"
        << QList<Heard>{heard("focus", "1,0", "2"), surprised, smiling,
                        heard("name", "1,0", "flagged")} +
               minesLeft("4") +
               QList<Heard>{heard("news", "1,0", "flagged, 4 mines left"),
                            heard("name", "0,0", "mine"),
                            heard("name", "0,4", "mine"),
                            heard("name", "1,0", "wrong flag"),
                            heard("name", "2,1", "mine"),
                            heard("name", "5,3", "mine"),
                            heard("name", "7,1", "mine"),
                            heard("news", "1,0", "wrong flag, Show marked 6 cells")};
}

void TestAccessibleEvents::events() {
    QFETCH(QString, keys);
    QFETCH(QList<Heard>, expected);

    ScriptedProgram game(firstBoard);
    Form1& form1 = game.program.form1;
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(form1.view().hasFocus());
    // The first board is told once the board has the focus.
    // The first board is told once the board has the focus.
    const Heard firstBoardTold{QStringLiteral("news"), QStringLiteral("0,0"),
                               QStringLiteral("Beginner, 8 by 5, 5 mines")};
    QList<Heard> before;
    QTRY_VERIFY((before += heard()).contains(firstBoardTold));

    for (const QString& key : keys.split(u' ')) {
        if (key == QLatin1String("Show")) {
            game.program.controls.mnuShow_Click();
            QCoreApplication::processEvents();
            continue;
        }
        const bool ctrl = key.startsWith(u'^');
        const QString name = ctrl ? key.mid(1) : key;
        const Qt::Key k = name == QLatin1String("Right")      ? Qt::Key_Right
                          : name == QLatin1String("Left")     ? Qt::Key_Left
                          : name == QLatin1String("Down")     ? Qt::Key_Down
                          : name == QLatin1String("Up")       ? Qt::Key_Up
                          : name == QLatin1String("Space")    ? Qt::Key_Space
                          : name == QLatin1String("Return")   ? Qt::Key_Return
                          : name == QLatin1String("Home")     ? Qt::Key_Home
                          : name == QLatin1String("End")      ? Qt::Key_End
                          : name == QLatin1String("PageUp")   ? Qt::Key_PageUp
                          : name == QLatin1String("PageDown") ? Qt::Key_PageDown
                                                              : Qt::Key_unknown;
        QVERIFY2(k != Qt::Key_unknown, qPrintable(key));
        QTest::keyClick(&form1.view(), k, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // Each key is an action of its own, whose news is told once it is over.
        QCoreApplication::processEvents();
    }
    // The focused cursor's own words have a test of their own.
    QList<Heard> events = heard();
    events.removeIf([](const Heard& h) { return h.kind == QLatin1String("said"); });
    QCOMPARE(events, expected);
}

// The cells of an old board are not the cells of the new one: tools are told, and each cell
// asked for again is a new object.
void TestAccessibleEvents::newBoardForgetsTheOldCells() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&game.view());
    const QAccessible::Id tableBefore = QAccessible::uniqueId(board->child(3));
    const QAccessible::Id before = QAccessible::uniqueId(board->child(3)->child(0));
    heard();

    game.program.controls.mnuGame_Click(4);
    const QList<Heard> events = heard();
    // The new board is a new table, told with its size: a tool that kept the old table's size
    // meets another object.
    const Heard newTable{QStringLiteral("table"), QString(), QStringLiteral("30 by 16")};
    QVERIFY(events.contains(newTable));
    QVERIFY(QAccessible::accessibleInterface(tableBefore) == nullptr);
    QAccessibleInterface* table = board->child(3);
    QVERIFY(QAccessible::uniqueId(table) != tableBefore);
    QCOMPARE(table->parent(), board);
    QCOMPARE(board->indexOfChild(table), 3);
    // The focus goes to the cursor on the new board's first cell after that, and the new
    // board is told once, with its level, size and mines.
    const qsizetype focus = events.indexOf(Heard{QStringLiteral("focus"), QStringLiteral("0,0"),
                                                 QString::number(game.clue(game.cell(0, 0)))});
    QVERIFY(focus >= 0);
    QVERIFY(events.indexOf(newTable) < focus);
    const QList<Heard> news = [&] {
        QList<Heard> found;
        for (const Heard& h : events) {
            if (h.kind == QLatin1String("news"))
                found.append(h);
        }
        return found;
    }();
    QCOMPARE(news, (QList<Heard>{Heard{QStringLiteral("news"), QStringLiteral("0,0"),
                                       QStringLiteral("Master, 30 by 16, 100 mines")}}));
    QVERIFY(QAccessible::accessibleInterface(before) == nullptr);
    QCOMPARE(table->childCount(), 30 * 16);
    QAccessibleInterface* again = table->child(0);
    QVERIFY(again != nullptr);
    QCOMPARE(again->tableCellInterface()->rowIndex(), 0);
    QAccessibleInterface* last = table->child(30 * 16 - 1);
    QCOMPARE(last->tableCellInterface()->rowIndex(), 15);
    QCOMPARE(last->tableCellInterface()->columnIndex(), 29);
}

// The dialog's OK starts a board of its own size, told like any other.
void TestAccessibleEvents::customBoardIsTold() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    game.program.controls.mnuGame_Click(customLevel);
    Form2* dialog = game.program.controls.form2();
    QVERIFY(dialog != nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("Acr"))->setText(QStringLiteral("12"));
    dialog->findChild<QLineEdit*>(QStringLiteral("Dwn"))->setText(QStringLiteral("9"));
    dialog->findChild<QLineEdit*>(QStringLiteral("TM"))->setText(QStringLiteral("1"));
    heard();
    dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    // The news waits for the board to have the focus again, as it has once the dialog is gone.
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QList<Heard> news;
    for (const Heard& h : heard()) {
        if (h.kind == QLatin1String("news"))
            news.append(h);
    }
    QCOMPARE(news, (QList<Heard>{Heard{QStringLiteral("news"), QStringLiteral("0,0"),
                                       QStringLiteral("Custom, 12 by 9, 1 mine")}}));
}

// A tool asking for the focus, the cell's child or the cursor's state while the news is told
// finds the cursor that the focus went to, not a new one.
void TestAccessibleEvents::askingKeepsTheFocusedCursor() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&game.view());
    QTest::keyClick(&game.view(), Qt::Key_Right);
    QTest::keyClick(&game.view(), Qt::Key_Space);
    heard();
    QAccessibleInterface* focused = board->focusChild();
    QVERIFY(focused != nullptr);
    QVERIFY(focused->state().selected);
    QCOMPARE(board->focusChild(), focused);
    QAccessibleInterface* cell = focused->parent();
    QCOMPARE(cell->child(0), focused);
#if !FUSEFIELD_TOOLKIT_ANNOUNCES
    // The flag's news went to a news cursor inside the cursor.
    QCOMPARE(cell->role(), QAccessible::Whitespace);
    cell = cell->parent();
#endif
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 1);
    QCOMPARE(board->focusChild(), focused);
}

// The flag that solves the board opens the solved message at once. The count it leaves is told
// once the message is closed and the board has the focus again: told under the message, it
// would be passed over for the message's own words.
void TestAccessibleEvents::solvingCountIsToldAfterTheMessage() {
    ScriptedProgram game(firstBoard, ScriptedProgram::Messages::RealBoxes);
    Form1& form1 = game.program.form1;
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(game.view().hasFocus());
    // The cursor stands on the first cell, a mine: the others are flagged with the mouse.
    const std::vector<int> mines = game.mineCells();
    QCOMPARE(mines.front(), form1.cursor().cell());
    for (std::size_t i = 1; i < mines.size(); ++i)
        game.click(mines[i], Qt::RightButton);
    heard();

    BoxCloser closer;
    QTest::keyClick(&game.view(), Qt::Key_Space);
    QVERIFY(closer.closed);
    QCOMPARE(newsIn(closer.whileShown), QList<Heard>{});

    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(game.view().hasFocus());
    QList<Heard> after;
    QTRY_VERIFY(!newsIn(after += heard()).isEmpty());
    QCOMPARE(newsIn(after), (QList<Heard>{Heard{QStringLiteral("news"), QStringLiteral("0,0"),
                                                QStringLiteral("flagged, 0 mines left")}}));
}

// After news the focus is where the cursor is drawn, so that a review of the screen from the
// focus starts on the board; two news alike, told one after the other, are two places a tool
// does not take for one object.
void TestAccessibleEvents::theFocusStaysOnTheBoardAfterNews() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&game.view());
    const QRect cell = board->child(3)->child(0)->rect();
    QVERIFY(!cell.isEmpty());
    QList<QRect> places;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&game.view(), Qt::Key_Left);
        heard();
        QAccessibleInterface* focused = board->focusChild();
        QVERIFY(focused != nullptr);
        QVERIFY2(!focused->rect().isEmpty() && cell.contains(focused->rect()),
                 qPrintable(QStringLiteral("%1 against the cell %2")
                                .arg(QDebug::toString(focused->rect()), QDebug::toString(cell))));
        places.append(focused->rect());
    }
#if !FUSEFIELD_TOOLKIT_ANNOUNCES
    // The second and third steps told "left edge" each.
    QVERIFY(places[1] != places[2]);
#endif
}

// How to Play chosen in the Help menu: the menu gives the board the focus back as it closes,
// and the message opens at once. Nothing of the board is told while it is shown, so a reader
// meets the message alone and reads it once.
void TestAccessibleEvents::aMessageFromTheMenuIsAloneOnTheScreen() {
    ScriptedProgram game(firstBoard, ScriptedProgram::Messages::RealBoxes);
    Form1& form1 = game.program.form1;
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(game.view().hasFocus());
    QMenu* help = form1.menuBar()->actions().at(1)->menu();
    form1.menuBar()->setActiveAction(help->menuAction());
    QTRY_COMPARE(QApplication::activePopupWidget(), help);
    help->setActiveAction(help->actions().at(0));
    heard();

    BoxCloser closer;
    QTest::keyClick(help, Qt::Key_Return);
    QTRY_VERIFY(closer.closed);
    QCOMPARE(closer.whileShown, QList<Heard>{});
    // The board has the focus again once the message is gone, and tells nothing of it twice.
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(game.view().hasFocus());
    heard();
}

// A tool that asks where the focus is (a screen reader's Where Am I) hears the cell as it is
// now: the focused cursor tells its change of words with its cell's.
void TestAccessibleEvents::theFocusedCursorSaysItsCellAsItIsNow() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QList<Heard> before;
    QTRY_VERIFY(!newsIn(before += heard()).isEmpty());
    QTest::keyClick(&game.view(), Qt::Key_Right);
    heard();
    game.click(game.cell(1, 0), Qt::RightButton);
    const Heard said{QStringLiteral("said"), QStringLiteral("1,0"), QStringLiteral("flagged")};
    QVERIFY(heard().contains(said));
}

// A screen reader asked where the focus is (Where Am I) climbs from the object the focus last
// went to, which is not the focus itself, to the table cell around it, and reads the cell's
// row, its column and its child's words. After news, told by the focus going to a news cursor
// where the toolkit cannot announce, that child still says the cell's words as they are now,
// not the news; the news cursor lies inside it, on the same cell.
void TestAccessibleEvents::whereTheFocusIsTheCellSaysItselfAfterNews() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QTRY_VERIFY(game.view().hasFocus());
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&game.view());
    heard();
    const struct {
        Qt::Key key;
        QString news;
        QString words;
    } actions[] = {
        {Qt::Key_Right, QString(), QString::number(game.clue(game.cell(1, 0)))},
        {Qt::Key_Up, QStringLiteral("top edge"), QString::number(game.clue(game.cell(1, 0)))},
        {Qt::Key_Space, QStringLiteral("flagged, 4 mines left"), QStringLiteral("flagged")},
        {Qt::Key_Up, QStringLiteral("top edge"), QStringLiteral("flagged")},
    };
    for (const auto& action : actions) {
        QTest::keyClick(&game.view(), action.key);
        const QList<Heard> events = heard();
        if (!action.news.isEmpty())
            QVERIFY2(newsIn(events).size() == 1 && newsIn(events)[0].words == action.news,
                     qPrintable(action.news));
        QAccessibleInterface* told = board->focusChild();
        QVERIFY(told != nullptr);
        QVERIFY(!told->state().focused);
        QAccessibleInterface* cell = told;
        while (cell != nullptr && cell->role() != QAccessible::Cell)
            cell = cell->parent();
        QVERIFY(cell != nullptr);
        QCOMPARE(cellAt(cell), QStringLiteral("1,0"));
        QCOMPARE(cell->childCount(), 1);
        QCOMPARE(cell->child(0)->text(QAccessible::Name), action.words);
        QCOMPARE(cell->text(QAccessible::Name), action.words);
#if !FUSEFIELD_TOOLKIT_ANNOUNCES
        if (!action.news.isEmpty()) {
            QCOMPARE(told->text(QAccessible::Name), action.news);
            QCOMPARE(told->parent(), cell->child(0));
            QCOMPARE(cell->child(0)->child(0), told);
        }
#endif
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QAccessible::installUpdateHandler(record);
    earlyProgram().bridgeWasOn = QAccessible::isActive();
    earlyProgram().game = std::make_unique<ScriptedProgram>(firstBoard);
    TestAccessibleEvents test;
    const int status = QTest::qExec(&test, argc, argv);
    earlyProgram().game.reset();
    return status;
}
#include "test_accessible_events.moc"
