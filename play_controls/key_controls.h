// The board's keys: arrows and h, j, k, l move the cursor; Space and Enter press on its cell.
#pragma once

#include "board_window/form1.h"

#include <QObject>

#include <map>

namespace fusefield {

class PlayControls;

class KeyControls : public QObject {
    Q_OBJECT

public:
    KeyControls(Form1& form1, PlayControls& controls, QObject* parent = nullptr);

    // A key's press and its release are those of a mouse button on the cursor's cell: Space
    // the right button, Return the left one. Keypad Enter is the screen reader's and does
    // nothing here.
    void Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Form_KeyUp(int key);

private:
    Form1& form1_;
    PlayControls& controls_;
    // Each key remembers the cell it went down on, as each mouse button does, so the release
    // acts there even if the cursor moved meanwhile. A new board forgets them.
    std::map<int, int> pressedOn_;
};

} // namespace fusefield
