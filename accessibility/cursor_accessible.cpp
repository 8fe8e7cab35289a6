// The cursor's words are its cell's; it has the focus while the board has it.
#include "accessibility/cursor_accessible.h"

#include "accessibility/cell_accessible.h"

namespace fusefield {

bool CursorAccessible::isValid() const {
    return cell_.isValid();
}

QWindow* CursorAccessible::window() const {
    return cell_.window();
}

QAccessibleInterface* CursorAccessible::parent() const {
    return &cell_;
}

QString CursorAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return {};
    return words_.isEmpty() ? cell_.text(QAccessible::Name) : words_;
}

QAccessible::State CursorAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    s.readOnly = true;
    s.focused = cell_.hasCursorFocus();
    return s;
}

// News is told on the cell, so that a review of the screen from the focus starts on the board.
// A screen reader takes two objects with the same words and place for one; the table gives
// each news cursor another inset than the one before it, so that two news alike, such as two
// steps against the same edge, are each spoken.
QRect CursorAccessible::rect() const {
    return cell_.rect().adjusted(inset_, inset_, -inset_, -inset_);
}

} // namespace fusefield
