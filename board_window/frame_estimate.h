// The frame that the window manager will draw around a main window not yet on screen.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace fusefield {

// The window manager's own estimate of the frame it will put around a top-level window that
// has not been shown yet, in the window's own pixels. Asking needs the window's native handle,
// which this creates on X11. Nothing when the window system is not X11, when no window manager
// offers estimates, or when none arrives soon enough: the caller then knows no more than before.
std::optional<QMargins> estimatedFrame(QWidget& window);

} // namespace fusefield
