// The keyboard cursor as assistive tools meet it: the one thing inside its cell.
#pragma once

#include "accessibility/drawn_accessible.h"

#include <QString>

#include <utility>

namespace fusefield {

class CellAccessible;

// Where the keys act while the board has the focus. The tools are told of the focus moving to
// it, and it says its cell's words; on it a screen reader reads the cell's row or column when
// that changes, then this one cell, where focus on the cell itself would have it read the whole
// row whenever the row changes. The keyboard focus itself stays the board's: the cursor is the
// board's selected place, so that a screen reader asked where the focus is finds the cursor's
// cell in its table and reads its words, its row and its column.
//
// Where the toolkit cannot announce, news is told by a news cursor inside the cursor that says
// the news: the focus moving to it is what every screen reader speaks, and the cell still
// says its own words to a reader that asks for them afterwards.
class CursorAccessible final : public DrawnAccessible {
public:
    // The cursor on cell, saying the cell's words.
    explicit CursorAccessible(CellAccessible& cell) : cell_(cell) {}
    // A news cursor inside `cursor`, saying words, `inset` pixels inside its cell.
    CursorAccessible(CursorAccessible& cursor, QString words, int inset);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    // Read as no kind of thing: its words are the cell's.
    QAccessible::Role role() const override { return QAccessible::Whitespace; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }

    int childCount() const override { return news() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int i) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    CellAccessible& cell() const { return cell_; }
    // The news cursor inside this cursor; null when it holds none.
    CursorAccessible* news() const;
    void holdNews(QAccessible::Id news) { news_ = news; }

private:
    CellAccessible& cell_;
    QAccessible::Id outer_ = 0; // the cursor a news cursor lies in
    QAccessible::Id news_ = 0;
    QString words_;
    int inset_ = 0;
};

} // namespace fusefield
