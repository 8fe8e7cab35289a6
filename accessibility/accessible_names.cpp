// The words for the cells' and the face's pictures.
#include "accessibility/accessible_names.h"

#include "board_window/element_view.h"
#include "images/image_set.h"

namespace fusefield {

// Turns picture ids into the words a tool speaks, by plain lookup, so the words follow what is
// drawn and not the puzzle behind it. An id without words gives a null string.
QString cellName(int pictureId) {
    // The nine ids must stay consecutive, because the offset itself is the number spoken: cell0 +
    // 3 gives "3".
    if (pictureId >= picture::cell0 && pictureId <= picture::cell0 + 8)
        return QString::number(pictureId - picture::cell0);
    if (pictureId >= picture::yellowCell0 && pictureId <= picture::yellowCell0 + 8)
        return QStringLiteral("%1, highlighted").arg(pictureId - picture::yellowCell0);
    switch (pictureId) {
    case picture::flag:
        return QStringLiteral("flagged");
    case picture::mine:
        return QStringLiteral("mine");
    case picture::cross:
        return QStringLiteral("wrong flag");
    default:
        return {};
    }
}

QString faceMood(int pictureId) {
    // The face's initial picture has an id apart from smile, yet both read as smiling.
    switch (pictureId) {
    case initialFacePicture:
    case picture::smile:
        return QStringLiteral("smiling");
    case picture::smilePressed:
        return QStringLiteral("pressed");
    case picture::surprised:
        return QStringLiteral("surprised");
    case picture::sunglasses:
        return QStringLiteral("sunglasses");
    default:
        return {};
    }
}

} // namespace fusefield
