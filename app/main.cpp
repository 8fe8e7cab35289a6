// The entry of the game: one application, one main window.
#include "app/program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Whole-number scale factors keep every picture pixel a clean square block.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fusefield"));
    QApplication::setApplicationVersion(QStringLiteral(FUSEFIELD_VERSION));
    // Lets the task bar find the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FUSEFIELD_APP_ID));
    fusefield::Program program;
    QApplication::setWindowIcon(program.images.programIcon());
    program.start();
    return QApplication::exec();
}
