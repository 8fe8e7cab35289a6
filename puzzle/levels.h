// The levels of the Game menu: the one place where they are written.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace fusefield {

struct BoardSize {
    int across = 0;
    int down = 0;
    int minecount = 0;
};

struct Level {
    const char* name;    // the level in reports: "Beginner" .. "Custom"
    const char* caption; // its entry in the Game menu
    char shortcut;       // Ctrl and this upper-case letter
    // The board of a preset level; the custom level has none and reads the dialog's fields.
    std::optional<BoardSize> preset;
};

// Level k, the value of `level` and the index of its menu entry, is levels[k - 1].
inline constexpr std::array<Level, 5> levels = {{
    {"Beginner", "Beginner", 'B', BoardSize{8, 5, 5}},
    {"Intermediate", "Intermediate", 'I', BoardSize{10, 10, 15}},
    {"Expert", "Expert", 'E', BoardSize{16, 16, 45}},
    {"Master", "Master", 'M', BoardSize{30, 16, 100}},
    {"Custom", "Custom...", 'C', std::nullopt},
}};

inline constexpr int levelCount = static_cast<int>(levels.size());

// The row of level 1..levelCount.
constexpr const Level& levelAt(int level) {
    return levels[static_cast<std::size_t>(level - 1)];
}

// The one level whose board the Custom Field dialog gives: the row without a preset.
inline constexpr int customLevel = [] {
    int found = 0;
    for (int level = 1; level <= levelCount; ++level)
        if (!levelAt(level).preset)
            found = found == 0 ? level : -1;
    return found;
}();
static_assert(customLevel >= 1, "the level table holds exactly one custom level");

// The board of level 1..levelCount, or none for the custom level.
constexpr std::optional<BoardSize> presetFor(int level) {
    return levelAt(level).preset;
}

} // namespace fusefield
