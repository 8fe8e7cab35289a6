// Assembly of the program's parts.
#include "app/program.h"

#include <QFontDatabase>
#include <QMetaObject>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace fusefield {

namespace {

// Starts reading the system's fonts on a thread of its own. The toolkit's font list may be read
// from any thread, and once read it is shared: the menu bar's height, the first thing that
// needs it, then waits only for what is left of the reading.
std::jthread readFonts() {
#ifdef __GLIBC__
    // The reading's memory comes from the heap the rest of the program uses: a heap of the
    // thread's own would stay behind it, larger than the game's pictures.
    mallopt(M_ARENA_MAX, 1);
#endif
    return std::jthread([] { QFontDatabase::families(); });
}

} // namespace

Program::Program(std::unique_ptr<RandomSource> random)
    : fonts_(readFonts()), puzzle(std::move(random)), form1(puzzle, images),
      controls(form1, puzzle), announcer(form1, controls) {}

void Program::start() {
    form1.Form_Load();
    form1.show();
    // While the window system puts the window on the screen: the first paint then only copies.
    QMetaObject::invokeMethod(
        &form1, [this] { form1.view().preparePictures(); }, Qt::QueuedConnection);
}

} // namespace fusefield
