#!/usr/bin/env python3
"""Start-up and search keystrokes of the editor as a user meets them: the Windows package
under wine beside the Linux build of the same source, for scripts/bench-windows.

  measure_windows.py LINUX_PROGRAM WINDOWS_PACKAGE WORK_DIR RUNS SIZE...

Runs on an X display (Xvfb) inside a wine session; WINE names wine's loader. For each
SIZE a data file of that many generated songs is written. Each run copies the program
into a fresh folder of its own with a settings file that names the data file, starts it
and measures it from the outside only, so that it measures any version of the editor:

- Start-up: from starting the process until its standard output shows "on_select 呼ばれた",
  which the selection of row 0 prints once the rows are in the list (the editor selects
  row 0 100 ms after it filled the list).
- Search keystrokes: "1", "2", BackSpace, BackSpace typed into the search field as X key
  events (XTEST, as xdotool sends them), each timed from the moment the X server has the
  key until the screen shows its result. The list's rows below the selected row 0 are read
  from the screen every few milliseconds; the time is that of the last change before they
  have changed and then stayed still for QUIET seconds. Where they stand is found once per
  run in a screenshot (tests/windows/editor_on_screen.py: the list's white area, which
  the selected row and the scroll bar do not belong to). Row 0 is left out because its
  selection, 100 ms after each rebuild of the list, is not part of the search's result,
  and the search field because its cursor blinks. The songs' ids, from 2000 up, and
  titles and artists without digits make each of the four keystrokes change the rows
  below row 0.

Prints, for each size, the medians with the smallest and largest value of the runs, the
Windows figure beside the Linux one.
"""
import ctypes
import json
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "windows"))
from editor_on_screen import Finder  # noqa: E402 (found through the path above)

LINUX_PROGRAM, WINDOWS_PACKAGE, WORK, RUNS = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
SIZES = [int(size) for size in sys.argv[5:]]
WINE = os.environ["WINE"]
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SELECTION_LINE = "on_select 呼ばれた"
KEYS = ["1", "2", "BackSpace", "BackSpace"]
QUIET = 1.0
GIVE_UP_SECONDS = 180

TITLE_WORDS = ["夜明けの", "桜色", "ネオン", "銀河", "最終", "真夏の", "幻想", "電光"]
TITLE_NOUNS = ["メロディ", "シグナル", "ダンサー", "交響曲", "ストーム", "ドリーム", "花火", "迷宮"]
TITLE_ASCII = ["Yoake no", "Sakurairo", "Neon", "Ginga", "Saishuu", "Manatsu no", "Gensou", "Denkou"]
GENRES = ["ハードコア", "トランス", "ユーロビート", "J-POP", "アニメソング", "ドラムンベース"]
ARTISTS = ["DJ 桜", "サウンドチーム「響」", "山田 太郎 feat. 鈴木 花子", "L.E.D.", "星野ミク", "TAG"]


