// The real program in a real X server, played with xdotool's pointer and keys and judged by
// window titles, window sizes and screenshots alone.
//
// Where to click and where to look come from the window's layout; the sizes the window must
// have are written out here instead, since that the real window has them is what is proved.
#include "tests/e2e/e2e_game.h"

#include "puzzle/puzzle.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/messages.h"

#include <QTest>

using namespace e2e;

class EndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsCentredAsBeginner();
    void leftHighlightsAndRightFlags();
    void showThenFlagTheMinesSolves();
    void newGameRecentresAMovedWindow_data();
    void newGameRecentresAMovedWindow();
    void levelShortcutsSizeTheBoard_data();
    void levelShortcutsSizeTheBoard();
    void customFieldBuildsTheLargestBoard();
    void menusOpenWithTheMouse();
    void exitShortcutEndsTheProgram();
    void closingTheWindowEndsTheProgram_data();
    void closingTheWindowEndsTheProgram();
    void boxDestroyedByAnotherClient_data();
    void boxDestroyedByAnotherClient();
    void touchesNoFile();

private:
    std::unique_ptr<WindowManager> windowManager_;
};

// The same tests run with and without a window manager: FUSEFIELD_E2E_WINDOW_MANAGER names
// the command of one to start in this test's X server for the whole run.
void EndToEnd::initTestCase() {
    QVERIFY(xcb_connection_has_error(server().connection()) == 0);
    startNamedWindowManager(windowManager_);
}

void EndToEnd::cleanupTestCase() {
    windowManager_.reset();
}

void EndToEnd::startsCentredAsBeginner() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const Geometry g = game.geometry();
    QCOMPARE(g.width, layout::clientSize(8, 5).width());
    const int menuBar = game.menuBarHeight(5);
    QVERIFY2(menuBar > 10 && menuBar < 60, qPrintable(QString::number(menuBar)));
    // What is centred is what the player sees: the window with its frame, if it has one.
    const Geometry frame = game.frame();
    QVERIFY2(centredOnScreen(frame), qPrintable(describe(frame)));
    if (windowManagerRuns())
        QVERIFY2(frame.height > g.height, qPrintable(describe(frame)));
}

void EndToEnd::leftHighlightsAndRightFlags() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const QImage before = screenshot();
    const QRect mines = layout::digitRect(1, 8) | layout::digitRect(3, 8);
    const QRect minesDigits(game.client(mines.topLeft(), 5), mines.size());
    const QRect first = game.cellRect(0, 0, 5);
    const QRect second = game.cellRect(3, 2, 5);

    game.clickAt(game.cellCentre(0, 0, 5), 1);
    game.clickAt(game.cellCentre(3, 2, 5), 3);
    QThread::msleep(200);
    const QImage after = screenshot();

    // A highlighted cell turns yellow; a flagged one rises with a red pennant.
    QVERIFY(countColour(before, first, qRgb(255, 255, 0)) == 0);
    QVERIFY(countColour(after, first, qRgb(255, 255, 0)) > 100);
    QCOMPARE(after.pixel(second.topLeft()) & 0xFFFFFF, 0xFFFFFFu);
    QVERIFY(countColour(after, second, qRgb(255, 0, 0)) > 4);
    QVERIFY(!sameRegion(before, after, minesDigits));

    // A second right click takes the flag away again and the counter returns.
    game.clickAt(game.cellCentre(3, 2, 5), 3);
    QThread::msleep(200);
    const QImage again = screenshot();
    QVERIFY(sameRegion(before, again, second));
    QVERIFY(sameRegion(before, again, minesDigits));
}

void EndToEnd::showThenFlagTheMinesSolves() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    // Show marks every mine when nothing is flagged yet: the marked cells are the solution.
    const QList<QPoint> mines = game.minesShown();
    QCOMPARE(mines.size(), 5);

    for (const QPoint& m : mines)
        game.clickAt(game.cellCentre(m.x(), m.y(), 5), 3);
    const QStringList boxes = game.windows(fusefield::testing::solvedTitle);
    QCOMPARE(boxes.size(), 1);

    // The clock has stopped: the seconds digits hold still.
    const QRect seconds = layout::digitRect(4, 8) | layout::digitRect(6, 8);
    const QRect secondsDigits(game.client(seconds.topLeft(), 5), seconds.size());
    const QImage stopped = screenshot();
    QThread::msleep(2200);
    QVERIFY(sameRegion(stopped, screenshot(), secondsDigits));

    game.keys(QStringLiteral("Return"), boxes.first().toUInt());
    QTRY_VERIFY_WITH_TIMEOUT(game.windows(fusefield::testing::solvedTitle, 0).isEmpty(), 5000);
    QCOMPARE(game.process().state(), QProcess::Running);
}

