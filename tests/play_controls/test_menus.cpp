// Tests of the Game and Help menus: the tree, the check marks, the shortcuts, every command and
// how they meet the Custom Field dialog and the end of the program.
#include "tests/support/ascii_board.h"
#include "tests/support/messages.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/scripted_program.h"

#include "puzzle/levels.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <functional>
#include <type_traits>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// The lookups below fail the running test when they find nothing, and hand back a stand-in
// owned by the window, so that the test goes on to its end without touching a null pointer
// and the next test runs.
template <typename T, typename Owner> T* missing(const QString& what, Owner* owner) {
    // qFail records the failure but does not leave the function, so the caller still needs a
    // usable pointer.
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    auto* standIn = new T(owner);
    // A child widget made here would be shown along with its owner, so it is hidden explicitly.
    // The test is made at compile time because T may be QAction, which has no hide().
    if constexpr (std::is_base_of_v<QWidget, T>)
        standIn->hide();
    return standIn;
}

QAction* action(ScriptedProgram& game, const char* name) {
    // The search goes through all descendants of the window by object name, so an entry is found
    // whichever menu holds it.
    auto* found = game.program.form1.findChild<QAction*>(QString::fromLatin1(name));
    if (!found)
        return missing<QAction>(QStringLiteral("no action %1").arg(QLatin1String(name)),
                                &game.program.form1);
    return found;
}

QAction* level(ScriptedProgram& game, int index) {
    // The temporary byte array lives until the whole call has returned, so the pointer into it
    // stays valid while action() uses it.
    return action(game, QStringLiteral("mnuGame%1").arg(index).toLatin1().constData());
}

// Returns a list and not a single index, so that no mark at all or two marks at once also make a
// comparison fail.
QList<int> checkedLevels(ScriptedProgram& game) {
    QList<int> checked;
    for (int index = 1; index <= levelCount; ++index) {
        if (level(game, index)->isChecked())
            checked << index;
    }
    return checked;
}

// The dialog is absent before the first Custom... and after it was closed. Tests that expect it to
// be absent must ask controls.form2() directly, because this lookup counts absence as a failure.
Form2& dialog(ScriptedProgram& game) {
    Form2* form2 = game.program.controls.form2();
    if (!form2) {
        QTest::qFail("the Custom Field dialog does not exist", __FILE__, __LINE__);
        form2 = new Form2(game.program.puzzle, &game.program.form1);
    }
    return *form2;
}

QLineEdit* field(ScriptedProgram& game, const char* name) {
    auto* found = dialog(game).findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!found)
        return missing<QLineEdit>(
            QStringLiteral("the dialog has no field %1").arg(QLatin1String(name)), &dialog(game));
    return found;
}

QPushButton* button(ScriptedProgram& game, const char* name) {
    auto* found = dialog(game).findChild<QPushButton*>(QString::fromLatin1(name));
    if (!found)
        return missing<QPushButton>(
            QStringLiteral("the dialog has no button %1").arg(QLatin1String(name)), &dialog(game));
    return found;
}

// The order is width, height, mines, and the expected lists in the tests follow it.
QStringList fieldTexts(ScriptedProgram& game) {
    return {field(game, "Acr")->text(), field(game, "Dwn")->text(), field(game, "TM")->text()};
}

// Goes through key events, as a player's typing does, and clears the old text first; without that
// the new digits would be added to the old ones.
void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A right click toggles a flag, so no mine may carry one beforehand: a mine already flagged would
// lose its flag and the board would stay unsolved.
void flagAllMines(ScriptedProgram& game) {
    for (const int m : game.mineCells())
        game.click(m, Qt::RightButton);
}

