// The real program in a private X server, seen and driven from outside as a player does: the
// test's own X connection, xdotool's pointer and keys, screenshots, and the running game.
#pragma once

#include "board_window/layout.h"
#include "custom_field/form2_layout.h"
#include "tests/support/x_session.h"
#include "window_system/window_manager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
#include <signal.h>
#include <unistd.h>

namespace e2e {

namespace layout = fusefield::layout;

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

inline QString xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

inline QImage screenshot() {
    QProcess process;
    process.start(QStringLiteral("import"),
                  {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    process.waitForFinished(20000);
    return QImage::fromData(process.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

using fusefield::testing::GameProcess;
using fusefield::testing::XClient;

inline Geometry toGeometry(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// This test's own connection to the X server (the one in_x_server.sh names), for what xdotool does
// not tell right.
inline XClient& server() {
    static XClient client;
    return client;
}

// Whether a window manager runs now, by the game's own rule.
inline bool windowManagerRuns() {
    return fusefield::windowManager::runs(server().connection(), server().root());
}

// The client area with the window manager's frame around it; without a window manager, the
// client area alone (what one that has gone left on the window is not its frame).
inline Geometry frameOf(xcb_window_t window) {
    const XClient& x = server();
    Geometry g = toGeometry(x.geometry(window));
    const QList<quint32> extents =
        x.property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL); // left, right, top, bottom
    if (extents.size() == 4 && windowManagerRuns() && x.framed(window)) {
        g.x -= static_cast<int>(extents[0]);
        g.y -= static_cast<int>(extents[2]);
        g.width += static_cast<int>(extents[0] + extents[1]);
        g.height += static_cast<int>(extents[2] + extents[3]);
    }
    return g;
}

// A window manager run in the test's X server, with a home of its own, so that no configuration
// of the user's changes the frame and nothing of the user's is changed.
class WindowManager {
public:
    explicit WindowManager(QStringList command) : command_(std::move(command)) {}
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it and waits up to twenty seconds for it to be ready.
    bool start() {
        if (!home_.isValid() || command_.isEmpty())
            return false;
        // fluxbox would set its style's wallpaper, and without a program for that it puts a
        // message box over the screen.
        QDir(home_.path()).mkpath(QStringLiteral(".fluxbox"));
        QFile overlay(home_.filePath(QStringLiteral(".fluxbox/overlay")));
        if (!overlay.open(QIODevice::WriteOnly) || overlay.write("background: none\n") < 0)
            return false;
        overlay.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), home_.path());
        process_.setProcessEnvironment(environment);
        // What it says (fluxbox lists every setting its new home lacks) is no part of the test.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // A process group of its own, so that it ends whole when it runs under a wrapper (such
        // as strace, which leaves its child running when it is killed alone).
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        process_.start(command_.first(), command_.mid(1));
        if (!process_.waitForStarted())
            return false;
        const XClient& x = server();
        return fusefield::windowManager::waitUntilReady(x.connection(), x.root(), 20000);
    }

    // Ends it as a crash would: whatever it left on the root and on the windows stays there.
    // Waits up to ten seconds for the X server to see it gone.
    bool kill() {
        signalGroup(SIGKILL);
        process_.waitForFinished();
        QElapsedTimer clock;
        clock.start();
        while (windowManagerRuns() && clock.elapsed() < 10000)
            QThread::msleep(20);
        return !windowManagerRuns();
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        signalGroup(SIGTERM);
        if (!process_.waitForFinished(5000)) {
            signalGroup(SIGKILL);
            process_.waitForFinished();
        }
    }

    QString name() const { return command_.join(QLatin1Char(' ')); }

private:
    void signalGroup(int signal) {
        if (process_.state() != QProcess::NotRunning)
            ::kill(-static_cast<pid_t>(process_.processId()), signal);
    }

    QStringList command_;
    QTemporaryDir home_;
    QProcess process_;
};

// The window manager that FUSEFIELD_E2E_WINDOW_MANAGER names, the command of one to run in the
// test's X server; none when it names nothing.
inline QStringList windowManagerCommand() {
    return QProcess::splitCommand(qEnvironmentVariable("FUSEFIELD_E2E_WINDOW_MANAGER"));
}

// What every end-to-end program's initTestCase does: starts the window manager that
// windowManagerCommand names into `manager`, or, when it names none, checks that none runs.
// A failure fails the calling test function.
inline void startNamedWindowManager(std::unique_ptr<WindowManager>& manager) {
    if (windowManagerCommand().isEmpty()) {
        QVERIFY2(!windowManagerRuns(), "a window manager runs where none is expected");
        return;
    }
    manager = std::make_unique<WindowManager>(windowManagerCommand());
    QVERIFY2(manager->start(), qPrintable(manager->name()));
}

// The part of the screen that windows are placed in: all of it, unless a window manager keeps
// some for its own bars.
inline QRect workArea() {
    const XClient& x = server();
    const QList<quint32> area = x.property(x.root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (windowManagerRuns() && area.size() >= 4)
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    return {QPoint(), x.screenSize()};
}

// Whether the rectangle lies in the middle of the work area, as near as whole pixels allow.
inline bool centredOnScreen(const Geometry& g) {
    const QRect area = workArea();
    return qAbs(2 * (g.x - area.x()) + g.width - area.width()) <= 1 &&
           qAbs(2 * (g.y - area.y()) + g.height - area.height()) <= 1;
}

// A window's geometry and the area it is judged in: the work area, unless another is named.
inline QString describe(const Geometry& g, const QRect& area = workArea()) {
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

inline bool sameRegion(const QImage& a, const QImage& b, const QRect& r) {
    return a.copy(r) == b.copy(r);
}

// The running game, seen from outside.
class Game {
public:
    // wrapper: a program that runs the game, such as strace, with its arguments.
    explicit Game(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  const QStringList& wrapper = {})
        : game_(environment, wrapper) {}

    QProcess& process() { return game_.process(); }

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
        return owner == game_.pid() || parentOf(owner) == game_.pid();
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

    static Geometry geometryOf(unsigned window) { return toGeometry(server().geometry(window)); }

    Geometry geometry() { return geometryOf(mainWindow()); }
    // The main window with the window manager's frame, if one runs.
    Geometry frame() { return frameOf(mainWindow()); }

    // A visible window of the game other than the main one (a menu or a message box), waiting
    // up to timeoutMs for it.
    unsigned otherWindowId(int timeoutMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(game_.pid())});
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

    // Keys as xdotool names them, one after another. A function key goes by its key code
    // through the test's own connection, as a keyboard sends it: xdotool may choose another
    // key that gives the same symbol with a modifier (testing's keyboard data has F2 so, and
    // its xdotool sends Alt+F2, which fluxbox takes for its run dialog).
    void keys(const QString& sequence, unsigned window = 0) {
        const unsigned target = window != 0 ? window : mainWindow();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(target)});
        static const QRegularExpression functionKey(QStringLiteral("^F([1-9]|1[0-2])$"));
        for (const QString& key : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (const QRegularExpressionMatch f = functionKey.match(key); f.hasMatch()) {
                server().tap(0xffbd + f.captured(1).toUInt()); // XK_F1 is 0xffbe
                server().sync();
            } else {
                xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
            }
        }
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
    // A left click on the OK button of the Custom Field dialog, where the dialog's layout puts it.
    void clickOk(unsigned dialog) {
        const Geometry d = geometryOf(dialog);
        clickAt(QPoint(d.x, d.y) + fusefield::form2Layout::okButton.center(), 1);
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
    GameProcess game_;
    unsigned main_ = 0;
};

inline int countColour(const QImage& image, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

} // namespace e2e