void EndToEnd::newGameRecentresAMovedWindow_data() {
    QTest::addColumn<QString>("by");
    QTest::newRow("face") << QStringLiteral("face");
    QTest::newRow("F2") << QStringLiteral("F2");
}

void EndToEnd::newGameRecentresAMovedWindow() {
    QFETCH(QString, by);
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const Geometry centred = game.geometry();
    // The window manager puts the frame's corner or the client area's at the point, as the
    // window's gravity tells it, give or take its border; without one, the window is the client
    // area.
    xdotool({QStringLiteral("windowmove"), QString::number(game.mainWindow()), QStringLiteral("10"),
             QStringLiteral("20")});
    const auto at = [](const Geometry& g) { return qAbs(g.x - 10) <= 1 && qAbs(g.y - 20) <= 1; };
    QTRY_VERIFY_WITH_TIMEOUT(at(game.geometry()) || at(game.frame()), 5000);
    // Flag a cell so that the new board is seen to start clean.
    game.clickAt(game.cellCentre(2, 2, 5), 3);
    const QRect flagged = game.cellRect(2, 2, 5);
    QVERIFY(countColour(screenshot(), flagged, qRgb(255, 0, 0)) > 4);

    if (by == QLatin1String("face"))
        game.clickAt(game.client(layout::faceRect(8).topLeft() + QPoint(12, 12), 5), 1);
    else
        game.keys(by);
    // Back in the middle, where a window manager's own rounding of the half pixel may have
    // put it a pixel off the program's.
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(game.geometry().x - centred.x) <= 1 &&
                                  qAbs(game.geometry().y - centred.y) <= 1,
                              qPrintable(describe(game.geometry())), 5000);
    QVERIFY2(centredOnScreen(game.frame()), qPrintable(describe(game.frame())));
    QThread::msleep(200);
    // Only the raised flag has a white corner; a new board's cells are all flat.
    QVERIFY((screenshot().pixel(flagged.topLeft()) & 0xFFFFFF) != 0xFFFFFFu);
}

void EndToEnd::levelShortcutsSizeTheBoard_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("Ctrl+I") << QStringLiteral("ctrl+i") << 10 << 10;
    QTest::newRow("Ctrl+E") << QStringLiteral("ctrl+e") << 16 << 16;
    QTest::newRow("Ctrl+M") << QStringLiteral("ctrl+m") << 30 << 16;
    QTest::newRow("Ctrl+M then Ctrl+B") << QStringLiteral("ctrl+m ctrl+b") << 8 << 5;
    QTest::newRow("Ctrl+E then F2") << QStringLiteral("ctrl+e F2") << 16 << 16;
}

void EndToEnd::levelShortcutsSizeTheBoard() {
    QFETCH(QString, keys);
    QFETCH(int, across);
    QFETCH(int, down);
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const int menuBar = game.menuBarHeight(5);
    for (const QString& key : keys.split(QLatin1Char(' ')))
        game.keys(key);
    const QSize client = layout::clientSize(across, down);
    QVERIFY(game.waitForSize(client.width(), client.height() + menuBar));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);
}

void EndToEnd::customFieldBuildsTheLargestBoard() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const int menuBar = game.menuBarHeight(5);
    game.keys(QStringLiteral("ctrl+c"));
    const QStringList dialogs = game.windows(QStringLiteral("Custom Field"));
    QCOMPARE(dialogs.size(), 1);
    const unsigned dialog = dialogs.first().toUInt();
    const Geometry d = Game::geometryOf(dialog);
    QCOMPARE(d.width, 225);
    QCOMPARE(d.height, 110);

    // The access keys lead to the fields; what was there is replaced by the player's text.
    game.keys(QStringLiteral("alt+w"), dialog);
    game.keys(QStringLiteral("ctrl+a"), dialog);
    game.type(QStringLiteral("100"));
    game.keys(QStringLiteral("alt+h"), dialog);
    game.keys(QStringLiteral("ctrl+a"), dialog);
    game.type(QStringLiteral("27"));
    game.keys(QStringLiteral("alt+m"), dialog);
    game.keys(QStringLiteral("ctrl+a"), dialog);
    game.type(QStringLiteral("999"));
    game.clickOk(dialog);

    const QSize client = layout::clientSize(fusefield::maxAcross, fusefield::maxDown);
    QVERIFY(game.waitForSize(client.width(), client.height() + menuBar));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);
    QTRY_VERIFY_WITH_TIMEOUT(game.windows(QStringLiteral("Custom Field"), 0).isEmpty(), 5000);
}

