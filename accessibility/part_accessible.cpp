// A board part's place: its board, its window, and its rectangle on the screen.
#include "accessibility/part_accessible.h"

#include "accessibility/board_accessible.h"

#include <QWidget>

namespace fusefield {

bool PartAccessible::isValid() const {
    return board_.isValid();
}

QWindow* PartAccessible::window() const {
    return board_.window();
}

QAccessibleInterface* PartAccessible::parent() const {
    return &board_;
}

Form1& PartAccessible::form() const {
    return *board_.form1();
}

QRect PartAccessible::onScreen(QRect inView) const {
    const QWidget* view = board_.view();
    return {view->mapToGlobal(inView.topLeft()), inView.size()};
}

} // namespace fusefield
