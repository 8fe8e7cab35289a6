// Whether a window manager just started is ready: it frames a window of the asker's own. Kept
// apart from the rest, since only the tests and the benchmark, which start window managers,
// wait for one; the game never does.
#include "window_system/window_manager.h"
#include "window_system/xcb_reply.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace fusefield::windowManager {

using fusefield::xcb::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the server has dealt with everything sent so far.
void sync(xcb_connection_t* connection) {
    const Reply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_window_t parentOf(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree != nullptr ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether the window manager has taken the window whole: it has set its WM_STATE.
bool managed(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, state, 0, 2), nullptr));
    return reply != nullptr && xcb_get_property_value_length(reply.get()) > 0;
}

// Whether the window is gone from the screen: unmapped, or destroyed.
bool unmapped(xcb_connection_t* connection, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    return attributes == nullptr || attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

} // namespace

bool waitUntilReady(xcb_connection_t* connection, xcb_window_t root, int timeoutMs) {
    if (xcb_connection_has_error(connection) != 0)
        return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto waitFor = [deadline](const auto& done) {
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    if (!waitFor([&] { return runs(connection, root); }))
        return false;
    const Reply<xcb_intern_atom_reply_t> stateAtom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 8, "WM_STATE"), nullptr));
    if (stateAtom == nullptr)
        return false;
    const std::string_view name = "window manager probe";
    xcb_window_t probe = XCB_WINDOW_NONE;
    xcb_window_t frame = XCB_WINDOW_NONE;
    while (frame == XCB_WINDOW_NONE && Clock::now() < deadline) {
        // A new window each time: one whose request came before the window manager redirected
        // the screen's requests to itself is mapped unframed, and asking again maps nothing.
        if (probe != XCB_WINDOW_NONE)
            xcb_destroy_window(connection, probe);
        probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 16, 16, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()),
                            name.data());
        xcb_map_window(connection, probe);
        sync(connection);
        const Clock::time_point asked = Clock::now();
        while (frame == XCB_WINDOW_NONE && Clock::now() - asked < std::chrono::milliseconds(100)) {
            const xcb_window_t parent = parentOf(connection, probe);
            if (parent != XCB_WINDOW_NONE && parent != root)
                frame = parent;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Withdrawn the way a client withdraws a window, once the window manager has taken it
    // whole: the window manager puts it back on the root and takes its frame away. (A window
    // destroyed while fluxbox 1.3 was still taking it left its frame on the screen.)
    const bool taken = frame != XCB_WINDOW_NONE &&
                       waitFor([&] { return managed(connection, probe, stateAtom->atom); });
    xcb_unmap_window(connection, probe);
    sync(connection);
    const bool withdrawn = taken && waitFor([&] { return parentOf(connection, probe) == root; });
    xcb_destroy_window(connection, probe);
    sync(connection);
    return withdrawn && waitFor([&] { return unmapped(connection, frame); });
}

} // namespace fusefield::windowManager
