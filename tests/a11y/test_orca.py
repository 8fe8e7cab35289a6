"""What the Orca screen reader says while a player plays the game with keys alone.

Run inside orca_session.sh, which gives it a desktop of its own. Arguments: the scripted game's
binary, a folder for the logs and the program that prints the game's first board
(fusefield_test_facts). Speech Dispatcher runs with a private configuration whose log holds every
message Orca hands it; that log is what the player would hear. Each step sends keys and waits for the words it must bring.

Ends with 77 when Orca cannot start at all; fails when Orca runs but says the wrong things.
"""

import html
import json
import os
import re
import subprocess
import sys
import time

SKIP = 77
BOARD = []  # the scripted game's first board, one string a row, '*' for a mine
HOW_TO = []  # the How to Play message's text
ORCA = []  # Orca's major version


def clue(x, y):
    """The number a cell without a mine shows: the mines around it."""
    return str(sum(BOARD[j][i] == "*"
                   for j in range(max(0, y - 1), min(len(BOARD), y + 2))
                   for i in range(max(0, x - 1), min(len(BOARD[0]), x + 2))))


class Speech:
    """The messages Speech Dispatcher was given, read from its log."""

    pattern = re.compile(r"Queueing message \|(.*?)\| with priority", re.S)

    def __init__(self, log):
        self.log = log
        self.taken = 0

    def all(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        said = []
        for match in self.pattern.finditer(text):
            words = html.unescape(re.sub(r"<[^>]*>", "", match.group(1))).strip()
            if words:
                said.append(words)
        return said

    def new(self):
        """What was said since the last call."""
        said = self.all()
        fresh, self.taken = said[self.taken:], len(said)
        return fresh


def plain(words):
    return words.strip().rstrip(".").strip()


def in_order(expected, heard):
    """Whether every expected phrase is heard, in this order; a phrase ending in '...' need only
    begin an utterance, one starting with '...' need only end one."""
    at = 0
    for phrase in expected:
        while at < len(heard):
            said = plain(heard[at])
            at += 1
            if (phrase.endswith("...") and said.startswith(phrase[:-3])) or \
               (phrase.startswith("...") and said.endswith(phrase[3:])) or said == phrase:
                break
        else:
            return False
    return True


class Session:
    def __init__(self, game, folder):
        self.folder = folder
        self.processes = []
        self.openbox = self.start(["openbox", "--sm-disable"], "openbox.log")
        # Ready once it has framed a window of the test's own, not when it names itself.
        subprocess.run([os.environ["FUSEFIELD_WINDOW_MANAGER_READY"]], check=True)
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        logs = os.path.join(folder, "speechd")
        os.makedirs(logs, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            # Level 5 logs the text of every message; no sound device is needed for that.
            f.write('LogLevel 5\nLogDir "%s"\nAudioOutputMethod "libao"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/'
                    'espeak-ng.conf"\nDefaultModule espeak-ng\n' % logs)
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speechd.sock")
        # speech-dispatcher always loads its dummy module too, which may exit while being set
        # up; the next write to it must come back as an error, not as a SIGPIPE that ends the
        # server before its socket exists (Python ignores SIGPIPE; the server inherits that).
        speechd = self.start(["speech-dispatcher", "--run-single", "--log-level", "5",
                              "--log-dir", logs, "--config-dir", config, "--socket-path", socket,
                              "--timeout", "0"], "speechd.out", restore_signals=False)
        self.speech = Speech(os.path.join(logs, "speech-dispatcher.log"))
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        # Without the server's socket Orca would start a server of its own, one that speaks
        # into no log of ours.
        if not wait(lambda: os.path.exists(socket) or speechd.poll() is not None, 120) or \
                speechd.poll() is not None:
            raise SystemExit("speech-dispatcher did not open its socket (see %s)" % folder)
        self.orca = self.start(["orca", "--debug-file", os.path.join(folder, "orca-debug.out")],
                               "orca.out")
        if not wait(lambda: self.orca.poll() is not None or self.speech.all(), 60):
            raise SystemExit("Orca ran but said nothing within a minute (see %s)" % folder)
        if self.orca.poll() is not None:
            with open(os.path.join(folder, "orca.out")) as f:
                print("Orca could not start:", f.read(), file=sys.stderr)
            raise SystemExit(SKIP)
        self.speech.new()
        version = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
        ORCA.append(int(re.search(r"(\d+)\.\d+", version).group(1)))
        self.game = self.start([game], "game.out")
        ids = xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.game.pid),
                      "--name", "^Fusefield$").split()
        self.window = ids[0]
        xdotool("windowactivate", "--sync", self.window)

    def start(self, command, log, restore_signals=True):
        out = open(os.path.join(self.folder, log), "w")
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                                   restore_signals=restore_signals)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()


