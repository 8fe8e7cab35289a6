"""The built game read through AT-SPI, as a screen reader reads it, and played with keys alone.

Run inside an X server and a session bus whose accessibility bus is up (with_atspi.sh does
that); the arguments are the game's binary and the program that prints the texts the tests expect
(fusefield_test_facts).
"""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import pyatspi
from gi.repository import GLib

# pyatspi asks libatspi for its interfaces in ways libatspi has come to call old.
warnings.filterwarnings("ignore", category=DeprecationWarning)

BINARY = None
FACTS = None  # the program that prints them
ACROSS, DOWN = 8, 5  # the Beginner board every run starts with


def facts():
    """The board and the texts the tests expect, from the C++ support's one copy of them."""
    printed = subprocess.run([FACTS], capture_output=True, check=True, text=True).stdout
    return json.loads(printed)


def wait_for(what, timeout=10.0):
    """Polls what() until it gives something true, pumping the accessibility events."""
    end = time.monotonic() + timeout
    while True:
        pump()
        value = what()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def xdotool(*arguments):
    return subprocess.run(("xdotool",) + arguments, check=True, capture_output=True,
                          text=True).stdout


def find(root, role, name=None):
    """The first object below root, depth first, with that role and a name that is name or
    that name() accepts."""
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() == role and (
                name is None or (name(child.name) if callable(name) else child.name == name)):
            return child
        if child.getRole() == pyatspi.ROLE_TABLE:
            continue  # its cells are no place to search
        found = find(child, role, name)
        if found is not None:
            return found
    return None


class Events:
    """Records the events a screen reader would hear about."""

    kinds = ("focus:", "object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:text-changed")

    def __init__(self):
        self.seen = []
        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(self.heard, kind)

    def heard(self, event):
        try:
            # Roles as roles: their display names differ between libatspi releases.
            self.seen.append((event.type, event.source.getRole(), event.source.name))
        except Exception:  # an object gone before its event arrives is no fault of ours
            pass

    def close(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.heard, kind)

    def take(self):
        pump()
        seen, self.seen = self.seen, []
        return seen


class Game:
    def __init__(self):
        self.runtime = tempfile.TemporaryDirectory()
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.process = subprocess.Popen([BINARY], env=environment)
        self.app = wait_for(self.find_app, 30)
        if self.app is None:
            raise AssertionError("the game never appeared on the accessibility bus")
        self.window = wait_for(lambda: find(self.app, pyatspi.ROLE_FRAME, "Fusefield"))
        ids = xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.process.pid),
                      "--name", "^Fusefield$").split()
        self.window_id = ids[0]
        xdotool("windowfocus", "--sync", self.window_id)
        self.x, self.y = 0, 0  # the cursor, as the keys put it

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def close(self):
        self.process.kill()
        self.process.wait()
        self.runtime.cleanup()

    def keys(self, *names):
        xdotool("key", "--clearmodifiers", "--delay", "30", *names)

    def board(self):
        return find(self.window, pyatspi.ROLE_TABLE, "Board")

    def part(self, role, name):
        return find(self.window, role, name)

    def cell(self, x, y):
        return self.board().queryTable().getAccessibleAt(y, x)

    def names(self):
        table = self.board().queryTable()
        return [[table.getAccessibleAt(y, x).name for x in range(table.nColumns)]
                for y in range(table.nRows)]

    def text(self, name):
        return self.part(pyatspi.ROLE_LABEL, name).queryText().getText(0, -1)

    def count(self, name):
        """A counter's number, read as the value it is."""
        return int(self.part(pyatspi.ROLE_LABEL, name).queryValue().currentValue)

    def cursor_on(self, x, y):
        """Whether the cursor, the one thing inside its cell, is on cell x,y, the board's selected
        place while the board has the focus."""
        cell = self.cell(x, y)
        return cell.childCount == 1 and \
            cell.getChildAtIndex(0).getState().contains(pyatspi.STATE_SELECTED)

    def face(self):
        return self.part(pyatspi.ROLE_PUSH_BUTTON, "New game").description

    def go(self, x, y):
        """Walks the cursor to column x, row y with arrow keys."""
        steps = []
        steps += ["Right" if x > self.x else "Left"] * abs(x - self.x)
        steps += ["Down" if y > self.y else "Up"] * abs(y - self.y)
        if steps:
            self.keys(*steps)
        self.x, self.y = x, y
        if not wait_for(lambda: self.cursor_on(x, y)):
            raise AssertionError(f"cell {x},{y} never took the focus")

    def name_becomes(self, x, y, name):
        return wait_for(lambda: self.cell(x, y).name == name)


