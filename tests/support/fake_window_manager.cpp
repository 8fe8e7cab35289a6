// The test's own window manager: its check window, its claims, and its answers on a thread.
#include "tests/support/fake_window_manager.h"

#include "window_system/window_manager.h"
#include "window_system/xcb_reply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace fusefield::testing {

using fusefield::xcb::Reply;

namespace {

// Waits a round trip for the server's reply. The 0 is only_if_exists, so a name no client has used
// yet is interned as well; a failed request leaves the reply null and yields XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

constexpr const char* supportedName = "_NET_SUPPORTED";

} // namespace

xcb_window_t announceWindowManager(xcb_connection_t* connection, xcb_window_t root,
                                   const std::vector<xcb_atom_t>& supported) {
    const xcb_window_t check = xcb_generate_id(connection);
    // An input-only window is never drawn, and X demands depth 0 and border 0 for one. At -1,-1
    // with size 1 by 1 it lies just outside the root's area.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t checkAtom = atomNamed(connection, windowManager::checkAtomName);
    // Both windows carry the same value, the check window's id. A reader follows the root's
    // property to the check window and finds it naming itself, which a stale property left on the
    // root could not bring about.
    for (const xcb_window_t on : {root, check})
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, on, checkAtom, XCB_ATOM_WINDOW, 32,
                            1, &check);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root,
                        atomNamed(connection, supportedName), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(supported.size()), supported.data());
    // xcb only buffers requests; without the flush the last property might not reach the server
    // before other connections look for it.
    xcb_flush(connection);
    return check;
}

// Touches the root's two properties only; the check window stays the caller's to destroy.
void withdrawWindowManager(xcb_connection_t* connection, xcb_window_t root) {
    for (const char* name : {windowManager::checkAtomName, supportedName})
        xcb_delete_property(connection, root, atomNamed(connection, name));
    xcb_flush(connection);
}

// Every early return leaves ok_ false and the thread unstarted. The thread starts last, after all
// it reads has been set, and from then until the join only it touches the connection and later_,
// so no lock is needed.
FakeWindowManager::FakeWindowManager(Ways ways)
    : ways_(std::move(ways)), connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0 || pipe(stop_) != 0)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    requestFrameAtom_ = atom("_NET_REQUEST_FRAME_EXTENTS");
    frameExtentsAtom_ = atom("_NET_FRAME_EXTENTS");
    // Taking the screen is refused while another window manager has it.
    const std::uint32_t mask = ways_.takesScreen ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                               : ways_.frameAnswered ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                                     : XCB_EVENT_MASK_NO_EVENT;
    // X lets one client at a time select substructure redirect on a window, and a second gets an
    // error. The checked request waits for that verdict. Substructure notify alone can be shared,
    // and still brings in the frame requests that clients send to the root.
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    // Returns before anything is written to the root, so the other manager's properties stay as
    // they are.
    if (refused != nullptr)
        return;
    std::vector<xcb_atom_t> supported;
    for (const QString& name : ways_.supported)
        supported.push_back(atom(name.toLatin1().constData()));
    check_ = announceWindowManager(connection_, root_, supported);
    ok_ = true;
    thread_ = std::thread([this] { run(); });
}

FakeWindowManager::~FakeWindowManager() {
    // The thread sees the pipe's writing end closed.
    if (stop_[1] >= 0)
        close(stop_[1]);
    // The join comes before any further use of the connection and before the pipe's reading end is
    // closed, since the thread waits on both. After an early return there is no thread to join.
    if (thread_.joinable())
        thread_.join();
    // Without this test, an object that was refused the screen would delete the running manager's
    // properties.
    if (ok_) {
        // What it claimed goes with it, as with a window manager that exits cleanly, and the
        // screen is free for the next one once this returns.
        withdrawWindowManager(connection_, root_);
        xcb_destroy_window(connection_, check_);
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        // Requests of one connection are carried out in order, so waiting for this one's outcome
        // waits for those before it too. The outcome is an error to free or null, which free
        // accepts.
        std::free(xcb_request_check(
            connection_,
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &none)));
    }
    xcb_disconnect(connection_);
    if (stop_[0] >= 0)
        close(stop_[0]);
}

xcb_atom_t FakeWindowManager::atom(const char* name) const {
    return atomNamed(connection_, name);
}

