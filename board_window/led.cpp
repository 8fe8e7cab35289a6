// Digit rule of the LED counters.
#include "board_window/led.h"

#include "puzzle/picture_ids.h"

#include <algorithm>

namespace fusefield {

std::array<int, 3> ledPictures(int value) {
    if (value < 0) {
        const int magnitude = std::min(-value, 99);
        // For -7 the magnitude is 7, which gives minus, 0, 7.
        return {picture::minus, picture::digit0 + magnitude / 10, picture::digit0 + magnitude % 10};
    }
    // Without this cap, 1000 would make v / 100 ten, an offset past the nine that a digit can have
    // from digit0.
    const int v = std::min(value, 999);
    return {picture::digit0 + v / 100, picture::digit0 + v / 10 % 10, picture::digit0 + v % 10};
}

} // namespace fusefield
