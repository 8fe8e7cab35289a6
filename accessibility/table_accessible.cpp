// The table's size from the model, and its cells' interfaces, made when a tool asks for them.
#include "accessibility/table_accessible.h"

#include "accessibility/cell_accessible.h"
#include "accessibility/cursor_accessible.h"
#include "board_window/form1.h"
#include "puzzle/puzzle.h"

namespace fusefield {

// Unlike cell(), this does not check the index; rect() and childAt() keep it within 1 to
// cellCount().
QRect TableAccessible::cellRect(int index) const {
    return onScreen(form().view().element(form().boxPosition(index)).rect);
}

CellAccessible* TableAccessible::cell(int index) const {
    if (index < 1 || index > cellCount())
        return nullptr;
    // Indices start at 1 and slot 0 stays unused, so 81 cells need 82 slots. Growing comes before
    // the reference below is taken, as a resize could leave it dangling.
    if (cells_.size() < static_cast<std::size_t>(cellCount()) + 1)
        cells_.resize(static_cast<std::size_t>(cellCount()) + 1, 0);
    QAccessible::Id& id = cells_[static_cast<std::size_t>(index)];
    // Qt's registry owns the interface from here on; the table keeps just the id and must delete
    // through it.
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new CellAccessible(const_cast<TableAccessible&>(*this), index));
    return static_cast<CellAccessible*>(QAccessible::accessibleInterface(id));
}

void TableAccessible::beginChange() const {
    for (const QAccessible::Id id : retiredBefore_)
        QAccessible::deleteAccessibleInterface(id);
    retiredBefore_ = std::move(retired_);
    // A moved-from vector's contents are unspecified, so it is emptied explicitly.
    retired_.clear();
}

void TableAccessible::retire(QAccessible::Id id) const {
    if (id != 0)
        retired_.push_back(id);
}

CursorAccessible* TableAccessible::cursor(int index) const {
    if (cursor_ != 0) {
        auto* now = static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
        if (now->cell().index() == index)
            return now;
    }
    // Looked up before anything is retired, so a bad index leaves the present cursor as it was.
    CellAccessible* on = cell(index);
    if (on == nullptr)
        return nullptr;
    // Must precede the retiring below, or the outgoing cursor would join the older batch and go
    // one change early.
    beginChange();
    if (cursor_ != 0) {
        auto* old = static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
        if (CursorAccessible* news = old->news())
            retire(QAccessible::uniqueId(news));
        retire(cursor_);
    }
    cursor_ = QAccessible::registerAccessibleInterface(new CursorAccessible(*on));
    return static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
}

CursorAccessible* TableAccessible::cursorSayingCell(int index) {
    CursorAccessible* now = cursor(index);
    if (now != nullptr) {
        if (CursorAccessible* news = now->news()) {
            // No beginChange() here: the news joins the latest batch and outlives the next change.
            retire(QAccessible::uniqueId(news));
            now->holdNews(0);
        }
    }
    return now;
}

CursorAccessible* TableAccessible::newCursorSaying(int index, const QString& words) {
    CursorAccessible* now = cursor(index);
    if (now == nullptr)
        return nullptr;
    // When cursor() has just moved to another cell, this is the second change of one call: the old
    // cursor is already in the older batch, and the next change deletes it.
    beginChange();
    if (CursorAccessible* news = now->news())
        retire(QAccessible::uniqueId(news));
    // Runs 0, 1, 2, 1, so successive news cursors differ in inset.
    newsInset_ = newsInset_ == 1 ? 2 : 1;
    const QAccessible::Id news =
        QAccessible::registerAccessibleInterface(new CursorAccessible(*now, words, newsInset_));
    now->holdNews(news);
    return static_cast<CursorAccessible*>(QAccessible::accessibleInterface(news));
}

// Works from stored ids alone. Cursors go before the cells they were built on, and news is looked
// up while its cursor still exists.
void TableAccessible::forgetCells() {
    for (const auto* ids : {&retired_, &retiredBefore_}) {
        for (const QAccessible::Id id : *ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    retired_.clear();
    retiredBefore_.clear();
    if (cursor_ != 0) {
        auto* old = static_cast<CursorAccessible*>(QAccessible::accessibleInterface(cursor_));
        if (CursorAccessible* news = old->news())
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(news));
        QAccessible::deleteAccessibleInterface(cursor_);
    }
    cursor_ = 0;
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
    // Only the cell that is hit gets an interface; the others are just measured.
    for (int index = 1; index <= cellCount(); ++index) {
        if (cellRect(index).contains(x, y))
            return cell(index);
    }
    return nullptr;
}

QAccessibleInterface* TableAccessible::cellAt(int row, int column) const {
    // cell() checks only the combined index, so a column past the edge must be caught here.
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

// Read from the puzzle each time, so the bounds follow a new level even before forgetCells()
// empties cells_.
int TableAccessible::cellCount() const {
    return form().puzzle().cellCount();
}

} // namespace fusefield
