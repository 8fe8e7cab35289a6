// The words a listener hears for the board's pictures.
#pragma once

#include <QString>

namespace fusefield {

// What a listener hears for a cell that shows this picture.
QString cellName(int pictureId);
// The face's mood for one of its pictures.
QString faceMood(int pictureId);

} // namespace fusefield
