// The scripted whole program of the window and control tests.
#include "tests/support/scripted_program.h"

#include "tests/support/ascii_board.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <string>

namespace fusefield::testing {

ScriptedProgram::ScriptedProgram(Messages how)
    : ScriptedProgram(std::make_unique<ScriptedRandom>(), how) {}

// The mines are scripted before start() because the first game draws its board from the script.
ScriptedProgram::ScriptedProgram(const QString& firstBoard, Messages how)
    : ScriptedProgram(std::make_unique<ScriptedRandom>(), how) {
    scriptBoard(firstBoard);
    program.start();
}

// random binds to the object before source is moved into program, which works because the header
// declares random above program. Members initialize in declaration order, so swapping the two
// would dereference an emptied pointer.
ScriptedProgram::ScriptedProgram(std::unique_ptr<ScriptedRandom> source, Messages how)
    : random(*source), program(std::move(source)) {
    if (how == Messages::Record) {
        program.controls.setMessageBox([this](const QString& title, const QString& text) {
            messages.push_back({title, text});
        });
    }
    // Connected before either path calls start(), so the first game is counted too.
    QObject::connect(&program.form1, &Form1::gameStarted, &program.form1, [this] { ++starts; });
}

bool ScriptedProgram::start() {
    program.start();
    if (!QTest::qWaitForWindowExposed(&program.form1))
        return false;
    QCoreApplication::processEvents();
    return true;
}

void ScriptedProgram::setCustom(int across, int down, int mines) {
    program.puzzle.chooseLevel(customLevel);
    // The values are captured by copy because the function is kept beyond this call.
    program.puzzle.setCustomFields([across, down, mines] {
        return CustomTexts{std::to_string(across), std::to_string(down), std::to_string(mines)};
    });
}

// Cell indices count from 1, row by row: on a board 8 across, x 2 and y 1 give 11.
int ScriptedProgram::cell(int x, int y) const {
    return cellIndex(x, y, across());
}

int ScriptedProgram::clue(int index) const {
    return program.puzzle.deal().cluemap[static_cast<std::size_t>(index)];
}

bool ScriptedProgram::isMine(int index) const {
    return program.puzzle.deal().minemap[static_cast<std::size_t>(index)];
}

std::vector<int> ScriptedProgram::mineCells() const {
    std::vector<int> found;
    for (int n = 1; n <= cells(); ++n) {
        if (isMine(n))
            found.push_back(n);
    }
    return found;
}

int ScriptedProgram::position(const QString& name, int index) const {
    int found = -1;
    const auto& list = view().elements();
    for (std::size_t p = 0; p < list.size(); ++p) {
        if (list[p].name == name && list[p].index == index) {
            // A second match gives -1, the same as no match, so a duplicated element can't pass
            // for the right one.
            if (found >= 0)
                return -1;
            found = static_cast<int>(p);
        }
    }
    return found;
}

QRect ScriptedProgram::rect(const QString& name, int index) const {
    const int p = position(name, index);
    // A missing or duplicated element gives a null rectangle.
    return p < 0 ? QRect() : view().element(p).rect;
}

void ScriptedProgram::pressAt(QPoint point, Qt::MouseButton button) {
    // The event goes to the view, not the form, so the point is in the view's coordinates.
    QTest::mousePress(&view(), button, Qt::NoModifier, point);
}

void ScriptedProgram::releaseAt(QPoint point, Qt::MouseButton button) {
    QTest::mouseRelease(&view(), button, Qt::NoModifier, point);
}

void ScriptedProgram::clickAt(QPoint point, Qt::MouseButton button) {
    pressAt(point, button);
    releaseAt(point, button);
}

int ScriptedProgram::face() const {
    const int p = position(QStringLiteral("Smile"));
    return p < 0 ? -1 : view().element(p).pictureId;
}

std::array<int, 3> ScriptedProgram::mineDigits() const {
    const Form1& f = form1();
    return {picture(f.digitIndex(1)), picture(f.digitIndex(2)), picture(f.digitIndex(3))};
}

std::array<int, 3> ScriptedProgram::secondsDigits() const {
    const Form1& f = form1();
    return {picture(f.digitIndex(4)), picture(f.digitIndex(5)), picture(f.digitIndex(6))};
}

// Calls the timer's handler directly, so no real time passes and the timer need not be running.
void ScriptedProgram::tick(int times) {
    for (int i = 0; i < times; ++i)
        program.form1.Second_Timer();
}

QString ScriptedProgram::mines() const {
    return printBoard(across(), down(), [this](int n) { return isMine(n) ? u'*' : u'.'; });
}

QString ScriptedProgram::looks() const {
    // Each cell is compared with its own clue: with clue 3, picture 303 gives '.', 1303 gives 'y',
    // and 304 falls through to '?'.
    return printBoard(across(), down(), [this](int n) {
        const int shown = picture(n);
        // Before :: the name picture means the namespace, while the call above finds the member
        // function.
        if (shown == picture::cell0 + clue(n))
            return u'.';
        if (shown == picture::yellowCell0 + clue(n))
            return u'y';
        if (shown == picture::flag)
            return u'F';
        if (shown == picture::mine)
            return u'M';
        if (shown == picture::cross)
            return u'X';
        return u'?';
    });
}

std::vector<int> ScriptedProgram::allPictures() const {
    std::vector<int> result;
    // Covers the face and counters as well as the cells, in drawing-list order, so two snapshots
    // compare directly.
    for (const Element& e : program.form1.view().elements())
        result.push_back(e.pictureId);
    return result;
}

} // namespace fusefield::testing
