# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of the real program, through AT-SPI.

    atspi_bench.py LANGUAGE SYNC-FOLDER

The script listens for events first and writes SYNC-FOLDER/listening; then
e2e_accessibility.sh starts the program (Qt asks the registry at its start
which events are listened for, and sends only those) and writes the
display's name and the main window's X id into SYNC-FOLDER/started. This script
makes a paper and a copper strip with the keys alone (xdotool), stands the
strip in the paper's first slot by keys and reads the accessibility tree
after each step: the tool strip's buttons, the workbench's items with their
names and states, the focused item, the status that carries the
announcements, and the focus and name events a screen reader is sent.
Exits 1 with the differences when anything is not as a pupil should hear it.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TEXTS = {
    "el": {
        "app_title": "Θερμική αγωγιμότητα",
        "broom": "Καθάρισμα εργαστηρίου",
        "apparatus": "Υλικά εργαστηρίου",
        "bench": "Πάγκος εργαστηρίου",
        "bin": "Κάδος απορριμάτων",
        "paper": "Θερμοσκοπικό χαρτί, χωρίς ράβδους",
        "strip": "Έλασμα χαλκού, έξω από το χαρτί",
        "made_strip": "Προστέθηκε στον πάγκο: Έλασμα χαλκού.",
        "picked_up": "Σηκώθηκε: Έλασμα χαλκού. Θέση: σχισμή 1 του χαρτιού.",
        "standing": "Έλασμα χαλκού, στη σχισμή 1 του χαρτιού",
        "paper_with": "Θερμοσκοπικό χαρτί, σχισμή 1: Έλασμα χαλκού",
        "docked": "Έλασμα χαλκού: μπήκε στη σχισμή 1 του χαρτιού.",
        "pause": "Παύση",
        "play": "Συνέχεια",
        "step": "Βήμα ενός δεκάτου του δευτερολέπτου",
        "speed1": "Ταχύτητα ×1",
        "speed2": "Ταχύτητα ×2",
        "hint": "Πάρτε όργανα από το κουμπί με τη φιάλη, εδώ αριστερά.",
    },
    "en": {
        "app_title": "Thermal conductivity",
        "broom": "Clear the workbench",
        "apparatus": "Laboratory apparatus",
        "bench": "Workbench",
        "bin": "Waste bin",
        "paper": "Thermoscopic paper, no rods",
        "strip": "Copper strip, not in a paper",
        "made_strip": "Added to the workbench: Copper strip.",
        "picked_up": "Picked up: Copper strip. Place: slot 1 of the paper.",
        "standing": "Copper strip, in slot 1 of the paper",
        "paper_with": "Thermoscopic paper, slot 1: Copper strip",
        "docked": "Copper strip: put in slot 1 of the paper.",
        "pause": "Pause",
        "play": "Play",
        "step": "Step a tenth of a second",
        "speed1": "Speed ×1",
        "speed2": "Speed ×2",
        "hint": "Take apparatus from the button with the flask, here on the left.",
    },
}

failures = []
events = []
main_window = 0  # the X window of the program's main window


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")
    else:
        print(f"ok: {what}: {got!r}")


def check_soon(what, get, expected, seconds=15):
    """The check once the program has got to it: a busy machine hands the
    keys over late, and the tree follows them."""
    end = time.monotonic() + seconds
    got = get()
    while got != expected and time.monotonic() < end:
        pump(0.1)
        got = get()
    check(what, got, expected)


