// The main window: the board's picture elements, the LED counters and the one-second timer.
#pragma once

#include "board_window/element_view.h"
#include "board_window/key_cursor.h"
#include "images/image_set.h"
#include "puzzle/puzzle.h"
#include "window_system/window_placement.h"

#include <QMainWindow>
#include <QTimer>

namespace fusefield {

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // The image set is borrowed: it must outlive the window and the view that paints from it.
    Form1(Puzzle& puzzle, const ImageSet& images, QWidget* parent = nullptr);

    // The start-up sequence of every game, run on this same window each time: the one way a
    // game starts. It starts the clock.
    void Form_Load();
    // Builds the board for `across` x `down`: the frame, the panels, the face, the cells with
    // their numbers and the six digits, with the marks of the new board cleared.
    void imageload();
    // Adds plus to the remaining-mines count and redraws its digits.
    void mine(int plus);
    // The clock: Form_Load starts it, each timeout ticks the seconds, and the controls stop it
    // (New Game, Custom..., a solve).
    void Second_Timer();
    void stopClock() { second_.stop(); }
    const QTimer& Second() const { return second_; }

    const Puzzle& puzzle() const { return puzzle_; }
    const ImageSet& images() const { return images_; }
    ElementView& view() { return *view_; }
    const ElementView& view() const { return *view_; }

    // The Box elements, by index: 0 the hidden template, 1..N the cells (cell t is Box(t)),
    // N+1..N+3 the remaining-mines digits and N+4..N+6 the seconds digits, hundreds first.
    // Box indices are not cell indices: ask which one an index is.
    bool isCell(int index) const { return index >= 1 && index <= puzzle_.cellCount(); }
    // The Box index of LED digit j, 1..6: 1..3 the mines', 4..6 the seconds'.
    int digitIndex(int j) const { return puzzle_.cellCount() + j; }

    // Element positions in the view's drawing list, for looking at the elements; input is
    // reported by the signals below.
    int boxPosition(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
    int smilePosition() const { return smile_; }

    void setFace(int pictureId) { view_->setPicture(smile_, pictureId); }
    int boxPicture(int index) const { return view_->element(boxPosition(index)).pictureId; }
    // Shows on cell n the picture the model's state calls for.
    void drawCell(int n) { setBoxPicture(n, puzzle_.cellPicture(n)); }

    // Puts the window in the middle of its screen, as every new game does; where it is larger
    // than the screen's free area, against the area's top or left edge.
    void centre();
    // A first show with the frame not yet known leaves its placement to the window manager.
    void setVisible(bool visible) override;

    // The keyboard cursor: a step moves it and draws its outline over the cell.
    const KeyCursor& cursor() const { return cursor_; }
    void steerCursor(CursorStep step);
    void hideCursor();

signals:
    // A button went down on Box(index), a cell or an LED digit, or on the face.
    void boxPressed(int index, Qt::MouseButton button);
    void smilePressed(Qt::MouseButton button);
    // That button came up: reported to the element it went down on, wherever the pointer is.
    void boxReleased(int index, Qt::MouseButton button);
    void smileReleased(Qt::MouseButton button);
    // Box(index), a cell or an LED digit, or the face shows another picture now.
    void boxDrawn(int index);
    void faceDrawn();
    // A step of the keyboard cursor has been drawn; `heldBack` when the board's edge kept the
    // shown cursor where it was.
    void cursorSteered(CursorStep step, bool heldBack);
    // Each of these has one meaning. In Form_Load's order:
    // setlevel has run: `level` is the level of the game being started.
    void levelSet(int level);
    // imageload has put a new board's elements in place; what pointed at the old board's
    // cells points nowhere now.
    void boardBuilt();
    // Form_Load has run to its end: a new game is on the board and its clock runs.
    void gameStarted();
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Cells are drawn only through drawCell, so that none can disagree with the model.
    void setBoxPicture(int index, int pictureId) {
        view_->setPicture(boxPosition(index), pictureId);
    }
    void drawCounter(int firstIndex, int value);
    // What the element at a drawing-list position is, as a Box index, or -1 when it is not a
    // Box element.
    int boxIndexAt(int position) const;
    void reportPress(int position, Qt::MouseButton button);
    void reportRelease(int position, Qt::MouseButton button);

    Puzzle& puzzle_;
    const ImageSet& images_;
    ElementView* view_;
    QTimer second_;          // a child, so that tests find it by its name
    std::vector<int> boxes_; // Box index -> position in the drawing list; 0 is the template
    int smile_ = -1;
    std::vector<Element> spareElements_; // the replaced board's list, kept for its storage
    KeyCursor cursor_;
    // Where the window goes on its screen, with the window manager's frame.
    WindowPlacement placement_;
};

} // namespace fusefield
