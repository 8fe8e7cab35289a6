// What the board tells the listening assistive tools when it changes.
#pragma once

#include "board_window/key_cursor.h"

#include <QObject>

namespace fusefield {

class Form1;
class PlayControls;

// Hears the board window's and the controls' signals and tells the listening tools, if any,
// what changed: a picture's change at once, and what the player's action changed in words once
// the action is over. It makes the board's interfaces available to the tools from its start.
class BoardAnnouncer : public QObject {
    Q_OBJECT

public:
    BoardAnnouncer(Form1& form1, PlayControls& controls, QObject* parent = nullptr);

private:
    // Box(index), a cell or an LED digit, or the face shows a new picture.
    void boxDrawn(int index);
    void faceDrawn();
    // The keyboard cursor's cell has the focus now.
    void cursorFocused();
    // A step of the cursor, perhaps one that the board's edge held back.
    void cursorSteered(CursorStep step, bool heldBack);
    // Show has marked the board's errors: the player hears how many cells show a mark.
    void errorsShown();
    // A new board: every cell is another one.
    void boardBuilt();

    Form1& form1_;
};

} // namespace fusefield