// What the close control of the window's frame does: the window system asks the window to
// close. Whatever the close left queued for deletion is gone afterwards.
void closeByFrame(QWidget& window) {
    // A widget has a window handle only once its native window exists, so the window must have
    // been shown before.
    QVERIFY(window.windowHandle());
    window.windowHandle()->close();
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand. A window that deletes itself on close is gone after this line, and the caller's
    // reference must not be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shortcuts are matched only in the active window, so tests that send them wait here first. The
// result is false if the window system does not activate it in time.
bool makeActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The new game's clock and board: seconds from 0, the timer on, no flag and no highlight.
void verifyFreshGame(ScriptedProgram& game, int across, int down, int mines) {
    // A failed QCOMPARE returns from this helper only, not from the test that called it. Tests
    // therefore go through the macro below, which checks for a failure and returns as well.
    QCOMPARE(game.across(), across);
    QCOMPARE(game.down(), down);
    QCOMPARE(game.minecount(), mines);
    QCOMPARE(int(game.mineCells().size()), mines);
    // The puzzle's seconds and the painted counter are checked apart, because a reset of one does
    // not prove that the other was redrawn.
    QCOMPARE(game.program.puzzle.seconds(), 0);
    QCOMPARE(game.secondsCounter(), QStringLiteral("000"));
    QVERIFY(game.timerRunning());
    QVERIFY(!game.looks().contains(u'F'));
    QVERIFY(!game.looks().contains(u'y'));
    QCOMPARE(game.face(), initialFacePicture);
}

// Ends the test at the helper's first failed check, as a check in the test itself would.
#define VERIFY_FRESH_GAME(...)                                                                     \
    do {                                                                                           \
        verifyFreshGame(__VA_ARGS__);                                                              \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Runs the application's event loop with command queued in it, and says whether the program
// ended: aboutToQuit was emitted and the loop returned on its own.
bool endsTheProgram(const std::function<void()>& command) {
    // The spy has to exist before the loop starts, since the signal is sent while exec() is still
    // running.
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    bool stuck = false;
    // Only a safety net so that a fault cannot hang the test; the test never waits on it.
    QTimer guard;
    guard.setSingleShot(true);
    // If the program does not end, the guard ends the loop itself and leaves two traces, stuck set
    // and exit code 1, so this way out cannot be taken for a normal end.
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    // A delay of 0 queues the command, so it runs inside exec(). Run before it, a request to quit
    // would find no loop to end.
    QTimer::singleShot(0, command);
    const int code = QApplication::exec();
    // Requires exactly one aboutToQuit, so an end that is announced twice fails too.
    return !stuck && code == 0 && aboutToQuit.size() == 1;
}

// One tick of the Second timer as the event loop would deliver it; only a running timer has one.
void deliverTick(QTimer& timer) {
    // A stopped timer would never deliver a tick, so faking one for it would prove nothing; the
    // check makes that a failure.
    QVERIFY(timer.isActive());
    // The event carries the timer's own id, which QTimer compares before it emits timeout. The
    // tick thus takes the real path through the connected slot, without waiting a second.
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
}

// How a new game is asked for.
enum class NewGameBy { MenuNew, FaceRelease, SameLevel, OtherLevel, CustomOk };

} // namespace

// Lets QVariant, and so the test tables, hold the enum. The macro must stand at global scope,
// which is why the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(NewGameBy)

namespace {

// Carries out one of the five ways to a new game. The checks inside return only from this helper,
// so callers still verify that a second game really started.
void startNewGame(ScriptedProgram& game, NewGameBy by) {
    switch (by) {
    case NewGameBy::MenuNew:
        game.program.controls.mnuNew_Click();
        break;
    case NewGameBy::FaceRelease:
        // Press and release both fall on the centre of the face.
        game.clickAt(game.faceRect().center(), Qt::LeftButton);
        break;
    case NewGameBy::SameLevel:
        // Reads the level in force instead of naming one, so this way works whatever level the
        // test has chosen.
        game.program.controls.mnuGame_Click(game.puzzle().module().level);
        break;
    case NewGameBy::OtherLevel:
        // The target must differ from the current level: from 4 it goes to 2, from any other level
        // to 4.
        game.program.controls.mnuGame_Click(game.puzzle().module().level == 4 ? 2 : 4);
        break;
    case NewGameBy::CustomOk: {
        // Takes two steps: Custom... only brings up the dialog, and the click on OK starts the
        // game. That is why callers still count a single new start.
        game.program.controls.mnuGame_Click(customLevel);
        Form2* dialog = game.program.controls.form2();
        QVERIFY(dialog != nullptr);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OK"));
        QVERIFY(ok != nullptr);
        ok->click();
        break;
    }
    }
}

// One table shared by the tests that must hold for each way of starting a game, so a way added
// here is covered in all of them.
void addNewGameRows() {
    QTest::addColumn<NewGameBy>("by");
    QTest::newRow("New Game") << NewGameBy::MenuNew;
    QTest::newRow("face release") << NewGameBy::FaceRelease;
    QTest::newRow("same level") << NewGameBy::SameLevel;
    QTest::newRow("other level") << NewGameBy::OtherLevel;
    QTest::newRow("custom OK") << NewGameBy::CustomOk;
}

} // namespace

// Each test builds its own program, usually with firstBoard dealt, and leaves nothing for the
// next. Slots with a partner named _data run once for each of its rows.
class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void menuTree();
    void exactlyOneLevelIsChecked();
    void shortcutsTriggerTheirCommands_data();
    void f10OpensTheGameMenu();
    void shortcutsTriggerTheirCommands();
    void levelEntriesStartTheirLevel_data();
    void levelEntriesStartTheirLevel();
    void newGameAfterASolve();
    void newGameRestartsSeconds_data();
    void newGameRestartsSeconds();
    void newGameStartsClean_data();
    void newGameStartsClean();
    void newGameRecentres_data();
    void newGameRecentres();
    void newGameRepaintsOnce_data();
    void newGameRepaintsOnce();
    void theClockRunsUntilASolveOrCustom();
    void newGameAfterAnAbandonedCustom_data();
    void newGameAfterAnAbandonedCustom();
    void customStopsTheClockAndStartsNoGame();
    void fixedLevelWhileTheDialogIsShown();
    void faceOrNewGameWhileTheDialogIsShown_data();
    void faceOrNewGameWhileTheDialogIsShown();
    void okStartsTheCustomGame();
    void closedDialogIsRefilledAtTheNextCustomStart_data();
    void closedDialogIsRefilledAtTheNextCustomStart();
    void commandInTheSameBatchAsTheClose_data();
    void commandInTheSameBatchAsTheClose();
    void howToPlay();
    void messagesAreModalBoxesWithOneButton_data();
    void messagesAreModalBoxesWithOneButton();
    void theProgramEnds_data();
    void theProgramEnds();
};

