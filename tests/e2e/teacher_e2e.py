#!/usr/bin/python3
# The teacher's page and the children's record in a real window: a child made
# on the teacher's page, picked on "who is playing", a drill played right and
# wrong, and the report and the command line showing exactly those answers;
# twelve children on "who is playing", and a guest who records nothing.
#
#   /usr/bin/python3 teacher_e2e.py HURUF SCENARIO
# Scenarios: record, twelve, english.
import collections
import csv
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import (Desktop, Huruf, open_group5_falling, run_guarded, run_in_own_session,  # noqa: E402
                          screens, wait_ended)
from drivers.waits import Failure, expect, log, wait_for  # noqa: E402

PAGE = {"ar": "صفحة المعلم", "en": "Teacher's page"}
WHO = "من يلعب؟"
# The page's words in each language, by what the test does with them.
WORDS = {
    "ar": dict(add="إضافة طفل", new="طفل جديد", name="اسم الطفل", save="حفظ", close="إغلاق",
               children="الأطفال", reports="التقارير", whose="تقرير من", report="التقرير", fish="سمكة"),
    "en": dict(add="Add a child", new="New child", name="Child's name", save="Save", close="Close",
               children="Children", reports="Reports", whose="Whose report", report="Report", fish="Fish"),
}
ARABIC_DIGITS = str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩")


class TeacherGame(Huruf):
    """The game with the windows of its own kind as well: the teacher's page
    and "who is playing", found by their names in the accessibility tree."""

    def window(self, title):
        return wait_for(f"window {title!r}", lambda: self.frame(title), timeout=30)

    def all_nodes(self, acc):
        out = []

        def walk(a):
            for i in range(a.childCount):
                c = a.getChildAtIndex(i)
                if c is not None:
                    out.append(c)
                    walk(c)
        walk(acc)
        return out

    def find(self, title, name, role, shown=False):
        """A control by its role and name (None: any name); shown: one in sight."""
        def look():
            frame = self.frame(title)
            if frame is None:
                return None
            for n in self.all_nodes(frame):
                if n.getRoleName() == role and name in (None, self.name(n)) and (
                        not shown or self.showing(n)):
                    return n
            return None
        try:
            return wait_for(f"{role} {name!r} on {title!r}", look, timeout=30)
        except Failure:
            frame = self.frame(title)
            if frame is not None:
                log("on the window:", [(n.getRoleName(), self.name(n)) for n in self.all_nodes(frame)])
            raise

    def tap(self, acc):
        """A real click in the middle of a control (for those that open a
        dialog of their own, which an accessibility action would wait on)."""
        e = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2),
                        "click", "1"], check=True)

    def press(self, acc):
        acc.queryAction().doAction(0)


def run_game(desktop, args):
    """Starts the game again on the desktop, with these options."""
    desktop.game = desktop.spawn([desktop.huruf, *args], stderr=desktop.game_err,
                                 env=dict(os.environ, HURUF_TRACE=desktop.trace))
    return TeacherGame(desktop)


def command(desktop, *args):
    """The game run from the command line for its files: status and stderr."""
    run = subprocess.run([desktop.huruf, *args], capture_output=True, text=True, timeout=60)
    return run.returncode, run.stderr


def add_children(game, lang, names):
    w = WORDS[lang]
    page = PAGE[lang]
    game.window(page)
    for name in names:
        game.tap(game.find(page, w["add"], "push button"))
        game.window(w["new"])
        game.find(w["new"], w["name"], "text").queryEditableText().setTextContents(name)
        if name == names[0]:
            game.press(game.find(w["new"], w["fish"], "check box"))
            game.desktop.screenshot("child-dialog")
        game.press(game.find(w["new"], w["save"], "push button"))
        wait_for(f"{name} on the children's page", lambda: any(
            game.name(n) == name for n in game.all_nodes(game.find(page, w["children"], "list"))))
        log(f"ok: {name} added")


def desktop_of(game):
    return game.desktop


def close_page(game, lang):
    game.press(game.find(PAGE[lang], WORDS[lang]["close"], "push button"))
    wait_ended(game)


def tiles(game):
    frame = game.window(WHO)
    return [n for n in game.all_nodes(frame) if n.getRoleName() == "push button" and game.showing(n)]


def answers_in_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    return [(r["target"], r["clicked"], r["right"]) for r in rows if r["clicked"]]


