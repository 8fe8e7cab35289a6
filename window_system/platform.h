// What the executable does about the window system around it: a window destroyed by another
// client, a screen it cannot draw on. (A toolkit path that breaks under a storm of input is kept
// closed in platform.cpp, by linking alone.)
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;
struct xcb_connection_t;

namespace fusefield {

// Before the application is made, with main's arguments. A Wayland client cannot place its own
// window: it opens where the compositor puts it. So wherever an X server is named (XWayland on
// a Wayland desktop among them) the toolkit is asked for X first and for Wayland only when the
// X server cannot be reached, through its own QT_QPA_PLATFORM; true when it was, and the
// variable is then to be removed once the application is made. QT_QPA_PLATFORM and -platform,
// when given, still decide.
bool preferX11(int argc, char* argv[]);

// After the application is made: whether the screen can show the game's colours. If it
// cannot, one line on stderr says why.
bool screenCanShowColours();

// What the game does when another client destroys one of its windows (xdotool windowclose,
// XDestroyWindow). The main window's end ends the event loop with status 0: the game cannot be
// seen or played any more, and nothing is kept that could be saved. Any other (a box, the
// Custom Field dialog, a menu) is closed as its close control closes it, so that no box keeps
// the game modal for good and each opens again when asked for.
class DestroyedFromOutside : public QAbstractNativeEventFilter {
public:
    explicit DestroyedFromOutside(const QWidget& window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
};

// What the game does when the toolkit loses track of the keyboard. Showing a modal box, the
// toolkit asks the window manager to give the box the keyboard, and takes its own request,
// which reaches it too, for done. A busy window manager may not have carried the request out
// when the box goes (closed at once, or destroyed by another client): the keyboard has never
// left the window it was on, so no focus event comes, and the toolkit is left with no window
// active, the game's keys and shortcuts going nowhere. So when the window the toolkit holds
// active is destroyed and none is active after it, the X server is asked where the keyboard
// is; on a shown window of the game, the game is told of it as the server would have told it,
// by a focus event. Made after the application; it does nothing off X.
class KeyboardFocusCheck : public QObject {
public:
    KeyboardFocusCheck();

private:
    void check();

    xcb_connection_t* connection_ = nullptr;
    QMetaObject::Connection activeGone_;
};

} // namespace fusefield