// Compares the menus with a literal table, entry by entry and in order, so an entry that is added,
// moved or renamed fails here until the table follows.
void MenusTest::menuTree() {
    ScriptedProgram game(firstBoard);
    const QList<QAction*> menus = game.program.form1.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QMenu* gameMenu = menus[0]->menu();
    QMenu* helpMenu = menus[1]->menu();
    // Must come before the names are read: an action without a submenu gives a null pointer.
    QVERIFY(gameMenu && helpMenu);
    QCOMPARE(gameMenu->objectName(), QStringLiteral("mnumnuGame"));
    QCOMPARE(menus[0]->text(), QStringLiteral("Game"));
    QCOMPARE(helpMenu->objectName(), QStringLiteral("mnuHelp"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));

    struct Entry {
        const char* name;
        const char* caption; // null for a separator
        QKeySequence shortcut;
        bool checkable;
    };
    // The order of the rows is the order in the menu, separators included.
    const Entry entries[] = {
        {"mnuNew", "New Game", QKeySequence(Qt::Key_F2), false},
        {"menuSep0", nullptr, {}, false},
        {"mnuShow", "Show", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {"mnuSep1", nullptr, {}, false},
        {"mnuGame1", "Beginner", QKeySequence(Qt::CTRL | Qt::Key_B), true},
        {"mnuGame2", "Intermediate", QKeySequence(Qt::CTRL | Qt::Key_I), true},
        {"mnuGame3", "Expert", QKeySequence(Qt::CTRL | Qt::Key_E), true},
        {"mnuGame4", "Master", QKeySequence(Qt::CTRL | Qt::Key_M), true},
        {"mnuGame5", "Custom...", QKeySequence(Qt::CTRL | Qt::Key_C), true},
        {"mnuSep2", nullptr, {}, false},
        {"mnuExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_X), false},
    };
    const QList<QAction*> items = gameMenu->actions();
    // Also protects the loop below, which uses one index for both lists and would otherwise read
    // past the end of the table.
    QCOMPARE(items.size(), qsizetype(std::size(entries)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Entry& e = entries[i];
        QAction* item = items[i];
        QCOMPARE(item->objectName(), QString::fromLatin1(e.name));
        // One null caption stands for the whole separator case: such a row must be a separator,
        // and its text is not compared.
        QCOMPARE(item->isSeparator(), e.caption == nullptr);
        if (e.caption)
            QCOMPARE(item->text(), QString::fromLatin1(e.caption));
        QCOMPARE(item->shortcut(), e.shortcut);
        QCOMPARE(item->isCheckable(), e.checkable);
        QVERIFY(item->isEnabled());
        QVERIFY(item->isVisible());
        // The other tests find entries by name through the window. This makes sure that the name
        // leads to this very action and not to another one with the same name.
        QCOMPARE(game.program.form1.findChild<QAction*>(QString::fromLatin1(e.name)), item);
    }
    // The controls hand out level entries by index. Index 1 must be mnuGame1 and so on up to
    // levelCount, with Custom... as the last.
    for (int index = 1; index <= levelCount; ++index) {
        QAction* entry = game.program.controls.mnuGame(index);
        QVERIFY(items.contains(entry));
        QCOMPARE(entry->objectName(), QStringLiteral("mnuGame%1").arg(index));
    }

    const QList<QAction*> helpItems = helpMenu->actions();
    QCOMPARE(helpItems.size(), 1);
    QCOMPARE(helpItems[0]->objectName(), QStringLiteral("mnuHowTo"));
    QCOMPARE(helpItems[0]->text(), QStringLiteral("&How to Play"));
    // Unlike most of the Game menu, this entry has no key of its own, and an accidental one would
    // be noticed here.
    QVERIFY(helpItems[0]->shortcut().isEmpty());
    QVERIFY(!helpItems[0]->isCheckable());
    QVERIFY(helpItems[0]->isEnabled());
}

// Runs all steps on one game in sequence. The order matters: the click on OK, for example, needs
// the dialog that an earlier Custom... step brought up.
void MenusTest::exactlyOneLevelIsChecked() {
    ScriptedProgram game(firstBoard);
    QCOMPARE(checkedLevels(game), QList<int>{1});

    // Each step and the one level that must carry the mark afterwards, at once.
    const std::pair<std::function<void()>, int> steps[] = {
        {[&] { level(game, 3)->trigger(); }, 3},
        {[&] { level(game, 3)->trigger(); }, 3},
        {[&] { game.click(game.cell(0, 0), Qt::RightButton); }, 3},
        {[&] { action(game, "mnuNew")->trigger(); }, 3},
        {[&] { level(game, customLevel)->trigger(); }, customLevel},
        {[&] { level(game, customLevel)->trigger(); }, customLevel},
        {[&] { level(game, 2)->trigger(); }, 2},
        {[&] { level(game, customLevel)->trigger(); }, customLevel},
        {[&] { action(game, "mnuNew")->trigger(); }, customLevel},
        {[&] { QTest::mouseClick(button(game, "OK"), Qt::LeftButton); }, customLevel},
        {[&] {
             // Press and release on the face are sent separately, and the mark has to stay on
             // Custom... because a new game does not change the level.
             game.pressFace(Qt::LeftButton);
             game.releaseAt(game.faceCentre(), Qt::LeftButton);
         },
         customLevel},
        {[&] { level(game, 4)->trigger(); }, 4},
        {[&] { level(game, 1)->trigger(); }, 1},
        {[&] { level(game, 1)->trigger(); }, 1},
        {[&] {
             game.pressFace(Qt::RightButton);
             game.releaseAt(game.faceCentre(), Qt::RightButton);
         },
         1},
    };
    int step = 0;
    for (const auto& [command, expected] : steps) {
        // Counts from 1, so the number in a failure message is the position of the step in the
        // list.
        ++step;
        command();
        const QByteArray where = "after step " + QByteArray::number(step);
        QVERIFY2(checkedLevels(game) == QList<int>{expected}, where.constData());
        // The check mark and the puzzle's level are kept in different places, so both are compared
        // after each step.
        QVERIFY2(game.program.puzzle.module().level == expected, where.constData());
    }
}

// The last three columns describe the state after the key. Show and Custom... start no game, so
// their rows keep the 8 by 5 board they began with.
void MenusTest::shortcutsTriggerTheirCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    const int ctrl = Qt::ControlModifier;
    // clang-format off
    QTest::newRow("F2")     << int(Qt::Key_F2) << 0    << "mnuNew"   << 1 << 8  << 5;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S)  << ctrl << "mnuShow"  << 1 << 8  << 5;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B)  << ctrl << "mnuGame1" << 1 << 8  << 5;
    QTest::newRow("Ctrl+I") << int(Qt::Key_I)  << ctrl << "mnuGame2" << 2 << 10 << 10;
    QTest::newRow("Ctrl+E") << int(Qt::Key_E)  << ctrl << "mnuGame3" << 3 << 16 << 16;
    QTest::newRow("Ctrl+M") << int(Qt::Key_M)  << ctrl << "mnuGame4" << 4 << 30 << 16;
    // clang-format on
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl
                            << QStringLiteral("mnuGame%1").arg(customLevel) << customLevel << 8
                            << 5;
}

