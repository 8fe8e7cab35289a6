// The tests' one way of playing a game from a line of text: keys, mouse clicks and menu
// commands, so that a table of cases writes each game as the player would play it.
#pragma once

#include <QString>

namespace fusefield::testing {

class ScriptedProgram;

// Plays a script of steps separated by blanks:
//   Key         press and release (Left Right Up Down Home End PageUp PageDown h j k l Space
//               Return, and Enter, the keypad's)
//   +Key, -Key  only the press, only the release
//   ~Key        the window system's repeat of a held key: a release and a press, both marked
//   ^Key        press and release with Ctrl held
//   L@x,y R@x,y a left or right mouse click on cell (x, y); vL@x,y only the press
//   new, show   New Game, Show
void play(ScriptedProgram& game, const QString& script);

} // namespace fusefield::testing