void EndToEnd::menusOpenWithTheMouse() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const Geometry g = game.geometry();
    const int menuBar = game.menuBarHeight(5);

    // The Game menu drops below its title in the menu bar.
    game.clickAt({g.x + 16, g.y + menuBar / 2}, 1);
    std::optional<Geometry> gameMenu = game.otherWindow();
    QVERIFY(gameMenu.has_value());
    QVERIFY(qAbs(gameMenu->y - (g.y + menuBar)) <= 2);

    // Sliding along the menu bar opens the Help menu in its place; its first entry is How to
    // Play, whose box is a second window of the game.
    std::optional<Geometry> helpMenu;
    for (int x = g.x + 20; x < g.x + g.width && !helpMenu; x += 8) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(x), QString::number(g.y + menuBar / 2)});
        QThread::msleep(60);
        const std::optional<Geometry> open = game.otherWindow(0);
        if (open && open->x != gameMenu->x)
            helpMenu = open;
    }
    QVERIFY(helpMenu.has_value());
    game.clickAt({helpMenu->x + 20, helpMenu->y + 12}, 1);
    const std::optional<Geometry> box = game.otherWindow();
    QVERIFY(box.has_value());
    QVERIFY(box->width > helpMenu->width);
    QCOMPARE(game.windows(QStringLiteral("Fusefield")).size(), 2);
    game.keys(QStringLiteral("Return"), game.otherWindowId());
    QTRY_VERIFY_WITH_TIMEOUT(!game.otherWindow(0).has_value(), 5000);

    // The last entry of the Game menu is Exit.
    game.clickAt({g.x + 16, g.y + menuBar / 2}, 1);
    gameMenu = game.otherWindow();
    QVERIFY(gameMenu.has_value());
    game.clickAt({gameMenu->x + 20, gameMenu->y + gameMenu->height - 10}, 1);
    QVERIFY(game.process().waitForFinished(10000));
    QCOMPARE(game.process().exitCode(), 0);
}

void EndToEnd::exitShortcutEndsTheProgram() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    game.keys(QStringLiteral("ctrl+x"));
    QVERIFY(game.process().waitForFinished(10000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
}

void EndToEnd::closingTheWindowEndsTheProgram_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("no dialog") << QString();
    QTest::newRow("dialog shown") << QStringLiteral("ctrl+c");
    QTest::newRow("dialog hidden by OK") << QStringLiteral("ctrl+c ok");
    // Nothing ticks any more to wake the program.
    QTest::newRow("clock stopped after a solve") << QStringLiteral("solve");
}

void EndToEnd::closingTheWindowEndsTheProgram() {
    QFETCH(QString, before);
    Game game;
    QVERIFY(game.mainWindow() != 0);
    for (const QString& step : before.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("ok")) {
            const QStringList dialogs = game.windows(QStringLiteral("Custom Field"));
            QCOMPARE(dialogs.size(), 1);
            game.clickOk(dialogs.first().toUInt());
            QTRY_VERIFY_WITH_TIMEOUT(game.windows(QStringLiteral("Custom Field"), 0).isEmpty(),
                                     5000);
        } else if (step == QLatin1String("solve")) {
            const QList<QPoint> mines = game.minesShown();
            QCOMPARE(mines.size(), 5);
            for (const QPoint& m : mines)
                game.clickAt(game.cellCentre(m.x(), m.y(), 5), 3);
            const QStringList boxes = game.windows(fusefield::testing::solvedTitle);
            QCOMPARE(boxes.size(), 1);
            game.keys(QStringLiteral("Return"), boxes.first().toUInt());
            QTRY_VERIFY_WITH_TIMEOUT(game.windows(fusefield::testing::solvedTitle, 0).isEmpty(),
                                     5000);
        } else {
            game.keys(step);
            QCOMPARE(game.windows(QStringLiteral("Custom Field")).size(), 1);
        }
    }
    server().requestClose(game.mainWindow());
    QVERIFY(game.process().waitForFinished(5000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
}

void EndToEnd::boxDestroyedByAnotherClient_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focusedLate");
    for (const auto& [name, box] : {std::pair{"How to Play", "How to Play"},
                                    {"Congratulations", "Congratulations"},
                                    {"Custom Field dialog", "Custom Field"}}) {
        QTest::addRow("%s", name) << QString::fromLatin1(box) << false;
        QTest::addRow("%s, before the window manager focuses it", name)
            << QString::fromLatin1(box) << true;
    }
}