// F10 opens the Game menu on its first entry, wherever the focus is in the window; Escape
// closes it again and the board plays on.
void MenusTest::f10OpensTheGameMenu() {
    ScriptedProgram game(firstBoard);
    QVERIFY(makeActive(game.program.form1));
    QMenu* gameMenu = game.program.form1.menuBar()->actions().at(0)->menu();
    // The key goes to the board's view and not to the window, to show that it works where the
    // focus is during play.
    QTest::keyClick(&game.view(), Qt::Key_F10);
    // The menu may open only after a few turns of the event loop, so this check retries instead of
    // looking once.
    QTRY_COMPARE(QApplication::activePopupWidget(), gameMenu);
    QCOMPARE(game.program.form1.menuBar()->activeAction(), gameMenu->menuAction());
    // While a popup is open it takes the keyboard, so Escape is sent to the menu and not to the
    // board.
    QTest::keyClick(gameMenu, Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    // Opening and closing the menu must leave no flag, no highlight and no change in the counter.
    QCOMPARE(game.minecount(), 5);
    QCOMPARE(game.looks(), QStringLiteral("........\n........\n........\n........\n........"));
}

void MenusTest::shortcutsTriggerTheirCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, entry);
    QFETCH(int, levelAfter);
    QFETCH(int, across);
    QFETCH(int, down);
    ScriptedProgram game(firstBoard);
    QVERIFY(makeActive(game.program.form1));
    // Moves the clock off zero, so that the 0 expected further down can only come from a restart.
    game.tick(6);
    // Scripts the layout for the next game. If the key starts none, the board still shows
    // firstBoard, and that tells the two kinds of command apart.
    game.scriptBoard(secondBoard);
    QSignalSpy triggered(action(game, entry.toLatin1().constData()), &QAction::triggered);

    QTest::keyClick(&game.program.form1, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    // Exactly one trigger: two actions with the same key would make the shortcut ambiguous, and Qt
    // would then trigger neither.
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(game.program.puzzle.module().level, levelAfter);
    QCOMPARE(checkedLevels(game), QList<int>{levelAfter});
    QCOMPARE(game.across(), across);
    QCOMPARE(game.down(), down);
    if (entry == "mnuShow") {
        QCOMPARE(game.mines(), firstBoard);
        // No cell was flagged before, so Show must turn each mine into M and leave the other cells
        // plain.
        QCOMPARE(game.looks(), QString(firstBoard).replace(u'*', u'M'));
    } else if (levelAfter == customLevel) {
        QCOMPARE(game.mines(), firstBoard);
        QVERIFY(!game.timerRunning());
        QVERIFY(dialog(game).isVisible());
    } else {
        // The scripted layout has the Beginner size, so it is compared only at level 1; the larger
        // levels are checked by size, clock and level.
        if (levelAfter == 1)
            QCOMPARE(game.mines(), secondBoard);
        QCOMPARE(game.program.puzzle.seconds(), 0);
        QVERIFY(game.timerRunning());
    }
}

void MenusTest::levelEntriesStartTheirLevel_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("mines");
    QTest::newRow("Beginner") << 1 << 8 << 5 << 5;
    QTest::newRow("Intermediate") << 2 << 10 << 10 << 15;
    QTest::newRow("Expert") << 3 << 16 << 16 << 45;
    QTest::newRow("Master") << 4 << 30 << 16 << 100;
}

// Starts the level twice: first from a game in progress, then from a solved one with the entry
// already checked.
void MenusTest::levelEntriesStartTheirLevel() {
    QFETCH(int, index);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, mines);
    ScriptedProgram game(firstBoard);
    // A highlight and eight ticks make the old game differ from a fresh one, so a reset that was
    // left out shows.
    game.click(game.cell(1, 1), Qt::LeftButton);
    game.tick(8);
    level(game, index)->trigger();
    VERIFY_FRESH_GAME(game, across, down, mines);
    QCOMPARE(checkedLevels(game), QList<int>{index});

    // Choosing the checked entry again starts another game at that level, here after a solve.
    game.click(game.cell(1, 1), Qt::LeftButton);
    flagAllMines(game);
    QCOMPARE(game.messages.size(), 1U);
    QVERIFY(!game.timerRunning());
    // Keeps a copy, because after the next start the game reports only its new mines.
    const std::vector<int> minesBefore = game.mineCells();
    level(game, index)->trigger();
    VERIFY_FRESH_GAME(game, across, down, mines);
    // The second board must be dealt anew and not merely cleared: the same mines again would count
    // as a failure.
    QVERIFY(game.mineCells() != minesBefore);
    QCOMPARE(checkedLevels(game), QList<int>{index});
}

void MenusTest::newGameAfterASolve() {
    ScriptedProgram game(firstBoard);
    game.tick(21);
    flagAllMines(game);
    QVERIFY(!game.timerRunning());
    // The counter still shows the time of the solve. The new game has to clear it as well as start
    // the stopped timer again.
    QCOMPARE(game.secondsCounter(), QStringLiteral("021"));
    // Must be scripted before the command, since the mines are dealt when the game starts.
    game.scriptBoard(secondBoard);
    action(game, "mnuNew")->trigger();
    VERIFY_FRESH_GAME(game, 8, 5, 5);
    QCOMPARE(game.mines(), secondBoard);
    QCOMPARE(checkedLevels(game), QList<int>{1});
}

void MenusTest::newGameRestartsSeconds_data() {
    addNewGameRows();
}

void MenusTest::newGameRestartsSeconds() {
    QFETCH(NewGameBy, by);
    ScriptedProgram game;
    // Constructed without a board, the program has not started yet, so this is start number 1 and
    // the command under test must make it 2.
    QVERIFY(game.start());
    // Calls the timer's handler directly, so 42 seconds pass without waiting and without depending
    // on the real timer.
    for (int i = 0; i < 42; ++i)
        game.form1().Second_Timer();
    QCOMPARE(game.secondsCounter(), QStringLiteral("042"));

    startNewGame(game, by);
    QCOMPARE(game.starts, 2);
    QCOMPARE(int(game.puzzle().seconds()), 0);
    QCOMPARE(game.secondsCounter(), QStringLiteral("000"));
    QVERIFY(game.form1().Second().isActive());
    // This time the tick goes through the timer itself, which shows that the new game left it
    // running and still connected to the counter.
    deliverTick(*game.form1().findChild<QTimer*>(QStringLiteral("Second")));
    QCOMPARE(game.secondsCounter(), QStringLiteral("001"));
}

// Most rows stay on the Beginner board or go to a larger one. The last goes from Master down to
// Intermediate, where marks of the bigger board could be left over.
void MenusTest::newGameStartsClean_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<NewGameBy>("by");
    QTest::newRow("Beginner, New Game") << 1 << NewGameBy::MenuNew;
    QTest::newRow("Beginner, face") << 1 << NewGameBy::FaceRelease;
    QTest::newRow("Beginner, custom OK") << 1 << NewGameBy::CustomOk;
    QTest::newRow("Beginner, to Master") << 1 << NewGameBy::OtherLevel;
    QTest::newRow("Master, to Intermediate") << 4 << NewGameBy::OtherLevel;
}

