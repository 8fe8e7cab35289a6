// What the board tells the listening assistive tools when it changes.
#pragma once

#include "accessibility/board_news.h"
#include "board_window/key_cursor.h"

#include <QAccessible>
#include <QObject>

namespace fusefield {

class BoardAccessible;
class Form1;
class PlayControls;

// Hears the board window's and the controls' signals and tells the listening tools, if any,
// what changed: a picture's change at once, and what the player's action changed in words once
// the action is over and the board has the player's attention again. It makes the board's
// interfaces available to the tools from its start.
class BoardAnnouncer : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    BoardAnnouncer(Form1& form1, PlayControls& controls, QObject* parent = nullptr);
    ~BoardAnnouncer() override;

private:
    // Box(index), a cell or an LED digit, or the face shows a new picture.
    void boxDrawn(int index);
    void faceDrawn();
    // The board has the focus now, or a tool has begun to listen while it has it.
    void cursorFocused();
    // A step of the cursor, perhaps one that the board's edge held back.
    void cursorSteered(CursorStep step, bool heldBack);
    // Show has marked the board's errors: the player hears how many cells show a mark.
    void errorsShown();
    // A new board: every cell is another one.
    void boardBuilt();
    void accessibilityActiveChanged(bool active) override;

    // Moves the tools' focus to the cursor, saying its cell's words.
    void focusCursor(BoardAccessible& board);
    // Tells the news once the action that makes it is over, however many pictures it changed.
    void tellNewsWhenActionEnds();
    void tellNews();

    Form1& form1_;
    // What the current action changed, told once it is over; newsDue_ while that is arranged.
    BoardNews news_;
    bool newsDue_ = false;
    // The board has had the focus since its last focus-in was handled: the tools know the
    // cursor's cell, and news said there reaches the player.
    bool focused_ = false;
};

} // namespace fusefield
