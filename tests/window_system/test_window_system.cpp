// The real game on X servers of its own: its main window destroyed by another client, and
// screens of other colour depths, each drawn right or refused in one line.
#include "board_window/layout.h"
#include "puzzle/levels.h"
#include "tests/support/x_session.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

namespace {

using namespace fusefield::testing;
namespace layout = fusefield::layout;

// The first game's board, a Beginner one.
constexpr fusefield::BoardSize firstBoard = *fusefield::levels.front().preset;

// The game's window once it has painted: its frame is never black.
QImage paintedWindow(XClient& x, xcb_window_t window) {
    const QSize client = layout::clientSize(firstBoard.across, firstBoard.down);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QImage shot = x.grab(window);
        if (shot.height() > client.height()) {
            const int menu = shot.height() - client.height();
            const QPoint wall = layout::frame(firstBoard.across, firstBoard.down).wallLeft.center();
            if (qGray(shot.pixel(wall + QPoint(0, menu))) != 0 || clock.elapsed() > 10000)
                return shot;
        }
        if (clock.elapsed() > 10000)
            return shot;
        QThread::msleep(50);
    }
}

// The parts of the window that are the same in every run of the first game: the menu bar, the
// frame, the mine counter and the face; not the cells (their numbers are dealt at random) nor
// the seconds (they may tick between two shots).
QRegion steadyParts(const QImage& shot) {
    const QSize client = layout::clientSize(firstBoard.across, firstBoard.down);
    const QPoint clientTop(0, shot.height() - client.height());
    QRegion steady(shot.rect());
    steady -= layout::boardRect(firstBoard.across, firstBoard.down).translated(clientTop);
    steady -= layout::panelRect(1, firstBoard.across).translated(clientTop);
    return steady;
}

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void destroyedFromOutside_data();
    void destroyedFromOutside();
    void colourDepths_data();
    void colourDepths();
};

void WindowSystemTest::destroyedFromOutside_data() {
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("board alone") << false;
    QTest::newRow("Custom Field dialog open") << true;
}

// Another client destroys the main window, as `xdotool windowclose` does: the game ends with
// status 0 and says nothing.
void WindowSystemTest::destroyedFromOutside() {
    QFETCH(bool, dialogOpen);
    XSession session(QStringLiteral("1280x1024x24"));
    const xcb_window_t main = session.waitForMainWindow();
    QVERIFY2(main != 0, qPrintable(session.fault()));
    XClient& x = session.x;
    GameProcess& game = session.game;
    if (dialogOpen) {
        x.focus(main);
        x.chord({keys::control}, keys::letter(fusefield::levels.back().shortcut));
        x.flush();
        QVERIFY(x.waitForWindow(QStringLiteral("Custom Field"), 10000) != 0);
    }
    xcb_destroy_window(x.connection(), main);
    x.sync();
    const std::optional<int> status = game.waitForExit(10000);
    QVERIFY2(status.has_value(), "the game runs on without its window");
    QCOMPARE(*status, 0);
    // The toolkit may report a request of its own that met the window already gone (a tick's
    // repaint, say); the game itself says nothing.
    QStringList said = game.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    said.removeIf(
        [](const QString& line) { return line.startsWith(QLatin1String("qt.qpa.xcb:")); });
    QCOMPARE(said, QStringList());
}

void WindowSystemTest::colourDepths_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("8-bit: refused") << 8 << false;
    QTest::newRow("15-bit") << 15 << true;
    QTest::newRow("16-bit") << 16 << true;
    QTest::newRow("30-bit") << 30 << true;
}

// On a screen of another depth the window shows what it shows on a 24-bit one, each colour as
// near as the screen's bits allow; where the toolkit cannot draw at all, the game says so in
// one line and ends with status 1, as it does without a display.
void WindowSystemTest::colourDepths() {
    QFETCH(int, depth);
    QFETCH(bool, drawn);
    XSession session(QStringLiteral("1280x1024x%1").arg(depth));
    QVERIFY2(session.fault().isEmpty(), qPrintable(session.fault()));
    GameProcess& game = session.game;
    if (!drawn) {
        const std::optional<int> status = game.waitForExit(20000);
        QVERIFY2(status.has_value(), qPrintable(game.output()));
        QCOMPARE(*status, 1);
        QCOMPARE(game.output(),
                 QStringLiteral("fusefield: cannot draw on the display \"%1\": it shows %2-bit "
                                "colour, and the game needs at least 15-bit colour\n")
                     .arg(session.server.display())
                     .arg(depth));
        return;
    }
    const xcb_window_t window = session.waitForMainWindow();
    QVERIFY2(window != 0, qPrintable(session.fault()));
    const QImage shot = paintedWindow(session.x, window);
    QVERIFY2(!shot.isNull(), "the window could not be read back");

    XSession reference(QStringLiteral("1280x1024x24"));
    const xcb_window_t referenceWindow = reference.waitForMainWindow();
    QVERIFY2(referenceWindow != 0, qPrintable(reference.fault()));
    const QImage expected = paintedWindow(reference.x, referenceWindow);
    QCOMPARE(shot.size(), expected.size());

    // A channel of b bits is off by up to two steps of 255 / (2^b - 1): the toolkit may
    // dither where a colour falls between two steps. The 15- and 16-bit screens have 5 bits
    // for red and blue.
    const int bits = depth == 30 ? 10 : 5;
    const int tolerance = 2 * (255 / ((1 << bits) - 1)) + 1;
    int compared = 0;
    for (const QRect& part : steadyParts(shot)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int xx = part.left(); xx <= part.right(); ++xx) {
                const QRgb got = shot.pixel(xx, y);
                const QRgb want = expected.pixel(xx, y);
                const bool near = qAbs(qRed(got) - qRed(want)) <= tolerance &&
                                  qAbs(qGreen(got) - qGreen(want)) <= tolerance &&
                                  qAbs(qBlue(got) - qBlue(want)) <= tolerance;
                QVERIFY2(near, qPrintable(QStringLiteral("at %1,%2: #%3, expected #%4")
                                              .arg(xx)
                                              .arg(y)
                                              .arg(got & 0xffffff, 6, 16, QLatin1Char('0'))
                                              .arg(want & 0xffffff, 6, 16, QLatin1Char('0'))));
                ++compared;
            }
        }
    }
    QVERIFY(compared > shot.width() * 60);
    // The frame has the light and dark edges of its pictures, not one flat colour.
    QSet<QRgb> colours;
    for (const QRect& part : steadyParts(shot))
        for (int y = part.top(); y <= part.bottom(); y += 3)
            for (int xx = part.left(); xx <= part.right(); xx += 3)
                colours.insert(shot.pixel(xx, y));
    QVERIFY(colours.size() >= 4);
    QVERIFY2(game.running(), qPrintable(game.output()));
}

} // namespace

QTEST_GUILESS_MAIN(WindowSystemTest)
#include "test_window_system.moc"
