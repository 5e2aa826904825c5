#!/usr/bin/env python3
"""The packaged editor under wine, driven like a user would.

Usage: package_test.py PACKAGE_DIR SCREENSHOT_DIR
Runs inside a wine session on an X display (tests/windows/run_tests.sh), in the locale
that wine is to show (scripts/test-windows: ja_JP.UTF-8). A copy of the package goes into
a folder with a Japanese name, with a settings file that remembers a data file in another
Japanese folder, written with "/" as Tk's dialogs give paths. The editor must load that
file at start-up, draw the drop zone's note, take a BMS chart dragged from a Linux program
(Tk with tkdnd, whose X drag wine hands on as an OLE drop), take an edit of the first
song's title typed into the form, save it with Ctrl+S, show the open-file dialog and
close it on Escape, show its log in Notepad (wine has no program for .log files), and ask
about an edit made after the save on Alt+F4 and, answered "保存しない", close with exit
status 0. An edit made in the editor started again survives the editor's being killed:
the next start offers it back. Then the data file holds the chart's values and the saved
edit with CR LF line ends, the backup holds the old bytes with the old modification time,
nothing else was left in the folder, and every path in the log has backslashes only.

Every point that the test drops on, types into or clicks is found in a screenshot of the
window (tests/windows/editor_on_screen.py): where the widgets stand depends on wine's
fonts, so no point is measured once and written down here. Screenshots of the main window
(also a copy that marks where the test looked and what it found), the file dialog and the
question go into SCREENSHOT_DIR; their paths are printed. A check whose target was not
found fails and names the marked copy. Prints one line per check and exits 1 when any
failed.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from editor_on_screen import Finder

WINE = os.environ["WINE"]
OLD_TIME = 1700000000  # the data file's modification time before the save
TYPED = " (wine)"
CHART_HEADER = {"TITLE": "ドロップ曲", "GENRE": "ジャンル", "ARTIST": "作者"}
DROP_ZONE_BACKGROUND = "#f0f0f0"  # app/main_window_layout.cpp
# A Linux window that drags one file with tkdnd once the pointer pulls it; it stands in
# the screen's bottom-right corner, away from the editor's window.
DRAG_SOURCE_SCRIPT = """
package require tkdnd
wm title . "package test drag source"
wm geometry . 200x80-0-0
label .source -text "drag" -background yellow
pack .source -fill both -expand 1
tkdnd::drag_source register .source DND_Files
bind .source <<DragInitCmd>> [list list copy DND_Files [list [lindex $argv 0]]]
"""
START_TIMEOUT = 120
STEP_TIMEOUT = 60
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The editor's texts that the dialogs show.
OPEN_DIALOG_TITLE = "music_data.json を選択"


def windows_path(unix_path):
    """The path as the program sees it: wine maps / to drive Z:."""
    return "Z:" + unix_path.replace("/", "\\")


def dialog_path(unix_path):
    """The same path as Tk's file dialogs give it, with forward slashes."""
    return "Z:" + unix_path


