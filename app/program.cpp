// Assembly of the program's parts.
#include "app/program.h"

namespace fusefield {

Program::Program(std::unique_ptr<RandomSource> random)
    : puzzle(std::move(random)), form1(puzzle, images), controls(form1, puzzle),
      announcer(form1, controls) {}

void Program::start() {
    form1.Form_Load();
    form1.show();
}

} // namespace fusefield
