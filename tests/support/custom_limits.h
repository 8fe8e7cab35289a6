// The board's limits on a custom width, height and mine count, written apart from the
// program's own: the one reference of the fuzzer and of the soak test.
#pragma once

namespace fusefield::testing {

template <typename T> struct HeldSize {
    T across;
    T down;
    T mines;
};

// The limits in the order the dialog applies them, each seeing the results of the ones before:
// a width above 37 is 37 and below 5 is 8; a height above 27 is 27 and below 1 is 1; the mines
// are at most the cells and at least 1.
template <typename T> constexpr HeldSize<T> holdToLimits(T across, T down, T mines) {
    if (across > 37)
        across = 37;
    if (across < 5)
        across = 8;
    if (down > 27)
        down = 27;
    if (down < 1)
        down = 1;
    if (mines > across * down)
        mines = across * down;
    if (mines < 1)
        mines = 1;
    return {across, down, mines};
}

// A board the model can hold: 5 to 37 columns, 1 to 27 rows, at most 999 cells, 1 to N mines.
constexpr bool withinLimits(long long across, long long down, long long mines) {
    return across >= 5 && across <= 37 && down >= 1 && down <= 27 && across * down <= 999 &&
           mines >= 1 && mines <= across * down;
}

} // namespace fusefield::testing