def wait(what, timeout):
    end = time.monotonic() + timeout
    while not what():
        if time.monotonic() > end:
            return False
        time.sleep(0.1)
    return True


# Function keys go by their key codes (X servers' evdev codes, as Xvfb's keyboard has them), as
# a keyboard sends them: by name, xdotool may choose a key that gives the symbol only with a
# modifier (with testing's keyboard data it sends Alt+F2 for F2).
KEY_CODES = {"F%d" % n: str(66 + n) for n in range(1, 11)}


def neighbours(x, y, across, down):
    return [(i, j) for j in range(max(0, y - 1), min(down, y + 2))
            for i in range(max(0, x - 1), min(across, x + 2)) if (i, j) != (x, y)]


def mine_sets(numbers, across, down, mines, enough=2):
    """The sets of `mines` cells that make every other cell's number the count of mines around
    it, as the rules have it; up to `enough` of them. numbers maps (x, y) to the number heard."""
    cells = [(x, y) for y in range(down) for x in range(across)]
    order = {cell: n for n, cell in enumerate(cells)}
    # A cell's number can be checked once its last neighbour (in walking order) is decided.
    checked_at = {}
    for cell in cells:
        last = max([order[c] for c in neighbours(*cell, across, down)] + [order[cell]])
        checked_at.setdefault(last, []).append(cell)
    found, mine = [], {}

    def holds(cell):
        return mine[cell] or \
            sum(mine[c] for c in neighbours(*cell, across, down)) == numbers[cell]

    def place(n, left):
        if len(found) >= enough:
            return
        if n == len(cells):
            if left == 0:
                found.append(sorted(c for c in cells if mine[c]))
            return
        for is_mine in (False, True):
            if (is_mine and left == 0) or (not is_mine and len(cells) - n - 1 < left):
                continue
            mine[cells[n]] = is_mine
            if all(holds(c) for c in checked_at.get(n, [])):
                place(n + 1, left - is_mine)
        del mine[cells[n]]

    place(0, mines)
    return found


def xdotool(*arguments):
    return subprocess.run(("xdotool",) + arguments, check=True, capture_output=True,
                          text=True).stdout


