// A storm of level changes and Custom Field round trips, each board a new window size, played
// into the real game as fast as the X server carries it: the game must come through it running
// and answering, and end with status 0 when told to.
//
// FUSEFIELD_STORM_SECONDS and FUSEFIELD_STORM_EVENTS bound it (30 s and four million events).
#include "board_window/layout.h"
#include "puzzle/levels.h"
#include "tests/support/x_session.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

using namespace fusefield::testing;

int bound(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

class StormTest : public QObject {
    Q_OBJECT

private slots:
    void stormOfBoardsAndDialogs();
};

void StormTest::stormOfBoardsAndDialogs() {
    XSession session(QStringLiteral("1280x1024x24"));
    const xcb_window_t main = session.waitForMainWindow();
    QVERIFY2(main != 0, qPrintable(session.fault()));
    XClient& x = session.x;
    GameProcess& game = session.game;

    // Every board is centred, so the middle of the screen is always on the main window, and a
    // key sent while nothing has the focus reaches it.
    const QPoint middle(x.screenSize().width() / 2, x.screenSize().height() / 2);
    x.movePointer(middle);

    const int seconds = bound("FUSEFIELD_STORM_SECONDS", 30);
    const int events = bound("FUSEFIELD_STORM_EVENTS", 4000000);
    // A fixed seed: a failing storm can be played again.
    QRandomGenerator random(21);
    std::vector<uint32_t> presetKeys;
    for (const fusefield::Level& level : fusefield::levels)
        if (level.preset)
            presetKeys.push_back(keys::letter(level.shortcut));
    const uint32_t customKey = keys::letter(fusefield::levels.back().shortcut);

    // Pointer motion over the main window between the commands, so that the server always has
    // a backlog of events for the game while it answers the game's requests of a new size.
    const int flood = bound("FUSEFIELD_STORM_FLOOD", 1000);
    const auto wiggle = [&x, &middle, flood] {
        for (int i = 0; i < flood; ++i)
            x.movePointer(middle + QPoint(i % 2, 0));
    };

    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (clock.elapsed() < seconds * 1000 && x.eventsSent() < events) {
        x.focus(main);
        for (int i = 0; i < 8; ++i) {
            x.chord({keys::control},
                    presetKeys[random.bounded(static_cast<quint32>(presetKeys.size()))]);
            wiggle();
        }
        x.chord({keys::control}, customKey);
        wiggle();
        x.flush();
        // The game shows the dialog when it has caught up.
        const xcb_window_t dialog = x.waitForWindow(QStringLiteral("Custom Field"), 60000);
        QVERIFY2(
            game.running(),
            qPrintable(
                QStringLiteral("the game ended in round %1:\n%2").arg(rounds).arg(game.output())));
        QVERIFY2(dialog != 0, "the Custom Field dialog did not come");
        // Width, height and mines in the tab order from OK, then back to OK and press it.
        x.focus(dialog);
        for (const int value :
             {random.bounded(5, 38), random.bounded(1, 28), random.bounded(1, 60)}) {
            x.tap(keys::tab);
            x.chord({keys::control}, keys::letter('A'));
            x.typeDigits(value);
        }
        for (int i = 0; i < 3; ++i)
            x.chord({keys::shift}, keys::tab);
        x.tap(keys::space);
        wiggle();
        x.flush();
        // OK hides the dialog once the game has read the fields.
        QElapsedTimer closing;
        closing.start();
        while (!x.windows(QStringLiteral("Custom Field")).empty() && closing.elapsed() < 60000)
            QThread::msleep(1);
        QVERIFY2(x.windows(QStringLiteral("Custom Field")).empty(),
                 "OK did not close the Custom Field dialog");
        ++rounds;
    }
    qInfo("%d rounds, %d events in %lld ms", rounds, x.eventsSent(),
          static_cast<long long>(clock.elapsed()));

    // Still answering: a Beginner board gives the window its width.
    x.focus(main);
    x.chord({keys::control}, keys::letter(fusefield::levels.front().shortcut));
    x.flush();
    const int beginnerWidth =
        fusefield::layout::clientSize(fusefield::levels.front().preset->across,
                                      fusefield::levels.front().preset->down)
            .width();
    QElapsedTimer settle;
    settle.start();
    while (x.geometry(main).width() != beginnerWidth && game.running() && settle.elapsed() < 60000)
        QThread::msleep(20);
    QVERIFY2(game.running(), qPrintable(game.output()));
    QCOMPARE(x.geometry(main).width(), beginnerWidth);

    x.focus(main);
    x.chord({keys::control}, keys::letter('X'));
    x.flush();
    const std::optional<int> status = game.waitForExit(20000);
    QVERIFY2(status.has_value(), qPrintable(game.output()));
    QCOMPARE(*status, 0);
    QVERIFY2(!game.output().contains(QStringLiteral("X11 connection broke")),
             qPrintable(game.output()));
}

} // namespace

QTEST_GUILESS_MAIN(StormTest)
#include "test_storm.moc"
