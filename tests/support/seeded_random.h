// A random source for tests that want many boards rather than known ones, replayable by seed.
#pragma once

#include "puzzle/random_source.h"

#include <cstdint>
#include <random>

namespace fusefield::testing {

// Until the first new game it draws from the seed itself; each new game (each reseed) then
// draws from the seed and the game's number, so a run with the same seed deals the same mines.
// The engine is std::mt19937_64 unless a test asks for another, such as the program's own.
template <typename Engine = std::mt19937_64> class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}
    void reseed() override { engine_.seed(seed_ + 0x9E3779B97F4A7C15ULL * ++games_); }
    double next() override { return unitInterval(engine_()); }

private:
    std::uint64_t seed_;
    std::uint64_t games_ = 0;
    Engine engine_;
};

} // namespace fusefield::testing
