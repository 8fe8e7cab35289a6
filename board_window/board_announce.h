// What the board tells the listening assistive tools when it changes.
#pragma once

#include "board_window/key_cursor.h"

namespace fusefield {

class Form1;

// Tell the listening tools, if any, what changed. Box(index), a cell or an LED digit, or the
// face shows a new picture. What the player's action changed is also told in words once the
// action is over.
void announceBox(Form1& form1, int index);
void announceFace(Form1& form1);
// The keyboard cursor's cell has the focus now.
void announceCursor(Form1& form1);
// A step of the cursor that the board's edge held back.
void announceEdge(Form1& form1, CursorStep step);
// Show has marked the board's errors: the player hears how many cells show a mark.
void announceShow(Form1& form1);
// A new board: every cell is another one.
void announceNewBoard(Form1& form1);

} // namespace fusefield