void MenusTest::newGameStartsClean() {
    QFETCH(int, level);
    QFETCH(NewGameBy, by);
    ScriptedProgram game;
    // The level has to be set before the start so that the first game is already dealt at that
    // size.
    game.puzzle().chooseLevel(level);
    QVERIFY(game.start());

    // Flags, highlights, a highlighted flag, then Show's marks over the lot.
    for (const int cell : {1, 2, 9, 20, 33})
        game.click(cell, Qt::RightButton);
    for (const int cell : {5, 6, 9, 40})
        game.click(cell, Qt::LeftButton);
    // Cell 40 was highlighted just before and is flagged now, while cell 9 went the other way
    // round. Both orders are covered, and 40 is still a valid cell on the smallest board used
    // here.
    game.click(40, Qt::RightButton);
    game.program.controls.mnuShow_Click();
    int marked = 0;
    for (int cell = 1; cell <= game.cells(); ++cell) {
        const int picture = game.form1().boxPicture(cell);
        marked += picture == 402 || picture == 404 ? 1 : 0;
    }
    // Guards the test itself: if Show had changed no picture, the checks for a clean board below
    // would prove little.
    QVERIFY(marked > 0);

    startNewGame(game, by);
    QCOMPARE(game.starts, 2);
    const Puzzle& puzzle = game.puzzle();
    for (int cell = 1; cell <= game.cells(); ++cell) {
        // The maps are indexed by cell number, which begins at 1, so the loop does not look at
        // slot 0.
        const auto slot = static_cast<std::size_t>(cell);
        // A plain cell shows picture 300 plus its clue, so a clue of 2 needs picture 302. A flag,
        // a highlight or a mark left behind would give another number.
        QCOMPARE(game.form1().boxPicture(cell), 300 + puzzle.deal().cluemap[slot]);
        QVERIFY(!puzzle.marks().flagmap[slot]);
        QCOMPARE(int(puzzle.marks().markmap[slot]), 0);
    }
    const int mines = puzzle.module().minecount;
    QCOMPARE(game.mineCounter(), QString::asprintf("%03d", mines));
    QCOMPARE(game.face(), initialFacePicture);
}

void MenusTest::newGameRecentres_data() {
    addNewGameRows();
}

void MenusTest::newGameRecentres() {
    QFETCH(NewGameBy, by);
    ScriptedProgram game;
    QVERIFY(game.start());
    QMainWindow& window = game.form1();
    const QRect screen = window.screen()->availableGeometry();
    // Allows one pixel on each axis, because the centre of an even width or height falls between
    // two pixels and is rounded to a whole one.
    const auto centredOn = [&window](QPoint middle) {
        const QPoint off = window.frameGeometry().center() - middle;
        return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    };
    QVERIFY(centredOn(screen.center()));

    // Moves the window close to the corner of the screen. The check after it makes sure the move
    // took effect, or the test could pass without any centring by the new game.
    window.move(screen.topLeft() + QPoint(7, 9));
    QCoreApplication::processEvents();
    QVERIFY(!centredOn(screen.center()));

    startNewGame(game, by);
    QCOMPARE(game.starts, 2);
    // Lets the window system's answers to the move and to any change of size arrive before the
    // position is read.
    QCoreApplication::processEvents();
    QVERIFY2(centredOn(screen.center()), qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                                                        .arg(window.frameGeometry().x())
                                                        .arg(window.frameGeometry().y())
                                                        .arg(window.frameGeometry().width())
                                                        .arg(window.frameGeometry().height())));
}

void MenusTest::newGameRepaintsOnce_data() {
    addNewGameRows();
}

// A new board is painted whole, in one go, however it was asked for.
void MenusTest::newGameRepaintsOnce() {
    QFETCH(NewGameBy, by);
    ScriptedProgram game;
    QVERIFY(game.start());
    PaintRecorder recorder(game.view());
    // Paints still pending from the start are delivered and then cleared, so the count below
    // belongs to the new game alone.
    QCoreApplication::processEvents();
    recorder.clear();

    startNewGame(game, by);
    QCoreApplication::processEvents();
    // Any number of updates may be asked for during the start, but they must merge into one paint.
    // A repaint forced halfway would make it two.
    QCOMPARE(recorder.paints, 1);
    // One paint is not enough if it covers only part of the view, so the painted region must equal
    // the whole of it.
    QCOMPARE(recorder.painted, QRegion(game.view().rect()));
}

void MenusTest::theClockRunsUntilASolveOrCustom() {
    // Mines on cells 3, 17, 22, 30 and 38 of the Beginner board.
    ScriptedProgram game;
    // Queues one draw for each mine, worked out for a board of 40 cells. They must be in place
    // before start() deals the board.
    for (const int mine : {3, 17, 22, 30, 38})
        game.random.add(ScriptedRandom::drawFor(mine, 40));
    // The timer is looked up by name to get an object that ticks can be sent to. It must exist,
    // and stand still, before the first game starts.
    auto* found = game.form1().findChild<QTimer*>(QStringLiteral("Second"));
    QVERIFY(found != nullptr);
    QTimer& second = *found;
    QCOMPARE(second.interval(), 1000);
    QVERIFY(!second.isSingleShot());
    QVERIFY(!second.isActive());
    QVERIFY(game.start());
    QVERIFY(second.isActive());

    deliverTick(second);
    deliverTick(second);
    QCOMPARE(int(game.puzzle().seconds()), 2);
    QCOMPARE(game.secondsCounter(), QStringLiteral("002"));

    // Solving stops the clock where it stands.
    for (const int mine : {3, 17, 22, 30, 38})
        game.click(mine, Qt::RightButton);
    QCOMPARE(game.messages.size(), 1U);
    QCOMPARE(game.messages[0].title, solvedTitle);
    QVERIFY(!second.isActive());
    QCOMPARE(game.secondsCounter(), QStringLiteral("002"));

    game.program.controls.mnuNew_Click();
    QVERIFY(second.isActive());
    // After the solve at 2 seconds the new game counts from 0, so one tick gives 001 and not 003.
    deliverTick(second);
    QCOMPARE(game.secondsCounter(), QStringLiteral("001"));

    // Custom... stops it too, before the dialog is answered.
    game.program.controls.mnuGame_Click(customLevel);
    QVERIFY(!second.isActive());
    QCOMPARE(game.secondsCounter(), QStringLiteral("001"));
    // A fixed level starts a game and its clock at once, even though the dialog is still waiting
    // for an answer.
    game.program.controls.mnuGame_Click(1);
    QVERIFY(second.isActive());
}

// The three ways of leaving the dialog must all lead to the same new game; only in the first is
// the dialog still visible afterwards.
void MenusTest::newGameAfterAnAbandonedCustom_data() {
    QTest::addColumn<QString>("left");
    QTest::newRow("left open") << "open";
    QTest::newRow("by Cancel") << "cancel";
    QTest::newRow("by its close control") << "close";
}

