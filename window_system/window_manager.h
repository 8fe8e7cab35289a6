// Whether a window manager runs on an X screen, and whether one started just now is ready: the
// one place each is decided, for the game, its tests and the benchmark alike. Plain xcb, with
// no toolkit: the tests and the benchmark ask on connections of their own.
#pragma once

#include <xcb/xcb.h>

namespace fusefield::windowManager {

// A window manager runs when the root names its check window (_NET_SUPPORTING_WM_CHECK), as
// the window standards ask, and that window still names itself: one that has died leaves the
// root's property behind, but its windows go with it.

inline constexpr const char* checkAtomName = "_NET_SUPPORTING_WM_CHECK";

// Asks for the check window that `on` names; the answer is read with checkWindowNamed, so
// that its round trip can be shared with other requests.
xcb_get_property_cookie_t askCheckWindow(xcb_connection_t* connection, xcb_window_t on,
                                         xcb_atom_t checkAtom);
// The one window the answer names; none when it names none, or the window asked is gone (the
// error is taken here rather than left to any toolkit, which would report it as a fault).
xcb_window_t checkWindowNamed(xcb_connection_t* connection, xcb_get_property_cookie_t asked);
// The check window of the window manager that runs now; none when none runs.
xcb_window_t runningCheckWindow(xcb_connection_t* connection, xcb_window_t root,
                                xcb_atom_t checkAtom);
// Whether a window manager runs now on the screen of `root`.
bool runs(xcb_connection_t* connection, xcb_window_t root);

// Waits up to timeoutMs until a window manager that has just been started is ready: it runs,
// and it frames new windows. Named is not yet ready: one that has only just named itself may
// not read what reaches it yet (openbox 3.6 leaves requests that come while it takes over the
// screen unread until something else wakes it). So a window of this connection's own is
// mapped, a new one every 100 ms, until one sits in a frame; it is then withdrawn and
// destroyed, and its frame waited for to go. From then on the window manager deals with
// requests as they come. Whether it became ready in time.
bool waitUntilReady(xcb_connection_t* connection, xcb_window_t root, int timeoutMs);

} // namespace fusefield::windowManager
