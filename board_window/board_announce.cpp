// The board's changes as events for the assistive tools, sent only while one is listening.
#include "board_window/board_announce.h"

#include "board_window/board_accessible.h"
#include "board_window/cell_accessible.h"
#include "board_window/counter_accessible.h"
#include "board_window/cursor_accessible.h"
#include "board_window/face_accessible.h"
#include "board_window/form1.h"
#include "board_window/table_accessible.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>

namespace fusefield {

namespace {

// The board's interface when a tool is listening; null otherwise, so that a run without one
// makes none of these objects.
BoardAccessible* listeningBoard(Form1& form1) {
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&form1.view()));
}

// Says words to the player at the cursor. A screen reader speaks what the toolkit announces;
// where it cannot announce, the focus moves to a new cursor on the same cell that says them.
void tell(BoardAccessible& board, Form1& form1, const QString& words) {
    if (words.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (CursorAccessible* cursor = board.table().cursor(form1.cursor().cell())) {
        QAccessibleAnnouncementEvent event(cursor, words);
        QAccessible::updateAccessibility(&event);
    }
#else
    if (CursorAccessible* cursor = board.table().sayingCursor(form1.cursor().cell(), words)) {
        QAccessibleEvent event(cursor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
#endif
}

// Tells the news once the action that makes it is over, however many pictures it changed.
void tellSoon(BoardAccessible& board, Form1& form1) {
    if (board.newsDue)
        return;
    board.newsDue = true;
    QPointer<ElementView> view = &form1.view();
    QTimer::singleShot(0, view, [&form1] {
        BoardAccessible* now = listeningBoard(form1);
        if (now == nullptr)
            return;
        now->newsDue = false;
        // Elsewhere, such as in the Custom Field dialog, the news waits for the focus to
        // come back to the board.
        if (form1.view().hasFocus())
            tell(*now, form1, now->news.take(form1));
    });
}

void focusCursor(BoardAccessible& board, Form1& form1) {
    if (!form1.view().hasFocus())
        return;
    if (CursorAccessible* cursor = board.table().wordlessCursor(form1.cursor().cell())) {
        QAccessibleEvent event(cursor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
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
        board->news.minesChanged();
        tellSoon(*board, form1);
    } else if (CellAccessible* cell = board->table().cell(index)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        board->news.cellChanged(index);
        tellSoon(*board, form1);
    }
}

void announceFace(Form1& form1) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        QAccessibleEvent event(&board->face(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceCursor(Form1& form1) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        focusCursor(*board, form1);
        if (!board->news.empty())
            tellSoon(*board, form1);
    }
}

void announceEdge(Form1& form1, CursorStep step) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        board->news.edge(step);
        tellSoon(*board, form1);
    }
}

void announceShow(Form1& form1) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        board->news.shown();
        tellSoon(*board, form1);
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
    focusCursor(*board, form1);
    board->news.newBoard();
    tellSoon(*board, form1);
}

} // namespace fusefield
