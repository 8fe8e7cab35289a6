// The main window's place on its screen.
#include "window_system/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointF>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace fusefield {

QPoint placedFrameTopLeft(QSize outer, QRect area) {
    const auto start = [](int size, int from, int room) {
        return size <= room ? from + (room - size) / 2 : from;
    };
    return {start(outer.width(), area.left(), area.width()),
            start(outer.height(), area.top(), area.height())};
}

namespace {

// A screen's own pixels and its device pixels share the screen's top-left corner: the toolkit
// scales each screen about it, by that screen's ratio, which need not be a whole number.
QPoint toDevice(QPoint at, const QScreen& screen) {
    const QPointF corner = screen.geometry().topLeft();
    return (corner + (QPointF(at) - corner) * screen.devicePixelRatio()).toPoint();
}

QRect toDevice(const QRect& r, const QScreen& screen) {
    return {toDevice(r.topLeft(), screen), r.size() * screen.devicePixelRatio()};
}

QPoint toLogical(QPoint at, const QScreen& screen) {
    const QPointF corner = screen.geometry().topLeft();
    return (corner + (QPointF(at) - corner) / screen.devicePixelRatio()).toPoint();
}

// How far from the middle of its room, twice over, a window placed in whole pixels of its own
// may lie, counted in device pixels: half a device pixel at a scale of 1, and at other scales
// half of one of its own pixels, plus half a device pixel where that is not a whole number.
int centringSlack(qreal ratio) {
    const bool whole = qFuzzyCompare(ratio, std::round(ratio));
    return std::max(1, qCeil(ratio)) + (whole ? 0 : 1);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, std::function<void(bool)> setVisible)
    : window_(window), setVisible_(std::move(setVisible)),
      frame_(window, [this] { frameChanged(); }) {}

void WindowPlacement::askFrame() {
    frame_.ask();
    if (QWindow* native = window_.windowHandle(); native != nullptr && ratio_ == 0) {
        ratio_ = native->devicePixelRatio();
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
    QWindow* native = window_.windowHandle();
    if (native == nullptr || native->devicePixelRatio() == ratio_)
        return;
    ratio_ = native->devicePixelRatio();
    native->resize(window_.minimumSize());
}

// The screen the window is centred on: the one it is on, once shown. Before that its native
// window lies at the desktop's corner, on whichever monitor is there, while the player is at
// another as often as not: the first window opens on the monitor under the pointer, as the large
// desktops place new windows, and on the primary one where the pointer cannot be read.
QScreen* WindowPlacement::screenToCentreOn() const {
    if (window_.isVisible())
        return window_.screen();
    // With one screen there is nothing to choose, and the pointer is not asked of the server.
    if (const QList<QScreen*> screens = QGuiApplication::screens(); screens.size() == 1)
        return screens.front();
    if (QScreen* pointer = QGuiApplication::screenAt(QCursor::pos()))
        return pointer;
    return QGuiApplication::primaryScreen();
}

void WindowPlacement::centre() {
    centreOn(screenToCentreOn());
}

void WindowPlacement::centreOn(QScreen* where) {
    if (where == nullptr)
        return;
    window_.adjustSize();
    // The window manager fits the window's size to whole steps from a base size; the toolkit
    // makes the step one pixel of the window's own, two device pixels at 150 % or 175 %, and an
    // odd size would lose a device row. From a base of the window's own size, any step leaves it
    // whole.
    window_.setBaseSize(window_.size());
    const QMargins frame = frame_.frame();
    // Before the first show the frame is the window manager's estimate, if it has answered yet.
    // When it has not, the first show leaves the frame's placement to it; either way the frame
    // it draws is checked once it has placed the window, and the window placed again if that is
    // needed, on the screen chosen here.
    if (!window_.isVisible()) {
        placeAgainWhenFrameTold_ = true;
        firstShowByGravity_ = frame.isNull();
        firstScreen_ = where;
    }
    // In device pixels, which the window manager's frame is counted in, at the screen's own
    // ratio.
    const QSize client = window_.size() * where->devicePixelRatio();
    const QSize outer = QRect(QPoint(), client).marginsAdded(frame).size();
    const QPoint corner = placedFrameTopLeft(outer, toDevice(frame_.workArea(*where), *where));
    // Placing the client area itself, the window manager keeps it where it is put and builds
    // the frame around it.
    window_.setGeometry(
        QRect(toLogical(corner + QPoint(frame.left(), frame.top()), *where), window_.size()));
}

void WindowPlacement::setVisible(bool visible) {
    QScreen* where = firstScreen_ != nullptr ? firstScreen_.data() : window_.screen();
    const bool first =
        visible && placeAgainWhenFrameTold_ && !window_.isVisible() && where != nullptr;
    if (first) {
        // A window manager may tell the frame more than once as it takes the window on (an
        // estimate, then the frame it draws); its last word comes within moments. Later changes,
        // such as another window manager taking over, do not move a window the player may have
        // moved.
        QTimer::singleShot(std::chrono::seconds(2), &window_,
                           [this] { placeAgainWhenFrameTold_ = false; });
        frame_.holdIconUntilTakenOn();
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
    QScreen* where = firstScreen_ != nullptr ? firstScreen_.data() : window_.screen();
    if (!placeAgainWhenFrameTold_ || !window_.isVisible() || where == nullptr)
        return;
    // A frame told while the window manager is still taking the window on says nothing yet of
    // where the window ends up: until it has shown the window, in its frame, the window may
    // stand where it was made, and placing it again then would race the window manager's own
    // placement. Such a frame is reported again once the window is shown.
    if (!frame_.takenOn())
        return;
    // A window manager that kept to the gravity has placed the frame already, as near the
    // middle as whole pixels allow (which way it rounds the half pixel is its own business).
    const qreal ratio = where->devicePixelRatio();
    const QMargins frame = frame_.frame();
    const QSize outer = QRect(QPoint(), window_.size() * ratio).marginsAdded(frame).size();
    const QRect area = toDevice(frame_.workArea(*where), *where);
    const int slack = centringSlack(ratio);
    const auto placed = [slack](int at, int size, int from, int room) {
        return size <= room ? qAbs(2 * (at - from) + size - room) <= slack : at == from;
    };
    if (const std::optional<QPoint> client = frame_.clientPosition()) {
        const QPoint corner = *client - QPoint(frame.left(), frame.top());
        if (placed(corner.x(), outer.width(), area.x(), area.width()) &&
            placed(corner.y(), outer.height(), area.y(), area.height())) {
            frame_.keepClientPlaced();
            return;
        }
    }
    // On the screen the first placement chose: until the window manager had placed the window,
    // the window's own screen was wherever it stood meanwhile.
    centreOn(where);
}

} // namespace fusefield
