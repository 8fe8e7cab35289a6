// The board's changes as events for the assistive tools, sent only while one is listening.
#include "board_window/board_announce.h"

#include "board_window/board_accessible.h"
#include "board_window/cell_accessible.h"
#include "board_window/counter_accessible.h"
#include "board_window/face_accessible.h"
#include "board_window/form1.h"
#include "board_window/table_accessible.h"

#include <QAccessible>

namespace fusefield {

namespace {

// The board's interface when a tool is listening; null otherwise, so that a run without one
// makes none of these objects.
BoardAccessible* listeningBoard(Form1& form1) {
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&form1.view()));
}

} // namespace

void announceBox(Form1& form1, int index) {
    BoardAccessible* board = listeningBoard(form1);
    if (board == nullptr)
        return;
    if (index >= form1.digitIndex(4)) {
        board->seconds().announce();
    } else if (!form1.isCell(index)) {
        board->mines().announce();
    } else if (CellAccessible* cell = board->table().cell(index)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceFace(Form1& form1) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        QAccessibleEvent event(&board->face(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceCursor(Form1& form1) {
    BoardAccessible* board = listeningBoard(form1);
    if (board == nullptr || !form1.view().hasFocus())
        return;
    if (CellAccessible* cell = board->table().cell(form1.cursor().cell())) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void announceNewBoard(Form1& form1) {
    BoardAccessible* board = listeningBoard(form1);
    if (board == nullptr)
        return;
    // Qt hands the event to the table first, which forgets the old board's cells.
    QAccessibleTableModelChangeEvent event(&board->table(),
                                           QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
    // The focus was on a cell that is gone; it is on the new board's first cell now.
    announceCursor(form1);
}

} // namespace fusefield
