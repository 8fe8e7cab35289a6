// Whether a window manager runs: its check window, named by the root and by itself.
#include "window_system/window_manager.h"

#include "window_system/xcb_reply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fusefield::windowManager {

using fusefield::xcb::Reply;

xcb_get_property_cookie_t askCheckWindow(xcb_connection_t* connection, xcb_window_t on,
                                         xcb_atom_t checkAtom) {
    // The length of 1 counts four-byte units, so at most one window id comes back; a property of
    // another type comes with an empty value, which checkWindowNamed reads as none.
    return xcb_get_property(connection, 0, on, checkAtom, XCB_ATOM_WINDOW, 0, 1);
}

xcb_window_t checkWindowNamed(xcb_connection_t* connection, xcb_get_property_cookie_t asked) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, asked, &error));
    std::free(error);
    // The length is in bytes: one 32-bit id gives 4, while a property that is not set gives format
    // 0 and length 0. Past this test the copy below has exactly its four bytes.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

xcb_window_t runningCheckWindow(xcb_connection_t* connection, xcb_window_t root,
                                xcb_atom_t checkAtom) {
    const xcb_window_t check =
        checkWindowNamed(connection, askCheckWindow(connection, root, checkAtom));
    // If the root names 0x400001, window 0x400001 must name 0x400001 too. Were it destroyed, the
    // second request would fail and yield none, which differs from check.
    if (check == XCB_WINDOW_NONE ||
        checkWindowNamed(connection, askCheckWindow(connection, check, checkAtom)) != check)
        return XCB_WINDOW_NONE;
    return check;
}

bool runs(xcb_connection_t* connection, xcb_window_t root) {
    // With only_if_exists at 0 the server makes the atom if it is new.
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(checkAtomName)),
                        checkAtomName),
        nullptr));
    return atom != nullptr && runningCheckWindow(connection, root, atom->atom) != XCB_WINDOW_NONE;
}

} // namespace fusefield::windowManager