def pump(seconds):
    """Lets the events that came in reach their listener."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def on_event(event):
    try:
        name = event.source.name
        role = event.source.getRoleName()
    except Exception:  # the object went meanwhile
        return
    events.append((event.type, event.detail1, role, name))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)
    pump(0.2)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "kalorix":
                return a
        time.sleep(0.1)
    sys.exit("FAIL: the program is not on the accessibility bus")


def find(root, role, name=None):
    found = []

    def walk(o):
        if o is None:
            return
        if o.getRole() == role and (name is None or o.name == name):
            found.append(o)
        for i in range(o.childCount):
            walk(o.getChildAtIndex(i))

    walk(root)
    return found


def states(o):
    return {pyatspi.stateToString(s) for s in o.getState().getStates()}


def items(bench):
    """The workbench's items, in the keys' reading order: (name, focused)."""
    out = []
    for i in range(bench.childCount):
        c = bench.getChildAtIndex(i)
        if c.getRole() == pyatspi.ROLE_LIST_ITEM:
            out.append((c.name, "focused" in states(c)))
    return out


def status(bench):
    bars = [bench.getChildAtIndex(i) for i in range(bench.childCount)
            if bench.getChildAtIndex(i).getRole() == pyatspi.ROLE_STATUS_BAR]
    return bars[0].name if bars else None


def focus_events():
    return [(role, name) for (kind, on, role, name) in events
            if kind == "object:state-changed:focused" and on == 1]


def main():
    t = TEXTS[sys.argv[1]]
    sync = sys.argv[2]
    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:property-change:accessible-name")
    open(os.path.join(sync, "listening"), "w").close()
    started = os.path.join(sync, "started")
    for _ in range(600):
        if os.path.exists(started) and os.path.getsize(started) > 0:
            break
        pump(0.1)
    else:
        sys.exit("FAIL: the program was not started within a minute")
    with open(started) as f:
        display, window = f.read().split()
    os.environ["DISPLAY"] = display
    global main_window
    main_window = int(window)
    a = app()
    window = find(a, pyatspi.ROLE_FILLER, t["app_title"]) or find(a, pyatspi.ROLE_FRAME, t["app_title"])
    check("the main window", len(window), 1)
    buttons = sorted(b.name for b in find(a, pyatspi.ROLE_PUSH_BUTTON))
    check("the tool strip's buttons", buttons,
          sorted([t["broom"], t["apparatus"], t["pause"], t["step"], t["speed1"]]))
    benches = find(a, pyatspi.ROLE_LIST, t["bench"])
    check("the workbench", len(benches), 1)
    if not benches:
        return
    bench = benches[0]
    check_soon("the items at the start", lambda: items(bench), [(t["bin"], False)])
    check_soon("the empty bench's description: the first hint", lambda: bench.description, t["hint"])
    check_soon("the workbench has the keyboard", lambda: "focused" in states(bench), True)

    apparatus = find(a, pyatspi.ROLE_PUSH_BUTTON, t["apparatus"])[0]

    def menu_open():
        # A window of the program's other than the main one is shown (the
        # menu is not among the accessible's top-level windows).
        tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if '("kalorix" "kalorix")' in line and int(line.split()[0], 16) != main_window:
                info = subprocess.run(["xwininfo", "-id", line.split()[0]], capture_output=True, text=True).stdout
                if "Map State: IsViewable" in info:
                    return True
        return False

    def choose(downs):
        """From the first item of the bench out to the apparatus button, the
        menu opened by a key (it starts on its first command) and the
        command that many below it. Each key waits for the last one's
        effect: keys sent before the menu is up would go to the bench."""
        # Back along the strip: the clock's buttons, then the apparatus.
        for name in (t["speed1"], t["step"], t["pause"]):
            keys("shift+Tab")
            check_soon("%s focused" % name,
                       lambda: "focused" in states(find(a, pyatspi.ROLE_PUSH_BUTTON, name)[0]), True)
        keys("shift+Tab")
        check_soon("the apparatus button focused", lambda: "focused" in states(apparatus), True)
        keys("Return")
        check_soon("the menu open", menu_open, True)
        if downs:
            keys(*["Down"] * downs)
        keys("Return")
        check_soon("the menu closed", menu_open, False)

    # Shift+Tab to the last item, the bin, and on out to the apparatus
    # button; the paper made takes the focus.
    keys("shift+Tab")
    check_soon("the bin focused", lambda: items(bench), [(t["bin"], True)])
    check_soon("its focus event", lambda: focus_events()[-1:], [("list item", t["bin"])])
    choose(0)
    check_soon("after the paper", lambda: items(bench), [(t["paper"], True), (t["bin"], False)])
    check_soon("no first hint once an item is made", lambda: bench.description, "")
    # The paper is first in the reading order: Shift+Tab goes back out to
    # the button; down the menu to the copper strip (the eighth command,
    # the separator skipped), made at the same corner.
    events.clear()
    choose(7)
    check_soon("after the copper strip", lambda: sorted(items(bench)),
               sorted([(t["strip"], True), (t["paper"], False), (t["bin"], False)]))
    check_soon("the status after the strip was made", lambda: status(bench), t["made_strip"])
    check_soon("the focus event for the strip", lambda: focus_events()[-1:], [("list item", t["strip"])])

    keys("Menu")
    check_soon("the status after the pick-up", lambda: status(bench), t["picked_up"])
    events.clear()
    keys("Return")
    check_soon("the strip in its slot", lambda: dict(items(bench)).get(t["standing"]), True)
    check_soon("the paper with the strip", lambda: t["paper_with"] in dict(items(bench)), True)
    check_soon("the status after the strip was stood", lambda: status(bench), t["docked"])

    def renamed():
        names = {name for (kind, _, role, name) in events
                 if kind == "object:property-change:accessible-name" and role == "list item"}
        return sorted(names & {t["standing"], t["paper_with"]})

    check_soon("name events for the strip and the paper", renamed, sorted([t["standing"], t["paper_with"]]))

    # Tab walks the items in reading order and each step is a focus event:
    # from the strip, standing 4 above the paper, to the paper.
    events.clear()
    keys("Tab")
    check_soon("the paper focused after Tab", lambda: [name for (name, f) in items(bench) if f], [t["paper_with"]])
    check_soon("its focus event", lambda: focus_events()[-1:], [("list item", t["paper_with"])])

    # The lesson's clock by its keys from the bench: each change is said,
    # and the big button is named for what it does next.
    keys("p")
    check_soon("the status after P", lambda: status(bench), t["pause"])
    check_soon("the button named for play", lambda: len(find(a, pyatspi.ROLE_PUSH_BUTTON, t["play"])), 1)
    keys("plus")
    check_soon("the status after +", lambda: status(bench), t["speed2"])
    check_soon("the speed button renamed", lambda: len(find(a, pyatspi.ROLE_PUSH_BUTTON, t["speed2"])), 1)
    keys("p")
    check_soon("the status after P again", lambda: status(bench), t["play"])

    if failures:
        print("\n".join("FAIL: " + f for f in failures), file=sys.stderr)
        sys.exit(1)


main()
