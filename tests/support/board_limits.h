// What every board the model holds satisfies, however it was asked for: the check of the fuzzer
// and of the soak test that no reading, however odd, gets past the limits.
#pragma once

namespace fusefield::testing {

// 5 to 37 columns, 1 to 27 rows, at most 999 cells, 1 to N mines.
constexpr bool withinLimits(long long across, long long down, long long mines) {
    return across >= 5 && across <= 37 && down >= 1 && down <= 27 && across * down <= 999 &&
           mines >= 1 && mines <= across * down;
}

} // namespace fusefield::testing
