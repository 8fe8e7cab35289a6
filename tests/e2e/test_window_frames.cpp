// The main window's place on a small screen and across a change of window manager: the frame
// centred where it fits and its corner in reach where it does not, the frame allowed for always
// the one drawn now. Run bare, under openbox and under fluxbox, on a 640 x 480 screen.
#include "tests/e2e/e2e_game.h"

#include "board_window/layout.h"
#include "puzzle/puzzle.h"
#include "tests/support/fake_window_manager.h"

#include <QTest>

#include <algorithm>

using namespace e2e;
using fusefield::testing::FakeWindowManager;

Q_DECLARE_METATYPE(FakeWindowManager::Ways)

namespace {

namespace layout = fusefield::layout;

bool cornerInArea(const Geometry& g) {
    const QRect area = workArea();
    return g.x >= area.x() && g.y >= area.y();
}

// Enters the largest board in the Custom Field dialog and waits for the window to take it.
bool enterLargestBoard(Game& game, int menuBar) {
    game.keys(QStringLiteral("ctrl+c"));
    const QStringList dialogs = game.windows(QStringLiteral("Custom Field"));
    if (dialogs.size() != 1)
        return false;
    const unsigned dialog = dialogs.first().toUInt();
    for (const auto& [key, text] : {std::pair{"alt+w", "37"}, {"alt+h", "27"}, {"alt+m", "99"}}) {
        game.keys(QString::fromLatin1(key), dialog);
        game.keys(QStringLiteral("ctrl+a"), dialog);
        game.type(QString::fromLatin1(text));
    }
    game.clickOk(dialog);
    const QSize client = layout::clientSize(fusefield::maxAcross, fusefield::maxDown);
    return game.waitForSize(client.width(), client.height() + menuBar);
}

// The rectangle with a frame around it.
Geometry framed(Geometry g, QMargins frame) {
    return {g.x - frame.left(), g.y - frame.top(), g.width + frame.left() + frame.right(),
            g.height + frame.top() + frame.bottom()};
}

} // namespace

class WindowFrames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void largestBoardKeepsItsCornerInReach();
    void frameIsTheRunningWindowManagers();
    void windowManagerWays_data();
    void windowManagerWays();
    void iconOnceShown();

private:
    std::unique_ptr<WindowManager> windowManager_;
};

void WindowFrames::initTestCase() {
    QVERIFY(xcb_connection_has_error(server().connection()) == 0);
    QCOMPARE(server().screenSize(), QSize(640, 480));
    startNamedWindowManager(windowManager_);
}

void WindowFrames::cleanupTestCase() {
    windowManager_.reset();
}

// 37 x 27 cells make a window 542 pixels high and, framed, over 622 wide: too tall for the
// screen, not too wide. Its top edge stays in the work area, with the title bar and the menus.
void WindowFrames::largestBoardKeepsItsCornerInReach() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const int menuBar = game.menuBarHeight(5);
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);
    for (const QString& again : {QString(), QStringLiteral("F2")}) {
        if (again.isEmpty())
            QVERIFY(enterLargestBoard(game, menuBar));
        else
            game.keys(again);
        const QRect area = workArea();
        QTRY_VERIFY2_WITH_TIMEOUT(game.frame().y == area.y(), qPrintable(describe(game.frame())),
                                  5000);
        const Geometry frame = game.frame();
        QVERIFY2(cornerInArea(frame), qPrintable(describe(frame)));
        QVERIFY2(qAbs(2 * (frame.x - area.x()) + frame.width - area.width()) <= 1,
                 qPrintable(describe(frame)));
        // The Game menu opens with the mouse.
        const Geometry g = game.geometry();
        game.clickAt({g.x + 16, g.y + menuBar / 2}, 1);
        const std::optional<Geometry> menu = game.otherWindow();
        QVERIFY(menu.has_value());
        game.keys(QStringLiteral("Escape"), game.otherWindowId());
        QTRY_VERIFY_WITH_TIMEOUT(!game.otherWindow(0).has_value(), 5000);
    }
    // A board that fits is centred again.
    game.keys(QStringLiteral("ctrl+b"));
    const QSize beginner = layout::clientSize(8, 5);
    QVERIFY(game.waitForSize(beginner.width(), beginner.height() + menuBar));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);
}

