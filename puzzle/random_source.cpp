// The clock-seeded generator of the running program.
#include "puzzle/random_source.h"

#include <chrono>

namespace fusefield {

void ClockRandom::reseed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    engine_.seed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

double ClockRandom::next() {
    return unitInterval(engine_());
}

double unitInterval(std::uint64_t bits) {
    // 53 bits fit a double exactly, so the largest result is 1 - 2^-53, never 1.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

} // namespace fusefield