// Another client destroys a box or the dialog, as `xdotool windowclose` does. The game goes on
// as after the box's OK or the dialog's close control: the board takes keys again, and the box
// or the dialog opens again when asked for. So too when the box goes before a busy window
// manager has given it the keyboard, which it was asked to: the keyboard never left the board,
// and no window manager tells the game so. (The test's own window manager, which never gives a
// window the keyboard, stands for one that is slow to.)
void EndToEnd::boxDestroyedByAnotherClient() {
    QFETCH(QString, box);
    QFETCH(bool, focusedLate);
    std::optional<fusefield::testing::FakeWindowManager> slowToFocus;
    if (focusedLate) {
        if (windowManager_)
            QSKIP("a real window manager runs");
        slowToFocus.emplace(fusefield::testing::FakeWindowManager::Ways{
            .supported = {QStringLiteral("_NET_ACTIVE_WINDOW")}});
        QVERIFY(slowToFocus->ok());
    }
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const int menuBar = game.menuBarHeight(5);
    const auto open = [&game, &box]() -> unsigned {
        if (box == QLatin1String("How to Play")) {
            // The Help menu by its access key, then its first entry by its own, in the menu.
            game.keys(QStringLiteral("alt+h"));
            xdotool({QStringLiteral("key"), QStringLiteral("h")});
            // The box is titled like the main window: the second window of that title.
            QElapsedTimer clock;
            clock.start();
            for (;;) {
                for (const QString& w : game.windows(fusefield::testing::howToTitle, 0))
                    if (w.toUInt() != game.mainWindow())
                        return w.toUInt();
                if (clock.elapsed() > 10000)
                    return 0;
                QThread::msleep(50);
            }
        }
        QStringList found;
        if (box == QLatin1String("Custom Field")) {
            game.keys(QStringLiteral("ctrl+c"));
            found = game.windows(QStringLiteral("Custom Field"));
        } else {
            for (const QPoint& m : game.minesShown())
                game.clickAt(game.cellCentre(m.x(), m.y(), 5), 3);
            found = game.windows(fusefield::testing::solvedTitle);
        }
        return found.size() == 1 ? found.first().toUInt() : 0;
    };
    const unsigned window = open();
    QVERIFY(window != 0);
    xcb_destroy_window(server().connection(), window);
    server().sync();

    game.keys(QStringLiteral("ctrl+i"));
    const QSize intermediate = layout::clientSize(10, 10);
    QVERIFY(game.waitForSize(intermediate.width(), intermediate.height() + menuBar));
    game.keys(QStringLiteral("ctrl+b"));
    const QSize beginner = layout::clientSize(8, 5);
    QVERIFY(game.waitForSize(beginner.width(), beginner.height() + menuBar));
    QVERIFY(open() != 0);
    QCOMPARE(game.process().state(), QProcess::Running);
}

void EndToEnd::touchesNoFile() {
    QTemporaryDir home;
    QTemporaryDir work;
    QVERIFY(home.isValid() && work.isValid());
    const QString trace = work.filePath(QStringLiteral("trace"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.remove(QString::fromLatin1(name));
    {
        Game game(environment,
                  {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                   QStringLiteral("-e"),
                   QStringLiteral("trace=open,openat,creat,mkdir,mkdirat,rename,unlink"),
                   QStringLiteral("-o"), trace});
        QVERIFY(game.mainWindow() != 0);
        game.clickAt(game.cellCentre(1, 1, 5), 3);
        game.clickAt(game.cellCentre(2, 1, 5), 1);
        game.keys(QStringLiteral("ctrl+s"));
        game.keys(QStringLiteral("ctrl+x"));
        QVERIFY(game.process().waitForFinished(20000));
    }
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    QFile log(trace);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QRegularExpression writing(
        QStringLiteral("O_WRONLY|O_RDWR|O_CREAT|creat\\(|mkdir|rename|unlink"));
    const QRegularExpression path(QStringLiteral("\"([^\"]*)\""));
    QStringList written;
    for (const QString& line : QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'))) {
        if (!writing.match(line).hasMatch() || line.contains(QLatin1String("= -1")))
            continue;
        const QString target = path.match(line).captured(1);
        // Devices are the X server's and the terminal's, not files.
        if (target.startsWith(QLatin1String("/dev/")))
            continue;
        written.append(line);
    }
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(EndToEnd)
#include "test_e2e.moc"
