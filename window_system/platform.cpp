// The executable's answers to the window system around it.
#include "window_system/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The toolkit hands a window's pictures to the X server through shared memory. Where the server
// offers it (MIT-SHM 1.2), the toolkit has the server make each segment and send back its file
// descriptor, and under a storm of input libxcb loses that descriptor now and then: the toolkit
// reports that it could not create the segment and the connection breaks ("error 7"). Told the
// server's version without that request, the toolkit makes the segment itself and names it to
// the server by its System V id: nothing passes through the connection but the request, and the
// pictures still go by shared memory. The toolkit asks through this one call of libxcb-shm, so
// the program answers it first (the executable exports it; see CMakeLists.txt), with the
// library's own answer and the version lowered to 1.1 where it was higher. Where System V
// memory cannot be shared (a remote server), the toolkit finds that as before and copies the
// pictures over the connection.
extern "C" {
// As libxcb-shm declares them (xcb/shm.h, not installed with libxcb's own headers).
struct xcb_shm_query_version_cookie_t {
    unsigned int sequence;
};
struct xcb_shm_query_version_reply_t {
    std::uint8_t response_type;
    std::uint8_t shared_pixmaps;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t major_version;
    std::uint16_t minor_version;
    std::uint16_t uid;
    std::uint16_t gid;
    std::uint8_t pixmap_format;
    std::uint8_t pad0[15];
};

__attribute__((visibility("default"))) xcb_shm_query_version_reply_t*
xcb_shm_query_version_reply(xcb_connection_t* connection, xcb_shm_query_version_cookie_t cookie,
                            xcb_generic_error_t** error) {
    using Reply =
        xcb_shm_query_version_reply_t* (*)(xcb_connection_t*, xcb_shm_query_version_cookie_t,
                                           xcb_generic_error_t**);
    // The library is loaded already, with the toolkit's platform plugin that asks: it is the
    // plugin's own, out of reach of RTLD_NEXT, and found by its name.
    static const auto library = [] {
        void* handle = dlopen("libxcb-shm.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return handle != nullptr
                   ? reinterpret_cast<Reply>(dlsym(handle, "xcb_shm_query_version_reply"))
                   : nullptr;
    }();
    if (library == nullptr) {
        if (error != nullptr)
            *error = nullptr;
        return nullptr; // taken for a server without the extension: no shared memory
    }
    xcb_shm_query_version_reply_t* reply = library(connection, cookie, error);
    if (reply != nullptr && (reply->major_version > 1 || reply->minor_version > 1)) {
        reply->major_version = 1;
        reply->minor_version = 1;
    }
    return reply;
}
}

namespace fusefield {

bool preferX11(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return false;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return true;
}

bool screenCanShowColours() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Below 15 bits the toolkit has no picture format for the screen and paints nothing.
    if (screen == nullptr || screen->depth() >= 15)
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    const std::string line =
        "fusefield: cannot draw on the display" +
        (display.isEmpty() ? std::string() : " \"" + display.toStdString() + "\"") + ": it shows " +
        std::to_string(screen->depth()) +
        "-bit colour, and the game needs at least 15-bit colour\n";
    std::fputs(line.c_str(), stderr);
    return false;
}

bool DestroyedFromOutside::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Only windows as they are now: one that the toolkit replaced itself is no longer any
    // widget's.
    if (window_.internalWinId() != 0 && destroyed->window == window_.internalWinId()) {
        QCoreApplication::exit(0);
        return false;
    }
    QWidget* widget = QWidget::find(destroyed->window);
    if (widget == nullptr || !widget->isWindow() || widget->internalWinId() != destroyed->window)
        return false;
    // At once, before any key that follows the end: a modal box's hiding frees the rest of the
    // game, and its own event loop returns once this event is dealt with.
    widget->close();
    return false;
}

KeyboardFocusCheck::KeyboardFocusCheck() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 != nullptr ? x11->connection() : nullptr;
    if (connection_ == nullptr)
        return;
    // The toolkit forgets a destroyed active window without telling: its end is watched.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* active) {
        disconnect(activeGone_);
        if (active != nullptr)
            activeGone_ = connect(active, &QObject::destroyed, this, &KeyboardFocusCheck::check);
    });
}

void KeyboardFocusCheck::check() {
    if (QGuiApplication::focusWindow() != nullptr)
        return;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->handle() == nullptr || window->winId() != focus)
            continue;
        // Sent to the game's own connection alone (no event mask: to the window's maker). A
        // focus event also ends the toolkit's wait for one after the destroyed window's, which
        // would otherwise leave it with no window active once more.
        xcb_focus_in_event_t event{};
        event.response_type = XCB_FOCUS_IN;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        event.event = focus;
        event.mode = XCB_NOTIFY_MODE_NORMAL;
        xcb_send_event(connection_, 0, focus, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
        return;
    }
}

} // namespace fusefield
