// The numbers of every picture the game shows: the one list that the model's choice of a cell's
// picture, the window's face and counters, and the image set that draws them all share.
#pragma once

namespace fusefield {

// The IDs are fixed, and some are computed from game values (200 + digit, 300 + clue,
// 1300 + clue), so the numbering is part of the program's logic.
namespace picture {
inline constexpr int smile = 101;
inline constexpr int smilePressed = 102;
inline constexpr int surprised = 103;
inline constexpr int sunglasses = 105;
inline constexpr int digit0 = 200; // 200 + d for d = 0..9
inline constexpr int minus = 210;  // the LED minus sign of a negative count
inline constexpr int cell0 = 300;  // 300 + clue
inline constexpr int flag = 401;
inline constexpr int mine = 402;  // Show's mark of an unflagged mine
inline constexpr int cross = 404; // Show's mark of a flag without a mine
inline constexpr int panel = 500;
inline constexpr int bandLeft = 501;
inline constexpr int bandRight = 502;
inline constexpr int band = 503;
inline constexpr int cornerLeft = 504;
inline constexpr int cornerRight = 505;
inline constexpr int bottom = 506;
inline constexpr int wall = 507;
inline constexpr int yellowCell0 = 1300; // 1300 + clue, the number on yellow
} // namespace picture

} // namespace fusefield
