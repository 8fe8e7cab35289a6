// What can keep the toolkit from starting on the window system, each told in one line on
// standard error, with status 1: no display named, no server there, a server that refuses the
// connection or never answers, a platform that is not installed or cannot start.
#pragma once

#include <optional>
#include <string>

namespace fusefield {

// Watches the toolkit start, from just before the application is made to just after; one at a
// time. Without it the toolkit aborts where it cannot start, with a core dump and advice to
// reinstall, and a server that never answers leaves the game waiting for good.
//
// While the application is made, what the libraries write to standard error is held back, and
// the toolkit's messages from its first failure on; if it then gives up, one line says what went
// wrong and the program ends with status 1. A server that has not answered by a deadline is
// taken for one that never will: 5 seconds for a server on this machine, 30 for one across a
// network, where every request of the toolkit's start waits for the link. The watch costs a
// few system calls on a good start, and the deadline is gone once the toolkit is connected.
class StartupWatch {
public:
    // After the platform is chosen (preferX11), with main's arguments; ownList: whether the
    // platform list is the program's own choice.
    StartupWatch(int argc, char* argv[], bool ownList);
    // Once the application is made: hands back what was held (see end()).
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;

    // Hands back what was held when the toolkit got past a failure after all (with another
    // platform of a list, say). When the list was the program's own, trying X first is no
    // news, and the complaints about the X platform that failed are left out.
    void end();
};

// The game keeps nothing between runs, so a session manager can only ask it to quit, and the
// toolkit's session management costs where it goes wrong: one that vanishes ends the game
// (its library's default answer to a broken connection is exit()), and one that never
// answers keeps the application from being made. While the application is made,
// SESSION_MANAGER is taken from the environment, so that the toolkit connects to none; it is
// put back afterwards, for nothing the game might start to lose it.
class WithoutSessionManager {
public:
    WithoutSessionManager();
    ~WithoutSessionManager() { restore(); }
    WithoutSessionManager(const WithoutSessionManager&) = delete;
    WithoutSessionManager& operator=(const WithoutSessionManager&) = delete;

    void restore();

private:
    std::optional<std::string> address_;
};

} // namespace fusefield
