// The random numbers that mine placement and clue generation draw, behind a seam for tests.
#pragma once

#include <array>
#include <cstdint>

namespace fusefield {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called at the start of every game.
    virtual void reseed() = 0;
    // A uniform number r with 0 <= r < 1; never 1, which would name a cell past the board.
    virtual double next() = 0;
};

// xoshiro256** 1.0 by Blackman and Vigna. Filling the largest all-mine board takes some 7,500
// draws, and std::mt19937_64's state refills were most of that placement's time; a draw of this
// one costs a fraction of that.
class Xoshiro256StarStar {
public:
    using result_type = std::uint64_t;

    explicit Xoshiro256StarStar(std::uint64_t seed = 0) { this->seed(seed); }
    // The four state words are splitmix64's first outputs from the seed, as the authors advise:
    // they are never all zero, the one state the generator cannot leave.
    void seed(std::uint64_t seed);

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    result_type operator()() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) {
        return (x << k) | (x >> (64 - k));
    }

    std::array<std::uint64_t, 4> s_{};
};

// The top 53 bits of a 64-bit draw as a double in [0, 1). 53 bits fit a double exactly, so the
// largest result is 1 - 2^-53, never 1.
inline double unitInterval(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// The program's generator: re-seeded from a nanosecond clock, so two games started within
// the same second still differ.
class ClockRandom final : public RandomSource {
public:
    void reseed() override;
    // In the header, so that a caller holding a ClockRandom itself draws without a call.
    double next() override { return unitInterval(engine_()); }

private:
    Xoshiro256StarStar engine_;
};

} // namespace fusefield
