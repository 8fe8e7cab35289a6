// The sizes the pictures are drawn at, in pixels. The window's layout places elements at
// these sizes, and it is checked against them when the window is compiled.
#pragma once

#include <QSize>

namespace fusefield::pictureSize {

inline constexpr QSize cell{16, 16};        // every cell picture
inline constexpr QSize digit{11, 21};       // the LED digits and the minus
inline constexpr QSize panel{41, 25};       // the counters' panel
inline constexpr QSize face{25, 25};        // the face button
inline constexpr QSize initialFace{26, 26}; // the face a new window starts with
// The frame: the band's two ends, and the bottom corners. The stretched pieces share their
// fixed side: the band is as high as its ends, the walls and the bottom as thick as a corner.
inline constexpr QSize bandEnd{12, 55};
inline constexpr QSize corner{12, 12};

} // namespace fusefield::pictureSize
