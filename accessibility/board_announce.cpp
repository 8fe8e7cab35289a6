// The board's changes as events for the assistive tools, sent only while one is listening.
#include "accessibility/board_announce.h"

#include "accessibility/board_accessible.h"
#include "accessibility/cell_accessible.h"
#include "accessibility/counter_accessible.h"
#include "accessibility/cursor_accessible.h"
#include "accessibility/face_accessible.h"
#include "accessibility/table_accessible.h"
#include "accessibility/toolkit_version.h"
#include "board_window/form1.h"
#include "play_controls/play_controls.h"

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
void sayAtCursor(BoardAccessible& board, Form1& form1, const QString& words) {
    if (words.isEmpty())
        return;
#if FUSEFIELD_TOOLKIT_ANNOUNCES
    if (CursorAccessible* cursor = board.table().cursor(form1.cursor().cell())) {
        QAccessibleAnnouncementEvent event(cursor, words);
        QAccessible::updateAccessibility(&event);
    }
#else
    if (CursorAccessible* cursor = board.table().newCursorSaying(form1.cursor().cell(), words)) {
        QAccessibleEvent event(cursor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
#endif
}

// Tells the news once the action that makes it is over, however many pictures it changed.
void tellNewsWhenActionEnds(BoardAccessible& board, Form1& form1) {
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
            sayAtCursor(*now, form1, now->news.take(form1));
    });
}

void focusCursor(BoardAccessible& board, Form1& form1) {
    if (!form1.view().hasFocus())
        return;
    if (CursorAccessible* cursor = board.table().cursorSayingCell(form1.cursor().cell())) {
        QAccessibleEvent event(cursor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

BoardAnnouncer::BoardAnnouncer(Form1& form1, PlayControls& controls, QObject* parent)
    : QObject(parent), form1_(form1) {
    installBoardAccessible();
    connect(&form1, &Form1::boxDrawn, this, &BoardAnnouncer::boxDrawn);
    connect(&form1, &Form1::faceDrawn, this, &BoardAnnouncer::faceDrawn);
    connect(&form1, &Form1::cursorSteered, this, &BoardAnnouncer::cursorSteered);
    connect(&form1, &Form1::boardBuilt, this, &BoardAnnouncer::boardBuilt);
    // Qt announces the view itself once it has the focus; the cursor's cell follows that.
    connect(&form1.view(), &ElementView::focusEntered, this, &BoardAnnouncer::cursorFocused,
            Qt::QueuedConnection);
    connect(&controls, &PlayControls::errorsShown, this, &BoardAnnouncer::errorsShown);
}

void BoardAnnouncer::boxDrawn(int index) {
    BoardAccessible* board = listeningBoard(form1_);
    if (board == nullptr)
        return;
    if (index >= form1_.digitIndex(4)) {
        board->seconds().announce();
    } else if (!form1_.isCell(index)) {
        board->mines().announce();
        board->news.minesChanged();
        tellNewsWhenActionEnds(*board, form1_);
    } else if (CellAccessible* cell = board->table().cell(index)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        board->news.cellChanged(index);
        tellNewsWhenActionEnds(*board, form1_);
    }
}

void BoardAnnouncer::faceDrawn() {
    if (BoardAccessible* board = listeningBoard(form1_)) {
        QAccessibleEvent event(&board->face(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void BoardAnnouncer::cursorFocused() {
    if (BoardAccessible* board = listeningBoard(form1_)) {
        focusCursor(*board, form1_);
        if (!board->news.empty())
            tellNewsWhenActionEnds(*board, form1_);
    }
}

void BoardAnnouncer::cursorSteered(CursorStep step, bool heldBack) {
    if (!heldBack) {
        cursorFocused();
        return;
    }
    if (BoardAccessible* board = listeningBoard(form1_)) {
        board->news.edge(step);
        tellNewsWhenActionEnds(*board, form1_);
    }
}

void BoardAnnouncer::errorsShown() {
    if (BoardAccessible* board = listeningBoard(form1_)) {
        board->news.shown();
        tellNewsWhenActionEnds(*board, form1_);
    }
}

void BoardAnnouncer::boardBuilt() {
    BoardAccessible* board = listeningBoard(form1_);
    if (board == nullptr)
        return;
    // Qt hands the event to the table first, which forgets the old board's cells.
    QAccessibleTableModelChangeEvent event(&board->table(),
                                           QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
    // The focus was on a cell that is gone; it is on the new board's first cell now.
    focusCursor(*board, form1_);
    board->news.newBoard();
    tellNewsWhenActionEnds(*board, form1_);
}

} // namespace fusefield