void MenusTest::newGameAfterAnAbandonedCustom() {
    QFETCH(QString, left);
    ScriptedProgram game(firstBoard);
    // Two flags: the dialog's mines field shows the counter, 3.
    game.click(game.cell(0, 0), Qt::RightButton);
    // This cell holds no mine, but the counter falls all the same: it goes by the flags set and
    // not by the right ones, so 5 becomes 3.
    game.click(game.cell(3, 3), Qt::RightButton);
    game.tick(14);
    level(game, customLevel)->trigger();
    QVERIFY(!game.timerRunning());
    QCOMPARE(fieldTexts(game), (QStringList{"8", "5", "3"}));
    if (left == "cancel") {
        // Typed and then cancelled: the 30 must not reach the next game, which is expected to have
        // 3 mines.
        retype(field(game, "TM"), QStringLiteral("30"));
        QTest::mouseClick(button(game, "Cancel"), Qt::LeftButton);
        QVERIFY(!dialog(game).isVisible());
    } else if (left == "close") {
        closeByFrame(dialog(game));
        // Closing by the frame destroys the dialog, whereas Cancel only hides it.
        QVERIFY(game.program.controls.form2() == nullptr);
    }
    QVERIFY(!game.timerRunning());
    // Leaving the dialog does not turn back the choice of level: the clock stays stopped at 14 and
    // Custom... stays checked until a new game starts.
    QCOMPARE(game.program.puzzle.seconds(), 14);
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});

    const QString custom = QStringLiteral("....*...\n"
                                          "........\n"
                                          ".*......\n"
                                          "........\n"
                                          "......*.");
    game.scriptBoard(custom);
    action(game, "mnuNew")->trigger();
    // The custom game takes its mines from the field, which was filled from the counter, so it has
    // 3 and not the 5 of the first board.
    VERIFY_FRESH_GAME(game, 8, 5, 3);
    QCOMPARE(game.mines(), custom);
    QCOMPARE(game.program.puzzle.module().level, customLevel);
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});
    QCOMPARE(dialog(game).isVisible(), left == "open");
}

void MenusTest::customStopsTheClockAndStartsNoGame() {
    ScriptedProgram game(firstBoard);
    game.click(game.cell(0, 0), Qt::RightButton);
    game.click(game.cell(4, 4), Qt::LeftButton);
    game.tick(9);
    // A copy of every picture on the board, so that opening the dialog can be shown to change none
    // of them.
    const std::vector<int> before = game.allPictures();
    // The dialog is made only when Custom... first needs it.
    QVERIFY(game.program.controls.form2() == nullptr);

    level(game, customLevel)->trigger();
    QVERIFY(!game.timerRunning());
    QCOMPARE(game.program.puzzle.seconds(), 9);
    QCOMPARE(game.allPictures(), before);
    QCOMPARE(game.mines(), firstBoard);
    QCOMPARE(game.minecount(), 4);
    QVERIFY(dialog(game).isVisible());
    // The field shows 4 because one flag has been set: the dialog takes the mines left, not the
    // mines on the board.
    QCOMPARE(fieldTexts(game), (QStringList{"8", "5", "4"}));
    QCOMPARE(game.program.puzzle.module().level, customLevel);

    // A second Custom... changes nothing that can be seen.
    Form2* shown = game.program.controls.form2();
    // An edit that has not been accepted. It must survive the second Custom..., which shows that a
    // dialog already on screen is not filled again.
    retype(field(game, "Acr"), QStringLiteral("12"));
    level(game, customLevel)->trigger();
    QCOMPARE(game.program.controls.form2(), shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(fieldTexts(game), (QStringList{"12", "5", "4"}));
    QCOMPARE(game.allPictures(), before);
    QVERIFY(!game.timerRunning());
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});

    // The old board still plays, with the clock stopped, up to a solve.
    for (const int m : game.mineCells()) {
        // Cell (0,0) already has its flag from the beginning of the test, and a second right click
        // would take it away and prevent the solve.
        if (m != game.cell(0, 0))
            game.click(m, Qt::RightButton);
    }
    QCOMPARE(game.minecount(), 0);
    QCOMPARE(game.messages.size(), 1U);
    QCOMPARE(game.face(), picture::sunglasses);
    // The clock stopped at 9 when Custom... was chosen, so the solve comes at 9 seconds however
    // long the board was played after that.
    QCOMPARE(game.program.puzzle.seconds(), 9);
}

void MenusTest::fixedLevelWhileTheDialogIsShown() {
    ScriptedProgram game(firstBoard);
    level(game, customLevel)->trigger();
    // A width that no game here may use: the level chosen next has its own size, and the text must
    // only stay in the field.
    retype(field(game, "Acr"), QStringLiteral("20"));
    level(game, 2)->trigger();
    VERIFY_FRESH_GAME(game, 10, 10, 15);
    QVERIFY(dialog(game).isVisible());
    QCOMPARE(checkedLevels(game), QList<int>{2});

    // A flag and five ticks, so that the game started by OK can be told from the one before it.
    game.click(game.cell(3, 7), Qt::RightButton);
    game.tick(5);
    const std::vector<int> minesBefore = game.mineCells();
    QTest::mouseClick(button(game, "OK"), Qt::LeftButton);
    // OK does not change the level: the new game is Intermediate again.
    VERIFY_FRESH_GAME(game, 10, 10, 15);
    QVERIFY(game.mineCells() != minesBefore);
    QVERIFY(!dialog(game).isVisible());
    QCOMPARE(game.program.puzzle.module().level, 2);
    QCOMPARE(checkedLevels(game), QList<int>{2});
    // The fields still hold the typed 20 and the first board's 5 rows and 5 mines; neither the
    // fixed level nor OK wrote Intermediate's values into them.
    QCOMPARE(fieldTexts(game), (QStringList{"20", "5", "5"}));
}

void MenusTest::faceOrNewGameWhileTheDialogIsShown_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("board");
    // The picture gives the layout and the expected size in one: 9 across, 4 down and 3 mines,
    // like the texts 9, 4 and 3.
    const QString nineByFour = QStringLiteral(".........\n"
                                              "..*......\n"
                                              "......*..\n"
                                              "*........");
    // Width 4 is read as 8, height 0 as 1, mines 0 as 1.
    const QString eightByOne = QStringLiteral("...*....");
    // Both ways of starting a game get both sets of texts, which makes four rows.
    for (const char* how : {"face", "New Game"}) {
        QTest::addRow("%s, 9 x 4 with 3", how) << how << QStringList{"9", "4", "3"} << nineByFour;
        QTest::addRow("%s, held to the limits", how)
            << how << QStringList{"4", "0", "0"} << eightByOne;
    }
}