// After the window manager dies, new games are centred without the frame it drew; once another
// runs, with that one's frame.
void WindowFrames::frameIsTheRunningWindowManagers() {
    if (!windowManager_)
        QSKIP("needs a window manager");
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const int menuBar = game.menuBarHeight(5);
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);

    QVERIFY(windowManager_->kill());
    QTRY_VERIFY_WITH_TIMEOUT(!server().framed(game.mainWindow()), 10000);
    // Moved away first, so that a new game is seen to place the window.
    xdotool({QStringLiteral("windowmove"), QString::number(game.mainWindow()), QStringLiteral("5"),
             QStringLiteral("5")});
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().y, 5, 5000);
    game.keys(QStringLiteral("F2"));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.geometry()),
                              qPrintable(describe(game.geometry())), 5000);
    game.keys(QStringLiteral("ctrl+i"));
    const QSize intermediate = layout::clientSize(10, 10);
    QVERIFY(game.waitForSize(intermediate.width(), intermediate.height() + menuBar));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.geometry()),
                              qPrintable(describe(game.geometry())), 5000);
    {
        // A game started among the dead one's leftovers is centred as on a bare server.
        Game another;
        QVERIFY(another.mainWindow() != 0);
        QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(another.geometry()),
                                  qPrintable(describe(another.geometry())), 5000);
    }

    QVERIFY2(windowManager_->start(), qPrintable(windowManager_->name()));
    QTRY_VERIFY_WITH_TIMEOUT(server().framed(game.mainWindow()), 10000);
    game.keys(QStringLiteral("F2"));
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(game.frame()), qPrintable(describe(game.frame())),
                              5000);
    QVERIFY(game.frame().height > game.geometry().height);
}

// Window managers that tell the frame late, more than once, never, or one that cannot be: the
// window ends centred with the frame told last, as on a bare server when none is told or the
// one told does not fit the work area. The test's own window
// manager frames nothing, so the frame is the one it tells.
void WindowFrames::windowManagerWays_data() {
    QTest::addColumn<FakeWindowManager::Ways>("ways");
    QTest::addColumn<QMargins>("told");
    const QMargins estimate(4, 24, 4, 4);
    const QMargins drawn(1, 19, 3, 6);
    QTest::newRow("claims to answer, never does, takes no window")
        << FakeWindowManager::Ways{.takesScreen = false} << QMargins();
    QTest::newRow("takes the screen, tells no frame") << FakeWindowManager::Ways{} << QMargins();
    QTest::newRow("answers when asked") << FakeWindowManager::Ways{.frameAnswered = drawn} << drawn;
    QTest::newRow("tells only once it maps the window")
        << FakeWindowManager::Ways{.frameOnMap = drawn} << drawn;
    QTest::newRow("tells an estimate as it maps the window, then the frame it draws")
        << FakeWindowManager::Ways{.frameOnMap = estimate, .frameAfterMap = drawn} << drawn;
    QTest::newRow("answers with an estimate, then tells the frame it draws")
        << FakeWindowManager::Ways{.frameAnswered = estimate, .frameOnMap = drawn} << drawn;
    // Extents larger than the work area leave no room for the window: they are no frame.
    const QMargins absurd(100000, 100000, 100000, 100000);
    QTest::newRow("answers with sides larger than the screen")
        << FakeWindowManager::Ways{.frameAnswered = absurd} << QMargins();
    QTest::newRow("tells a title bar taller than the screen as it maps the window")
        << FakeWindowManager::Ways{.frameOnMap = QMargins(1, 100000, 3, 6)} << QMargins();
    QTest::newRow("tells the frame it draws, then sides wider than the screen")
        << FakeWindowManager::Ways{.frameOnMap = drawn, .frameAfterMap = QMargins(400, 5, 400, 5)}
        << QMargins();
}

void WindowFrames::windowManagerWays() {
    if (windowManager_)
        QSKIP("a real window manager runs");
    QFETCH(FakeWindowManager::Ways, ways);
    QFETCH(QMargins, told);
    const FakeWindowManager manager(ways);
    QVERIFY(manager.ok());
    QVERIFY(windowManagerRuns());
    Game game;
    QVERIFY(game.mainWindow() != 0);
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(framed(game.geometry(), told)),
                              qPrintable(describe(framed(game.geometry(), told))), 5000);
}

// The icon is kept from the server while the window manager takes the window on, and handed
// over once it has: the shown window carries icon 101, its 16 x 16 and its 32 x 32 picture.
void WindowFrames::iconOnceShown() {
    Game game;
    QVERIFY(game.mainWindow() != 0);
    // Each picture: its width and height, then a value for each of its pixels.
    const auto sizes = [&game] {
        const QList<quint32> icon =
            server().property(game.mainWindow(), "_NET_WM_ICON", XCB_ATOM_CARDINAL, 1 << 16);
        QList<QSize> found;
        for (qsizetype at = 0; at + 2 <= icon.size();) {
            const QSize size{static_cast<int>(icon[at]), static_cast<int>(icon[at + 1])};
            found.append(size);
            at += 2 + qsizetype(size.width()) * size.height();
        }
        std::sort(found.begin(), found.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        return found;
    };
    const QList<QSize> want = {QSize(16, 16), QSize(32, 32)};
    QTRY_COMPARE_WITH_TIMEOUT(sizes(), want, 5000);
}

QTEST_GUILESS_MAIN(WindowFrames)
#include "test_window_frames.moc"
