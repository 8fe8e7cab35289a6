// What assistive tools find on the board: the two counters, the face and a table of cells.
#pragma once

#include <QString>

namespace fusefield {

class Form1;

// Lets Qt's accessibility ask this program for the board's interfaces. Installing it twice
// changes nothing.
void installBoardAccessible();

// What a listener hears for a cell that shows this picture.
QString cellName(int pictureId);
// The face's mood for one of its pictures.
QString faceMood(int pictureId);

// Tell the listening tools, if any, what changed. Box(index), a cell or an LED digit, or the
// face shows a new picture.
void announceBox(Form1& form1, int index);
void announceFace(Form1& form1);
// The keyboard cursor's cell has the focus now.
void announceCursor(Form1& form1);
// A new board: every cell is another one.
void announceNewBoard(Form1& form1);

} // namespace fusefield
