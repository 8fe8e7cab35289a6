// The executable's answers to the window system around it.
#include "window_system/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <string>

namespace fusefield {

void avoidSharedMemoryPaints() {
    // The toolkit hands each new size of a window's pictures to the X server through a shared
    // memory segment whose file descriptor comes back with the server's reply. libxcb reads
    // the rest of a large event with a plain recv(), and when that read takes the bytes that
    // carry the descriptor the kernel drops it: the toolkit then reports that it could not
    // create or map the segment and the connection breaks ("error 7"). A storm of input while
    // the boards change size makes that likely. Copying the pictures over the connection
    // instead costs about 0.15 ms more per whole Master board and nothing on the small
    // repaints of play.
    qputenv("QT_XCB_NO_MITSHM", "1");
}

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
    // Once the toolkit is done with the event; a modal box's own event loop then returns.
    QTimer::singleShot(0, widget, [widget] { widget->close(); });
    return false;
}

} // namespace fusefield