void MenusTest::faceOrNewGameWhileTheDialogIsShown() {
    QFETCH(QString, how);
    QFETCH(QStringList, texts);
    QFETCH(QString, board);
    ScriptedProgram game(firstBoard);
    game.tick(2);
    level(game, customLevel)->trigger();
    retype(field(game, "Acr"), texts[0]);
    retype(field(game, "Dwn"), texts[1]);
    retype(field(game, "TM"), texts[2]);
    // Scripted after the fields are filled and before the start, with the size the game should
    // have after the limits are applied.
    game.scriptBoard(board);
    if (how == "face") {
        game.pressFace(Qt::LeftButton);
        game.releaseAt(game.faceCentre(), Qt::LeftButton);
    } else {
        action(game, "mnuNew")->trigger();
    }
    // Width, height and number of mines are read from the picture, so the expected values cannot
    // drift from the scripted board.
    const AsciiBoard drawn(board);
    VERIFY_FRESH_GAME(game, drawn.across(), drawn.down(), drawn.count(u'*'));
    QCOMPARE(game.mines(), board);
    QVERIFY(dialog(game).isVisible());
    // The limits apply to the game and not to the fields: after 4, 0 and 0 gave a board of 8 by 1
    // with one mine, the fields still show 4, 0 and 0.
    QCOMPARE(fieldTexts(game), texts);
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});
}

void MenusTest::okStartsTheCustomGame() {
    ScriptedProgram game(firstBoard);
    level(game, customLevel)->trigger();
    // With three rows the width of 6 is taken as typed, and the board scripted below has exactly
    // that size.
    retype(field(game, "Acr"), QStringLiteral("6"));
    retype(field(game, "Dwn"), QStringLiteral("3"));
    retype(field(game, "TM"), QStringLiteral("2"));
    const QString board = QStringLiteral("......\n"
                                         ".*....\n"
                                         "....*.");
    game.scriptBoard(board);
    QTest::mouseClick(button(game, "OK"), Qt::LeftButton);
    VERIFY_FRESH_GAME(game, 6, 3, 2);
    QCOMPARE(game.mines(), board);
    QVERIFY(!dialog(game).isVisible());
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});
    // The custom game plays like any other.
    flagAllMines(game);
    QCOMPARE(game.messages.size(), 1U);
}

// The flags set after the close change the counter between closing and refilling, so the mines
// text tells whether the new dialog used the later value. One more flag gives 3 - 1 = 2, six more
// give 3 - 6 = -3.
void MenusTest::closedDialogIsRefilledAtTheNextCustomStart_data() {
    QTest::addColumn<int>("flagsAfterClose");
    QTest::addColumn<QString>("minesText");
    QTest::addColumn<QString>("board");
    // Two flags before Custom... leave the counter at 3; the flags after the close move it on.
    QTest::newRow("counter 2") << 1 << "2"
                               << QStringLiteral("........\n"
                                                 "...*....\n"
                                                 "........\n"
                                                 "......*.\n"
                                                 "........");
    // The field shows a negative counter without its sign.
    QTest::newRow("counter -3") << 6 << "3"
                                << QStringLiteral("........\n"
                                                  "...*....\n"
                                                  "........\n"
                                                  "......*.\n"
                                                  ".*......");
}

void MenusTest::closedDialogIsRefilledAtTheNextCustomStart() {
    QFETCH(int, flagsAfterClose);
    QFETCH(QString, minesText);
    QFETCH(QString, board);
    ScriptedProgram game(firstBoard);
    // Neither flagged cell has a mine. The two flags only lower the counter from 5 to 3, and they
    // keep the later flags from solving the board.
    game.click(game.cell(1, 0), Qt::RightButton);
    game.click(game.cell(1, 2), Qt::RightButton);
    level(game, customLevel)->trigger();
    QCOMPARE(fieldTexts(game), (QStringList{"8", "5", "3"}));
    // None of these three texts is accepted. They must vanish with the closed dialog, so 12, 7 and
    // 20 may not turn up in the fields or in the next game.
    retype(field(game, "Acr"), QStringLiteral("12"));
    retype(field(game, "Dwn"), QStringLiteral("7"));
    retype(field(game, "TM"), QStringLiteral("20"));

    closeByFrame(dialog(game));
    QVERIFY(game.program.controls.form2() == nullptr);
    // Nothing else happens at the close.
    QCOMPARE(game.program.puzzle.module().level, customLevel);
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});
    QVERIFY(!game.timerRunning());

    // Sets the flags along row 3, which holds none so far, so each click lowers the counter by one
    // and takes no flag away.
    for (int x = 0; x < flagsAfterClose; ++x)
        game.click(game.cell(x, 3), Qt::RightButton);
    game.scriptBoard(board);
    action(game, "mnuNew")->trigger();

    // The start-up made the dialog again, hidden, filled from the values of that moment.
    QVERIFY(game.program.controls.form2() != nullptr);
    QVERIFY(!dialog(game).isVisible());
    // The size comes from the board as it stands and the mines from the counter, not from the
    // texts typed before the close.
    QCOMPARE(fieldTexts(game), (QStringList{"8", "5", minesText}));
    // The number of mines is counted in the picture, 2 or 3, and has to agree with the text in the
    // mines field.
    VERIFY_FRESH_GAME(game, 8, 5, int(board.count(u'*')));
    QCOMPARE(game.mines(), board);
    QCOMPARE(checkedLevels(game), QList<int>{customLevel});

    // Custom... shows that same dialog.
    Form2* made = game.program.controls.form2();
    level(game, customLevel)->trigger();
    // The same pointer shows that Custom... reuses the hidden dialog and does not make another.
    QCOMPARE(game.program.controls.form2(), made);
    QVERIFY(made->isVisible());
}

void MenusTest::commandInTheSameBatchAsTheClose_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Custom...") << "custom";
    QTest::newRow("New Game") << "new";
    QTest::newRow("face release") << "face";
}

