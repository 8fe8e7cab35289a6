// A whole program on boards the test draws, driven with real mouse events on its window.
#pragma once

#include "app/program.h"
#include "tests/support/led_text.h"
#include "tests/support/scripted_random.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace fusefield::testing {

// Beginner boards, 8 columns by 5 rows with 5 mines; no mine lies on a diagonal of symmetry, so
// a mix-up of columns and rows puts mines where the picture has none.
inline const QString firstBoard = QStringLiteral("*.......\n"
                                                 "..*....*\n"
                                                 "........\n"
                                                 ".....*..\n"
                                                 "*.......");
inline const QString secondBoard = QStringLiteral(".......*\n"
                                                  "........\n"
                                                  ".*..*...\n"
                                                  "........\n"
                                                  "...*...*");

struct Message {
    QString title;
    QString text;
};

// Pictures of a board, one character per cell, rows separated by line feeds. For mines:
// '*' a mine, '.' none. For looks (what each cell shows):
//   '.' its plain number (300 + clue)   'y' its yellow number (1300 + clue)
//   'F' the flag (401)                  'M' the missed mine (402)
//   'X' the wrong flag (404)            '?' anything else
class ScriptedProgram {
public:
    enum class Messages { Record, RealBoxes };

    // The program built but not started, so that the test can choose the first game's level,
    // a custom board or a script before start(). Messages are recorded in messages, or shown
    // in the program's own modal boxes.
    explicit ScriptedProgram(Messages how = Messages::Record);
    // Scripts the first game's mines and starts the program.
    explicit ScriptedProgram(const QString& firstBoard, Messages how = Messages::Record);

    // Runs the first game and waits until the window is on screen with its first paint done.
    bool start();
    // The custom level with these values, as if the dialog held them, in place of the dialog's
    // fields.
    void setCustom(int across, int down, int mines);
    // The mines of the next game to start. The board must have the size and mine count that
    // game will have; each fake clue gets a draw that leaves its rounded average as it is.
    void scriptBoard(const QString& mines) { random.addBoard(mines); }

    Form1& form1() { return program.form1; }
    const Form1& form1() const { return program.form1; }
    ElementView& view() { return program.form1.view(); }
    const ElementView& view() const { return program.form1.view(); }
    Puzzle& puzzle() { return program.puzzle; }
    const Puzzle& puzzle() const { return program.puzzle; }

    int across() const { return program.puzzle.module().across; }
    int down() const { return program.puzzle.module().down; }
    int cells() const { return program.puzzle.cellCount(); }
    int cell(int x, int y) const;
    int clue(int index) const;
    bool isMine(int index) const;
    std::vector<int> mineCells() const;

    // The drawing-list position of the one element with this name and index, or -1; found by
    // name, so that a wrong map from Box index to position shows.
    int position(const QString& name, int index = -1) const;
    QRect rect(const QString& name, int index = -1) const;
    QRect boxRect(int index) const { return rect(QStringLiteral("Box"), index); }
    QRect faceRect() const { return rect(QStringLiteral("Smile")); }
    QPoint boxCentre(int index) const { return boxRect(index).center(); }
    QPoint faceCentre() const { return faceRect().center(); }

    // Real mouse events at the centre of Box(index), of the face, or at a point of the board.
    void press(int index, Qt::MouseButton button) { pressAt(boxCentre(index), button); }
    void release(int index, Qt::MouseButton button) { releaseAt(boxCentre(index), button); }
    void click(int index, Qt::MouseButton button) { clickAt(boxCentre(index), button); }
    void pressFace(Qt::MouseButton button) { pressAt(faceCentre(), button); }
    void pressAt(QPoint point, Qt::MouseButton button);
    void releaseAt(QPoint point, Qt::MouseButton button);
    void clickAt(QPoint point, Qt::MouseButton button);

    int picture(int index) const { return program.form1.boxPicture(index); }
    int face() const;
    // The three pictures of the remaining-mines counter and of the seconds counter.
    std::array<int, 3> mineDigits() const;
    std::array<int, 3> secondsDigits() const;
    // What the two counters read, as "005" or "-12".
    QString mineCounter() const { return ledText(mineDigits()); }
    QString secondsCounter() const { return ledText(secondsDigits()); }
    int minecount() const { return program.puzzle.module().minecount; }
    bool timerRunning() { return program.form1.Second().isActive(); }
    // Lets the clock advance by ticks, as the running timer would.
    void tick(int times);

    QString mines() const;
    QString looks() const;
    // Every element's picture, to show that something changed nothing.
    std::vector<int> allPictures() const;

    std::vector<Message> messages;
    int starts = 0; // start-ups run so far

private:
    ScriptedProgram(std::unique_ptr<ScriptedRandom> random, Messages how);

public:
    ScriptedRandom& random;
    Program program;
};

} // namespace fusefield::testing
