// Where the Custom Field dialog's controls sit, in the dialog's own pixels: the dialog is laid
// out from these, and the tests that reach it from outside click where they say.
#pragma once

#include <QRect>
#include <QSize>

namespace fusefield::form2Layout {

inline constexpr QSize dialog(225, 110);
inline constexpr QRect heightField(72, 16, 57, 19);
inline constexpr QRect widthField(72, 48, 57, 19);
inline constexpr QRect minesField(72, 80, 57, 19);
inline constexpr QRect heightLabel(8, 16, 34, 13);
inline constexpr QRect widthLabel(8, 48, 49, 17);
inline constexpr QRect minesLabel(8, 80, 49, 17);
inline constexpr QRect okButton(142, 16, 73, 20);
inline constexpr QRect cancelButton(142, 40, 73, 20);

} // namespace fusefield::form2Layout
