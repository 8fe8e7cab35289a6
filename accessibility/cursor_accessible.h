// The keyboard cursor as assistive tools meet it: the one thing inside its cell.
#pragma once

#include "accessibility/drawn_accessible.h"

#include <QString>

#include <utility>

namespace fusefield {

class CellAccessible;

// What takes the focus when the cursor stands on a cell. Focus on the cell itself would have a
// screen reader read the whole row whenever the row changes; on this child of the cell it reads
// the cell's row or column when that changes, then this one cell. Where the toolkit cannot
// announce, news is told by a new cursor on the same cell that says the news: the focus moving
// to it is what every screen reader speaks.
class CursorAccessible final : public DrawnAccessible {
public:
    // Says the cell's own words, or these words when there are any. A cursor that says words
    // lies `inset` pixels inside its cell.
    explicit CursorAccessible(CellAccessible& cell, QString words = {}, int inset = 0)
        : cell_(cell), words_(std::move(words)), inset_(inset) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    // Read as no kind of thing: its words are the cell's.
    QAccessible::Role role() const override { return QAccessible::Whitespace; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }

    CellAccessible& cell() const { return cell_; }
    // Whether this cursor tells news rather than its cell's words.
    bool tellsNews() const { return !words_.isEmpty(); }

private:
    CellAccessible& cell_;
    QString words_;
    int inset_;
};

} // namespace fusefield