class ReadAndPlayByKeys(unittest.TestCase):
    def setUp(self):
        self.game = Game()
        self.events = Events()

    def tearDown(self):
        self.events.close()
        self.game.close()

    def test_board_reads_as_a_table(self):
        game = self.game
        board = game.board()
        self.assertIsNotNone(board)
        table = board.queryTable()
        self.assertEqual((table.nRows, table.nColumns), (DOWN, ACROSS))
        self.assertEqual(board.childCount, ACROSS * DOWN)
        for i in range(board.childCount):
            cell = board.getChildAtIndex(i)
            self.assertEqual(cell.getRole(), pyatspi.ROLE_TABLE_CELL)
            self.assertIn(cell.name, [str(n) for n in range(9)])
            self.assertEqual((table.getRowAtIndex(i), table.getColumnAtIndex(i)),
                             (i // ACROSS, i % ACROSS))
        # Each counter is named for what it counts, its value is the number, and its text says
        # both, as a review of the screen reads it.
        self.assertEqual(game.text("Mines left"), "Mines left 5")
        self.assertEqual(game.count("Mines left"), 5)
        self.assertRegex(game.text("Seconds"), r"^Seconds \d+$")
        self.assertGreaterEqual(game.count("Seconds"), 0)
        self.assertEqual(game.face(), "smiling")
        face = game.part(pyatspi.ROLE_PUSH_BUTTON, "New game")
        self.assertEqual(face.queryText().getText(0, -1), "New game, smiling")
        print("every cell, row by row:", game.names())

    def test_beginner_game_solved_with_keys_alone(self):
        game = self.game
        events = self.events
        read = {}

        # The cursor's steps are heard as the focus moving from cell to cell: to the cursor
        # inside each, which says the cell's words.
        game.go(1, 0)
        game.go(0, 0)
        focus = [e for e in events.take() if e[0] == "focus:"]
        self.assertEqual([e[2] for e in focus][-2:],
                         [game.cell(1, 0).name, game.cell(0, 0).name])

        # A highlight and its removal by Enter.
        number = game.cell(3, 2).name
        game.go(3, 2)
        game.keys("Return")
        self.assertTrue(game.name_becomes(3, 2, number + ", highlighted"))
        read["highlighted"] = game.cell(3, 2).name
        self.assertIn(("object:property-change:accessible-name", pyatspi.ROLE_TABLE_CELL,
                       number + ", highlighted"), events.take())
        game.keys("Return")
        self.assertTrue(game.name_becomes(3, 2, number))

        # Show with nothing flagged names every mine.
        game.keys("ctrl+s")
        self.assertTrue(wait_for(lambda: sum(row.count("mine") for row in game.names()) == 5))
        names = game.names()
        mines = [(x, y) for y in range(DOWN) for x in range(ACROSS) if names[y][x] == "mine"]
        read["after Show"] = names
        safe = next((x, y) for y in range(DOWN) for x in range(ACROSS) if (x, y) not in mines)

        # A wrong flag, and Show calls it one.
        game.go(*safe)
        game.keys("space")
        self.assertTrue(game.name_becomes(*safe, "flagged"))
        self.assertTrue(wait_for(lambda: game.count("Mines left") == 4))
        game.keys("ctrl+s")
        self.assertTrue(game.name_becomes(*safe, "wrong flag"))
        read["wrong flag"] = game.cell(*safe).name
        game.keys("space")
        self.assertTrue(wait_for(lambda: game.count("Mines left") == 5))
        self.assertIn(game.cell(*safe).name, [str(n) for n in range(9)])

        # Flag the mines one by one; the last flag solves the board.
        for i, (x, y) in enumerate(mines):
            game.go(x, y)
            game.keys("space")
            self.assertTrue(game.name_becomes(x, y, "flagged"))
            read.setdefault("flagged", game.cell(x, y).name)
            if i + 1 < len(mines):
                self.assertTrue(wait_for(lambda: game.count("Mines left") == 4 - i))
        solved = wait_for(lambda: find(game.app, pyatspi.ROLE_ALERT, "Congratulations!"))
        self.assertIsNotNone(solved, "the solved message was never announced")
        message = find(solved, pyatspi.ROLE_LABEL,
                       "You have solved this level! Congratulations!")
        self.assertIsNotNone(message)
        self.assertEqual(game.face(), "sunglasses")
        self.assertEqual(game.count("Mines left"), 0)
        heard = events.take()
        self.assertIn(("object:property-change:accessible-description", pyatspi.ROLE_PUSH_BUTTON,
                       "New game"), heard)

        box = xdotool("search", "--sync", "--onlyvisible", "--name", "^Congratulations!$")
        xdotool("windowfocus", "--sync", box.split()[0])
        game.keys("Return")
        self.assertTrue(wait_for(
            lambda: find(game.app, pyatspi.ROLE_ALERT, "Congratulations!") is None))
        print("names read along the way:", read)

    def test_face_button_starts_a_new_game(self):
        game = self.game
        game.go(2, 1)
        game.keys("space")
        self.assertTrue(game.name_becomes(2, 1, "flagged"))
        face = game.part(pyatspi.ROLE_PUSH_BUTTON, "New game")
        action = face.queryAction()
        self.assertEqual(action.getName(0), "Press")
        action.doAction(0)
        self.assertTrue(wait_for(lambda: game.count("Mines left") == 5))
        self.assertTrue(wait_for(lambda: all(name in [str(n) for n in range(9)]
                                             for row in game.names() for name in row)))
        self.assertEqual(game.count("Seconds"), 0)

    def test_dialog_keeps_its_keys(self):
        game = self.game
        before = game.names()
        game.keys("ctrl+c")
        dialog = wait_for(lambda: find(game.app, pyatspi.ROLE_DIALOG, "Custom Field"))
        self.assertIsNotNone(dialog)
        ids = xdotool("search", "--sync", "--onlyvisible", "--name", "^Custom Field$").split()
        xdotool("windowfocus", "--sync", ids[0])
        game.keys("alt+w", "ctrl+a", "1", "2", "Left", "space", "h", "Return")
        width = wait_for(lambda: find(dialog, pyatspi.ROLE_TEXT,
                                      lambda name: name.startswith("Width")) or
                         find(dialog, pyatspi.ROLE_TEXT))
        self.assertIsNotNone(width)
        self.assertTrue(wait_for(lambda: width.queryText().getText(0, -1) == "1 h2"))
        self.assertEqual(game.names(), before)
        self.assertFalse(any(game.cursor_on(x, y) for y in range(DOWN) for x in range(ACROSS)))

        # Back on the main window the keys are the board's again.
        xdotool("windowfocus", "--sync", game.window_id)
        game.go(1, 0)

    def test_how_to_play_is_announced(self):
        game = self.game
        game.keys("alt+h")
        game.keys("Return")
        expected = facts()
        box = wait_for(lambda: find(game.app, pyatspi.ROLE_ALERT, expected["howToTitle"]))
        self.assertIsNotNone(box, "How to Play was never announced")
        text = find(box, pyatspi.ROLE_LABEL, lambda name: name == expected["howToText"])
        self.assertIsNotNone(text, "How to Play has no text to read")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    FACTS = sys.argv.pop(1)
    # Not "default": that would bring the filter above back.
    unittest.main(verbosity=2, warnings=False)
