#pragma once
// What the timing programs of the editor's window share: an editor with a data file
// opened through its menu, and the lists of milliseconds they write as JSON.
#include <filesystem>
#include <ostream>
#include <vector>

#include "app/app.h"
#include "bench/gui/silent_dialogs.h"
#include "platform/utf8_path.h"
#include "tests/window/window_driver.h"

// The editor in `program_dir`, its dialogs answered by `dialogs`, with `data` opened as a
// user opens it, and `settle_ms` given to the first row's selection.
class OpenedEditor {
public:
    OpenedEditor(const std::filesystem::path& program_dir, SilentDialogs& dialogs, const std::filesystem::path& data,
                 int settle_ms)
        : app_(program_dir, &dialogs), driver_(app_) {
        dialogs.file_to_open = platform::utf8_from_path(std::filesystem::absolute(data));
        driver_.wait_for_startup();
        driver_.choose_menu("ファイル", "開く...");
        driver_.wait(settle_ms);
    }
    WindowDriver& driver() { return driver_; }

private:
    App app_;
    WindowDriver driver_;
};

// [v1, v2, ...]
inline void write_numbers(std::ostream& out, const std::vector<double>& values) {
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
    out << ']';
}

// "name": [v1, v2, ...]
inline void write_list(std::ostream& out, const char* name, const std::vector<double>& values) {
    out << '"' << name << "\": ";
    write_numbers(out, values);
}
