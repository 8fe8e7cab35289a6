// The real game on X servers of its own: its main window destroyed by another client, screens
// of other colour depths, each drawn right or refused in one line, displays and platforms that
// cannot be started on, each refused in one line, and session managers that fail it.
#include "board_window/layout.h"
#include "puzzle/levels.h"
#include "tests/support/x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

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

// An X authority file of one entry that serves every display: FamilyWild, then the address,
// the display number, the protocol's name and the cookie, each with its length before it.
bool writeAuthority(const QString& path, const QByteArray& cookie) {
    QByteArray entry("\xff\xff", 2);
    for (const QByteArray& field :
         {QByteArray(), QByteArray(), QByteArray("MIT-MAGIC-COOKIE-1"), cookie}) {
        entry.append(static_cast<char>(field.size() >> 8));
        entry.append(static_cast<char>(field.size() & 0xff));
        entry.append(field);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size();
}

// A socket where an X server's would be that takes connections and never answers. It listens
// on a display far above the ones servers take, found free of their sockets and locks.
class SilentXServer {
public:
    SilentXServer() {
        for (int number = 6000; number < 6100 && display_.isEmpty(); ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            if (listener_.listen(socket))
                display_ = QStringLiteral(":%1").arg(number);
        }
    }
    QString display() const { return display_; }

private:
    QLocalServer listener_; // removes its socket when it is destroyed
    QString display_;
};

// The game run to its end in the given environment: its exit status (none if it crashed or
// ran on past timeoutMs) and all it wrote, standard output and error together.
struct Ending {
    std::optional<int> status;
    QString output;
};

Ending runToTheEnd(const QProcessEnvironment& environment, int timeoutMs) {
    QProcess game;
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(gameBinary(), {});
    Ending ending;
    if (!game.waitForFinished(timeoutMs)) {
        game.kill();
        game.waitForFinished();
    } else if (game.exitStatus() == QProcess::NormalExit) {
        ending.status = game.exitCode();
    }
    ending.output = QString::fromLocal8Bit(game.readAll());
    return ending;
}

// The test's environment without a display, a platform, a session or a runtime folder of its
// own: each test names what it gives the game.
QProcessEnvironment bareEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                             "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void destroyedFromOutside_data();
    void destroyedFromOutside();
    void colourDepths_data();
    void colourDepths();
    void startFailsInOneLine_data();
    void startFailsInOneLine();
    void sessionManagerFails_data();
    void sessionManagerFails();
    void startsSilently_data();
    void startsSilently();
    void typingOutlivesTheInputMethod();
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

void WindowSystemTest::startFailsInOneLine_data() {
    QTest::addColumn<QString>("server"); // "refusing", "silent" or "plain"
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line"); // a pattern; %1 is the display
    const QString refused = QRegularExpression::escape(
        QStringLiteral("fusefield: cannot open the display \"%1\": its server refused the "
                       "connection (\"Authorization required, but no authorization protocol "
                       "specified\"): this user has no key to it, as after su or sudo, or "
                       "XAUTHORITY names the wrong file"));
    // As after su or sudo: no key at all. The program's own platform list then tries Wayland
    // too, and without a runtime folder Wayland's library complains of that as well.
    QTest::newRow("refused: no key") << "refusing" << QStringList{"XAUTHORITY=none"} << refused;
    QTest::newRow("refused: no key, no runtime folder")
        << "refusing" << QStringList{"XAUTHORITY=none", "XDG_RUNTIME_DIR="} << refused;
    QTest::newRow("refused: a wrong key")
        << "refusing" << QStringList{"XAUTHORITY=wrong"}
        << QRegularExpression::escape(
               QStringLiteral("fusefield: cannot open the display \"%1\": its server refused "
                              "the connection (\"Invalid MIT-MAGIC-COOKIE-1 key\"): this user "
                              "has no key to it, as after su or sudo, or XAUTHORITY names the "
                              "wrong file"));
    QTest::newRow("silent server")
        << "silent" << QStringList()
        << QRegularExpression::escape(
               QStringLiteral("fusefield: cannot open the display \"%1\": its server took the "
                              "connection but has not answered in 5 seconds"));
    // QT_QPA_PLATFORM left from a Wayland session in an X one: the player's choice stands.
    QTest::newRow("Wayland named, no compositor")
        << "plain" << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-none"}
        << QRegularExpression::escape(
               QStringLiteral("fusefield: cannot start on the platform \"wayland\" that "
                              "QT_QPA_PLATFORM names: it could not connect to a Wayland "
                              "compositor"));
    QTest::newRow("a platform not installed")
        << "plain" << QStringList{"QT_QPA_PLATFORM=nosuch"}
        << QRegularExpression::escape(
               QStringLiteral("fusefield: cannot start on the platform \"nosuch\" that "
                              "QT_QPA_PLATFORM names: the toolkit has no such platform (it has ")) +
               QStringLiteral("[^()\n]*\\bxcb\\b[^()\n]*\\)");
    QTest::newRow("two platforms, neither starts")
        << "refusing"
        << QStringList{"XAUTHORITY=none", "QT_QPA_PLATFORM=wayland;xcb",
                       "WAYLAND_DISPLAY=wayland-none"}
        << QRegularExpression::escape(
               QStringLiteral("fusefield: cannot start on any platform that QT_QPA_PLATFORM "
                              "names: \"wayland\": it could not connect to a Wayland "
                              "compositor; \"xcb\": cannot open the display \"%1\": its server "
                              "refused the connection (\"Authorization required, but no "
                              "authorization protocol specified\"): this user has no key to it, "
                              "as after su or sudo, or XAUTHORITY names the wrong file"));
}

// Wherever the toolkit cannot start, the game says why in one line of its own, nothing else
// on either output, and ends with status 1: no abort, no core, no toolkit advice, no wait
// for good.
void WindowSystemTest::startFailsInOneLine() {
    QFETCH(QString, server);
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString key = files.filePath(QStringLiteral("key"));
    QVERIFY(writeAuthority(key, QByteArray::fromHex("00112233445566778899aabbccddeeff")));
    QVERIFY(writeAuthority(files.filePath(QStringLiteral("wrong")),
                           QByteArray::fromHex("ffeeddccbbaa99887766554433221100")));
    std::unique_ptr<PrivateXServer> xServer;
    std::unique_ptr<SilentXServer> silent;
    QString display;
    if (server == QLatin1String("silent")) {
        silent = std::make_unique<SilentXServer>();
        display = silent->display();
    } else {
        xServer = std::make_unique<PrivateXServer>(QStringLiteral("1280x1024x24"),
                                                   server == QLatin1String("refusing")
                                                       ? QStringList{QStringLiteral("-auth"), key}
                                                       : QStringList());
        display = xServer->display();
    }
    QVERIFY2(!display.isEmpty(), "no server");

    QProcessEnvironment environment = bareEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    QDir(files.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(files.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       files.filePath(QStringLiteral("runtime")));
    for (const QString& setting : settings) {
        const QString name = setting.section(QLatin1Char('='), 0, 0);
        const QString value = setting.section(QLatin1Char('='), 1);
        if (value.isEmpty())
            environment.remove(name);
        else if (name == QLatin1String("XAUTHORITY"))
            environment.insert(name, files.filePath(value));
        else
            environment.insert(name, value);
    }
    const Ending ending = runToTheEnd(environment, 30000);
    QVERIFY2(ending.status.has_value(), qPrintable(ending.output));
    QCOMPARE(*ending.status, 1);
    if (line.contains(QLatin1String("%1")))
        line = line.arg(display); // as \%1 in the escaped text: a colon after \ is a colon
    const QRegularExpression expected(
        QRegularExpression::anchoredPattern(line + QStringLiteral("\n")));
    QVERIFY2(expected.match(ending.output).hasMatch(), qPrintable(ending.output));
}

void WindowSystemTest::sessionManagerFails_data() {
    QTest::addColumn<bool>("vanishes");
    QTest::newRow("one that never answers") << false;
    QTest::newRow("one that vanishes mid-game") << true;
}

// A session manager can only ask the game to quit, since it keeps nothing between runs: one
// that never answers does not hold the window back, and one that vanishes ends nothing.
void WindowSystemTest::sessionManagerFails() {
    QFETCH(bool, vanishes);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    QLocalServer silent;
    QProcess manager;
    QString address;
    if (vanishes) {
        manager.start(sessionManagerBinary(), {});
        QVERIFY2(manager.waitForReadyRead(10000), qPrintable(manager.readAllStandardError()));
        address = QString::fromLocal8Bit(manager.readLine()).trimmed();
    } else {
        const QString socket = files.filePath(QStringLiteral("manager"));
        QVERIFY(silent.listen(socket));
        address = QStringLiteral("local/%1:%2").arg(QSysInfo::machineHostName(), socket);
    }
    QVERIFY(!address.isEmpty());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("SESSION_MANAGER"), address);
    XSession session(QStringLiteral("1280x1024x24"), extra);
    const xcb_window_t main = session.waitForMainWindow(20000);
    QVERIFY2(main != 0, qPrintable(session.fault()));
    QVERIFY(!paintedWindow(session.x, main).isNull());
    if (vanishes) {
        manager.kill();
        QVERIFY(manager.waitForFinished(10000));
        // The game is still there to play, and ends as the player closes it.
        QVERIFY(!paintedWindow(session.x, main).isNull());
    }
    QVERIFY2(session.game.running(), qPrintable(session.game.output()));
    session.x.requestClose(main);
    const std::optional<int> status = session.game.waitForExit(10000);
    QVERIFY2(status.has_value(), qPrintable(session.game.output()));
    QCOMPARE(*status, 0);
}

void WindowSystemTest::startsSilently_data() {
    QTest::addColumn<bool>("desktop"); // a UTF-8 locale and a runtime folder, as a desktop gives
    QTest::newRow("a desktop's login") << true;
    // su - or a console login without a session: no locale, no runtime folder.
    QTest::newRow("a bare login shell") << false;
}

// Started as a player's shell starts it, the program's own platform list and all, the game
// shows its window and writes nothing on either output: the toolkit's notes of what it chose
// for itself are no news.
void WindowSystemTest::startsSilently() {
    QFETCH(bool, desktop);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    PrivateXServer server(QStringLiteral("1280x1024x24"));
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    XClient x(server.display());
    QVERIFY(x.connected());
    QProcessEnvironment environment = bareEnvironment();
    for (const QString& name : environment.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
            name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    if (desktop) {
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    QProcess game;
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(gameBinary(), {});
    QVERIFY(game.waitForStarted());
    const xcb_window_t main = x.waitForWindow(QStringLiteral("Fusefield"), 20000);
    QVERIFY2(main != 0, qPrintable(QString::fromLocal8Bit(game.readAll())));
    QVERIFY(!paintedWindow(x, main).isNull());
    x.requestClose(main);
    QVERIFY(game.waitForFinished(10000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(game.readAll()), QString());
}

// The input method's daemon ends mid-game, killed and not restarted: what the player types
// into the Custom Field dialog afterwards still reaches its fields, and OK builds the board.
void WindowSystemTest::typingOutlivesTheInputMethod() {
    const QString daemon = QStringLiteral(FUSEFIELD_IBUS_DAEMON);
    if (daemon.isEmpty())
        QSKIP("needs ibus-daemon");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    PrivateXServer server(QStringLiteral("1280x1024x24"));
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    XClient x(server.display());
    QVERIFY(x.connected());
    // A session bus of the test's own, and the input method on it, as a desktop starts them.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    QVERIFY(bus.waitForReadyRead(10000));
    const QString busAddress = QString::fromLocal8Bit(bus.readLine()).trimmed();
    QProcessEnvironment desktop;
    desktop.insert(QStringLiteral("HOME"), home.path());
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    desktop.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    desktop.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess inputMethod;
    QProcessEnvironment daemonEnvironment = QProcessEnvironment::systemEnvironment();
    daemonEnvironment.insert(desktop);
    daemonEnvironment.insert(QStringLiteral("DISPLAY"), server.display());
    inputMethod.setProcessEnvironment(daemonEnvironment);
    inputMethod.setStandardOutputFile(QProcess::nullDevice());
    inputMethod.setStandardErrorFile(QProcess::nullDevice());
    inputMethod.start(daemon,
                      {QStringLiteral("--panel=disable"),
                       QStringLiteral("--emoji-extension=disable"), QStringLiteral("--xim=false")});
    // It is ready once it has written where its own bus is.
    const QDir addresses(home.filePath(QStringLiteral(".config/ibus/bus")));
    QTRY_VERIFY_WITH_TIMEOUT(!addresses.entryList(QDir::Files).isEmpty(), 10000);

    QProcessEnvironment extra = desktop;
    extra.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    GameProcess game(server.display(), extra);
    const xcb_window_t main = x.waitForWindow(QStringLiteral("Fusefield"), 30000);
    QVERIFY2(main != 0, qPrintable(game.output()));
    const QRect beginner = x.geometry(main);
    x.focus(main);
    x.chord({keys::control}, keys::letter('C'));
    x.flush();
    const xcb_window_t dialog = x.waitForWindow(QStringLiteral("Custom Field"), 10000);
    QVERIFY(dialog != 0);
    x.focus(dialog);
    x.chord({keys::alt}, keys::letter('W'));
    x.chord({keys::control}, keys::letter('A'));
    x.typeDigits(1);
    x.sync();
    inputMethod.kill();
    QVERIFY(inputMethod.waitForFinished(10000));
    // Long enough for the game to hear of the end: the keys come after it.
    QTest::qWait(1000);
    x.typeDigits(2);
    x.chord({keys::alt}, keys::letter('H'));
    x.chord({keys::control}, keys::letter('A'));
    x.typeDigits(9);
    // Back along the tab order, from the height field past the width field to OK.
    x.chord({keys::shift}, keys::tab);
    x.chord({keys::shift}, keys::tab);
    x.tap(keys::space);
    x.flush();
    const QSize twelveByNine = layout::clientSize(12, 9) - layout::clientSize(8, 5);
    QTRY_COMPARE_WITH_TIMEOUT(x.geometry(main).size() - beginner.size(), twelveByNine, 10000);
    QVERIFY2(game.running(), qPrintable(game.output()));
    bus.kill();
    bus.waitForFinished();
}

} // namespace

QTEST_GUILESS_MAIN(WindowSystemTest)
#include "test_window_system.moc"