// Each turn empties the event queue, then tells at most one frame that is due, and sleeps only
// when neither gave it work.
void FakeWindowManager::run() {
    for (;;) {
        xcb_flush(connection_);
        bool handled = false;
        // Events xcb has already read no longer make the socket readable, so sleeping with some
        // still queued could leave them unanswered.
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            handle(*event);
            handled = true;
        }
        if (handled)
            continue; // what the answers sent is flushed before the socket is waited on
        // A null event also comes from a broken connection, so this check ends the thread then.
        if (xcb_connection_has_error(connection_) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Each entry is due the same 100 ms after its map on a steady clock, so the list is in
        // order of time and its front is the earliest.
        if (!later_.empty() && later_.front().first <= now) {
            tellFrame(later_.front().second, *ways_.frameAfterMap);
            later_.erase(later_.begin());
            continue;
        }
        // Rounded up: with 0.4 ms left it waits 1 ms, where 0 would spin until the time came. With
        // nothing due, -1 waits without limit.
        const int timeoutMs = later_.empty()
                                  ? -1
                                  : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                                         later_.front().first - now)
                                                         .count());
        pollfd waited[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                            {stop_[0], POLLIN, 0}};
        // Closing the pipe's writing end reports a hang-up on the reading end, though only POLLIN
        // was asked for.
        if (poll(waited, 2, timeoutMs) < 0 || waited[1].revents != 0)
            return;
    }
}

void FakeWindowManager::handle(const xcb_generic_event_t& event) {
    // The top bit marks an event sent by a client: a sent client message arrives as 161, and 161 &
    // 0x7F is 33, XCB_CLIENT_MESSAGE.
    switch (event.response_type & 0x7F) {
    case XCB_MAP_REQUEST: {
        const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
        // Under redirect the server leaves the window unmapped and only passes the request on, so
        // the map has to be made here.
        xcb_map_window(connection_, request.window);
        if (ways_.frameOnMap)
            tellFrame(request.window, *ways_.frameOnMap);
        // Queued instead of slept through, so that other requests are answered meanwhile.
        if (ways_.frameAfterMap)
            later_.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(100),
                                request.window);
        break;
    }
    case XCB_CONFIGURE_REQUEST: {
        // Carried out as asked, in the order of the request's value mask.
        const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
        // The server reads one value for each bit set in the mask, lowest bit first. A mask of
        // width and height alone must come with exactly two values; an extra or misplaced one
        // would shift the rest.
        std::vector<std::uint32_t> values;
        const auto given = [&request](std::uint16_t bit) { return request.value_mask & bit; };
        if (given(XCB_CONFIG_WINDOW_X))
            values.push_back(static_cast<std::uint32_t>(request.x));
        if (given(XCB_CONFIG_WINDOW_Y))
            values.push_back(static_cast<std::uint32_t>(request.y));
        if (given(XCB_CONFIG_WINDOW_WIDTH))
            values.push_back(request.width);
        if (given(XCB_CONFIG_WINDOW_HEIGHT))
            values.push_back(request.height);
        if (given(XCB_CONFIG_WINDOW_BORDER_WIDTH))
            values.push_back(request.border_width);
        if (given(XCB_CONFIG_WINDOW_SIBLING))
            values.push_back(request.sibling);
        if (given(XCB_CONFIG_WINDOW_STACK_MODE))
            values.push_back(request.stack_mode);
        xcb_configure_window(connection_, request.window, request.value_mask, values.data());
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // The message's window is the one whose frame is asked for, and setting the property on it
        // is the whole answer.
        if (message.type == requestFrameAtom_ && ways_.frameAnswered)
            tellFrame(message.window, *ways_.frameAnswered);
        break;
    }
    default:
        break;
    }
}

// QMargins takes left, top, right, bottom, so QMargins(4, 24, 4, 4) is sent as 4, 4, 24, 4. The
// flush is left to run.
void FakeWindowManager::tellFrame(xcb_window_t window, QMargins frame) {
    // Left, right, top, bottom.
    const std::uint32_t extents[] = {
        static_cast<std::uint32_t>(frame.left()), static_cast<std::uint32_t>(frame.right()),
        static_cast<std::uint32_t>(frame.top()), static_cast<std::uint32_t>(frame.bottom())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, frameExtentsAtom_,
                        XCB_ATOM_CARDINAL, 32, 4, extents);
}

} // namespace fusefield::testing