// A closed dialog that waits for its deletion still exists for a moment. A command that comes in
// between must not use it again, or the new state would be lost along with it.
void MenusTest::commandInTheSameBatchAsTheClose() {
    QFETCH(QString, command);
    ScriptedProgram game(firstBoard);
    level(game, customLevel)->trigger();
    retype(field(game, "Acr"), QStringLiteral("12"));
    QTest::mouseClick(button(game, "OK"), Qt::LeftButton);
    QCOMPARE(game.across(), 12);
    // The dialog again, a width typed into it and never taken.
    level(game, customLevel)->trigger();
    retype(field(game, "Acr"), QStringLiteral("20"));

    // The close control and the command arrive together: the command runs before anything
    // that the close left queued.
    QPointer<Form2> closed = &dialog(game);
    QVERIFY(closed->windowHandle());
    // Closes the window without delivering the deferred deletion, unlike closeByFrame, so the
    // command below runs while the deletion is still queued.
    closed->windowHandle()->close();
    if (command == "custom") {
        level(game, customLevel)->trigger();
    } else if (command == "new") {
        action(game, "mnuNew")->trigger();
    } else {
        game.pressFace(Qt::LeftButton);
        game.releaseAt(game.faceCentre(), Qt::LeftButton);
    }
    // Only now is the old dialog deleted. The checks that follow show that the dialog made by the
    // command is a different one and survives this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(closed.isNull());
    // The typed width went with the closed dialog; the board keeps its size.
    QCOMPARE(game.across(), 12);
    QCOMPARE(game.down(), 5);
    QVERIFY(game.program.controls.form2() != nullptr);
    // Filled from the running game of 12 by 5 with 5 mines left. The 20 typed into the old dialog
    // is nowhere to be seen.
    QCOMPARE(fieldTexts(game), (QStringList{"12", "5", "5"}));
    QCOMPARE(dialog(game).isVisible(), command == "custom");
    QCOMPARE(game.program.puzzle.module().level, customLevel);
    // Custom... leaves the clock stopped with its dialog on screen; the other two commands start a
    // game and with it the clock.
    QCOMPARE(game.timerRunning(), command != "custom");
}

// The help text must not disturb the game: clock, seconds, pictures and counter are all compared
// with the state before it.
void MenusTest::howToPlay() {
    ScriptedProgram game(firstBoard);
    game.click(game.cell(2, 2), Qt::RightButton);
    game.tick(5);
    const std::vector<int> before = game.allPictures();
    action(game, "mnuHowTo")->trigger();
    QCOMPARE(game.messages.size(), 1U);
    QCOMPARE(game.messages[0].title, howToTitle);
    QCOMPARE(game.messages[0].text, howToText);
    QVERIFY(game.timerRunning());
    QCOMPARE(game.program.puzzle.seconds(), 5);
    QCOMPARE(game.allPictures(), before);
    QCOMPARE(game.minecount(), 4);
}

void MenusTest::messagesAreModalBoxesWithOneButton_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("How to Play") << "howto" << howToTitle << howToText;
    QTest::newRow("solved") << "solved" << solvedTitle << solvedText;
}

void MenusTest::messagesAreModalBoxesWithOneButton() {
    QFETCH(QString, which);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Asks for real message boxes, because the list of recorded messages used elsewhere cannot
    // show icon, buttons or modality.
    ScriptedProgram game(firstBoard, ScriptedProgram::Messages::RealBoxes);
    QVERIFY(makeActive(game.program.form1));

    // The box runs its own event loop: note what it shows from inside that loop, then answer
    // it, so that a wrong box cannot leave the test waiting.
    struct Seen {
        bool box = false;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::StandardButton> buttons;
        bool modal = false;
    } seen;
    // Queued before the command, because the command does not return until its box is answered.
    // The delay of 0 lets it run once the box's own loop is turning.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box up, seen.box stays false and the first check after the command reports it.
        if (!box)
            return;
        // Everything is copied out now, since the box is not available once it has been answered.
        // The list of buttons starts empty and is filled in the next lines.
        seen = {true, box->windowTitle(), box->text(), box->icon(), {}, box->isModal()};
        for (QAbstractButton* b : box->buttons())
            seen.buttons << box->standardButton(b);
        // Clicking the button ends the box's loop, and only then does the command below return.
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    if (which == "howto")
        action(game, "mnuHowTo")->trigger();
    else
        flagAllMines(game);
    QVERIFY(seen.box);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(seen.modal);
    // After the answer no modal window may be left, or the main window would stay blocked.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MenusTest::theProgramEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withDialog");
    // Runs each of the three ways out with and without the Custom Field dialog on screen, six rows
    // in all.
    for (const bool withDialog : {false, true}) {
        const char* suffix = withDialog ? ", dialog shown" : "";
        QTest::addRow("Exit%s", suffix) << "Exit" << withDialog;
        QTest::addRow("Ctrl+X%s", suffix) << "Ctrl+X" << withDialog;
        QTest::addRow("closing the main window%s", suffix) << "close" << withDialog;
    }
}

// An open dialog is a window of its own and must not keep the program running when the main window
// goes or Exit is chosen.
void MenusTest::theProgramEnds() {
    QFETCH(QString, how);
    QFETCH(bool, withDialog);
    ScriptedProgram game(firstBoard);
    if (withDialog) {
        level(game, customLevel)->trigger();
        QVERIFY(dialog(game).isVisible());
    }
    QVERIFY(makeActive(game.program.form1));
    QSignalSpy exitTriggered(action(game, "mnuExit"), &QAction::triggered);
    // Only defined here; endsTheProgram runs it from inside the event loop. Capturing by reference
    // is enough because that call returns before the test does.
    const auto command = [&] {
        if (how == "Exit")
            action(game, "mnuExit")->trigger();
        else if (how == "Ctrl+X")
            QTest::keyClick(&game.program.form1, Qt::Key_X, Qt::ControlModifier);
        else
            closeByFrame(game.program.form1);
    };
    QVERIFY2(endsTheProgram(command), "the program goes on");
    // Exit and Ctrl+X go through the menu action once, while closing the frame ends the program
    // without it.
    QCOMPARE(exitTriggered.size(), how == "close" ? 0 : 1);
}

// Provides main for this test program; the moc output for MenusTest has to be included below
// because the class is declared in this source file.
QTEST_MAIN(MenusTest)
#include "test_menus.moc"
