// Save as a user meets it, in the editor's window on a copy of a data file: from the
// command to the end (backup, write, flush, read-back, list, drawn), and its two file
// steps on their own, each in a new round on the same document.
//
//   save_timing DATA_FILE ROUNDS OUT_FILE
//
// Writes JSON to OUT_FILE (standard output carries the editor's own lines):
// {"save": [s, ...], "backup": [s, ...], "write": [s, ...]}. The backups each round made
// are removed between rounds, untimed. Needs a display, like the GUI tests.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/gui/opened_editor.h"
#include "document/backup.h"
#include "document/data_file.h"
#include "platform/utf8_path.h"
#include "tests/window/window_driver.h"

namespace {

namespace fs = std::filesystem;

template <class Action>
double seconds_of(Action action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void remove_backups(const fs::path& folder) {
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().filename().string().starts_with("music_data_backup_")) fs::remove(item.path());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: save_timing DATA_FILE ROUNDS OUT_FILE\n";
        return 2;
    }
    const int rounds = std::stoi(argv[2]);
    // Beside the data file, on its disk: the copy, its backups and the program's folder.
    const fs::path folder = fs::path(argv[1]).parent_path() / "save_timing";
    fs::create_directories(folder);
    const fs::path data = folder / "music_data.json";
    fs::copy_file(argv[1], data, fs::copy_options::overwrite_existing);
    std::vector<double> save, backup, write;
    {
        SilentDialogs dialogs;
        OpenedEditor editor(folder, dialogs, data, 300);
        WindowDriver& driver = editor.driver();
        for (int round = 0; round < rounds; ++round) {
            save.push_back(seconds_of([&] {
                driver.save();  // Ctrl+S
                driver.draw_pending();
            }));
            remove_backups(folder);
            driver.wait(300);
        }
        const editing::EditModel& model = driver.view().document();
        for (int round = 0; round < rounds; ++round) {
            // The backup made whole on its own, then a write that has nothing left to wait for.
            backup.push_back(seconds_of([&] { document::backup_json(data); }));
            write.push_back(seconds_of([&] { document::write_json(data, model.data_ver(), model.entries()); }));
            remove_backups(folder);
        }
    }
    fs::remove_all(folder);

    std::ofstream out(argv[3]);
    out << '{';
    write_list(out, "save", save);
    out << ", ";
    write_list(out, "backup", backup);
    out << ", ";
    write_list(out, "write", write);
    out << "}\n";
}
