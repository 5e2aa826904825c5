// Keystrokes as a user meets them, in the editor's window on a data file: each one a key
// event handled by the event loop, timed until its redraw has reached the display.
//
//   keystroke_timing DATA_FILE ROUNDS OUT_FILE
//
// Types "1", "2", BackSpace, BackSpace into the search box ROUNDS times, and the first
// keystroke into the title field after selecting a row ROUNDS times, pausing between
// keystrokes as a typist does (the list's 100 ms timer fires in the pauses). Then presses
// Ctrl+Z ROUNDS times for each kind of step: a run of typing, Delete, New and Sort by
// song_id (the step is done again with Ctrl+Y between two rounds, untimed). Writes JSON
// to OUT_FILE (standard output carries the editor's own lines):
// {"search": [[ms, ...] for each of the four keys], "first_title": [ms, ...],
//  "undo": {"typing": [ms, ...], "delete": [...], "new": [...], "sort": [...]}}.
// Needs a display, like the GUI tests.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/gui/silent_dialogs.h"

namespace {

// A typist's pause between two keystrokes: longer than the list's first-row timer.
constexpr int PAUSE_MS = 150;
const char* const SEARCH_KEYS[] = {"1", "2", "BackSpace", "BackSpace"};
constexpr int CONTROL = 4;

// Answers yes to Delete's question.
struct AgreeingDialogs : SilentDialogs {
    bool ask_yes_no(const std::string&, const std::string&, tk::Answer) override { return true; }
};

// Milliseconds from queueing a key press for `widget`, which has the focus, until the
// event loop has handled it and the display has drawn what it changed.
double keystroke_ms(tk::Interp& tk, const std::string& widget, const std::string& keysym, int state = 0) {
    const auto start = std::chrono::steady_clock::now();
    tk.call({"event", "generate", widget, "<KeyPress>", "-keysym", keysym, "-state", state, "-when", "tail"});
    tk.run_pending_events();  // the key, then the redraw that waits for idle time
    tk.await_window_system();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void give_focus(tk::Interp& tk, const std::string& widget) {
    tk.call({"focus", "-force", widget});
    tk.run_events_for(PAUSE_MS);
}

void write_list(std::ostream& out, const std::vector<double>& values) {
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
    out << ']';
}

// Ctrl+Z of the step that `make_step` makes, ROUNDS times: the step is made once and then
// brought back with Ctrl+Y before each later round.
std::vector<double> undo_ms(App& app, int rounds, const std::function<void()>& make_step) {
    tk::Interp& tk = app.toolkit();
    std::vector<double> times;
    make_step();
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) keystroke_ms(tk, app.listbox, "y", CONTROL);
        tk.run_events_for(PAUSE_MS);
        give_focus(tk, app.listbox);
        times.push_back(keystroke_ms(tk, app.listbox, "z", CONTROL));
        tk.run_events_for(PAUSE_MS);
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
    std::vector<std::pair<const char*, std::vector<double>>> undo;
    {
        AgreeingDialogs dialogs;
        App app(program_dir, &dialogs);
        tk::Interp& tk = app.toolkit();
        tk.run_events_for(300);  // the start-up completion
        app.load_json(data);
        tk.run_events_for(PAUSE_MS);

        give_focus(tk, ".top.search");
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t key = 0; key < std::size(SEARCH_KEYS); ++key) {
                search[key].push_back(keystroke_ms(tk, ".top.search", SEARCH_KEYS[key]));
                tk.run_events_for(PAUSE_MS);
            }
        }
        for (int round = 0; round < rounds; ++round) {
            app._select_row(static_cast<std::size_t>(round % 2));
            give_focus(tk, app.e_title);
            first_title.push_back(keystroke_ms(tk, app.e_title, "a"));
            tk.run_events_for(PAUSE_MS);
        }

        undo.emplace_back("typing", undo_ms(app, rounds, [&] {
                              app._select_row(2);
                              give_focus(tk, app.e_title);
                              for (const char* letter : {"x", "y"}) keystroke_ms(tk, app.e_title, letter);
                          }));
        undo.emplace_back("delete", undo_ms(app, rounds, [&] {
                              app._select_row(3);
                              app.cmd_delete();
                          }));
        undo.emplace_back("new", undo_ms(app, rounds, [&] { app.cmd_new(); }));
        // The generated songs are in song id order: the first one gets the largest id.
        undo.emplace_back("sort", undo_ms(app, rounds, [&] {
                              app._select_row(0);
                              app.form_var("song_id").set("999999999");
                              app.auto_save_current();
                              app.cmd_sort_by_id();
                          }));
    }
    std::filesystem::remove_all(program_dir);

    std::ofstream out(argv[3]);
    out << "{\"search\": [";
    for (std::size_t key = 0; key < search.size(); ++key) {
        if (key) out << ", ";
        write_list(out, search[key]);
    }
    out << "], \"first_title\": ";
    write_list(out, first_title);
    out << ", \"undo\": {";
    for (std::size_t kind = 0; kind < undo.size(); ++kind) {
        out << (kind ? ", " : "") << '"' << undo[kind].first << "\": ";
        write_list(out, undo[kind].second);
    }
    out << "}}\n";
}
