// What the board tells the listening assistive tools when it changes.
#pragma once

namespace fusefield {

class Form1;

// Tell the listening tools, if any, what changed. Box(index), a cell or an LED digit, or the
// face shows a new picture.
void announceBox(Form1& form1, int index);
void announceFace(Form1& form1);
// The keyboard cursor's cell has the focus now.
void announceCursor(Form1& form1);
// A new board: every cell is another one.
void announceNewBoard(Form1& form1);

} // namespace fusefield