def scenario_record(desktop):
    game = TeacherGame(desktop)
    add_children(game, "ar", ["سامي", "مريم"])
    desktop.screenshot("teacher-children")
    close_page(game, "ar")

    # Who is playing: both children and the guest; a tap on Sami opens the menu.
    game = run_game(desktop, [])
    shown = [game.name(t) for t in tiles(game)]
    expect("who is playing", sorted(shown[:2]) + shown[2:], sorted(["سامي", "مريم"]) + ["ضيف"])
    desktop.screenshot("who-is-playing")
    game.tap(game.find(WHO, "سامي", "push button"))
    wait_for("the menu after the choice", lambda: game.visible_frames() == [screens.MENU])
    d = open_group5_falling(game)
    played = []
    for right in (True, False):
        r0, t0 = d.counters()
        clicked = d.answer(right, stop_first=not right)
        wait_for("the answer counted", lambda: d.counters()[1] == t0 + 1)
        played.append(clicked)
    targets = d.captions()
    del targets
    game.click(screens.LETTERS, "exit")
    wait_ended(game)

    out = os.path.join(desktop.workdir, "sami.csv")
    expect("--report --csv", command(desktop, "--report", "سامي", "--csv", out)[0], 0)
    rows = answers_in_csv(out)
    expect("answers recorded", [(c, r) for _, c, r in rows], [(played[0], "1"), (played[1], "0")])
    wrong = rows[1]
    pdf = os.path.join(desktop.workdir, "sami.pdf")
    expect("--report --pdf", command(desktop, "--report", "سامي", "--pdf", pdf)[0], 0)
    with open(pdf, "rb") as f:
        expect("a PDF", f.read(4), b"%PDF")
    status, err = command(desktop, "--report", "nobody", "--csv", out)
    expect("--report of an unknown name", (status, len(err.strip().splitlines())), (2, 1))

    # The report says exactly those answers.
    game = run_game(desktop, ["--teacher"])
    page = PAGE["ar"]
    game.press(game.find(page, "التقارير", "list item"))
    # A combo box is named after its choice: the report of all the children.
    game.tap(game.find(page, None, "combo box", shown=True))
    game.tap(game.find(page, "سامي", "list item", shown=True))
    report = game.find(page, "التقرير", "filler")

    def says():
        report.clear_cache()
        return report.get_description() or ""
    # The same letter may have been asked for both times.
    digits = str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩")
    tried = collections.Counter(target for target, _, _ in rows)
    knew = collections.Counter(target for target, _, r in rows if r == "1")
    want = [f"{t}: {str(knew[t]).translate(digits)} من {str(n).translate(digits)}" for t, n in tried.items()]
    want.append(f"{wrong[1]} بدل {wrong[0]}: مرة واحدة")
    # Those answers and no others: a line per letter tried, and the mix-up.
    shares = re.compile(r"^\S+: \S+ من \S+$|^\S+ بدل \S+: ")

    def told():
        return sorted(line for line in says().splitlines() if shares.match(line))
    try:
        wait_for("the report of Sami's answers", lambda: told() == sorted(want))
    except Failure:
        log("the report says:", says())
        raise
    log("ok: the report says", want)
    desktop.screenshot("teacher-report")
    game.tap(game.find(page, "الأنشطة", "list item"))
    game.find(page, "اسمع واختر الحرف", "check box", shown=True)
    desktop.screenshot("teacher-activities")
    close_page(game, "ar")

    # --child: no question; an unknown child: one line, status 2.
    game = run_game(desktop, ["--child", "مريم"])
    wait_for("the menu at once", lambda: game.visible_frames() == [screens.MENU])
    expect("no question", game.frame(WHO), None)
    game.click(screens.MENU, "exit")
    wait_ended(game)
    status, err = command(desktop, "--child", "nobody")
    expect("--child of an unknown name", (status, len(err.strip().splitlines())), (2, 1))

    # Sami played last: first now, and the largest.
    game = run_game(desktop, [])
    shown = tiles(game)
    expect("the first tile", game.name(shown[0]), "سامي")
    widths = [t.queryComponent().getExtents(game.pyatspi.DESKTOP_COORDS).width for t in shown]
    expect("the first tile the largest", max(range(len(widths)), key=widths.__getitem__), 0)
    game.tap(game.find(WHO, "ضيف", "push button"))
    wait_for("the menu", lambda: game.visible_frames() == [screens.MENU])
    game.click(screens.MENU, "exit")
    wait_ended(game)


def scenario_twelve(desktop):
    game = TeacherGame(desktop)
    names = [f"طفل {i}".translate(ARABIC_DIGITS) for i in range(1, 13)]
    add_children(game, "ar", names)
    close_page(game, "ar")
    game = run_game(desktop, [])
    shown = tiles(game)
    expect("tiles", len(shown), 13)
    boxes = [t.queryComponent().getExtents(game.pyatspi.DESKTOP_COORDS) for t in shown]
    screen_w, screen_h = (int(v) for v in desktop.screen.split("x"))
    for t, b in zip(shown, boxes):
        if b.x < 0 or b.y < 0 or b.x + b.width > screen_w or b.y + b.height > screen_h:
            raise Failure(f"{game.name(t)!r} is off the screen: {b.x},{b.y} {b.width}x{b.height}")
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if a.x < b.x + b.width and b.x < a.x + a.width and a.y < b.y + b.height and b.y < a.y + a.height:
                raise Failure("two tiles overlap")
    expect("the first tile the largest", max(range(13), key=lambda i: boxes[i].width), 0)
    desktop.screenshot("who-is-playing-twelve")
    # The guest plays, and nothing is recorded.
    game.tap(game.find(WHO, "ضيف", "push button"))
    wait_for("the menu", lambda: game.visible_frames() == [screens.MENU])
    d = open_group5_falling(game)
    d.answer(True)
    wait_for("the answer counted", lambda: d.counters()[1] == 1)
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    out = os.path.join(desktop.workdir, "all.csv")
    for name in names[:1]:
        expect("--report of a child who did not play", command(desktop, "--report", name, "--csv", out)[0], 0)
        expect("a guest's answers kept", answers_in_csv(out), [])


def scenario_english(desktop):
    game = TeacherGame(desktop)
    add_children(game, "en", ["Sami"])
    game.press(game.find(PAGE["en"], "Reports", "list item"))
    game.find(PAGE["en"], "Report", "filler")
    desktop.screenshot("teacher-english")
    close_page(game, "en")


SCENARIOS = {"record": scenario_record, "twelve": scenario_twelve, "english": scenario_english}
LANGUAGES = {"english": "en_GB.UTF-8"}


def run(huruf, name, workdir):
    desktop = Desktop(huruf, workdir, screen="1280x1024", args=["--teacher"])
    os.environ["LC_ALL"] = LANGUAGES.get(name, "C.UTF-8")
    os.environ.pop("LANGUAGE", None)

    def body():
        desktop.start()
        SCENARIOS[name](desktop)
    return run_guarded(desktop, body)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-teacher", run,
                           clear_env=("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"))


if __name__ == "__main__":
    main()
