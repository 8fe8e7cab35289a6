// Waits until a window manager frames new windows on the display that DISPLAY names, for the
// test scripts that start one: a window manager that has only named itself may not read what
// reaches it yet. Ends with 0 once it frames, 1 when it has not done so within the seconds
// given (20 by default).
#include "tests/support/x_session.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    fusefield::testing::XClient x;
    if (!x.connected()) {
        std::fputs("window_manager_ready: no connection to the X server\n", stderr);
        return 1;
    }
    if (!x.windowManagerFrames(seconds * 1000)) {
        std::fprintf(stderr, "window_manager_ready: no window manager framed a window in %d s\n",
                     seconds);
        return 1;
    }
    return 0;
}
