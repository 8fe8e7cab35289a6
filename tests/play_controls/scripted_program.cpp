// The scripted program of the play-control tests.
#include "scripted_program.h"

#include <QStringList>
#include <QTest>

#include <cmath>

namespace fusefield::testing {

// Runs a whole program on boards drawn as text and lets tests drive it and read it back. A board
// picture becomes a queue of numbers in scriptBoard, and the program's random source hands them
// out in order when a game lays its mines, so a board has to be queued before its game starts.
// Clicks go to the view as mouse events at the centre of an element, and the readers look at the
// puzzle's maps or at the pictures the view's elements hold.
double ScriptedRandom::next() {
    if (!draws.empty()) {
        const double r = draws.front();
        draws.pop_front();
        return r;
    }
    // Adding the step and keeping the fraction gives 0.618, 0.236, 0.854 and so on, always within
    // [0, 1). The state starts at zero, so two programs see the same sequence.
    fallback_ = std::fmod(fallback_ + 0.6180339887498949, 1.0);
    return fallback_;
}

ScriptedProgram::ScriptedProgram(const QString& firstBoard, Messages how)
    : ScriptedProgram(std::make_unique<ScriptedRandom>(), firstBoard, how) {}

// The header declares random before program, so the reference is bound while source still holds
// the object; the move hands over ownership but does not move the object itself.
ScriptedProgram::ScriptedProgram(std::unique_ptr<ScriptedRandom> source, const QString& firstBoard,
                                 Messages how)
    : random(*source), program(std::move(source)) {
    // The recorder has to be in place before start(). It writes to messages, which is declared
    // before program and so outlives it.
    if (how == Messages::Record) {
        program.controls.setMessageBox([this](const QString& title, const QString& text) {
            messages.push_back({title, text});
        });
    }
    scriptBoard(firstBoard);
    program.start();
}

// All rows must be as long as the first. Draws are appended: first one per mine, row by row, then
// one 0.5 per mine, and any left from an earlier script come out before them.
void ScriptedProgram::scriptBoard(const QString& mines) {
    const QStringList rows = mines.split(u'\n');
    const auto width = rows.first().size();
    const auto n = static_cast<double>(width * rows.size());
    int count = 0;
    for (qsizetype y = 0; y < rows.size(); ++y) {
        for (qsizetype x = 0; x < width; ++x) {
            if (rows[y][x] != u'*')
                continue;
            // r = (cell - 1 + 0.5) / N names exactly that cell.
            const auto index = static_cast<double>(x + width * y + 1);
            // For the mine at (2,1) of an 8 by 5 board the index is 11 and the draw 10.5 / 40 =
            // 0.2625, the middle of that cell's share, so rounding cannot tip it into a neighbour.
            random.draws.push_back((index - 0.5) / n);
            ++count;
        }
    }
    // k = 5: the fake clue keeps its rounded average.
    for (int i = 0; i < count; ++i)
        random.draws.push_back(0.5);
}

int ScriptedProgram::cell(int x, int y) const {
    return cellIndex(x, y, across());
}

// Cell numbers start at 1 and index the map directly, with nothing subtracted.
int ScriptedProgram::clue(int index) const {
    return program.puzzle.cluemap[static_cast<std::size_t>(index)];
}

bool ScriptedProgram::isMine(int index) const {
    return program.puzzle.minemap[static_cast<std::size_t>(index)];
}

std::vector<int> ScriptedProgram::mineCells() const {
    std::vector<int> found;
    for (int n = 1; n <= cells(); ++n) {
        if (isMine(n))
            found.push_back(n);
    }
    return found;
}

QPoint ScriptedProgram::boxCentre(int index) const {
    const Form1& form1 = program.form1;
    return form1.view().element(form1.boxPosition(index)).rect.center();
}

QPoint ScriptedProgram::faceCentre() const {
    const Form1& form1 = program.form1;
    return form1.view().element(form1.smilePosition()).rect.center();
}

void ScriptedProgram::press(int index, Qt::MouseButton button) {
    pressAt(boxCentre(index), button);
}

void ScriptedProgram::release(int index, Qt::MouseButton button) {
    releaseAt(boxCentre(index), button);
}

void ScriptedProgram::click(int index, Qt::MouseButton button) {
    press(index, button);
    release(index, button);
}

void ScriptedProgram::pressAt(QPoint point, Qt::MouseButton button) {
    QTest::mousePress(&view(), button, Qt::NoModifier, point);
}

void ScriptedProgram::releaseAt(QPoint point, Qt::MouseButton button) {
    QTest::mouseRelease(&view(), button, Qt::NoModifier, point);
}

void ScriptedProgram::pressFace(Qt::MouseButton button) {
    pressAt(faceCentre(), button);
}

int ScriptedProgram::face() const {
    const Form1& form1 = program.form1;
    return form1.view().element(form1.smilePosition()).pictureId;
}

// The counters' pictures follow the cells: with 40 cells the mine digits are 41 to 43 and the
// seconds 44 to 46.
std::array<int, 3> ScriptedProgram::mineDigits() const {
    const int n = cells();
    return {picture(n + 1), picture(n + 2), picture(n + 3)};
}

std::array<int, 3> ScriptedProgram::secondsDigits() const {
    const int n = cells();
    return {picture(n + 4), picture(n + 5), picture(n + 6)};
}

// Calls the timer's handler directly, so no real time has to pass.
void ScriptedProgram::tick(int times) {
    for (int i = 0; i < times; ++i)
        program.form1.Second_Timer();
}

QString ScriptedProgram::mines() const {
    QStringList rows;
    for (int y = 0; y < down(); ++y) {
        QString row;
        for (int x = 0; x < across(); ++x)
            row += isMine(cell(x, y)) ? u'*' : u'.';
        rows << row;
    }
    return rows.join(u'\n');
}

QString ScriptedProgram::looks() const {
    QStringList rows;
    for (int y = 0; y < down(); ++y) {
        QString row;
        for (int x = 0; x < across(); ++x) {
            const int n = cell(x, y);
            const int shown = picture(n);
            // Before :: the name picture means the namespace, not the method called just above. A
            // number counts as plain or yellow only if it is the cell's own clue; another cell's
            // number gives '?'.
            if (shown == picture::cell0 + clue(n))
                row += u'.';
            else if (shown == picture::yellowCell0 + clue(n))
                row += u'y';
            else if (shown == picture::flag)
                row += u'F';
            else if (shown == picture::mine)
                row += u'M';
            else if (shown == picture::cross)
                row += u'X';
            else
                row += u'?';
        }
        rows << row;
    }
    return rows.join(u'\n');
}

std::vector<int> ScriptedProgram::allPictures() const {
    std::vector<int> result;
    for (const Element& e : program.form1.view().elements())
        result.push_back(e.pictureId);
    return result;
}

// 125 gives 1, 12 % 10 = 2 and 5. The hundreds are not reduced, so 1000 would point past the digit
// 9.
std::array<int, 3> ledDigits(int value) {
    return {picture::digit0 + value / 100, picture::digit0 + value / 10 % 10,
            picture::digit0 + value % 10};
}

} // namespace fusefield::testing
