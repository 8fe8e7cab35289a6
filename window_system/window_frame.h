// What the window manager says about a main window's frame, and where it puts the window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QScreen;
class QWidget;
struct xcb_connection_t;

namespace fusefield {

// The frame that the window manager running now draws around a top-level window, as far as it
// is known without waiting for it. On X11 the window manager is asked early for the frame it
// will draw, and its answer is read when the window is placed; a frame told later, once the
// window is on screen, is heard through the window's properties and reported by frameChanged,
// as is the window's being shown in its frame, once the window manager has placed it.
// Elsewhere there is no frame to know.
class WindowFrame : public QAbstractNativeEventFilter {
public:
    WindowFrame(QWidget& window, std::function<void()> frameChanged);
    ~WindowFrame() override;
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Asks the window manager for the frame it will draw, and returns at once: the answer has
    // the rest of the start-up to arrive in, as has the question whether a window manager runs.
    // This makes the window's native handle; its size limits should be set by then, since
    // whether it can be resized changes the frame.
    void ask();

    // Takes the window's icon off the server until the window manager has taken the window on:
    // one reads the icon as it does, and some take long over it, while the window waits to be
    // shown. Once it has, the icon is handed over again. Call it before the window's first show.
    void holdIconUntilTakenOn();

    // Shows the window for the first time while its frame is not known yet. The window manager
    // is told, by the window's gravity, to put the centre of the frame where the client area's
    // centre is asked to be (on an axis that does not fit, the frame's top or left edge where
    // the client area's is), so that one which keeps to that places the frame right at once.
    void showPlaced(bool fitsAcross, bool fitsDown, const std::function<void()>& show);

    // The frame in device pixels, as the window manager counts it: none when no window manager
    // frames the window, and none from one that has gone, whose leftover properties are not
    // trusted; extents told that are larger than the work area are not trusted either, and the
    // frame is measured. Asked of the X server once, and again only after the window system has
    // told of a change that can move it: a new frame told, a window manager started or gone, the
    // window taken into a frame or handed back, or moved within one. A new game does not wait
    // for the server.
    QMargins frame() const;

    // After showPlaced, has the window manager keep the client area where it is put again, as
    // the toolkit's own placements expect.
    void keepClientPlaced();

    // The part of the screen that windows are placed in: its free area, as the window manager
    // keeps some for its bars, or all of it when none runs, since the free area that one that
    // has gone left behind is not trusted either.
    QRect workArea(const QScreen& screen) const;

    // Where the client area's top-left corner is on the screen now, as the window system has it,
    // in device pixels; nothing where that is not known.
    std::optional<QPoint> clientPosition() const;

    // Whether the window manager has taken the window on: shown it (in its frame, if it draws
    // one), which it does once it has placed it. Always, where there is no X server.
    bool takenOn() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void takeAtoms();
    // By the one rule of window_manager.h; asked of the server again only after the window
    // system has told of a change that can alter it.
    bool windowManagerRuns() const;
    QMargins askFrame() const;
    void setGravity(std::uint32_t gravity);
    void reportChange();

    QWidget& window_;
    std::function<void()> frameChanged_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t client_ = 0;
    std::uint32_t root_ = 0;
    // The atoms that name the properties read here: the window manager's check window, on the
    // root and on itself (_NET_SUPPORTING_WM_CHECK), and the frame it tells (_NET_FRAME_EXTENTS).
    std::uint32_t checkWindowAtom_ = 0;
    std::uint32_t frameExtentsAtom_ = 0;
    std::uint32_t requestFrameExtentsAtom_ = 0;
    std::uint32_t iconAtom_ = 0;
    // Asked for as the frame is made, and taken when the window is; until then none is.
    std::array<std::uint32_t, 4> atomsAsked_{};
    // The root's check window, asked for with the frame and read when first needed; 0 once read.
    mutable std::uint32_t checkAsked_ = 0;
    // The frame as last asked, and whether a window manager runs, until an event says they
    // may have changed.
    mutable std::optional<QMargins> cachedFrame_;
    mutable std::optional<bool> cachedWindowManagerRuns_;
    // Whether the window is shown, and whether a frame was told before it was.
    bool mapped_ = false;
    bool toldBeforeTakenOn_ = false;
    // The window's icon is kept from the server until the window manager has taken it on.
    bool iconHeld_ = false;
    // Whether a window manager has ever put the window into a frame: until then it is a child
    // of the root, with no frame to measure.
    bool reparented_ = false;
    // A change to report is on its way: reported once the events that came with it are handled.
    bool changeQueued_ = false;
    // The window manager's check window whose end is watched for, if any.
    mutable std::uint32_t watchedCheckWindow_ = 0;
};

} // namespace fusefield
