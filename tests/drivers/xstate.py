# Where X input goes now, told from the X server itself through libX11 (which
# xdotool brings): the focus window and its revert mode, the window under the
# pointer, and whether another client holds the keyboard or the pointer
# grabbed. For a test's failure message: when keys sent reach no window of the
# game, this says where they went.
import ctypes
import ctypes.util
import subprocess

_REVERT = {0: "None", 1: "PointerRoot", 2: "Parent"}
_GRAB = {0: "free", 1: "grabbed by another client", 2: "invalid time", 3: "not viewable", 4: "frozen"}


def _x11():
    lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    lib.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                  ctypes.POINTER(ctypes.c_ulong), *[ctypes.POINTER(ctypes.c_int)] * 4,
                                  ctypes.POINTER(ctypes.c_uint)]
    lib.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_ulong]
    lib.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    lib.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return lib


def _named(wid):
    if wid in (0, 1):
        return {0: "None", 1: "PointerRoot"}[wid]
    name = subprocess.run(["xdotool", "getwindowname", str(wid)], capture_output=True, text=True).stdout.strip()
    info = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True).stdout
    state = info.split("Map State:")[1].split()[0] if "Map State:" in info else "gone"
    return f"0x{wid:x} {name!r} {state}"


def describe():
    """One line: the focus, the pointer's window, the grabs."""
    try:
        x = _x11()
        d = x.XOpenDisplay(None)
        if not d:
            return "X input: no connection to the X server"
        root = x.XDefaultRootWindow(d)
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        x.XGetInputFocus(d, ctypes.byref(focus), ctypes.byref(revert))
        r, child = ctypes.c_ulong(), ctypes.c_ulong()
        ints = [ctypes.c_int() for _ in range(4)]
        mask = ctypes.c_uint()
        x.XQueryPointer(d, root, ctypes.byref(r), ctypes.byref(child), *map(ctypes.byref, ints), ctypes.byref(mask))
        under = _named(child.value) if child.value else "the root"
        # A grab that succeeds is let go at once: nobody else held one.
        keyboard = x.XGrabKeyboard(d, root, 0, 1, 1, 0)
        if keyboard == 0:
            x.XUngrabKeyboard(d, 0)
        pointer = x.XGrabPointer(d, root, 0, 0, 1, 1, 0, 0, 0)
        if pointer == 0:
            x.XUngrabPointer(d, 0)
        x.XSync(d, 0)
        x.XCloseDisplay(d)
        return (f"X input: focus {_named(focus.value)} (revert to {_REVERT.get(revert.value, revert.value)}); "
                f"pointer at {ints[0].value},{ints[1].value} over {under}; "
                f"keyboard {_GRAB.get(keyboard, keyboard)}, pointer {_GRAB.get(pointer, pointer)}")
    except Exception as error:  # a diagnosis never hides the failure it tells of
        return f"X input: not read ({error})"


if __name__ == "__main__":
    print(describe())
