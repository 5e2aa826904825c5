#!/usr/bin/env python3
"""The packaged editor under wine, driven like a user would.

Usage: package_test.py PACKAGE_DIR SCREENSHOT
Runs inside a wine session on an X display (tests/windows/run_tests.sh). A copy of the
package goes into a folder with a Japanese name, with a settings file that remembers a
data file in another Japanese folder. The editor must load that file at start-up, take
an edit of the first song's title typed into the form, save it with Ctrl+S, and close
with Alt+F4 and exit status 0. Then the data file holds the edit with CR LF line ends, the
backup holds the old bytes with the old modification time, and nothing else was left in
the folder. Prints one line per check and exits 1 when any failed.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

WINE = os.environ["WINE"]
OLD_TIME = 1700000000  # the data file's modification time before the save
TYPED = " (wine)"
START_TIMEOUT = 120
STEP_TIMEOUT = 60


def windows_path(unix_path):
    """The path as the program sees it: wine maps / to drive Z:."""
    return "Z:" + unix_path.replace("/", "\\")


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


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, name, passed, detail=""):
        print(("ok   " if passed else "FAIL ") + name + (f": {detail}" if detail and not passed else ""))
        self.failed += not passed
        return passed


def main():
    package, screenshot = sys.argv[1], sys.argv[2]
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
        old_title = json.loads(old_bytes)["data"][0]["title"]
        with open(os.path.join(program_dir, "config.json"), "w", encoding="utf-8") as f:
            json.dump({"last_json": windows_path(data_file)}, f, ensure_ascii=False)

        editor = subprocess.Popen([WINE, os.path.join(program_dir, "music-data-editor.exe")], cwd=work,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = wait_for(lambda: "[INFO] App started" in log_text(program_dir), START_TIMEOUT)
        if not checks.check("the editor starts and logs \"[INFO] App started\"", started, log_text(program_dir)):
            return 1
        checks.check("the remembered data file is loaded at start-up",
                     "[STATUS] 読み込み完了" in log_text(program_dir), log_text(program_dir))
        time.sleep(1)  # the deferred first-row selection fills the form
        subprocess.run(["import", "-window", "root", screenshot], check=False)

        window = xdotool("search", "--name", "ぽるてりか").split()[0]
        xdotool("windowfocus", "--sync", window)
        # Keyboard focus walks through the sort box, the search field, the Open button,
        # the list, the song_id field to the title field, whose text it selects.
        for _ in range(7):
            xdotool("key", "Tab")
            time.sleep(0.2)
        xdotool("key", "End")
        xdotool("type", "--delay", "50", TYPED)
        time.sleep(0.5)
        xdotool("key", "ctrl+s")
        saved = wait_for(lambda: "[INFO] saved: " in log_text(program_dir), STEP_TIMEOUT)
        checks.check("Ctrl+S saves", saved, log_text(program_dir))
        xdotool("key", "alt+F4")
        try:
            status = editor.wait(STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            status = None
        checks.check("Alt+F4 closes the editor with exit status 0", status == 0, f"status {status}")

        with open(data_file, "rb") as f:
            new_bytes = f.read()
        checks.check("the data file has CR LF line ends only",
                     b"\r\n" in new_bytes and new_bytes.count(b"\n") == new_bytes.count(b"\r\n"))
        try:
            new_title = json.loads(new_bytes)["data"][0]["title"]
        except ValueError as error:
            new_title = f"unreadable: {error}"
        checks.check("the data file reads back with the typed title", new_title == old_title + TYPED, new_title)

        names = sorted(os.listdir(data_dir))
        backups = [n for n in names if re.fullmatch(r"music_data_backup_\d{8}_\d{6}\.json", n)]
        checks.check("the folder holds the data file and one backup, nothing else",
                     len(backups) == 1 and len(names) == 2, str(names))
        if backups:
            backup = os.path.join(data_dir, backups[0])
            with open(backup, "rb") as f:
                checks.check("the backup holds the old bytes", f.read() == old_bytes)
            checks.check("the backup keeps the old modification time",
                         int(os.stat(backup).st_mtime) == OLD_TIME, str(os.stat(backup).st_mtime))
            checks.check("the log names the backup in its Japanese folder",
                         f"[INFO] backup created: {windows_path(backup)}" in log_text(program_dir),
                         log_text(program_dir))

        with open(os.path.join(program_dir, "config.json"), "rb") as f:
            config = f.read()
        checks.check("the settings file is written with CR LF and the Japanese path as UTF-8",
                     config == ("{\r\n  \"last_json\": " + json.dumps(windows_path(data_file), ensure_ascii=False) +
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
