// The game on a board the test knows, for tests that play it from outside as a player does:
// the first two games are firstBoard, the later ones follow the scripted source's stated rule,
// and messages come in the program's own boxes.
#include "tests/support/scripted_program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fusefield"));
    fusefield::testing::ScriptedProgram game(
        fusefield::testing::firstBoard, fusefield::testing::ScriptedProgram::Messages::RealBoxes);
    game.scriptBoard(fusefield::testing::firstBoard);
    return QApplication::exec();
}
