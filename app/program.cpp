// Assembly of the program's parts.
#include "app/program.h"

#include <QMetaObject>

namespace fusefield {

Program::Program(std::unique_ptr<RandomSource> random)
    : puzzle(std::move(random)), form1(puzzle, images), controls(form1, puzzle),
      announcer(form1, controls) {}

void Program::start() {
    form1.Form_Load();
    form1.show();
    // While the window system puts the window on the screen: the first paint then only copies.
    QMetaObject::invokeMethod(
        &form1, [this] { form1.view().preparePictures(); }, Qt::QueuedConnection);
}

} // namespace fusefield
