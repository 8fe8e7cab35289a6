// The clock-seeded generator of the running program.
#include "puzzle/random_source.h"

#include <chrono>

namespace fusefield {

// Spreads one 64-bit seed, which a reseed takes from the clock's nanosecond count, over the
// generator's four state words.
void Xoshiro256StarStar::seed(std::uint64_t seed) {
    for (std::uint64_t& word : s_) {
        // Carries over from word to word, modulo 2^64, so each mixes a different value.
        seed += 0x9e3779b97f4a7c15;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        word = z ^ (z >> 31);
    }
}

void ClockRandom::reseed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    // Overwrites the whole state, so earlier draws leave no trace.
    engine_.seed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

} // namespace fusefield