def main():
    game, folder, facts = sys.argv[1], sys.argv[2], sys.argv[3]
    printed = subprocess.run([facts], capture_output=True, check=True, text=True).stdout
    facts = json.loads(printed)
    BOARD.extend(facts["firstBoard"])
    HOW_TO.append(facts["howToText"])
    session = Session(game, folder)
    table = []
    faults = []
    notes = {}  # what was let pass, by the step's keys

    def step(what, keys, expected, check=None):
        if keys:
            xdotool("key", "--clearmodifiers", "--delay", "60",
                    *(KEY_CODES.get(key, key) for key in keys.split()))
        heard = []

        def done():
            heard.extend(session.speech.new())
            return in_order(expected, heard) and (check is None or check(heard))

        # A step whose words only its check knows (flat review) waits for them too: a busy Orca
        # reads a line after more than a moment. Once Orca has said something wrong, a shorter
        # wait keeps the whole report within the test's time.
        wait(done, 4 if faults else 15)
        # Whatever else this step brings arrives within a moment.
        time.sleep(0.8)
        heard.extend(session.speech.new())
        table.append((what, keys, heard))
        if not in_order(expected, heard):
            faults.append("%s (%s): expected %s in this order, heard %s"
                          % (what, keys, expected, heard))
        elif check is not None and not check(heard):
            faults.append("%s (%s): heard %s" % (what, keys, heard))
        return heard

    def one_number(heard):
        return sum(plain(h).isdigit() for h in heard) <= 1

    def where_am_i(what, words, x, y, across, down):
        """Where Am I (keypad Enter) on cell x,y: the cell's words as they are now, then its column
        and row, and nothing of the news told before it. Orca 43 says "table", "table cell"
        before the words."""
        step("Where Am I " + what, "KP_Enter",
             [words, "column %d of %d row %d of %d" % (x + 1, across, y + 1, down)],
             lambda heard: not any(re.search(r"mines? left|edge|corner|marked", h)
                                   for h in heard))

    def number_in(heard):
        numbers = [plain(h) for h in heard if plain(h).isdigit()]
        return int(numbers[-1]) if numbers else None

    def solve_by_ear():
        """Plays the first board from what is heard alone: the board's words at the start, each
        cell's number on a walk through every row, the mines worked out from those, each one
        flagged, and the solved message."""
        heard = step("the window opens: the board, its size and its mines", "",
                     ["Board", "table with 5 rows 8 columns", "Beginner, 8 by 5, 5 mines"])
        told = [re.fullmatch(r"(\w+), (\d+) by (\d+), (\d+) mines?", plain(h)) for h in heard]
        told = [m for m in told if m]
        if not told:
            return
        across, down, mines = (int(told[-1].group(n)) for n in (2, 3, 4))
        numbers = {}
        # The first key shows the cursor where it stands; then the rows, there and back. Orca 48
        # says the first cell's number as the window opens, and nothing again for the cursor it
        # is on already; Orca 43 says the board's words there, and the number on the first key.
        opening = number_in(heard)
        x, y = 0, 0
        keys = ["Left"]
        while True:
            known = opening if (x, y) == (0, 0) else None
            said = number_in(step("walking: cell %d,%d" % (x + 1, y + 1), keys[-1], [],
                                  lambda heard: known is not None or number_in(heard) is not None))
            numbers[(x, y)] = said if said is not None else known
            forward = y % 2 == 0
            if (forward and x < across - 1) or (not forward and x > 0):
                x += 1 if forward else -1
                keys.append("Right" if forward else "Left")
            elif y < down - 1:
                y += 1
                keys.append("Down")
            else:
                break
        if None in numbers.values():
            faults.append("walking the board: no number heard for %s"
                          % [c for c, n in numbers.items() if n is None])
            return
        found = mine_sets(numbers, across, down, mines)
        if len(found) != 1:
            faults.append("the numbers heard, %s, allow %d sets of %d mines"
                          % (numbers, len(found), mines))
            return
        for n, (mx, my) in enumerate(found[0]):
            moves = (["Right"] * (mx - x) + ["Left"] * (x - mx) + ["Down"] * (my - y) +
                     ["Up"] * (y - my))
            x, y = mx, my
            left = mines - n - 1
            if left > 0:
                step("flagging the mine worked out at %d,%d" % (mx + 1, my + 1),
                     " ".join(moves + ["space"]),
                     ["flagged, %d %s left" % (left, "mine" if left == 1 else "mines")])
            else:
                step("the last mine worked out, at %d,%d: solved" % (mx + 1, my + 1),
                     " ".join(moves + ["space"]),
                     ["...Congratulations!", "You have solved this level! Congratulations!"])
        step("the message closed: the count the last flag left", "Return", ["...0 mines left"])

    try:
        solve_by_ear()
        step("a new game: the same board again", "F2", ["Beginner, 8 by 5, 5 mines"])
        step("a step right", "Right", ["column 2", clue(1, 0)], one_number)
        step("a step down: the one cell, never the row", "Down", ["row 2", clue(1, 1)],
             one_number)
        where_am_i("after a step", clue(1, 1), 1, 1, 8, 5)
        step("a step up: the one cell, never the row", "Up", ["row 1", clue(1, 0)], one_number)
        step("a step up at the top edge", "Up", ["top edge"])
        where_am_i("after news of the edge", clue(1, 0), 1, 0, 8, 5)
        step("a step left onto a mine's fake number", "Left", ["column 1"])
        step("a step left at the left edge", "Left", ["left edge"])
        step("a flag", "space", ["flagged, 4 mines left"])
        where_am_i("after a flag", "flagged", 0, 0, 8, 5)
        step("the flag taken back", "space", ["...5 mines left"])
        step("the flag again", "space", ["flagged, 4 mines left"])
        step("a step right", "Right", ["column 2", clue(1, 0)])
        step("a step right", "Right", ["column 3", clue(2, 0)])
        step("a step down onto a mine", "Down", ["row 2"], one_number)
        step("a second flag", "space", ["flagged, 3 mines left"])
        step("a step down", "Down", ["row 3", clue(2, 2)], one_number)
        step("a highlight", "Return", [clue(2, 2) + ", highlighted"])
        step("the highlight taken back", "Return", [clue(2, 2)])
        step("Show", "ctrl+s", ["Show marked 3 cells"])
        step("End", "End", ["column 8", clue(7, 2)])
        step("a step right at the right edge", "Right", ["right edge"])
        step("a step up onto a mine Show marked", "Up", ["row 2", "mine"])
        step("a third flag", "space", ["flagged, 2 mines left"])
        step("a step down", "Down", ["row 3", clue(7, 2)])
        step("a step down", "Down", ["row 4", clue(7, 3)])
        step("a step left", "Left", ["column 7", clue(6, 3)])
        step("a step left onto a mine Show marked", "Left", ["column 6", "mine"])
        step("a fourth flag", "space", ["flagged, 1 mine left"])
        step("a step down", "Down", ["row 5", clue(5, 4)])
        step("Home onto the last mine", "Home", ["column 1", "mine"])
        step("the last flag: solved", "space",
             ["...Congratulations!", "You have solved this level! Congratulations!"])
        # Where the toolkit announces, the count is told over the message; elsewhere when the
        # focus is back on the board.
        step("the message closed", "Return", ["row 5", "column 1", "...0 mines left"])
        def table_size(across, down):
            """Whatever the board says of its size is the new board's size."""
            def check(heard):
                return all(plain(h) == "table with %d rows %d columns" % (down, across)
                           for h in heard if plain(h).startswith("table with"))
            return check

        step("a new level", "ctrl+i", ["Intermediate, 10 by 10, 15 mines"], table_size(10, 10))
        step("a new game of it", "F2", ["Intermediate, 10 by 10, 15 mines"], table_size(10, 10))
        step("a step right on the new board", "Right", ["column 2"], one_number)
        step("flat review: the cursor's row", "KP_Up", [],
             lambda heard: any(re.fullmatch(r"[0-8]( [0-8]){9}", plain(h)) for h in heard))
        # The counters and the face are the line above the board's first row: Orca 48 reads
        # it at the first step up, Orca 51 first reads the board's name as a line of its own.
        step("flat review: up to the counters and the face", "KP_Home KP_Home", [],
             lambda heard: any(plain(h).startswith("Mines left 15 New game, smiling Seconds")
                               for h in heard))
        step("PageDown: the bottom row", "Next", ["row 10"], one_number)
        step("Ctrl+End: the last cell", "ctrl+End", ["column 10"], one_number)
        step("PageUp: the top row", "Prior", ["row 1"], one_number)
        step("PageUp at the top", "Prior", ["top edge"])
        step("Ctrl+Home: the first cell", "ctrl+Home", ["column 1"], one_number)
        step("a flag on the new board", "space", ["flagged, 14 mines left"])
        where_am_i("on the new board", "flagged", 0, 0, 10, 10)
        # Orca 48 reads the cell there, Orca 43 the news that was told on it.
        step("flat review after news starts on the board: the cursor's row", "KP_Up", [],
             lambda heard: any(re.fullmatch(r"flagged(, 14 mines left)?( [0-8]){9}", plain(h))
                               for h in heard))
        step("the flag taken back", "space", ["...15 mines left"])
        where_am_i("on the flag taken back", "2", 0, 0, 10, 10)
        step("F10 opens the Game menu", "F10", ["Game..."])
        step("Escape twice: the menu, then the menu bar", "Escape Escape", [])
        def no_marker(heard):
            return not any("&" in h for h in heard)

        # The dialog's labels are read without their access-key marker; each OK is told, and
        # the board's size is the new one.
        for across, down, mines in ((6, 4, 3), (9, 3, 2), (7, 5, 4)):
            step("Custom...", "ctrl+c", ["Custom Field dialog", "OK..."])
            step("the width field", "Tab", ["Width: text"], no_marker)
            step("the height field", "ctrl+a %s Tab" % " ".join(str(across)), ["Height: text"],
                 no_marker)
            step("the mines field", "ctrl+a %s Tab" % " ".join(str(down)), ["Mines: text"],
                 no_marker)
            step("OK", "ctrl+a %s Tab Tab space" % " ".join(str(mines)),
                 ["table with %d rows %d columns" % (down, across),
                  "Custom, %d by %d, %d mines" % (across, down, mines)],
                 table_size(across, down))

        def read_once(keys, heard):
            """The message read once. Orca 48 and later read it a second time now and then, with
            the window's name or the menu entry's between and nothing else: as the menu closes,
            the toolkit gives the focus for a moment to the entry (when chosen by its key) and
            back to the window's own focus, before the command opens the message; when Orca has
            already found the message on the key that opened it, it drops the news that these
            lost the focus, takes the stale one for the focus and reads the message again as
            the OK button's window. A plain program of the toolkit with the same menu and
            message does the same."""
            readings = [n for n, h in enumerate(heard) if plain(h) == plain(HOW_TO[0])]
            if len(readings) == 1:
                return True
            if ORCA[0] < 48 or len(readings) != 2:
                return False
            stale = {"Fusefield", "How to Play"}
            between = {plain(h) for h in heard[readings[0] + 1:readings[1]]}
            if between & stale and between <= stale | {"return", "h", "alert Fusefield"}:
                notes[keys] = "How to Play (%s) was read twice, %s between" % (
                    keys, " and ".join('"%s"' % h for h in sorted(between & stale)))
                return True
            return False

        # From the menu with Return, and with the entry's access key. Each step waits for
        # what ends it: the message is read (a second time too) before its button takes the
        # focus, and keys reach the menu bar only once the board has the focus back, which a
        # busy desktop gives late.
        for keys in ("Return", "h"):
            step("the Help menu", "alt+h", ["How to Play"])
            step("How to Play (%s), read once" % keys, keys,
                 ["...Fusefield", HOW_TO[0], "OK..."],
                 lambda heard, keys=keys: read_once(keys, heard))
            step("How to Play closed: back on the board", "Return", ["Board"])
        step("Alt alone: the menu bar", "alt", ["Game..."])
        step("Down opens the Game menu", "Down", ["New Game"])
        step("Escape twice: back on the board", "Escape Escape", [])
        step("a step on the board", "Right", ["column 2"], one_number)
    finally:
        session.close()

    print("| step | keys | what Orca said |")
    print("|---|---|---|")
    for what, keys, heard in table:
        print("| %s | %s | %s |" % (what, keys or "-",
                                    " / ".join('"%s"' % h for h in heard) or "nothing"))
    for note in notes.values():
        print("\nOrca %d: %s" % (ORCA[0], note))
    if faults:
        print("\n".join(["", "Orca said the wrong things:"] + faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
