// A counter's number, where its digits lie, and the news of its change.
#include "accessibility/counter_accessible.h"

#include "board_window/form1.h"

#include <QAccessible>

namespace fusefield {

// Reads the counter's number from the puzzle and tells the tools when it changes. announce()
// compares with the text last told, so further redraws for the same number send nothing.
int CounterAccessible::count() const {
    const Puzzle& puzzle = form().puzzle();
    return which_ == Which::Mines ? puzzle.module().minecount : puzzle.seconds();
}

QRect CounterAccessible::rect() const {
    // Each counter has three digits, from 1 or from 4; joining the first and third rectangles
    // spans the middle one.
    const int first = form().digitIndex(which_ == Which::Mines ? 1 : 4);
    const ElementView& view = form().view();
    return onScreen(view.element(form().boxPosition(first)).rect |
                    view.element(form().boxPosition(first + 2)).rect);
}

void CounterAccessible::announce() {
    const QString now = shownText();
    if (now == announced_)
        return;
    // Built before announced_ is overwritten, since it carries the old text as well as the new.
    QAccessibleTextUpdateEvent text(this, 0, announced_, now);
    announced_ = now;
    QAccessible::updateAccessibility(&text);
    QAccessibleValueChangeEvent value(this, count());
    QAccessible::updateAccessibility(&value);
}

} // namespace fusefield
