// Keystrokes as a user meets them, in the editor's window on a data file: each one a key
// event handled by the event loop, timed until its redraw has reached the display.
//
//   keystroke_timing DATA_FILE ROUNDS OUT_FILE
//
// Types "1", "2", BackSpace, BackSpace into the search box ROUNDS times, and the first
// keystroke into the title field after clicking a row, then "b", "c" and BackSpace after
// it, ROUNDS times, pausing between
// keystrokes as a typist does (the list's 100 ms timer fires in the pauses). Then, ROUNDS
// times, a title keystroke that comes when the journal of unsaved changes is due to be
// written, while another program keeps the disk busy writing and syncing. Then presses
// Ctrl+Z ROUNDS times for each kind of step: a run of typing, Delete, New and Sort by
// song_id (the step is done again with Ctrl+Y between two rounds, untimed). Writes JSON
// to OUT_FILE (standard output carries the editor's own lines):
// {"search": [[ms, ...] for each of the four keys], "first_title": [ms, ...],
//  "later_title": [ms, ...], "journaled": [ms, ...],
//  "undo": {"typing": [ms, ...], "delete": [...], "new": [...], "sort": [...]}}.
// Needs a display, like the GUI tests.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "bench/gui/opened_editor.h"
#include "platform/utf8_path.h"
#include "tests/window/window_driver.h"

namespace {

// A typist's pause between two keystrokes: longer than the list's first-row timer.
constexpr int PAUSE_MS = 150;
const char* const SEARCH_KEYS[] = {"1", "2", "BackSpace", "BackSpace"};
constexpr int CONTROL = WindowDriver::CONTROL;

// Longer than the editor waits after a change before it writes its journal (half a
// second), and long enough for it to have written everything.
constexpr int JOURNAL_DUE_MS = 600;
constexpr int JOURNAL_SETTLE_MS = 1500;

// Another program writing to the disk while the editor runs, as a download or a copy
// does: 4 MiB at a time, each synced, over and over into one scratch file.
class BusyDisk {
public:
    explicit BusyDisk(const std::filesystem::path& file)
        : fd_(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)), writer_([this] { write_until_stopped(); }) {
        if (fd_ < 0) throw std::runtime_error("cannot create " + file.string());
    }
    BusyDisk(const BusyDisk&) = delete;
    BusyDisk& operator=(const BusyDisk&) = delete;
    ~BusyDisk() {
        stop_ = true;
        writer_.join();
        close(fd_);
    }

private:
    void write_until_stopped() {
        constexpr off_t CHUNK = 4 << 20;
        constexpr off_t FILE_SIZE = 256 << 20;
        const std::string chunk(CHUNK, 'x');
        for (off_t offset = 0; !stop_; offset = (offset + CHUNK) % FILE_SIZE) {
            if (pwrite(fd_, chunk.data(), chunk.size(), offset) < 0 || fdatasync(fd_) != 0) return;
        }
    }

