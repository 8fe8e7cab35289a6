// One cell of the board as assistive tools read it.
#pragma once

#include "accessibility/drawn_accessible.h"

#include <QAccessibleTableCellInterface>

namespace fusefield {

class CursorAccessible;
class TableAccessible;

// One cell of the board, by its Box index; what it says follows the picture it shows. The
// cursor's cell holds the cursor.
class CellAccessible final : public DrawnAccessible, public QAccessibleTableCellInterface {
public:
    CellAccessible(TableAccessible& table, int index) : table_(table), index_(index) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    int childCount() const override { return isCursorCell() ? 1 : 0; }
    QAccessibleInterface* child(int i) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    int index() const { return index_; }
    // The cursor's interface; null unless the cursor is here.
    CursorAccessible* cursor() const;
    bool isCursorCell() const;
    // The cursor is here and the board has the focus.
    bool hasCursorFocus() const;

private:
    TableAccessible& table_;
    int index_;
};

} // namespace fusefield
