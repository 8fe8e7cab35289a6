// The real program in a real X server, played with xdotool's pointer and keys and judged by
// window titles, window sizes and screenshots alone.
//
// Where to click and where to look come from the window's layout; the sizes the window must
// have are written out here instead, since that the real window has them is what is proved.
#include "board_window/layout.h"
#include "puzzle/puzzle.h"
#include "tests/support/messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

namespace layout = fusefield::layout;

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

QImage screenshot() {
    QProcess process;
    process.start(QStringLiteral("import"),
                  {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    process.waitForFinished(20000);
    return QImage::fromData(process.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

struct FreeReply {
    void operator()(void* reply) const { free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// This test's own connection to the X server, for what xdotool does not tell right.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static XServer& instance() {
        static XServer server;
        return server;
    }

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    QSize screenSize() const {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        return {screen->width_in_pixels, screen->height_in_pixels};
    }

    xcb_atom_t atom(const char* name) const {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // 32-bit values of a window's property; empty when it has none.
    QList<quint32> property(xcb_window_t window, const char* name, xcb_atom_t type) const {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 64),
            nullptr));
        QList<quint32> values;
        if (reply == nullptr || reply->format != 32)
            return values;
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(data[i]);
        return values;
    }

    // Where the window's client area lies on the screen, whoever its parent is. (xdotool adds
    // a window manager's frame offsets once too often.)
    Geometry geometry(xcb_window_t window) const {
        const Reply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root(), 0, 0), nullptr));
        if (size == nullptr || place == nullptr)
            return {};
        return {place->dst_x, place->dst_y, size->width, size->height};
    }

    // The client area with the window manager's frame around it; without a window manager,
    // the client area alone.
    Geometry frame(xcb_window_t window) const {
        Geometry g = geometry(window);
        const QList<quint32> extents =
            property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL); // left, right, top, bottom
        if (extents.size() == 4) {
            g.x -= static_cast<int>(extents[0]);
            g.y -= static_cast<int>(extents[2]);
            g.width += static_cast<int>(extents[0] + extents[1]);
            g.height += static_cast<int>(extents[2] + extents[3]);
        }
        return g;
    }

private:
    xcb_connection_t* connection_;
};

