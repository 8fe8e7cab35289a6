// The cursor's words are its cell's, and a news cursor's its news; the cursor is the board's
// selected place while the board has the focus.
#include "accessibility/cursor_accessible.h"

#include "accessibility/cell_accessible.h"

namespace fusefield {

CursorAccessible::CursorAccessible(CursorAccessible& cursor, QString words, int inset)
    : cell_(cursor.cell()), outer_(QAccessible::uniqueId(&cursor)), words_(std::move(words)),
      inset_(inset) {}

bool CursorAccessible::isValid() const {
    return cell_.isValid() && (outer_ == 0 || QAccessible::accessibleInterface(outer_) != nullptr);
}

QWindow* CursorAccessible::window() const {
    return cell_.window();
}

QAccessibleInterface* CursorAccessible::parent() const {
    if (outer_ != 0)
        return QAccessible::accessibleInterface(outer_);
    return &cell_;
}

QAccessibleInterface* CursorAccessible::child(int i) const {
    return i == 0 ? news() : nullptr;
}

int CursorAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child == news() ? 0 : -1;
}

CursorAccessible* CursorAccessible::news() const {
    return news_ == 0 ? nullptr
                      : static_cast<CursorAccessible*>(QAccessible::accessibleInterface(news_));
}

QString CursorAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return {};
    return words_.isEmpty() ? cell_.text(QAccessible::Name) : words_;
}

// Not focused: the focus is the board's. A screen reader asked where the focus is then reads
// the cell the cursor stands on, as a cell of its table, rather than the cursor alone.
QAccessible::State CursorAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    s.readOnly = true;
    s.selected = cell_.hasCursorFocus();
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
