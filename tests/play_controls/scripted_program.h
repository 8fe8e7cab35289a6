// A whole program on boards the test draws, driven with real mouse events on its window.
#pragma once

#include "app/program.h"

#include <QPoint>
#include <QString>

#include <array>
#include <deque>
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

// Yields the scripted numbers in order; once they run out, a fixed irrational stepping, so
// that a game the test did not script still finds free cells for its mines.
class ScriptedRandom final : public RandomSource {
public:
    void reseed() override {}
    double next() override;

    std::deque<double> draws;

private:
    double fallback_ = 0.0;
};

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

    // Scripts the first game's mines and starts the program. Messages are recorded in
    // messages, or shown in the program's own modal boxes.
    explicit ScriptedProgram(const QString& firstBoard, Messages how = Messages::Record);

    // The mines of the next game to start. The board must have the size and mine count that
    // game will have; each fake clue gets a draw that leaves its rounded average as it is.
    void scriptBoard(const QString& mines);

    int across() const { return program.puzzle.module.across; }
    int down() const { return program.puzzle.module.down; }
    int cells() const { return program.puzzle.cellCount(); }
    int cell(int x, int y) const;
    int clue(int index) const;
    bool isMine(int index) const;
    std::vector<int> mineCells() const;

    ElementView& view() { return program.form1.view(); }
    QPoint boxCentre(int index) const;
    QPoint faceCentre() const;

    // Real mouse events at the centre of Box(index) or the face.
    void press(int index, Qt::MouseButton button);
    void release(int index, Qt::MouseButton button);
    void click(int index, Qt::MouseButton button);
    void pressAt(QPoint point, Qt::MouseButton button);
    void releaseAt(QPoint point, Qt::MouseButton button);
    void pressFace(Qt::MouseButton button);

    int picture(int index) const { return program.form1.boxPicture(index); }
    int face() const;
    std::array<int, 3> mineDigits() const;
    std::array<int, 3> secondsDigits() const;
    int minecount() const { return program.puzzle.module.minecount; }
    bool timerRunning() { return program.form1.Second().isActive(); }
    // Lets the clock advance by ticks, as the running timer would.
    void tick(int times);

    QString mines() const;
    QString looks() const;
    // Every element's picture, to show that something changed nothing.
    std::vector<int> allPictures() const;

    std::vector<Message> messages;

private:
    ScriptedProgram(std::unique_ptr<ScriptedRandom> random, const QString& firstBoard,
                    Messages how);

public:
    ScriptedRandom& random;
    Program program;
};

// The three LED pictures of a count of 0..999, hundreds first.
std::array<int, 3> ledDigits(int value);

// The solved message, word for word.
inline const QString solvedTitle = QStringLiteral("Congratulations!");
inline const QString solvedText = QStringLiteral("You have solved this level! Congratulations!");

} // namespace fusefield::testing