// Whether a window manager has announced itself on the screen, as the window standards ask.
bool windowManagerRuns() {
    const XServer& x = XServer::instance();
    const QList<quint32> check = x.property(x.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.isEmpty() &&
           x.property(check.first(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
}

// The part of the screen that windows are placed in: all of it, unless a window manager keeps
// some for its own bars.
QRect workArea() {
    const XServer& x = XServer::instance();
    const QList<quint32> area = x.property(x.root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (windowManagerRuns() && area.size() >= 4)
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    return {QPoint(), x.screenSize()};
}

// Whether the rectangle lies in the middle of the work area, as near as whole pixels allow.
bool centredOnScreen(const Geometry& g) {
    const QRect area = workArea();
    return qAbs(2 * (g.x - area.x()) + g.width - area.width()) <= 1 &&
           qAbs(2 * (g.y - area.y()) + g.height - area.height()) <= 1;
}

QString describe(const Geometry& g) {
    const QRect area = workArea();
    return QStringLiteral("%1x%2 at %3,%4 in %5x%6 at %7,%8")
        .arg(g.width)
        .arg(g.height)
        .arg(g.x)
        .arg(g.y)
        .arg(area.width())
        .arg(area.height())
        .arg(area.x())
        .arg(area.y());
}

// Asks the window to close, as a window frame's close button does.
void requestClose(unsigned window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // A reply to a later request proves that the server has dealt with the message: a client
    // that hangs up straight after flushing can lose its last request.
    const Reply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

bool sameRegion(const QImage& a, const QImage& b, const QRect& r) {
    return a.copy(r) == b.copy(r);
}

// The running game, seen from outside.
class Game {
public:
    explicit Game(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  const QString& wrapper = {}, const QStringList& wrapperArguments = {}) {
        // A private runtime folder, so that nothing is made in a shared one on the game's behalf.
        QProcessEnvironment withRuntime = environment;
        withRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process_.setProcessEnvironment(withRuntime);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (wrapper.isEmpty()) {
            process_.start(QStringLiteral(FUSEFIELD_BINARY), {});
        } else {
            process_.start(wrapper,
                           wrapperArguments + QStringList{QStringLiteral(FUSEFIELD_BINARY)});
        }
        process_.waitForStarted();
    }
    ~Game() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    QProcess& process() { return process_; }

    // The visible windows titled exactly so, waiting up to timeoutMs for at least one.
    // The visible windows of this game titled exactly so, waiting up to timeoutMs for at least
    // one. Windows of earlier runs on the same server never count.
    QStringList windows(const QString& title, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QString out =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"),
                         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
            QStringList found;
            for (const QString& w : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (owns(w))
                    found.append(w);
            if (!found.isEmpty() || clock.elapsed() > timeoutMs)
                return found;
            QThread::msleep(50);
        }
    }

    // Whether a window belongs to this process, or under a wrapper such as strace to its child.
    bool owns(const QString& window) const {
        const qint64 owner =
            xdotool({QStringLiteral("getwindowpid"), window}).trimmed().toLongLong();
        return owner == process_.processId() || parentOf(owner) == process_.processId();
    }

    unsigned mainWindow() {
        if (main_ == 0) {
            const QStringList found = windows(QStringLiteral("Fusefield"), 30000);
            main_ = found.isEmpty() ? 0 : found.first().toUInt();
        }
        return main_;
    }

    static qint64 parentOf(qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's closing parenthesis: state, then the parent's pid.
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    }

    static Geometry geometryOf(unsigned window) { return XServer::instance().geometry(window); }

    Geometry geometry() { return geometryOf(mainWindow()); }
    // The main window with the window manager's frame, if one runs.
    Geometry frame() { return XServer::instance().frame(mainWindow()); }

    // A visible window of the game other than the main one (a menu or a message box), waiting
    // up to timeoutMs for it.
    unsigned otherWindowId(int timeoutMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QString out =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(process_.processId())});
            for (const QString& w : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (w.toUInt() != mainWindow())
                    return w.toUInt();
            if (clock.elapsed() >= timeoutMs)
                return 0;
            QThread::msleep(50);
        }
    }
    std::optional<Geometry> otherWindow(int timeoutMs = 5000) {
        const unsigned w = otherWindowId(timeoutMs);
        if (w == 0)
            return std::nullopt;
        return geometryOf(w);
    }

    // Waits until the main window has the given size (a new board resizes it).
    bool waitForSize(int width, int height, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const Geometry g = geometry();
            if (g.width == width && g.height == height)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void keys(const QString& sequence, unsigned window = 0) {
        const unsigned target = window != 0 ? window : mainWindow();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(target)});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), sequence});
        settle();
    }

    void type(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        settle();
    }

    // A click at a point of the root window with button 1 (left), 2 (middle) or 3 (right).
    void clickAt(QPoint point, int button) {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()),
                 QString::number(point.y()), QStringLiteral("click"), QString::number(button)});
        settle();
    }

    // The height of the menu bar: what the window has above the client area of a board this
    // many rows high (every board of this program is at least 5 columns wide).
    int menuBarHeight(int rows) { return geometry().height - layout::clientSize(5, rows).height(); }

    // Root coordinates of a point of the client area below the menu bar.
    QPoint client(QPoint p, int rows) {
        const Geometry g = geometry();
        return {g.x + p.x(), g.y + menuBarHeight(rows) + p.y()};
    }
    QPoint cellCentre(int x, int y, int rows) {
        return client(layout::cellRect(x, y).topLeft() + QPoint(8, 8), rows);
    }
    QRect cellRect(int x, int y, int rows) {
        const QRect cell = layout::cellRect(x, y);
        return {client(cell.topLeft(), rows), cell.size()};
    }

    // The Beginner board's mines, as Show marks them while nothing is flagged: the cells whose
    // pictures change.
    QList<QPoint> minesShown() {
        const QImage before = screenshot();
        keys(QStringLiteral("ctrl+s"));
        QThread::msleep(200);
        const QImage shown = screenshot();
        QList<QPoint> mines;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 5; ++y)
                if (!sameRegion(before, shown, cellRect(x, y, 5)))
                    mines.append({x, y});
        return mines;
    }

    static void settle() { QThread::msleep(150); }

private:
    QTemporaryDir runtime_;
    QProcess process_;
    unsigned main_ = 0;
};

int countColour(const QImage& image, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

} // namespace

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
    void touchesNoFile();

private:
    QTemporaryDir windowManagerHome_;
    QProcess windowManager_;
};

// The same tests run with and without a window manager: FUSEFIELD_E2E_WINDOW_MANAGER names
// the command of one to start in this test's X server for the whole run.
void EndToEnd::initTestCase() {
    QVERIFY(xcb_connection_has_error(XServer::instance().connection()) == 0);
    const QStringList command =
        QProcess::splitCommand(qEnvironmentVariable("FUSEFIELD_E2E_WINDOW_MANAGER"));
    if (command.isEmpty()) {
        QVERIFY2(!windowManagerRuns(), "a window manager runs where none is expected");
        return;
    }
    // Its own home, so that no configuration of the user's changes the frame or is changed.
    QVERIFY(windowManagerHome_.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), windowManagerHome_.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), windowManagerHome_.path());
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager_.start(command.first(), command.mid(1));
    QVERIFY2(windowManager_.waitForStarted(), qPrintable(command.join(QLatin1Char(' '))));
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 10000);
}

void EndToEnd::cleanupTestCase() {
    if (windowManager_.state() == QProcess::NotRunning)
        return;
    windowManager_.terminate();
    if (!windowManager_.waitForFinished(5000)) {
        windowManager_.kill();
        windowManager_.waitForFinished();
    }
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
    game.clickAt({d.x + 142 + 36, d.y + 16 + 10}, 1);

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
            const Geometry d = Game::geometryOf(dialogs.first().toUInt());
            game.clickAt({d.x + 142 + 36, d.y + 16 + 10}, 1);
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
    requestClose(game.mainWindow());
    QVERIFY(game.process().waitForFinished(5000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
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
        Game game(environment, QStringLiteral("strace"),
                  {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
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
