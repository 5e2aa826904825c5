#!/usr/bin/env python3
"""The side-by-side measurements of scripts/bench, printed beside their targets.

  measure.py BUILD_DIR DATA_FILE WORK_DIR RUNS

Expects, in WORK_DIR, ours.json: editor_bench's BM_SharedFile results on DATA_FILE.
Needs a display (scripts/bench runs it under Xvfb) for the start-up, Save and the widgets.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

BUILD, DATA_FILE, WORK, RUNS = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# A new process's times vary more than a warm one's: their median takes more runs.
FRESH_RUNS = max(RUNS, 5)
SELECTION_LINE = "on_select 呼ばれた"
STARTED_LINE = "[INFO] App started"
GIVE_UP_SECONDS = 120


def verdict(ok):
    return "met" if ok else "NOT MET"


def mean_seconds(action, before_each=lambda: None):
    total = 0.0
    for _ in range(RUNS):
        before_each()
        start = time.perf_counter()
        action()
        total += time.perf_counter() - start
    return total / RUNS


def warm_file_figures():
    """Reading and writing in a process that has read before: ours against json.load and json.dump."""
    document = None

    def drop_document():
        nonlocal document
        document = None

    def load():
        nonlocal document
        with open(DATA_FILE, encoding="utf-8") as f:
            document = json.load(f)

    # As for ours, freeing the previous document is not part of the time.
    peer_read = mean_seconds(load, drop_document)
    target = os.path.join(WORK, "written_by_python.json")

    def dump():
        with open(target, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=4, ensure_ascii=False)

    peer_write = mean_seconds(dump)

    def dump_to_disk():
        with open(target, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=4, ensure_ascii=False)
            f.flush()
            os.fsync(f.fileno())

    peer_write_to_disk = mean_seconds(dump_to_disk)
    document = None
    os.remove(target)

    with open(os.path.join(WORK, "ours.json")) as f:
        results = {b["name"].split("/")[0]: b for b in json.load(f)["benchmarks"]}

    def seconds(name):
        b = results[name]
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        return b["real_time"] * scale

    our_read, our_write = seconds("BM_SharedFileRead"), seconds("BM_SharedFileWrite")
    print(f"warm read : ours {our_read:7.3f} s   python json.load {peer_read:7.3f} s   "
          f"{peer_read / our_read:5.1f}x faster (target 5x: {verdict(peer_read / our_read >= 5)})")
    print(f"warm write: ours {our_write:7.3f} s   python json.dump {peer_write:7.3f} s   "
          f"{peer_write / our_write:5.1f}x faster (target 20x: {verdict(peer_write / our_write >= 20)})")
    return peer_write_to_disk


SAVE_TARGET = 5


def save_figures(python_write_to_disk):
    """Save in the editor's window, from the command to the end, against Python's json.dump and
    fsync of the same document; and Save's two file steps on their own."""
    out = os.path.join(WORK, "save.json")
    subprocess.run([os.path.join(BUILD, "save_timing"), DATA_FILE, str(RUNS), out],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        timed = json.load(f)
    save = statistics.mean(timed["save"])
    ratio = python_write_to_disk / save
    print(f"whole save: ours {save:7.3f} s   python json.dump + fsync {python_write_to_disk:7.3f} s   "
          f"{ratio:5.1f}x faster (target {SAVE_TARGET}x: {verdict(ratio >= SAVE_TARGET)})")
    print(f"            runs {', '.join(f'{t:.3f}' for t in timed['save'])} s; "
          f"of a save: backup {statistics.mean(timed['backup']):.3f} s, "
          f"write, read back and flush {statistics.mean(timed['write']):.3f} s")


PYTHON_FRESH_READ = """
import json, sys, time, os
cpu, start = time.process_time(), time.perf_counter()
with open(sys.argv[1], encoding="utf-8") as f:
    document = json.load(f)
print(time.perf_counter() - start, time.process_time() - cpu, flush=True)
os._exit(0)  # freeing the document is not part of the read
"""


def fresh_read_figures():
    """One read per new process, ours and Python's taking turns: (elapsed, cpu) medians and memory."""
    ours, peer, memory = [], [], []
    for _ in range(FRESH_RUNS):
        out = subprocess.run([os.path.join(BUILD, "fresh_read"), DATA_FILE], check=True,
                             capture_output=True, text=True).stdout.split()
        ours.append((float(out[0]), float(out[1])))
        memory.append(float(out[2]))
        out = subprocess.run([sys.executable, "-c", PYTHON_FRESH_READ, DATA_FILE], check=True,
                             capture_output=True, text=True).stdout.split()
        peer.append((float(out[0]), float(out[1])))

    def median(samples, i):
        return statistics.median(s[i] for s in samples)

    peer_seconds = median(peer, 0)
    ratio = peer_seconds / median(ours, 0)
    cpu_ratio = median(peer, 1) / median(ours, 1)
    print(f"fresh read: ours {median(ours, 0):7.3f} s   python json.load {median(peer, 0):7.3f} s   "
          f"{ratio:5.1f}x faster (target 15x: {verdict(ratio >= 15)})")
    print(f"            processor time: ours {median(ours, 1):.3f} s, python {median(peer, 1):.3f} s, "
          f"{cpu_ratio:.1f}x")
    print(f"memory of the loaded document: {statistics.median(memory):.2f}x the file size "
          f"(target at most 1.5x: {verdict(statistics.median(memory) <= 1.5)})")
    return peer_seconds


def program_folder(name, data_file):
    """A copy of the editor in its own folder (its log and settings live beside it)."""
    folder = os.path.join(WORK, name)
    os.makedirs(folder)
    program = shutil.copy2(os.path.join(BUILD, "music-data-editor"), folder)
    if data_file:
        with open(os.path.join(folder, "config.json"), "w", encoding="utf-8") as f:
            json.dump({"last_json": data_file}, f)
    return folder, program


def processor_seconds(pid):
    """Processor time (user and system) that a running process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def time_until(program, folder, seen):
    """Seconds from starting the editor until seen(stdout_line) holds, or the log holds STARTED_LINE
    when seen is None; and the processor time the editor used by then."""
    start = time.perf_counter()
    process = subprocess.Popen([program], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    watchdog = threading.Timer(GIVE_UP_SECONDS, process.kill)
    watchdog.start()
    try:
        if seen is None:
            log = os.path.join(folder, "app.log")
            while process.poll() is None:
                if os.path.exists(log) and STARTED_LINE in open(log, encoding="utf-8").read():
                    return time.perf_counter() - start, processor_seconds(process.pid)
                time.sleep(0.002)
        else:
            for line in process.stdout:
                if seen(line.decode("utf-8", "replace")):
                    return time.perf_counter() - start, processor_seconds(process.pid)
        raise RuntimeError("the editor ended before it got there")
    finally:
        watchdog.cancel()
        process.terminate()
        process.wait()


STARTUP_SHARE_OF_PYTHON_READ = 6.5


def startup_figures(python_read_seconds):
    """From starting the real program, each run in a new program folder, to the rows shown
    and row 0 selected with the data file loaded; against Python's fresh-process read."""
    empty = []
    loaded = []
    for run in range(FRESH_RUNS):
        folder, program = program_folder(f"empty_{run}", None)
        empty.append(time_until(program, folder, None))
        shutil.rmtree(folder)
        folder, program = program_folder(f"loaded_{run}", DATA_FILE)
        loaded.append(time_until(program, folder, lambda line: SELECTION_LINE in line))
        shutil.rmtree(folder)
    seconds = statistics.median(t for t, _ in loaded)
    target = python_read_seconds / STARTUP_SHARE_OF_PYTHON_READ
    print(f"start-up to the rows shown and row 0 selected: {seconds:.3f} s, longest {max(t for t, _ in loaded):.3f} s "
          f"(target at most python's fresh json.load / {STARTUP_SHARE_OF_PYTHON_READ} = {target:.3f} s: "
          f"{verdict(seconds <= target)})")
    print(f"            processor time of the editor by then: {statistics.median(c for _, c in loaded):.3f} s "
          f"(the start-up and first-row timers add 0.3 s of waiting to the time above)")
    print(f"            without a data file, to \"{STARTED_LINE}\": {statistics.median(t for t, _ in empty):.3f} s "
          f"(processor {statistics.median(c for _, c in empty):.3f} s), of which 0.2 s is the start-up timer")


def widget_figures():
    """The editing benchmarks with the real widgets, through the window's events in a warm editor."""
    out = os.path.join(WORK, "gui.json")
    subprocess.run([os.path.join(BUILD, "gui_bench"), "--benchmark_min_time=0.5",
                    "--benchmark_format=json", f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        benchmarks = json.load(f)["benchmarks"]
    for b in benchmarks:
        name, entries = b["name"].split("/")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        wall, cpu = b["real_time"] * scale, b["cpu_time"] * scale
        print(f"{name:24} {int(entries):>7} songs: {wall:8.2f} ms (processor {cpu:7.2f} ms)")


SEARCH_KEYS = ['"1"', '"2"', "BackSpace", "BackSpace"]
SEARCH_TEXTS = ['"1"', '"12"', '"1"', '"" (all rows back)']
SEARCH_TARGET_MS = 16
FIRST_TITLE_TARGET_MS = 8
TYPING_ROUNDS = 10
UNDO_STEPS = {"typing": "a run of typing", "delete": "Delete", "new": "New", "sort": "Sort by song_id"}
UNDO_TARGET_MS = {"typing": 16, "delete": 50, "new": 50, "sort": 50}


def spread(samples, target):
    median, longest = statistics.median(samples), max(samples)
    return (f"median {median:7.2f} ms ({verdict(median <= target)}), "
            f"max {longest:7.2f} ms ({verdict(longest <= target)})")


def typed_keystroke_figures():
    """Key events through the editor's event loop, each timed until the display drew it."""
    out = os.path.join(WORK, "typed.json")
    subprocess.run([os.path.join(BUILD, "keystroke_timing"), DATA_FILE, str(TYPING_ROUNDS), out],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        typed = json.load(f)
    print(f"Keystrokes as typed (key event through the event loop, redraw drawn), {TYPING_ROUNDS} rounds:")
    for key, text, samples in zip(SEARCH_KEYS, SEARCH_TEXTS, typed["search"]):
        print(f"  search box {key:11} -> {text:19} {spread(samples, SEARCH_TARGET_MS)}")
    every = [ms for samples in typed["search"] for ms in samples]
    print(f"  every search keystroke              {spread(every, SEARCH_TARGET_MS)}   "
          f"target at most {SEARCH_TARGET_MS} ms")
    print(f"  first title keystroke after a row   {spread(typed['first_title'], FIRST_TITLE_TARGET_MS)}   "
          f"target at most {FIRST_TITLE_TARGET_MS} ms")
    print(f"  later title keystrokes of the run   {spread(typed['later_title'], FIRST_TITLE_TARGET_MS)}   "
          f"target at most {FIRST_TITLE_TARGET_MS} ms")
    print(f"  title keystroke as the journal is   {spread(typed['journaled'], FIRST_TITLE_TARGET_MS)}   "
          f"target at most {FIRST_TITLE_TARGET_MS} ms")
    print(f"    written, the disk busy with another program's writing")
    print(f"Ctrl+Z, key event to redraw, {TYPING_ROUNDS} rounds each:")
    for kind, samples in typed["undo"].items():
        target = UNDO_TARGET_MS[kind]
        print(f"  undo of {UNDO_STEPS[kind]:21} {spread(samples, target)}   target at most {target} ms")


WINDOW_TARGETS_MS = {"problems": ("問題の一覧 opened", None), "review": ("変更の確認 with 1,000 songs changed", 1000),
                     "charts": ("BMSから曲を追加… of 100 charts", 1000)}


def window_figures():
    """The problem list, the review and many charts, from the menu to the redraw."""
    out = os.path.join(WORK, "windows.json")
    subprocess.run([os.path.join(BUILD, "window_timing"), DATA_FILE, str(RUNS), out], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        timed = json.load(f)
    print(f"The whole file at a glance and many charts, menu to redraw, {RUNS} rounds:")
    for name, (what, target) in WINDOW_TARGETS_MS.items():
        samples = timed[name]
        figures = (spread(samples, target) if target else
                   f"median {statistics.median(samples):7.2f} ms, max {max(samples):7.2f} ms")
        print(f"  {what:40} {figures}" + (f"   target under {target} ms" if target else ""))


# Each rule's benchmarks at 100,000 songs (editor_bench), with the target they are held to.
RULE_BENCHMARKS = [
    ("BM_IdChangesAndSorts", None,
     lambda b: f"history {b['history_MiB']:.1f} MiB, heap grew {b['heap_growth_MiB']:.1f} MiB, "
               f"resident grew {b['resident_growth_MiB']:.1f} MiB (target within 64 MiB: "
               f"{verdict(b['resident_growth_MiB'] <= 64 and b['history_MiB'] <= 64)})"),
    ("first_check", 200, None),
    ("edit_one_song", 2, None),
    ("review", 1000, None),
    ("typing_commit", None, None),
    ("sort_moving_one_song", None, None),
    ("delete_song", None, None),
    ("new_song", None, None),
    ("flush_one_change", None, None),
    ("BM_SongsFromChartFiles", 1000, None),
    ("BM_CheckEntries/entries:100000", None, None),
]


def rule_figures():
    """The rules' own benchmarks at 100,000 songs (editor_bench), beside their targets."""
    out = os.path.join(WORK, "rules.json")
    names = "|".join("^" + n for n, _, _ in RULE_BENCHMARKS)
    subprocess.run([os.path.join(BUILD, "editor_bench"), f"--benchmark_filter={names}",
                    "--benchmark_format=json", f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        benchmarks = json.load(f)["benchmarks"]
    print("The rules at 100,000 songs (editor_bench; the journal's with and without it, journal:1 and :0):")
    for prefix, target, describe in RULE_BENCHMARKS:
        for b in benchmarks:
            if not b["name"].startswith(prefix) or "entries:10000/" in b["name"]:
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            ms = b["real_time"] * scale
            line = f"  {b['name']:48} {ms:10.3f} ms"
            if target:
                line += f"   target under {target} ms: {verdict(ms < target)}"
            if describe:
                line += "   " + describe(b)
            print(line)


print(f"file: {os.path.getsize(DATA_FILE) / 1e6:.1f} MB; new processes: medians of {FRESH_RUNS} runs, "
      f"warm: means of {RUNS}; "
      f"load average {os.getloadavg()[0]:.1f}")
python_write_to_disk = warm_file_figures()
save_figures(python_write_to_disk)
python_read = fresh_read_figures()
print()
startup_figures(python_read)
print()
typed_keystroke_figures()
print()
print("Editing with the real widgets, through the window's events:")
widget_figures()
print()
window_figures()
print()
rule_figures()
print(f"load average at the end {os.getloadavg()[0]:.1f}")
