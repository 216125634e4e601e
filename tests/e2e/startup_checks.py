# The game started by startup.py, as its cases look at it: its windows on
# the X server and where they are (StartedGame), and what each case checks
# of a game that started (centred, whole at its scale, full screen, a
# window destroyed or thrown off the screen, the runtime folder used).
import math
import os
import subprocess

from drivers.game import screens
from drivers.waits import Failure, wait_for


class StartedGame:
    """The running game on a server: its windows and where they are."""

    def __init__(self, server, proc, scale, err_path):
        self.server, self.proc, self.scale, self.err_path = server, proc, scale, err_path

    def said(self):
        return open(self.err_path).read()

    def windows(self):
        """Title -> X window id of the game's mapped windows."""
        out = {}
        for wid in self.server.tool("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
                                    "--name", ".").split():
            title = self.title(wid)
            if title in screens.PLACES:
                out[title] = wid
        return out

    def window(self, title):
        return wait_for(f"window {title!r} on screen", lambda: self.windows().get(title))

    def title(self, wid, prop="_NET_WM_NAME"):
        out = self.server.tool("xprop", "-id", wid, prop)
        return out.split(" = ", 1)[1].strip()[1:-1] if " = " in out else None

    def frame(self, wid):
        """(left, top, width, height) of the window with the frame the window manager drew."""
        info = self.server.tool("xwininfo", "-id", wid)
        x, y, w, h = (int(info.split(key)[1].split()[0]) for key in
                      ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"))
        extents = self.server.tool("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(",")) \
            if "=" in extents else (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def click(self, title, place):
        wid = self.window(title)
        info = self.server.tool("xwininfo", "-id", wid)
        ox, oy = (int(info.split(key)[1].split()[0]) for key in
                  ("Absolute upper-left X:", "Absolute upper-left Y:"))
        left, top, width, height = screens.PLACES[title][place]
        x = ox + int((left + width // 2) * self.scale) // screens.TWIPS_PER_PIXEL
        y = oy + int((top + height // 2) * self.scale) // screens.TWIPS_PER_PIXEL
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True,
                       env=self.server.tool_env())

    def colours(self, wid):
        """How many colours the window shows: a blank window shows one."""
        shot = os.path.join(self.server.workdir, f"{wid}.png")
        subprocess.run(["/usr/bin/import", "-window", wid, shot], env=self.server.tool_env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return int(self.server.tool("identify", "-format", "%k", shot) or 0)

    def pixel(self, wid, x, y):
        """The colour at a point of the window, as #RRGGBB."""
        shot = os.path.join(self.server.workdir, f"{wid}.png")
        subprocess.run(["/usr/bin/import", "-window", wid, shot], env=self.server.tool_env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return self.server.tool("convert", shot, "-crop", f"1x1+{x}+{y}", "-format", "#%[hex:p]", "info:")[:7]

    def screen_size(self):
        w, h = self.server.size.split("x")
        return int(w), int(h)


# --- what a started game is checked for -------------------------------------

def off_centre(game, title):
    """Where the window's frame is if it is not centred on the screen, else None."""
    sw, sh = game.screen_size()
    left, top, width, height = game.frame(game.window(title))
    if abs(2 * left + width - sw) > 2 or abs(2 * top + height - sh) > 2:
        return f"{title!r} frame at {left},{top} {width}x{height} is not centred on {sw}x{sh}"
    return None


def centred_with_frame(game):
    """The menu, whose frame is learnt once shown, and a drill, which is
    placed knowing it."""
    for title in (screens.MENU, screens.LETTERS):
        if title == screens.LETTERS:
            game.click(screens.MENU, "letters")
        problem = off_centre(game, title)
        if problem:
            raise Failure(problem)


def windowed_after_full_screen(game):
    """Started full screen, F11 gives the menu a window centred with its
    frame, which the window manager draws only then."""
    sw, sh = game.screen_size()
    wid = game.window(screens.MENU)
    wait_for("the menu covering the screen", lambda: game.frame(wid)[2:] == (sw, sh))
    game.server.tool("xdotool", "windowactivate", "--sync", wid)
    game.server.tool("xdotool", "key", "F11")
    wait_for("the menu in a window", lambda: game.frame(wid)[2] < sw)
    wait_for("the menu centred", lambda: not off_centre(game, screens.MENU))


def corner_on_screen(game):
    """Where a window does not fit, its top-left corner is at the screen's."""
    sw, sh = game.screen_size()
    game.click(screens.MENU, "letters")
    for title in (screens.MENU, screens.LETTERS):
        left, top, width, height = game.frame(game.window(title))
        for name, start, size, room in (("x", left, width, sw), ("y", top, height, sh)):
            want = (room - size) // 2 if size <= room else 0
            if abs(start - want) > 2:
                raise Failure(f"{title!r} frame {name} at {start}, size {size} on {room}: want {want}")


def drawn_whole_at_scale(game):
    """Each window is its client area at the scale, drawn (not blank), and
    a click at the letters button's scaled place opens that drill."""
    for title in (screens.MENU, screens.LETTERS):
        if title == screens.LETTERS:
            # The letters button at its scaled place, in its own colour left of its caption.
            left, top, width, height = screens.PLACES[screens.MENU]["letters"]
            x, y = (math.floor(v / screens.TWIPS_PER_PIXEL * game.scale + 0.5) for v in (left + width / 8, top + height / 2))
            colour = game.pixel(game.window(screens.MENU), x, y)
            if colour != "#404000":
                raise Failure(f"the menu's letters button is not drawn at its scaled place ({x},{y} is {colour})")
            game.click(screens.MENU, "letters")
        wid = game.window(title)
        info = game.server.tool("xwininfo", "-id", wid)
        size = tuple(int(info.split(key)[1].split()[0]) for key in ("Width:", "Height:"))
        want = tuple(math.floor(c * game.scale + 0.5) for c in screens.CLIENT[title])
        if size != want:
            raise Failure(f"{title!r} is {size[0]}x{size[1]}, not {want[0]}x{want[1]}")
        wait_for(f"{title!r} drawn", lambda: game.colours(wid) > 16)


def full_screen_whole(game):
    """Full screen covers the screen whatever the scale factor, and a click at
    the letters button's place, scaled to fit the screen, opens that drill
    full screen too."""
    sw, sh = game.screen_size()
    wid = game.window(screens.MENU)
    wait_for("the menu covering the screen", lambda: game.frame(wid)[2:] == (sw, sh))
    cw, ch = screens.CLIENT[screens.MENU]
    s = min(sw / cw, sh / ch)
    ox, oy = math.floor((sw - cw * s) / 2 + 0.5), math.floor((sh - ch * s) / 2 + 0.5)
    left, top, width, height = screens.PLACES[screens.MENU]["letters"]
    x, y = ox + int((left + width / 2) / screens.TWIPS_PER_PIXEL * s), oy + int((top + height / 2) / screens.TWIPS_PER_PIXEL * s)
    game.server.tool("xdotool", "mousemove", str(x), str(y), "click", "1")
    drill = game.window(screens.LETTERS)
    wait_for("the letters drill covering the screen", lambda: game.frame(drill)[2:] == (sw, sh))
    wait_for("the letters drill drawn", lambda: game.colours(drill) > 16)


def legacy_title(game):
    wid = game.window(screens.MENU)
    got = game.title(wid, "WM_NAME")
    if got != screens.MENU:
        raise Failure(f"WM_NAME is {got!r}")


def drill_destroyed_comes_back(game):
    game.click(screens.MENU, "letters")
    wid = game.window(screens.LETTERS)
    game.server.tool("xdotool", "windowclose", wid)
    wait_for("the drill gone", lambda: screens.LETTERS not in game.windows())
    game.server.tool("xdotool", "windowactivate", "--sync", game.window(screens.MENU))
    game.click(screens.MENU, "letters")
    again = game.window(screens.LETTERS)
    wait_for("the drill drawn again", lambda: game.colours(again) > 16)


def drill_off_screen_comes_back(game):
    game.click(screens.MENU, "letters")
    wid = game.window(screens.LETTERS)
    # With no window manager to keep part of it on the screen (as when a
    # second monitor is unplugged).
    game.server.tool("xdotool", "windowmove", wid, "3000", "3000")
    wait_for("the drill off the screen", lambda: game.frame(wid)[0] >= 1280)
    game.click(screens.MENU, "letters")
    wait_for("the drill on the screen again", lambda: all(
        0 <= v < limit for v, limit in zip(game.frame(wid)[:2], game.screen_size())))


def menu_destroyed_ends(game):
    """With only the menu shown, another program destroying its window ends
    the game as the menu's close does: status 0."""
    game.server.tool("xdotool", "windowclose", game.window(screens.MENU))
    try:
        game.proc.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("still running 20 s after its only window was destroyed")
    if game.proc.returncode != 0:
        raise Failure(f"ended with status {game.proc.returncode}: {game.said()!r}")


def fits_the_screen(game):
    """Brought down from a scale too large for the screen, the menu and the
    largest drill fit it whole with their frames, drawn at the scale the
    game says, and a click at a scaled place still opens the drill."""
    sw, sh = game.screen_size()
    wait_for("the line that brings the scale down", lambda: "the largest that fits" in game.said())
    line = next(l for l in game.said().splitlines() if "the largest that fits" in l)
    # The toolkit sizes a window in its own pixels, each that many of the screen's.
    slack = max(1, game.scale)
    game.scale = float(line.split("they are drawn at ")[1].split(",")[0])
    for title in (screens.MENU, screens.VOWELS):
        if title == screens.VOWELS:
            game.click(screens.MENU, "vowels")
        wid = game.window(title)
        info = game.server.tool("xwininfo", "-id", wid)
        size = tuple(int(info.split(key)[1].split()[0]) for key in ("Width:", "Height:"))
        want = tuple(math.floor(c * game.scale + 0.5) for c in screens.CLIENT[title])
        if any(abs(a - b) > slack for a, b in zip(size, want)):
            raise Failure(f"{title!r} is {size[0]}x{size[1]}, not {want[0]}x{want[1]} at {game.scale}")
        left, top, width, height = game.frame(wid)
        if left < 0 or top < 0 or left + width > sw or top + height > sh:
            raise Failure(f"{title!r} frame at {left},{top} {width}x{height} is not within {sw}x{sh}")
        wait_for(f"{title!r} drawn", lambda: game.colours(wid) > 16)


def runtime_folder_used(game):
    """The user's own runtime folder is used: the sound is looked for (none
    is there), not the folder called unusable."""
    wait_for("a word about the sound", lambda: "sound output" in game.said())
    if "runtime directory" in game.said():
        raise Failure(f"standard error {game.said()!r}")
