// A seeded run of random player input against the whole program, checked after every event.
#pragma once

#include "puzzle/levels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fusefield::soak {

struct MonkeyOptions {
    std::uint64_t seed = 0;
    int startLevel = 1; // the level the run goes to after the first (Beginner) game
    long long events = 0;
};

struct MonkeyReport {
    long long events = 0;
    long long games = 0;
    std::array<long long, levelCount + 1> gamesAtLevel{}; // by level; 0 unused
    long long solves = 0;
    long long shows = 0;
    long long dialogTexts = 0;
    long long dialogCloses = 0;
    int largestBoard = 0;
    long long renders = 0;
    // The first rule that broke, with the event number and the events before it.
    std::optional<std::string> failure;
};

// Plays options.events events on a new program and checks it after each one. The same seed
// gives the same events and the same boards, so a failure can be replayed.
MonkeyReport runMonkey(const MonkeyOptions& options);

} // namespace fusefield::soak
