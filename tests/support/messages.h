// The texts of the program's two messages, word for word, as the tests expect to see them.
#pragma once

#include <QString>

namespace fusefield::testing {

inline const QString solvedTitle = QStringLiteral("Congratulations!");
inline const QString solvedText = QStringLiteral("You have solved this level! Congratulations!");

// The How to Play box is titled like the main window.
inline const QString howToTitle = QStringLiteral("Fusefield");
inline const QString howToText = QStringLiteral(
    "Unlike normal Fusefield, in this game you are already given all of the clues. However, some "
    "of the clues are fake! Your object is to flag the fake clues so that each visible number is "
    "surrounded by that number of flagged fake clues. The two bars on right will show you how "
    "many mines are left and how much time you've taken. Use Show in the menu to show your "
    "errors, but only use it as a last resort and if you are a beginner. Have fun, and try to get "
    "good at the Master level!");

} // namespace fusefield::testing
