// The main window's place on its screen.
#include "window_system/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <optional>

namespace fusefield {

QPoint placedFrameTopLeft(QSize outer, QRect area) {
    const auto start = [](int size, int from, int room) {
        return size <= room ? from + (room - size) / 2 : from;
    };
    return {start(outer.width(), area.left(), area.width()),
            start(outer.height(), area.top(), area.height())};
}

WindowPlacement::WindowPlacement(QWidget& window, std::function<void(bool)> setVisible)
    : window_(window), setVisible_(std::move(setVisible)),
      frame_(window, [this] { frameChanged(); }) {}

void WindowPlacement::askFrame() {
    frame_.ask();
    if (QWindow* native = window_.windowHandle(); native != nullptr && !watchingScreen_) {
        watchingScreen_ = true;
        // Queued: the toolkit finishes taking the new screen on first.
        QObject::connect(
            native, &QWindow::screenChanged, &window_, [this] { takeScreensScale(); },
            Qt::QueuedConnection);
    }
}

// Moved onto a monitor of another scale, the native window keeps its size in device pixels,
// and the toolkit takes that for the window's size at the new scale: a part of the board shows,
// or the board fills a part of the window. The window is fixed in size (its minimum is its
// size), and takes that size again, in the new monitor's device pixels, where it now is.
void WindowPlacement::takeScreensScale() {
    if (QWindow* native = window_.windowHandle())
        native->resize(window_.minimumSize());
}

// The screen the window is centred on: the one it is on, once shown. Before that its native
// window lies at the desktop's corner, on whichever monitor is there, while the player is at
// another as often as not: the first window opens on the monitor under the pointer, as the large
// desktops place new windows, and on the primary one where the pointer cannot be read.
QScreen* WindowPlacement::screenToCentreOn() const {
    if (window_.isVisible())
        return window_.screen();
    if (QScreen* pointer = QGuiApplication::screenAt(QCursor::pos()))
        return pointer;
    return QGuiApplication::primaryScreen();
}

void WindowPlacement::centre() {
    QScreen* where = screenToCentreOn();
    if (where == nullptr)
        return;
    window_.adjustSize();
    const QMargins frame = frame_.frame();
    // Before the first show the frame is the window manager's estimate, if it has answered yet.
    // When it has not, the first show leaves the frame's placement to it; either way the frame
    // it draws is checked when it tells it, and the window placed again if that is needed.
    if (!window_.isVisible()) {
        placeAgainWhenFrameTold_ = true;
        firstShowByGravity_ = frame.isNull();
    }
    const QSize outer = QRect(QPoint(), window_.size()).marginsAdded(frame).size();
    // Placing the client area itself, the window manager keeps it where it is put and builds
    // the frame around it.
    window_.setGeometry(QRect(placedFrameTopLeft(outer, frame_.workArea(*where)) +
                                  QPoint(frame.left(), frame.top()),
                              window_.size()));
}

void WindowPlacement::setVisible(bool visible) {
    QScreen* where = window_.screen();
    const bool first =
        visible && placeAgainWhenFrameTold_ && !window_.isVisible() && where != nullptr;
    if (first) {
        // A window manager may tell the frame more than once as it takes the window on (an
        // estimate, then the frame it draws); its last word comes within moments. Later changes,
        // such as another window manager taking over, do not move a window the player may have
        // moved.
        QTimer::singleShot(std::chrono::seconds(2), &window_,
                           [this] { placeAgainWhenFrameTold_ = false; });
    }
    if (!first || !firstShowByGravity_) {
        setVisible_(visible);
        return;
    }
    firstShowByGravity_ = false;
    const QRect area = frame_.workArea(*where);
    frame_.showPlaced(window_.width() <= area.width(), window_.height() <= area.height(),
                      [this] { setVisible_(true); });
}

void WindowPlacement::frameChanged() {
    QScreen* where = window_.screen();
    if (!placeAgainWhenFrameTold_ || !window_.isVisible() || where == nullptr)
        return;
    // A window manager that kept to the gravity has placed the frame already, as near the
    // middle as whole pixels allow (which way it rounds the half pixel is its own business).
    const QMargins frame = frame_.frame();
    const QSize outer = QRect(QPoint(), window_.size()).marginsAdded(frame).size();
    const QRect area = frame_.workArea(*where);
    const auto placed = [](int at, int size, int from, int room) {
        return size <= room ? qAbs(2 * (at - from) + size - room) <= 1 : at == from;
    };
    if (const std::optional<QPoint> client = frame_.clientPosition()) {
        const QPoint corner = *client - QPoint(frame.left(), frame.top());
        if (placed(corner.x(), outer.width(), area.x(), area.width()) &&
            placed(corner.y(), outer.height(), area.y(), area.height())) {
            frame_.keepClientPlaced();
            return;
        }
    }
    centre();
}

} // namespace fusefield
