#!/usr/bin/python3
# The screens' layouts as the game itself prints them (huruf-layouts, built
# beside the program): every control's name, index, kind and box in twips,
# the drills' roles and pick tables, and the fall as the drills' own handlers
# make it. The drivers of the real program read them here instead of writing
# them out again, and place a control on the screen as the game does.
#
# From a shell script:
#   layouts.py SOURCE box SCREEN NAME [INDEX]   left top width height, twips
#   layouts.py SOURCE client SCREEN             width height, pixels at scale 1
#   layouts.py SOURCE title SCREEN
#   layouts.py SOURCE interval SCREEN BUTTON    the fall interval a speed button sets
#   layouts.py SOURCE turns SCREEN              "tick choice" for each turn as it begins
#   layouts.py SOURCE role SCREEN ROLE [INDEX]  the box of a drill's role (start, back,
#                                               choices, selectors, ...)
#   layouts.py SOURCE twips                     twips to a pixel
# SOURCE is huruf-layouts itself, a JSON file it wrote, or the game, beside
# which it lies.
import json
import math
import os
import subprocess
import sys


def tool_beside(program):
    return os.path.join(os.path.dirname(os.path.abspath(program)), "huruf-layouts")


class Screen:
    """One screen's window and controls."""

    def __init__(self, data, twips_per_pixel):
        self.data = data
        self.name = data["name"]
        self.title = data["title"]
        self.client = tuple(data["client"])
        self.drill = data.get("drill")
        self.twips_per_pixel = twips_per_pixel
        self.controls = {(c["name"], c["index"]): c for c in data["controls"]}

    def control(self, name, index=None):
        try:
            return self.controls[(name, index)]
        except KeyError:
            raise KeyError(f"{self.name} has no control {name}"
                           + ("" if index is None else f"({index})")) from None

    def box(self, name, index=None):
        """(left, top, width, height) in twips, as the layout writes it."""
        return tuple(self.control(name, index)["box"])

    def role(self, role, index=None):
        """The control a drill's profile names for a role: a reference
        (start, back, target ...) or an array (choices, selectors) with index."""
        ref = self.drill[role]
        if isinstance(ref, str):
            return self.control(ref, index)
        return self.control(ref["name"], ref["index"])

    def role_box(self, role, index=None):
        return tuple(self.role(role, index)["box"])

    def speeds(self):
        """The speed buttons' controls, the fastest first, each with its interval."""
        return [(self.control(s["button"]["name"], s["button"]["index"]), s["fallInterval"])
                for s in sorted(self.drill["speeds"], key=lambda s: s["fallInterval"])]

    def pixels(self, box, scale=1.0, origin=(0, 0)):
        """A twips box on the screen: its edges converted as the game converts
        them, rounded half up, at a scale and from the client area's origin."""
        def edge(twips, o):
            return o + math.floor(twips / self.twips_per_pixel * scale + 0.5)
        left, top, width, height = box
        x, y = edge(left, origin[0]), edge(top, origin[1])
        return x, y, edge(left + width, origin[0]) - x, edge(top + height, origin[1]) - y


class Layouts:
    """Every screen, by its name and by its title."""

    def __init__(self, source):
        if source.endswith(".json"):
            with open(source, encoding="utf-8") as f:
                data = json.load(f)
        else:
            if os.path.basename(source) != "huruf-layouts":
                source = tool_beside(source)
            env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
            out = subprocess.run([source], capture_output=True, check=True, env=env, timeout=60).stdout
            data = json.loads(out)
        self.data = data
        self.twips_per_pixel = data["twipsPerPixel"]
        self.captions = data["captions"]
        self.screens = {name: Screen(s, self.twips_per_pixel) for name, s in data["screens"].items()}
        self.by_title = {s.title: s for s in self.screens.values()}
        self.start = self.screens[data["start"]]

    def __getitem__(self, name_or_title):
        return self.screens.get(name_or_title) or self.by_title[name_or_title]


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: layouts.py SOURCE {box,role,client,title,interval,turns} SCREEN ... | twips")
    layouts = Layouts(argv[1])
    if argv[2] == "twips":
        print(f"{layouts.twips_per_pixel:g}")
        return
    what, screen, rest = argv[2], layouts[argv[3]], argv[4:]
    index = int(rest[1]) if len(rest) > 1 else None
    numbers = lambda values: " ".join(f"{v:g}" for v in values)
    if what == "box":
        print(numbers(screen.box(rest[0], index)))
    elif what == "role":
        print(numbers(screen.role_box(rest[0], index)))
    elif what == "client":
        print(numbers(screen.client))
    elif what == "title":
        print(screen.title)
    elif what == "interval":
        print(next(i for c, i in screen.speeds() if c["name"] == rest[0]))
    elif what == "turns":
        for turn in screen.drill["fall"]["turns"]:
            print(turn["tick"], turn["choice"])
    else:
        sys.exit(f"layouts.py: nothing called {what!r}")


if __name__ == "__main__":
    main(sys.argv)
