// A part of the board's accessible view: a counter, the face or the table of cells.
#pragma once

#include "accessibility/drawn_accessible.h"

#include <QRect>

namespace fusefield {

class BoardAccessible;
class Form1;

// A part of the board that lives as long as the board's own interface.
class PartAccessible : public DrawnAccessible {
public:
    explicit PartAccessible(BoardAccessible& board) : board_(board) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;

protected:
    Form1& form() const;
    QRect onScreen(QRect inView) const;

    BoardAccessible& board_;
};

} // namespace fusefield
