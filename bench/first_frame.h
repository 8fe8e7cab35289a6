// What the benchmark's start-up children share: the report of the first frame once its pixels
// are on the X server, and the toolkit's settings as the game makes them.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fusefield::bench {

inline xcb_connection_t* xcbConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface is there on every platform; only xcb has a connection behind it.
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits until the X server has carried out every request sent so far: a round trip, which
// the server answers only after the requests before it, the pixels of a flush among them.
// Nothing to wait for on other platforms.
inline void syncWindowSystem() {
    xcb_connection_t* connection = xcbConnection();
    if (connection != nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

inline long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds since this process started, by the kernel's own start time (clock-tick
// resolution, 10 ms on most systems).
inline double millisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 3 (state) is the first after the name; the start time is field 22.
    for (int k = 3; k <= 22 && (fields >> field); ++k) {
    }
    const double ticks = std::strtod(field.c_str(), nullptr);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1000.0 + boot.tv_nsec / 1e6;
    return nowMs - ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline long long smapsRollup(const char* key) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(rollup, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atoll(line.c_str() + length + 1);
    }
    return -1;
}

// Reports the first frame of a widget once its pixels are on the X server: time from the
// parent's spawn, time from process start, and resident memory. The first paint of the widget
// is let through; the window's flush follows it within the same repaint, and a round trip
// after that returns only once the server has carried the flush out. For the game it then
// waits a moment for the window manager's frame and reports where the framed window lies
// against the middle of the work area; then it quits.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(long long spawnedAt) : spawnedAt_(spawnedAt) {}

    // Notes how far the start-up had come at a named point, for the report of the first frame.
    void mark(const char* name) {
        marks_ += std::string(" ") + name +
                  "_ms=" + std::to_string((monotonicNanoseconds() - spawnedAt_) / 1e6);
    }
    void reportPlacementOf(QWidget* window) { window_ = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_)
            return QObject::eventFilter(watched, event);
        if (!painting_) {
            if (event->type() == QEvent::Paint) {
                painting_ = true;
                mark("painting");
                // Every event from here on passes this filter first.
                qApp->installEventFilter(this);
            }
            return QObject::eventFilter(watched, event);
        }
        // The other widgets of the repaint this paint belongs to paint next; the first other
        // event comes once that repaint has been flushed, before anything else runs.
        if (event->type() == QEvent::Paint)
            return QObject::eventFilter(watched, event);
        done_ = true;
        qApp->removeEventFilter(this);
        onServer();
        return QObject::eventFilter(watched, event);
    }

private:
    void onServer() {
        mark("flushed");
        syncWindowSystem();
        const double sinceSpawn = (monotonicNanoseconds() - spawnedAt_) / 1e6;
        const double sinceStart = millisecondsSinceProcessStart();
        std::printf("first_frame_ms=%.3f since_start_ms=%.1f pss_kb=%lld rss_kb=%lld%s\n",
                    sinceSpawn, sinceStart, smapsRollup("Pss"), smapsRollup("Rss"), marks_.c_str());
        std::fflush(stdout);
        if (window_ == nullptr) {
            QCoreApplication::quit();
            return;
        }
        // A window manager that tells its frame only after mapping has done so by now.
        QTimer::singleShot(300, qApp, [this] {
            const QRect frame = window_->frameGeometry();
            const QRect area = window_->screen()->availableGeometry();
            // Twice the distance of the centres, in whole pixels: half pixels stay exact.
            std::printf("centre_dx2=%d centre_dy2=%d frame_top=%d\n",
                        2 * frame.x() + frame.width() - (2 * area.x() + area.width()),
                        2 * frame.y() + frame.height() - (2 * area.y() + area.height()),
                        frame.top() - area.top());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    long long spawnedAt_;
    bool painting_ = false;
    bool done_ = false;
    std::string marks_;
    QWidget* window_ = nullptr;
};

inline void prepareApplication() {
    // As the game does: whole-number scale factors.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

} // namespace fusefield::bench