def generate(path, count):
    """A data file of `count` songs: the example file's first song as the pattern of every
    one, with its own id, title, genre, artist and levels."""
    with open(os.path.join(ROOT, "examples", "music_data.json"), encoding="utf-8") as f:
        pattern = json.load(f)["data"][0]
    songs = []
    for i in range(count):
        song = dict(pattern)
        word, noun = i % 8, (i // 8) % 8
        song.update(song_id=2000 + i, title=TITLE_WORDS[word] + TITLE_NOUNS[noun],
                    title_ascii=f"{TITLE_ASCII[word]} Melody", genre=GENRES[i % 6], artist=ARTISTS[(i // 3) % 6],
                    SPN_level=1 + i % 12, SPH_level=1 + (i * 7) % 12, bga_filename=f"bga_{2000 + i}")
        songs.append(song)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"data_ver": 32, "data": songs}, f, ensure_ascii=False, indent=4)


# ---- the X display, through Xlib and its XTEST extension ----

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Display:
    Z_PIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(-1).value

    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def grab(self, area):
        """The pixels of a screen area (x, y, width, height) as bytes."""
        x, y, width, height = area
        image = self.xlib.XGetImage(self.display, self.root, x, y, width, height, self.ALL_PLANES, self.Z_PIXMAP)
        if not image:
            raise RuntimeError(f"cannot read the screen at {area}")
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        finally:
            self.xlib.XFree(image.contents.data)
            self.xlib.XFree(image)

    def key(self, name):
        """Presses and releases a key; returns once the X server has both events."""
        code = self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(name.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.xlib.XSync(self.display, 0)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def editor_window(root):
    """The editor's main window and its position and size (x, y, width, height): the
    largest visible window on the display (which runs nothing else) but the root."""
    found = []
    for window in xdotool("search", "--onlyvisible", "--maxdepth", "1", "--name", "").split():
        if int(window) == root:
            continue
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        area = int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        found.append((area[2] * area[3], window, area))
    _, window, area = max(found)
    return window, area


def list_rows(window_area, name):
    """The list's rows below row 0 on the screen (x, y, width, height), found in a
    screenshot of the window. When they are not there, the screenshot, marked where the
    bench looked, is kept in build-windows/ and the error names it."""
    screenshot = os.path.join(WORK, f"{name}.png")
    subprocess.run(["import", "-window", "root", screenshot], check=True)
    finder = Finder(screenshot, window_area)
    rows = finder.list_rows()
    if rows is None:
        marked = finder.mark(os.path.join(ROOT, "build-windows", f"bench-{name}-no-list.png"))
        raise RuntimeError(f"the list is not on the screen; {os.path.abspath(marked)} marks where the bench looked")
    return rows.area


# ---- one run of the editor ----

def program_folder(name, windows, data_file):
    """A fresh copy of the program in a folder of its own, with a settings file that names
    the data file; the command that starts it."""
    folder = os.path.join(WORK, name)
    if windows:
        shutil.copytree(WINDOWS_PACKAGE, folder)
        command = [WINE, os.path.join(folder, "music-data-editor.exe")]
        remembered = "Z:" + data_file.replace("/", "\\")
    else:
        os.makedirs(folder)
        command = [shutil.copy2(LINUX_PROGRAM, folder)]
        remembered = data_file
    with open(os.path.join(folder, "config.json"), "w", encoding="utf-8") as f:
        json.dump({"last_json": remembered}, f, ensure_ascii=False)
    return folder, command


def wait_for_line(process, text):
    """Reads the process's standard output until a line holds `text`."""
    for line in process.stdout:
        if text in line.decode("utf-8", "replace"):
            return
    raise RuntimeError("the editor ended before it selected row 0")


def time_keystroke(display, key, area):
    """Seconds from sending `key` until the area has changed and then kept still for QUIET."""
    before = display.grab(area)
    last = before
    display.key(key)
    sent = time.perf_counter()
    changed_at = None
    while True:
        image = display.grab(area)
        now = time.perf_counter()
        if image != last:
            last = image
            changed_at = now
        if last != before and now - changed_at >= QUIET:
            return changed_at - sent
        if now - sent > GIVE_UP_SECONDS:
            raise RuntimeError(f"the screen did not show the keystroke {key} within {GIVE_UP_SECONDS} s")
        time.sleep(0.002)


def run_once(display, name, windows, data_file):
    """Start-up seconds, and the seconds of each keystroke."""
    folder, command = program_folder(name, windows, data_file)
    started = time.perf_counter()
    process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    watchdog = threading.Timer(GIVE_UP_SECONDS, process.kill)
    watchdog.start()
    try:
        wait_for_line(process, SELECTION_LINE)
        startup = time.perf_counter() - started
        # The rest of standard output is not needed, but must not fill the pipe.
        threading.Thread(target=lambda: process.stdout.read(), daemon=True).start()
        time.sleep(1)
        window, area = editor_window(display.root)
        xdotool("windowfocus", "--sync", window)
        for _ in range(2):  # the sort box, then the search field
            display.key("Tab")
            time.sleep(0.3)
        rows = list_rows(area, name)
        keystrokes = [time_keystroke(display, key, rows) for key in KEYS]
        return startup, keystrokes
    finally:
        watchdog.cancel()
        process.kill()
        process.wait()
        if windows:
            # Wine's own processes of the run end with it; the session goes on.
            time.sleep(0.5)
        shutil.rmtree(folder, ignore_errors=True)


def spread(values, unit=1.0, digits=2):
    values = [v * unit for v in values]
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}–{max(values):.{digits}f})"


def main():
    display = Display()
    print(f"runs per size: {RUNS}, fresh program folder each; load average {os.getloadavg()[0]:.1f}")
    print("start-up: process start to rows shown and row 0 selected, seconds; "
          "keystroke: key sent to the search result drawn, ms; median (smallest–largest)")
    for size in SIZES:
        data_file = os.path.join(WORK, f"music_data_{size}.json")
        generate(data_file, size)
        results = {False: [], True: []}
        for run in range(RUNS):
            for windows in (False, True):
                results[windows].append(run_once(display, f"{'windows' if windows else 'linux'}_{size}_{run}",
                                                 windows, data_file))
        print(f"\n{size} songs ({os.path.getsize(data_file) / 1e6:.1f} MB):")
        print(f"  {'':28} {'Linux':>26} {'Windows under wine':>26}")
        print(f"  {'start-up (s)':28} {spread([s for s, _ in results[False]]):>26} "
              f"{spread([s for s, _ in results[True]]):>26}")
        for k, key in enumerate(KEYS):
            label = f"keystroke {k + 1}: {key} (ms)"
            print(f"  {label:28} {spread([ks[k] for _, ks in results[False]], 1000, 0):>26} "
                  f"{spread([ks[k] for _, ks in results[True]], 1000, 0):>26}")
        os.remove(data_file)
    print(f"\nload average at the end {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
