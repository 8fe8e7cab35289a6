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

// News has no place of its own on the screen. That also keeps a screen reader from taking two
// cursors with the same words, such as two steps against the same edge, for one object.
QRect CursorAccessible::rect() const {
    return words_.isEmpty() ? cell_.rect() : QRect();
}

} // namespace fusefield
