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
#include <QApplication>
#include <QMessageBox>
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
    connect(&form1.view(), &ElementView::focusLeft, this, [this] { focused_ = false; });
    connect(&controls, &PlayControls::errorsShown, this, &BoardAnnouncer::errorsShown);
#if FUSEFIELD_TOOLKIT_ANNOUNCES
    // Readers of these toolkits' time read an alert's description as its text, and the later
    // ones find the text nowhere else in the box. Earlier readers read the description and
    // the text both.
    connect(&controls, &PlayControls::messageOpening, this,
            [](QMessageBox& box) { box.setAccessibleDescription(box.text()); });
#endif
    // The toolkit's bridge to the tools turns on after the first board is built; it is told
    // once it has.
    QAccessible::installActivationObserver(this);
}

BoardAnnouncer::~BoardAnnouncer() {
    QAccessible::removeActivationObserver(this);
}

void BoardAnnouncer::accessibilityActiveChanged(bool active) {
    if (active)
        QMetaObject::invokeMethod(this, &BoardAnnouncer::cursorFocused, Qt::QueuedConnection);
}

void BoardAnnouncer::focusCursor(BoardAccessible& board) {
    if (!form1_.view().hasFocus())
        return;
    if (CursorAccessible* cursor = board.table().cursorSayingCell(form1_.cursor().cell())) {
        QAccessibleEvent event(cursor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void BoardAnnouncer::tellNewsWhenActionEnds() {
    if (newsDue_)
        return;
    newsDue_ = true;
    QTimer::singleShot(0, this, [this] {
        newsDue_ = false;
        tellNews();
    });
}

void BoardAnnouncer::tellNews() {
    BoardAccessible* board = listeningBoard(form1_);
    // Elsewhere, such as in the Custom Field dialog or behind a message the action opened, the
    // news waits for the board to have the focus again, and for the tools to know it has.
    if (board == nullptr || !focused_ || !form1_.view().hasFocus() ||
        QApplication::activeModalWidget() != nullptr)
        return;
    sayAtCursor(*board, form1_, news_.take(form1_));
}

void BoardAnnouncer::boxDrawn(int index) {
    BoardAccessible* board = listeningBoard(form1_);
    if (board == nullptr)
        return;
    if (index >= form1_.digitIndex(4)) {
        board->seconds().announce();
    } else if (!form1_.isCell(index)) {
        board->mines().announce();
        news_.minesChanged();
        tellNewsWhenActionEnds();
    } else if (CellAccessible* cell = board->table().cell(index)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        // The cursor says its cell's words: a tool asked where the focus is hears them as they
        // are now.
        if (CursorAccessible* cursor = cell->cursor();
            cursor != nullptr && cell->hasCursorFocus()) {
            QAccessibleEvent mirrored(cursor, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&mirrored);
        }
        news_.cellChanged(index);
        tellNewsWhenActionEnds();
    }
}

void BoardAnnouncer::faceDrawn() {
    if (BoardAccessible* board = listeningBoard(form1_)) {
        QAccessibleEvent event(&board->face(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void BoardAnnouncer::cursorFocused() {
    BoardAccessible* board = listeningBoard(form1_);
    // A menu gives the board the focus back as it closes, for a moment before the message its
    // command opens takes it: a reader told of the cursor then would read the message twice.
    if (board == nullptr || !form1_.view().hasFocus() ||
        QApplication::activeModalWidget() != nullptr)
        return;
    focused_ = true;
#if !FUSEFIELD_TOOLKIT_ANNOUNCES
    // The news moves the focus to the cursor itself; a focus just before it would only be
    // passed over, or, told after it, put the cell's words in the place of the news.
    if (!news_.empty()) {
        tellNewsWhenActionEnds();
        return;
    }
#endif
    focusCursor(*board);
    if (!news_.empty())
        tellNewsWhenActionEnds();
}

void BoardAnnouncer::cursorSteered(CursorStep step, bool heldBack) {
    if (!heldBack) {
        cursorFocused();
        return;
    }
    if (listeningBoard(form1_) != nullptr) {
        news_.edge(step);
        tellNewsWhenActionEnds();
    }
}

void BoardAnnouncer::errorsShown() {
    if (listeningBoard(form1_) != nullptr) {
        news_.shown();
        tellNewsWhenActionEnds();
    }
}

void BoardAnnouncer::boardBuilt() {
    // Kept even while no tool listens: the first board is built before the bridge turns on.
    news_.newBoard();
    BoardAccessible* board = listeningBoard(form1_);
    if (board == nullptr)
        return;
    // The old board's cells go with its table. A reader that keeps what it learnt of a table
    // for a while, its size among it, would tell the old board's size otherwise.
    board->renewTable();
    // The focus was on a cell that is gone; it is on the new board's first cell now.
    focusCursor(*board);
    tellNewsWhenActionEnds();
}

} // namespace fusefield
