// The benchmark's baseline for start-up: a bare Qt window of the game's first size, with the
// game's two menus on its menu bar and nothing else, and nothing of the game linked in. It
// reports its first frame on the X server as the game's start-up child does, then quits.
#include "bench/first_frame.h"
#include "board_window/layout.h"
#include "puzzle/levels.h"

#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    using namespace fusefield;
    if (argc < 2)
        return 1;
    bench::prepareApplication();
    bench::FirstFrame reporter(std::atoll(argv[1]));
    reporter.mark("main");
    QApplication app(argc, argv);
    reporter.mark("app");
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("New Game"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("How to Play"));
    auto* central = new QWidget;
    const BoardSize first = *levelAt(1).preset;
    central->setFixedSize(layout::clientSize(first.across, first.down));
    window.setCentralWidget(central);
    central->installEventFilter(&reporter);
    reporter.mark("built");
    window.show();
    reporter.mark("started");
    return QApplication::exec();
}
