// What a cell says, where it lies in the table, and whether it has the focus.
#include "accessibility/cell_accessible.h"

#include "accessibility/accessible_names.h"
#include "accessibility/cursor_accessible.h"
#include "accessibility/table_accessible.h"
#include "board_window/form1.h"

namespace fusefield {

// Answers for one cell from its Box index, keeping no copy of the board: the words come from the
// picture drawn, the place from the table and the focus from the form's cursor. A cell therefore
// needs no update when the cursor moves; its one child appears and goes with it. A cell whose
// index exceeds the table's count is invalid.
bool CellAccessible::isValid() const {
    return table_.isValid() && index_ <= table_.cellCount();
}

QWindow* CellAccessible::window() const {
    return table_.window();
}

QAccessibleInterface* CellAccessible::parent() const {
    return &table_;
}

QString CellAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? cellName(table_.form1().boxPicture(index_)) : QString();
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    return s;
}

QAccessibleInterface* CellAccessible::child(int i) const {
    return i == 0 ? cursor() : nullptr;
}

int CellAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // cursor() is null while the cursor is elsewhere, so without the first test a null child would
    // be found at 0.
    return child != nullptr && child == cursor() ? 0 : -1;
}

CursorAccessible* CellAccessible::cursor() const {
    return isCursorCell() ? table_.cursor(index_) : nullptr;
}

bool CellAccessible::isCursorCell() const {
    return table_.form1().cursor().cell() == index_;
}

bool CellAccessible::hasCursorFocus() const {
    return isCursorCell() && table_.form1().view().hasFocus();
}

QRect CellAccessible::rect() const {
    return table_.cellRect(index_);
}

int CellAccessible::columnIndex() const {
    // Box indexes start at 1 and run along the rows. With 8 columns, index 10 gives 9 % 8 = 1 here
    // and 9 / 8 = 1 in rowIndex().
    return (index_ - 1) % table_.columnCount();
}

int CellAccessible::rowIndex() const {
    return (index_ - 1) / table_.columnCount();
}

QAccessibleInterface* CellAccessible::table() const {
    return &table_;
}

} // namespace fusefield
