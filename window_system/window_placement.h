// Where the main window goes on its screen, with the window manager's frame counted in.
#pragma once

#include "window_system/window_frame.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <functional>

class QWidget;

namespace fusefield {

// Where a window with this frame-inclusive size goes in the area: centred on each axis where it
// fits, and where it does not, against the area's left or top edge, so that its title bar and
// menu bar stay within reach.
QPoint placedFrameTopLeft(QSize outer, QRect area);

// The placement of one main window: in the middle of its screen's free area whenever it is
// centred, and on its first show left to the window manager while the frame is not known yet.
// A frame told later, within moments of the first show, places the window again if needed.
class WindowPlacement {
public:
    // setVisible is the toolkit's own show and hide of the window, which the window's override
    // of setVisible hands on to this placement.
    WindowPlacement(QWidget& window, std::function<void(bool)> setVisible);

    // Asks the window manager for the frame it will draw: see WindowFrame::ask. From then on
    // the window keeps its size across a move onto a monitor of another scale.
    void askFrame();

    // Puts the window in the middle of its screen; where it is larger than the screen's free
    // area, against the area's top or left edge.
    void centre();
    // Shows or hides the window; a first show with the frame not yet known leaves its
    // placement to the window manager.
    void setVisible(bool visible);

private:
    QScreen* screenToCentreOn() const;
    void centreOn(QScreen* where);
    void takeScreensScale();
    void frameChanged();

    QWidget& window_;
    std::function<void(bool)> setVisible_;
    // The window manager's frame, heard from as it tells it.
    WindowFrame frame_;
    // From the first centring until moments after the first show: a frame told then places
    // the window again where it is not where it should be.
    bool placeAgainWhenFrameTold_ = false;
    // Whether the first show leaves the frame's placement to the window manager, by the
    // window's gravity, since the frame was not known when the window was centred.
    bool firstShowByGravity_ = false;
    // The device pixel ratio the native window was last sized for; 0 before it is made.
    qreal ratio_ = 0;
    // The screen the first placement chose, which the window's own screen may not be until the
    // window manager has placed it.
    QPointer<QScreen> firstScreen_;
};

} // namespace fusefield
