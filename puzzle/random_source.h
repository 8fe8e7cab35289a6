// The random numbers that mine placement and clue generation draw, behind a seam for tests.
#pragma once

#include <cstdint>
#include <random>

namespace fusefield {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called at the start of every game.
    virtual void reseed() = 0;
    // A uniform number r with 0 <= r < 1; never 1, which would name a cell past the board.
    virtual double next() = 0;
};

// The program's generator: re-seeded from a nanosecond clock, so two games started within
// the same second still differ.
class ClockRandom final : public RandomSource {
public:
    void reseed() override;
    double next() override;

private:
    std::mt19937_64 engine_;
};

// The top 53 bits of a 64-bit draw as a double in [0, 1).
double unitInterval(std::uint64_t bits);

} // namespace fusefield
