// A private X server for one test, a connection to it, and the game run on it: enough to find
// the game's windows, read their properties and pixels, and play real key and pointer events
// into them (XTEST). The end-to-end tests and the window system tests both stand on it.
#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace fusefield::testing {

// An Xvfb of its own on a display it picks itself, ended with the test.
class PrivateXServer {
public:
    // screen: Xvfb's -screen argument, such as "1280x1024x24"; options: more of Xvfb's
    // arguments, such as -auth and its file.
    explicit PrivateXServer(const QString& screen, const QStringList& options = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when the server did not start.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// This test's own connection, for finding windows, sending input and reading pixels.
class XClient {
public:
    // On the display that DISPLAY names, as under in_x_server.sh.
    XClient();
    // On the given display, ":N"; an empty one is no display at all.
    explicit XClient(const QString& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    QSize screenSize() const { return {screen_->width_in_pixels, screen_->height_in_pixels}; }

    xcb_atom_t atom(const char* name) const;
    // 32-bit values of a window's property, up to `length` of them; empty when it has none.
    QList<quint32> property(xcb_window_t window, const char* name, xcb_atom_t type,
                            quint32 length = 64) const;

    // The viewable top-level windows titled exactly so.
    std::vector<xcb_window_t> windows(const QString& title) const;
    // The first of them, waiting up to timeoutMs; 0 when none came.
    xcb_window_t waitForWindow(const QString& title, int timeoutMs) const;
    // Where the window's client area lies on the screen, whoever its parent is. (xdotool adds
    // a window manager's frame offsets once too often.)
    QRect geometry(xcb_window_t window) const;
    // Whether the window sits in a frame window rather than on the root.
    bool framed(xcb_window_t window) const;

    // Asks the window to close, as a window frame's close button does, and waits until the
    // server has passed the request on.
    void requestClose(xcb_window_t window);

    // Real input, as a keyboard and a pointer produce it. Nothing is waited for: the requests
    // queue up until flush().
    void key(uint32_t keysym, bool press);
    // A chord such as Ctrl+B: the modifiers pressed in order, the key tapped, then released.
    void chord(const std::vector<uint32_t>& modifiers, uint32_t keysym);
    void tap(uint32_t keysym) { chord({}, keysym); }
    void typeDigits(int value);
    void movePointer(QPoint at);
    void focus(xcb_window_t window);
    void flush() { xcb_flush(connection_); }
    // Waits until the server has dealt with everything sent so far.
    void sync() const;
    int eventsSent() const { return eventsSent_; }

    // The window's pixels as the screen shows them, read back through the visual's colour
    // masks, so that a 16- or 30-bit screen gives the same colours as a 24-bit one, each
    // channel as near as its bits allow.
    QImage grab(xcb_window_t window) const;

private:
    void readKeyboard();
    void fakeInput(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);
    uint8_t keycode(uint32_t keysym) const;

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
    std::vector<uint32_t> keysyms_; // the keyboard mapping, keysymsPerCode to a code
    int keysymsPerCode_ = 0;
    int firstCode_ = 0;
    int eventsSent_ = 0;
};

// The built game's path.
QString gameBinary();
// The path of the tests' own session manager (session_manager.cpp).
QString sessionManagerBinary();

// The built game, run with a private runtime folder, so that nothing is made in a shared one
// on its behalf.
class GameProcess {
public:
    // On the given display with the xcb platform, in the test's environment with extra added,
    // and without a session bus unless extra names one. What it writes is collected.
    explicit GameProcess(const QString& display, const QProcessEnvironment& extra = {});
    // In the given environment (its DISPLAY the display), under wrapper when it names a program
    // (such as strace, its arguments before the game's path). What the game writes to its
    // standard error goes to the test's.
    GameProcess(const QProcessEnvironment& environment, const QStringList& wrapper);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    QProcess& process() { return process_; }
    bool running();
    // Waits up to timeoutMs for the game to end; its exit status, or none if it runs on or
    // crashed.
    std::optional<int> waitForExit(int timeoutMs);
    // What the game wrote to its standard error and output so far.
    QString output();
    qint64 pid() const { return process_.processId(); }

private:
    void start(QProcessEnvironment environment, const QStringList& wrapper);

    QTemporaryDir runtime_;
    QProcess process_;
    QString output_;
};

// A private X server, the test's connection to it and the game on it, started in that order.
struct XSession {
    // screen: as for PrivateXServer; extra: as for GameProcess.
    explicit XSession(const QString& screen, const QProcessEnvironment& extra = {});

    // The game's main window, waiting up to timeoutMs; 0 when it did not come or the session
    // is broken.
    xcb_window_t waitForMainWindow(int timeoutMs = 30000);
    // What is wrong: no server, no connection to it, or (once waited for in vain) no main
    // window, with what the game said; empty when nothing is.
    QString fault();

    PrivateXServer server;
    XClient x;
    GameProcess game;

private:
    bool windowMissing_ = false;
};

namespace keys {
inline constexpr uint32_t control = 0xffe3; // Control_L
inline constexpr uint32_t shift = 0xffe1;   // Shift_L
inline constexpr uint32_t alt = 0xffe9;     // Alt_L
inline constexpr uint32_t tab = 0xff09;
inline constexpr uint32_t space = 0x20;
inline constexpr uint32_t right = 0xff53;
// Lower-case letters and digits are their own keysyms.
constexpr uint32_t letter(char c) {
    return static_cast<uint32_t>(c - 'A' + 'a');
}
} // namespace keys

} // namespace fusefield::testing
