// The benchmark's game for start-up: the game's own start, as its main makes it, with the report
// of the first frame on the X server and of where the framed window lies, and nothing of the
// benchmark linked in. The benchmark starts it beside the bare window, in turns.
#include "app/program.h"
#include "bench/first_frame.h"
#include "window_system/platform.h"
#include "window_system/start_up.h"

int main(int argc, char* argv[]) {
    using namespace fusefield;
    if (argc < 2)
        return 1;
    bench::prepareApplication();
    bench::FirstFrame reporter(std::atoll(argv[1]));
    reporter.mark("main");
    // What the game's main does, in its order: no session manager, and the watch over the
    // toolkit's start.
    WithoutSessionManager withoutSessionManager;
    StartupWatch startupWatch(argc, argv, false);
    QApplication app(argc, argv);
    startupWatch.end();
    withoutSessionManager.restore();
    reporter.mark("app");
    if (!screenCanShowColours())
        return 1;
    QApplication::setApplicationName(QStringLiteral("Fusefield"));
    Program program;
    reporter.mark("built");
    QApplication::setWindowIcon(program.images.programIcon());
    DestroyedFromOutside destroyedFromOutside(program.form1);
    app.installNativeEventFilter(&destroyedFromOutside);
    program.form1.view().installEventFilter(&reporter);
    reporter.reportPlacementOf(&program.form1);
    program.start();
    reporter.mark("started");
    return QApplication::exec();
}
