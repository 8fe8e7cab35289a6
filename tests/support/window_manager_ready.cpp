// Waits until a window manager is ready on the display that DISPLAY names, for the test
// scripts that start one: it runs and frames new windows, as window_manager.h decides. Ends
// with 0 once it is, 1 when it is not within the seconds given (20 by default).
#include "tests/support/x_session.h"
#include "window_system/window_manager.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    fusefield::testing::XClient x;
    if (!x.connected()) {
        std::fputs("window_manager_ready: no connection to the X server\n", stderr);
        return 1;
    }
    if (!fusefield::windowManager::waitUntilReady(x.connection(), x.root(), seconds * 1000)) {
        std::fprintf(stderr, "window_manager_ready: no window manager was ready in %d s\n",
                     seconds);
        return 1;
    }
    return 0;
}
