// The table's size from the model, and its cells' interfaces, made when a tool asks for them.
#include "accessibility/table_accessible.h"

#include "accessibility/cell_accessible.h"
#include "accessibility/cursor_accessible.h"
#include "board_window/form1.h"
#include "puzzle/puzzle.h"

namespace fusefield {

QRect TableAccessible::cellRect(int index) const {
    return onScreen(form().view().element(form().boxPosition(index)).rect);
}

CellAccessible* TableAccessible::cell(int index) const {
    if (index < 1 || index > cellCount())
        return nullptr;
    if (cells_.size() < static_cast<std::size_t>(cellCount()) + 1)
        cells_.resize(static_cast<std::size_t>(cellCount()) + 1, 0);
    QAccessible::Id& id = cells_[static_cast<std::size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new CellAccessible(const_cast<TableAccessible&>(*this), index));
    return static_cast<CellAccessible*>(QAccessible::accessibleInterface(id));
}

CursorAccessible* TableAccessible::newCursor(int index, const QString& words) const {
    CellAccessible* on = cell(index);
    if (on == nullptr)
        return nullptr;
    if (formerCursor_ != 0)
        QAccessible::deleteAccessibleInterface(formerCursor_);
    formerCursor_ = cursor_;
    int inset = 0;
    if (!words.isEmpty()) {
        newsInset_ = newsInset_ == 1 ? 2 : 1;
        inset = newsInset_;
    }
    cursor_ = QAccessible::registerAccessibleInterface(new CursorAccessible(*on, words, inset));
    return static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
}

CursorAccessible* TableAccessible::cursor(int index) const {
    if (cursor_ != 0) {
        auto* now = static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
        if (now->cell().index() == index)
            return now;
    }
    return newCursor(index, {});
}

CursorAccessible* TableAccessible::cursorSayingCell(int index) {
    CursorAccessible* now = cursor(index);
    return now != nullptr && now->tellsNews() ? newCursor(index, {}) : now;
}

CursorAccessible* TableAccessible::newCursorSaying(int index, const QString& words) {
    return newCursor(index, words);
}

void TableAccessible::forgetCells() {
    for (const QAccessible::Id id : {cursor_, formerCursor_}) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
    cursor_ = 0;
    formerCursor_ = 0;
    for (const QAccessible::Id id : cells_) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
    cells_.clear();
}

QAccessibleInterface* TableAccessible::child(int i) const {
    return cell(i + 1);
}

QAccessibleInterface* TableAccessible::childAt(int x, int y) const {
    for (int index = 1; index <= cellCount(); ++index) {
        if (cellRect(index).contains(x, y))
            return cell(index);
    }
    return nullptr;
}

QAccessibleInterface* TableAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return cell(cellIndex(column, row, columnCount()));
}

int TableAccessible::columnCount() const {
    return form().puzzle().module().across;
}

int TableAccessible::rowCount() const {
    return form().puzzle().module().down;
}

int TableAccessible::cellCount() const {
    return form().puzzle().cellCount();
}

} // namespace fusefield
