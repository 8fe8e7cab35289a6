// The board's cells as a table that assistive tools can walk.
#pragma once

#include "accessibility/part_accessible.h"

#include <QAccessible>
#include <QAccessibleTableInterface>

#include <vector>

namespace fusefield {

class CellAccessible;
class CursorAccessible;

// The cells as a table of `down` rows and `across` columns, child i being cell i + 1.
class TableAccessible final : public PartAccessible, public QAccessibleTableInterface {
public:
    using PartAccessible::PartAccessible;
    ~TableAccessible() override { forgetCells(); }

    Form1& form1() const { return form(); }
    BoardAccessible& board() const { return board_; }
    QRect cellRect(int index) const;

    // The interface of cell index, made when first asked for.
    CellAccessible* cell(int index) const;
    // The cursor on cell index: the same object while the cursor stays there, a new one when it
    // comes to another cell. It says the cell's own words.
    CursorAccessible* cursor(int index) const;
    // The cursor on cell index, done with any news it held: the one the focus comes back to.
    CursorAccessible* cursorSayingCell(int index);
    // A new news cursor inside the cursor on cell index that says words, for a screen reader to
    // speak as the focus moves to it.
    CursorAccessible* newCursorSaying(int index, const QString& words);
    // A new board's cells are new objects to the tools that cached the old ones.
    void forgetCells();

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Board") : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override {
        return cellCount() == 0 ? QRect() : cellRect(1) | cellRect(cellCount());
    }
    int childCount() const override { return cellCount(); }
    QAccessibleInterface* child(int i) const override;
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 1; i < cells_.size(); ++i) {
            if (cells_[i] != 0 && QAccessible::accessibleInterface(cells_[i]) == child)
                return static_cast<int>(i) - 1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

    int cellCount() const;

private:
    // A new cursor or news cursor is made: those retired two changes ago are deleted.
    void beginChange() const;
    // Keeps id registered until the change after the next one: a screen reader still compares
    // the new cursor with the one the focus was on.
    void retire(QAccessible::Id id) const;

    mutable std::vector<QAccessible::Id> cells_; // by Box index; 0 while not made
    // The cursor, which holds the latest news cursor, if any.
    mutable QAccessible::Id cursor_ = 0;
    // The cursors and news cursors replaced by the last change, and those replaced by the one
    // before it.
    mutable std::vector<QAccessible::Id> retired_;
    mutable std::vector<QAccessible::Id> retiredBefore_;
    // The inset of the last news cursor: 1 or 2 pixels, never the same twice running.
    mutable int newsInset_ = 0;
};

} // namespace fusefield
