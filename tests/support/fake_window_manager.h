// A window manager of the test's own, as little of one as a test of a window manager's ways
// needs, each of its ways a setting:
//
//     FakeWindowManager manager({.frameAnswered = QMargins(4, 24, 4, 4)});
//     QVERIFY(manager.ok());
//
// It frames nothing: a frame it tells is only told. It runs on a connection and a thread of its
// own, so that it goes on answering while the test waits in whatever way it waits, and it ends
// with the object, as a window manager that exits does.
#pragma once

#include <QMargins>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace fusefield::testing {

// How the tests' own window managers say that they run, as the window standards ask and as the
// game's rule reads it (window_system/window_manager.h): a check window of the connection's
// own, named by the root and by itself, and what they claim to support on the root. Returns the
// check window, which goes with the connection.
xcb_window_t announceWindowManager(xcb_connection_t* connection, xcb_window_t root,
                                   const std::vector<xcb_atom_t>& supported);
// Takes back from the root what announceWindowManager put there, as a window manager that exits
// cleanly does.
void withdrawWindowManager(xcb_connection_t* connection, xcb_window_t root);

class FakeWindowManager {
public:
    struct Ways {
        // What it claims to support, in _NET_SUPPORTED on the root.
        QStringList supported{QStringLiteral("_NET_REQUEST_FRAME_EXTENTS"),
                              QStringLiteral("_NET_FRAME_EXTENTS")};
        // Whether it takes the screen: the windows' maps and moves then come to it, and it
        // carries them out as asked. One that does not only claims to run.
        bool takesScreen = true;
        // The frame it tells (_NET_FRAME_EXTENTS) when a client asks for it
        // (_NET_REQUEST_FRAME_EXTENTS); none: it never answers.
        std::optional<QMargins> frameAnswered{};
        // The frame it tells as it maps a window; none: it tells nothing then.
        std::optional<QMargins> frameOnMap{};
        // The frame it tells a moment (a tenth of a second) after it mapped a window, as one
        // does that first tells an estimate; none: it tells nothing then.
        std::optional<QMargins> frameAfterMap{};
    };

    // On the display that DISPLAY names.
    explicit FakeWindowManager(Ways ways);
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    // Whether it has named itself on the root and, if it takes the screen, has it: no other
    // window manager runs.
    bool ok() const { return ok_; }

private:
    void run();
    void handle(const xcb_generic_event_t& event);
    void tellFrame(xcb_window_t window, QMargins frame);
    xcb_atom_t atom(const char* name) const;

    const Ways ways_;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    xcb_atom_t requestFrameAtom_ = XCB_ATOM_NONE;
    xcb_atom_t frameExtentsAtom_ = XCB_ATOM_NONE;
    bool ok_ = false;
    // The windows mapped whose frame is still to be told after the map, and when.
    std::vector<std::pair<std::chrono::steady_clock::time_point, xcb_window_t>> later_;
    int stop_[2] = {-1, -1}; // a pipe: the thread ends when its writing end is closed
    std::thread thread_;
};

} // namespace fusefield::testing
