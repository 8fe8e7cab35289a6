// What the toolkit in use can tell assistive tools, decided once for the program and its tests.
#pragma once

#include <QtGlobal>

// From Qt 6.8 an announcement reaches the screen reader without the focus moving; before it,
// words for the player are told by moving the focus to a cursor that says them.
#define FUSEFIELD_TOOLKIT_ANNOUNCES (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))
