// The whole program put together: the model, the image set, the main window and its controls.
#pragma once

#include "accessibility/board_announce.h"
#include "board_window/form1.h"
#include "images/image_set.h"
#include "play_controls/play_controls.h"
#include "puzzle/puzzle.h"

#include <memory>
#include <thread>

namespace fusefield {

class Program {
public:
    explicit Program(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandom>());

    // Runs the first game's start-up and shows the window.
    void start();

private:
    // Reads the system's fonts while the window is built: the window's first size needs them.
    // First, so that it starts before everything else, and ends after it.
    std::jthread fonts_;

public:
    // Declared before the window that borrows them, so they outlive it and its view.
    Puzzle puzzle;
    const ImageSet images;
    Form1 form1;
    PlayControls controls;
    // What assistive tools hear of the window and the controls.
    BoardAnnouncer announcer;
};

} // namespace fusefield
