// The steps of a played script, each sent as the player's input to the board.
#include "tests/support/play_script.h"

#include "tests/support/scripted_program.h"

#include <QKeyEvent>
#include <QTest>

namespace fusefield::testing {

namespace {

struct KeyName {
    const char* name;
    Qt::Key key;
};

const KeyName keyNames[] = {
    {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},   {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    {"h", Qt::Key_H},         {"j", Qt::Key_J},           {"k", Qt::Key_K},
    {"l", Qt::Key_L},         {"Space", Qt::Key_Space},   {"Return", Qt::Key_Return},
    {"Enter", Qt::Key_Enter}, {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
};

// Names match exactly, case included: "h" is found, "H" fails the test.
Qt::Key keyNamed(const QString& name) {
    for (const KeyName& k : keyNames) {
        if (name == QLatin1String(k.name))
            return k.key;
    }
    // The test fails; the key that stands in for the name does nothing.
    QTest::qFail(qPrintable(QStringLiteral("no key named %1").arg(name)), __FILE__, __LINE__);
    // qFail records the failure but returns, so the script plays on and a key is still needed
    // here.
    return Qt::Key_unknown;
}

} // namespace

// Each step is tried as a command word, then as a mouse step by its '@', then by its leading mark,
// and last as a bare key name.
void play(ScriptedProgram& game, const QString& script) {
    ElementView& view = game.view();
    // Skipping empty parts allows several blanks in a row and ensures that step[0] below exists.
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("new")) {
            game.program.controls.mnuNew_Click();
            continue;
        }
        if (step == QLatin1String("show")) {
            game.program.controls.mnuShow_Click();
            continue;
        }
        // For "vL@3,2" the v is cut off, leaving "L@3,2": L picks the left button, and what
        // follows the first two characters splits into x = 3 and y = 2. Any letter other than L
        // means the right button.
        if (step.contains(u'@')) {
            const bool pressOnly = step.startsWith(u'v');
            const QString what = pressOnly ? step.mid(1) : step;
            const Qt::MouseButton button = what[0] == u'L' ? Qt::LeftButton : Qt::RightButton;
            const QStringList xy = what.mid(2).split(u',');
            const int cell = game.cell(xy[0].toInt(), xy[1].toInt());
            if (pressOnly)
                game.press(cell, button);
            else
                game.click(cell, button);
            continue;
        }
        const QChar mark = step[0];
        if (mark == u'+' || mark == u'-' || mark == u'~' || mark == u'^') {
            const Qt::Key key = keyNamed(step.mid(1));
            // Qt marks keys of the keypad with this modifier, so Enter carries it and Return does
            // not.
            const Qt::KeyboardModifiers keypad =
                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            if (mark == u'+') {
                QTest::keyPress(&view, key, keypad);
            } else if (mark == u'-') {
                QTest::keyRelease(&view, key, keypad);
            } else if (mark == u'^') {
                QTest::keyClick(&view, key, Qt::ControlModifier);
            } else {
                // These events are built by hand to set their last argument, the auto-repeat flag.
                // The release goes first, as in a held key's repeat, and sendEvent delivers each
                // before it returns, so both can live on the stack.
                QKeyEvent up(QEvent::KeyRelease, key, keypad, QString(), true);
                QKeyEvent down(QEvent::KeyPress, key, keypad, QString(), true);
                QCoreApplication::sendEvent(&view, &up);
                QCoreApplication::sendEvent(&view, &down);
            }
            continue;
        }
        // No mark: the whole step is the key's name, pressed and released.
        const Qt::Key key = keyNamed(step);
        QTest::keyClick(&view, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

} // namespace fusefield::testing