    int fd_;
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

// Answers yes to Delete's question.
struct AgreeingDialogs : SilentDialogs {
    bool ask_yes_no(const std::string&, const std::string&, tk::Answer) override { return true; }
};

// Milliseconds from queueing a key press for the widget with the focus until the event
// loop has handled it and the display has drawn what it changed.
double keystroke_ms(WindowDriver& driver, const std::string& keysym, int state = WindowDriver::NO_MODIFIER) {
    const auto start = std::chrono::steady_clock::now();
    driver.press_and_draw(keysym, state);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void give_focus(WindowDriver& driver, const std::string& widget) {
    driver.focus(widget);
    driver.wait(PAUSE_MS);
}


// Ctrl+Z of the step that `make_step` makes, ROUNDS times: the step is made once and then
// brought back with Ctrl+Y before each later round, the list having the focus.
std::vector<double> undo_ms(WindowDriver& driver, int rounds, const std::function<void()>& make_step) {
    const std::string list = driver.view().list_box();
    std::vector<double> times;
    make_step();
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            driver.focus(list);
            keystroke_ms(driver, "y", CONTROL);
        }
        driver.wait(PAUSE_MS);
        give_focus(driver, list);
        times.push_back(keystroke_ms(driver, "z", CONTROL));
        driver.wait(PAUSE_MS);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: keystroke_timing DATA_FILE ROUNDS OUT_FILE\n";
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const int rounds = std::stoi(argv[2]);
    char pattern[] = "/tmp/keystroke_timing_XXXXXX";
    const std::filesystem::path program_dir = mkdtemp(pattern);
    std::vector<std::vector<double>> search(std::size(SEARCH_KEYS));
    std::vector<double> first_title;
    std::vector<double> later_title;
    std::vector<double> journaled;
    std::vector<std::pair<const char*, std::vector<double>>> undo;
    {
        AgreeingDialogs dialogs;
        OpenedEditor editor(program_dir, dialogs, data, PAUSE_MS);
        WindowDriver& driver = editor.driver();
        const WindowView view = driver.view();

        give_focus(driver, view.search_box());
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t key = 0; key < std::size(SEARCH_KEYS); ++key) {
                search[key].push_back(keystroke_ms(driver, SEARCH_KEYS[key]));
                driver.wait(PAUSE_MS);
            }
        }
        const std::string title = view.field_widget("title");
        for (int round = 0; round < rounds; ++round) {
            driver.click_row(static_cast<std::size_t>(round % 2));
            give_focus(driver, title);
            first_title.push_back(keystroke_ms(driver, "a"));
            driver.wait(PAUSE_MS);
            for (const char* letter : {"b", "c", "BackSpace"}) {
                later_title.push_back(keystroke_ms(driver, letter));
                driver.wait(PAUSE_MS);
            }
        }

        {
            const BusyDisk busy(program_dir / "busy_disk");
            for (int round = 0; round < rounds; ++round) {
                driver.click_row(static_cast<std::size_t>(round % 2));
                give_focus(driver, title);
                driver.wait(JOURNAL_SETTLE_MS);
                keystroke_ms(driver, "x");  // the change the journal is to write
                // The events wait meanwhile, as they do when a user's key press comes:
                // the journal's timer is due when the next key is handled.
                std::this_thread::sleep_for(std::chrono::milliseconds(JOURNAL_DUE_MS));
                journaled.push_back(keystroke_ms(driver, "y"));
                driver.wait(PAUSE_MS);
            }
        }

        undo.emplace_back("typing", undo_ms(driver, rounds, [&] {
                              driver.click_row(2);
                              give_focus(driver, title);
                              for (const char* letter : {"x", "y"}) keystroke_ms(driver, letter);
                          }));
        undo.emplace_back("delete", undo_ms(driver, rounds, [&] {
                              driver.click_row(3);
                              driver.click_button("曲データの削除");
                          }));
        undo.emplace_back("new", undo_ms(driver, rounds, [&] { driver.click_button("新規楽曲追加"); }));
        // The generated songs are in song id order: the first one gets the largest id.
        undo.emplace_back("sort", undo_ms(driver, rounds, [&] {
                              driver.click_row(0);
                              driver.replace("song_id", "999999999");
                              driver.leave_field();
                              driver.click_button("song_idで並び替え");
                          }));
    }
    std::filesystem::remove_all(program_dir);
    std::ofstream out(argv[3]);
    out << "{\"search\": [";
    for (std::size_t key = 0; key < search.size(); ++key) {
        if (key) out << ", ";
        write_numbers(out, search[key]);
    }
    out << "], \"first_title\": ";
    write_numbers(out, first_title);
    out << ", \"later_title\": ";
    write_numbers(out, later_title);
    out << ", \"journaled\": ";
    write_numbers(out, journaled);
    out << ", \"undo\": {";
    for (std::size_t kind = 0; kind < undo.size(); ++kind) {
        out << (kind ? ", " : "") << '"' << undo[kind].first << "\": ";
        write_numbers(out, undo[kind].second);
    }
    out << "}}\n";
}