def wait_for(what, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if what():
            return True
        time.sleep(0.25)
    return False


def log_text(program_dir):
    try:
        with open(os.path.join(program_dir, "app.log"), "rb") as f:
            return f.read().decode("utf-8")
    except FileNotFoundError:
        return ""


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def window_geometry(window):
    """X, Y, WIDTH and HEIGHT of a window."""
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    return int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"])


def find_window(name, timeout=STEP_TIMEOUT):
    """The first window whose name contains `name`, once one is shown; None if none comes."""
    found = []

    def search():
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
        found[:] = result.stdout.split()
        return bool(found)

    return found[0] if wait_for(search, timeout) else None


def click(x, y):
    xdotool("mousemove", str(x), str(y), "click", "1")


def screenshot(path):
    """The whole screen, dialogs and all, as a PNG file; prints its path."""
    subprocess.run(["import", "-window", "root", path], check=False)
    print(f"screenshot: {os.path.abspath(path)}")


def note_pictures():
    """The pictures of the note that the toolkit may show (toolkit/symbol_pictures.cpp), as PNG bytes."""
    with open(os.path.join(ROOT, "toolkit", "symbol_pictures.cpp"), encoding="utf-8") as f:
        source = f.read()
    pictures = re.findall(r"\{U'\\U0001F3B5', \d+,((?:\s*\"[A-Za-z0-9+/=]+\")+)\}", source)
    return [base64.b64decode("".join(re.findall(r'"([^"]+)"', p))) for p in pictures]


def move_pointer_away(window_area):
    """Puts the pointer into the screen's bottom-right corner, where it shows no tooltip of
    the editor. Wine puts the pointer into the middle of the screen when the editor
    starts, over the drop zone, whose tooltip then covers the hint label, and it learns
    where the pointer is only from events in its own windows: so the pointer leaves
    through the window's first row (its menu bar, which has no tooltip)."""
    left, top, width, _ = window_area
    xdotool("mousemove", "--sync", str(left + width // 2), str(top))
    time.sleep(0.5)
    screen_width, screen_height = map(int, xdotool("getdisplaygeometry").split())
    xdotool("mousemove", "--sync", str(screen_width - 1), str(screen_height - 1))
    time.sleep(0.5)


def find_targets(window_area, screenshots):
    """The note of the drop zone and the points that the test drops on, types into and
    clicks, found in a screenshot of the window (tests/windows/editor_on_screen.py). Wine
    draws the window bit by bit on a busy machine: screenshots are taken until all are
    found, or START_TIMEOUT has passed. Saves the last screenshot, and a copy of it that
    marks where the test looked and what it found; prints both paths and returns the note,
    the points by name and the marked copy's path."""
    pictures = note_pictures()
    path = os.path.join(screenshots, "main-window.png")
    deadline = time.monotonic() + START_TIMEOUT
    while True:
        subprocess.run(["import", "-window", "root", path], check=False)
        finder = Finder(path, window_area)
        note = finder.note(pictures, DROP_ZONE_BACKGROUND)
        zone = finder.drop_zone(note) if note else None
        targets = {"hint label": finder.hint_label(zone) if zone else None, "title field": finder.title_field(),
                   "Open button": finder.open_button(), "log button": finder.log_button()}
        if (note and all(targets.values())) or time.monotonic() > deadline:
            break
        time.sleep(1)
    print(f"screenshot: {os.path.abspath(path)}")
    marked = os.path.abspath(finder.mark(os.path.join(screenshots, "main-window-marked.png")))
    print(f"screenshot: {marked}")
    return note, targets, marked


def drag_file(work, path, to):
    """Drags `path` from a Linux window and drops it at the screen point `to`."""
    script = os.path.join(work, "drag_source.tcl")
    with open(script, "w", encoding="utf-8") as f:
        f.write(DRAG_SOURCE_SCRIPT)
    source = subprocess.Popen(["wish8.6", script, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        source_window = find_window("package test drag source")
        if source_window is None:
            return
        time.sleep(0.5)
        left, top, width, height = window_geometry(source_window)
        start = (left + width // 2, top + height // 2)
        xdotool("mousemove", *map(str, start))
        xdotool("mousedown", "1")
        # In steps, so that the drag starts and the target sees the pointer arrive.
        for fraction in (0.02, 0.1, 0.4, 0.7, 0.9, 0.98, 1.0):
            xdotool("mousemove", *(str(int(a + (b - a) * fraction)) for a, b in zip(start, to)))
            time.sleep(0.3)
        xdotool("mouseup", "1")
        time.sleep(1)
    finally:
        source.kill()


def start_editor(program_dir, work, starts):
    """Starts the packaged editor and waits until it has logged its `starts`th start."""
    editor = subprocess.Popen([WINE, os.path.join(program_dir, "music-data-editor.exe")], cwd=work,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: log_text(program_dir).count("[INFO] App started") >= starts, START_TIMEOUT)
    return editor


def close_without_saving(editor, window, checks, screenshots, screenshot_name, detail):
    """Alt+F4, the question about unsaved changes answered "保存しない" (its second button,
    reached with Tab); the editor's exit status, or None."""
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "alt+F4")
    question = find_window("確認")
    if checks.check("Alt+F4 after an edit asks whether to save it", question is not None, detail):
        time.sleep(1)
        screenshot(os.path.join(screenshots, screenshot_name))
        xdotool("windowfocus", "--sync", question)
        xdotool("key", "Tab", "space")
    try:
        return editor.wait(STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, name, passed, detail=""):
        print(("ok   " if passed else "FAIL ") + name + (f": {detail}" if detail and not passed else ""))
        self.failed += not passed
        return passed


def main():
    package, screenshots = sys.argv[1], sys.argv[2]
    os.makedirs(screenshots, exist_ok=True)
    checks = Checks()
    work = tempfile.mkdtemp(prefix="package-test-")
    editor = None
    try:
        program_dir = os.path.join(work, "ぽるてりか テスト", "music-data-editor-windows")
        shutil.copytree(package, program_dir)
        data_dir = os.path.join(work, "曲データ")
        os.makedirs(data_dir)
        data_file = os.path.join(data_dir, "music_data.json")
        shutil.copyfile(os.path.join(os.path.dirname(__file__), "..", "..", "examples", "music_data.json"), data_file)
        os.utime(data_file, (OLD_TIME, OLD_TIME))
        with open(data_file, "rb") as f:
            old_bytes = f.read()
        chart = os.path.join(data_dir, "譜面.bms")
        with open(chart, "wb") as f:
            f.write("".join(f"#{key} {value}\r\n" for key, value in CHART_HEADER.items()).encode("shift_jis"))
        with open(os.path.join(program_dir, "config.json"), "w", encoding="utf-8") as f:
            json.dump({"last_json": dialog_path(data_file)}, f, ensure_ascii=False)

        editor = start_editor(program_dir, work, 1)
        started = "[INFO] App started" in log_text(program_dir)
        if not checks.check("the editor starts and logs \"[INFO] App started\"", started, log_text(program_dir)):
            return 1
        checks.check("the remembered data file is loaded at start-up",
                     "[STATUS] 読み込み完了" in log_text(program_dir), log_text(program_dir))
        window = xdotool("search", "--name", "ぽるてりか").split()[0]
        window_area = window_geometry(window)
        move_pointer_away(window_area)
        note, at, marked = find_targets(window_area, screenshots)

        def missing(what):
            return f"the {what} is not on the screen; {marked} marks where the test looked"

        checks.check("the drop zone shows the note", note is not None, missing("drop zone's note"))

        if at["hint label"]:
            drag_file(work, chart, at["hint label"])
        checks.check("a chart dropped on the hint label fills the form",
                     "[STATUS] BMSからタイトル/ジャンル/アーティストを取り込みました" in log_text(program_dir),
                     log_text(program_dir) if at["hint label"] else missing("hint label"))

        def type_into_title(text):
            if at["title field"]:
                xdotool("windowfocus", "--sync", window)
                click(*at["title field"])
                time.sleep(0.5)
                xdotool("key", "End")
                xdotool("type", "--delay", "50", text)
                time.sleep(0.5)

        type_into_title(TYPED)
        xdotool("key", "ctrl+s")
        saved = wait_for(lambda: "[INFO] saved: " in log_text(program_dir), STEP_TIMEOUT)
        checks.check("Ctrl+S saves", saved, log_text(program_dir))

        dialog = None
        if at["Open button"]:
            click(*at["Open button"])
            dialog = find_window(OPEN_DIALOG_TITLE)
        if checks.check("the Open button shows the open-file dialog", dialog is not None,
                        "" if at["Open button"] else missing("Open button")):
            # Into the test's folder, whose folders have Japanese names.
            time.sleep(2)
            xdotool("windowfocus", "--sync", dialog)
            xdotool("type", "--delay", "20", windows_path(work))
            xdotool("key", "Return")
            time.sleep(3)
            screenshot(os.path.join(screenshots, "file-dialog.png"))
            xdotool("windowfocus", "--sync", dialog)
            xdotool("key", "Escape")
            checks.check("Escape closes the open-file dialog",
                         wait_for(lambda: find_window(OPEN_DIALOG_TITLE, 0) is None, STEP_TIMEOUT))

        notepad = None
        for _ in range(2 if at["log button"] else 0):  # a click that wine lost to the closing dialog is repeated
            xdotool("windowfocus", "--sync", window)
            time.sleep(1)
            click(*at["log button"])
            notepad = find_window("app.log", STEP_TIMEOUT / 2)
            if notepad or "open log failed" in log_text(program_dir):
                break
        checks.check("\"ログを開く\" shows the log in Notepad", notepad is not None and
                     "open log failed" not in log_text(program_dir),
                     log_text(program_dir) if at["log button"] else missing("log button"))
        if notepad:
            xdotool("windowkill", notepad)

        type_into_title("!")
        status = close_without_saving(editor, window, checks, screenshots, "question-dialog.png",
                                      "" if at["title field"] else missing("title field"))
        checks.check("answered \"保存しない\", the editor closes with exit status 0", status == 0, f"status {status}")

        # Edits survive a crash of the editor: typed, written to the journal within a
        # second, the process killed; the next start offers them back.
        editor = start_editor(program_dir, work, 2)
        window = xdotool("search", "--name", "ぽるてりか").split()[0]
        window_area = window_geometry(window)
        move_pointer_away(window_area)
        _, at, marked = find_targets(window_area, screenshots)
        type_into_title("?")
        time.sleep(2)
        editor.kill()
        editor.wait()
        editor = start_editor(program_dir, work, 3)
        question = find_window("確認")
        if checks.check("the next start after a killed editor offers its edits back", question is not None,
                        log_text(program_dir)):
            time.sleep(1)
            screenshot(os.path.join(screenshots, "recovery-question.png"))
            xdotool("windowfocus", "--sync", question)
            xdotool("key", "Return")
        checks.check("answered \"はい\", the edits are restored",
                     wait_for(lambda: "[STATUS] 前回保存されなかった変更を復元しました（1 件）" in log_text(program_dir),
                              STEP_TIMEOUT), log_text(program_dir))
        window = xdotool("search", "--name", "ぽるてりか").split()[0]
        status = close_without_saving(editor, window, checks, screenshots, "question-after-recovery.png", "")
        checks.check("the restored edits are unsaved changes, dropped on request", status == 0, f"status {status}")

        with open(data_file, "rb") as f:
            new_bytes = f.read()
        checks.check("the data file has CR LF line ends only",
                     b"\r\n" in new_bytes and new_bytes.count(b"\n") == new_bytes.count(b"\r\n"))
        try:
            song = json.loads(new_bytes)["data"][0]
        except ValueError as error:
            song = {"title": f"unreadable: {error}"}
        expected = {"title": CHART_HEADER["TITLE"] + TYPED, "title_ascii": CHART_HEADER["TITLE"],
                    "genre": CHART_HEADER["GENRE"], "artist": CHART_HEADER["ARTIST"]}
        checks.check("the data file reads back with the chart's values and the typed title",
                     {key: song.get(key) for key in expected} == expected,
                     str(song)[:300] if at["title field"] else missing("title field"))

        names = sorted(os.listdir(data_dir))
        backups = [n for n in names if re.fullmatch(r"music_data_backup_\d{8}_\d{6}\.json", n)]
        checks.check("the folder holds the data file, the chart and one backup, nothing else",
                     len(backups) == 1 and len(names) == 3, str(names))
        if backups:
            backup = os.path.join(data_dir, backups[0])
            with open(backup, "rb") as f:
                checks.check("the backup holds the old bytes", f.read() == old_bytes)
            checks.check("the backup keeps the old modification time",
                         int(os.stat(backup).st_mtime) == OLD_TIME, str(os.stat(backup).st_mtime))
            checks.check("the log names the backup in its Japanese folder",
                         f"[INFO] backup created: {windows_path(backup)}" in log_text(program_dir),
                         log_text(program_dir))
        paths = [line[line.index("Z:"):] for line in log_text(program_dir).splitlines() if "Z:" in line]
        checks.check("every path in the log has backslashes only", paths and not any("/" in p for p in paths),
                     str(paths))

        with open(os.path.join(program_dir, "config.json"), "rb") as f:
            config = f.read()
        checks.check("the settings file is written with CR LF and the Japanese path as UTF-8",
                     config == ("{\r\n  \"last_json\": " + json.dumps(dialog_path(data_file), ensure_ascii=False) +
                                "\r\n}").encode("utf-8"), repr(config))
        with open(os.path.join(program_dir, "app.log"), "rb") as f:
            log = f.read()
        checks.check("the log has CR LF line ends", log.count(b"\n") == log.count(b"\r\n") > 0)
    finally:
        if editor and editor.poll() is None:
            editor.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("package test: " + ("passed" if checks.failed == 0 else f"{checks.failed} checks failed"))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
