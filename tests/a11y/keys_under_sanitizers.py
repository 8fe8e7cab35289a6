"""A sanitizer build of the game played with a burst of keys while an AT-SPI client listens to
every key, then ended with keys still on their way: the run must end as the program ends it,
with no leak of its own and no other sanitizer report.

Usage: keys_under_sanitizers.py BINARY [LEAKING_FUNCTION]
With LEAKING_FUNCTION the binary is one that leaks on purpose in that function, and the run must
fail with a leak report that names it: proof that the leaks forgiven (tests/leak_suppressions.txt)
hide none of the program's own.

Run inside an X server and a session bus whose accessibility bus is up (with_atspi.sh does that).
"""

import os
import subprocess
import sys
import tempfile
import time
import warnings

import pyatspi
from gi.repository import GLib

warnings.filterwarnings("ignore", category=DeprecationWarning)

TAPS = 200  # arrow keys before the exit key, and as many after it


def pump(seconds=0.0):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def xdotool(*arguments):
    return subprocess.run(("xdotool",) + arguments, check=True, capture_output=True,
                          text=True).stdout


def on_screen(pid):
    """The game's main window, once it is shown."""
    result = subprocess.run(("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                             "^Fusefield$"), capture_output=True, text=True)
    ids = result.stdout.split()
    return ids[0] if ids else None


def main():
    binary = sys.argv[1]
    leaking_function = sys.argv[2] if len(sys.argv) > 2 else None

    heard = []

    def listener(event):
        heard.append(event.event_string)
        return False  # the key goes on to the game

    # The toolkit sends its keys to the bus only while some client listens to its events, as a
    # screen reader does; the keystroke listener is what makes each key a round trip.
    def on_event(event):
        pass

    for kind in ("focus:", "window:", "object:property-change:accessible-name",
                 "object:text-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    pyatspi.Registry.registerKeystrokeListener(
        listener, mask=list(pyatspi.allModifiers()), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
        synchronous=False)

    with tempfile.TemporaryDirectory() as runtime:
        # The toolkit is built without frame pointers: only a slow unwinding reaches the
        # frames that the leak rules name.
        sanitizer = os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0"
        game = subprocess.Popen([binary], env=dict(os.environ, XDG_RUNTIME_DIR=runtime,
                                                   ASAN_OPTIONS=sanitizer),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            end = time.monotonic() + 60
            window = None
            while window is None and time.monotonic() < end and game.poll() is None:
                pump(0.2)
                window = on_screen(game.pid)
            if window is None:
                game.kill()
                out, err = game.communicate()
                print(f"the game never showed its window:\n{err}")
                return 1
            xdotool("windowfocus", "--sync", window)
            taps = ["Right", "Down", "Left", "Up"] * (TAPS // 4)
            # One burst with the exit key amid it. The toolkit takes the shortcut as soon as
            # it comes, while each key before it waits for its round trip on the bus: the
            # accessibility bridge still holds keys when the program ends.
            subprocess.Popen(("xdotool", "key", "--delay", "0", *taps, "ctrl+x", *taps))
            # What is on trial is the end, not the key: on a busy machine the exit key can be
            # lost among the others, so it is pressed again, as a player would.
            for _ in range(3):
                end = time.monotonic() + 20
                while game.poll() is None and time.monotonic() < end:
                    pump(0.1)
                if game.poll() is not None:
                    break
                xdotool("key", "ctrl+x")
            if game.poll() is None:
                game.kill()
                out, err = game.communicate()
                print(f"the game did not end after three exit keys; the listener heard "
                      f"{len(heard)} key events; standard error:\n{err}")
                return 1
            out, err = game.communicate()
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()

    pump(0.5)
    status = game.returncode
    print(f"exit status {status}; the listener heard {len(heard)} key events")
    if not heard:
        print("the AT-SPI client heard no key: it was not listening")
        return 1
    if leaking_function is None:
        if status != 0 or "Sanitizer" in err or "runtime error" in err:
            print(f"expected a clean end with status 0; standard error:\n{err}")
            return 1
        return 0
    if status == 0 or "LeakSanitizer" not in err or leaking_function not in err:
        print(f"expected a leak report naming {leaking_function}; exit status {status}, "
              f"standard error:\n{err}")
        return 1
    print(f"the planted leak in {leaking_function} was reported, as it must be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
