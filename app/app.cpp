#include "app/app.h"

#include <algorithm>

#include "platform/program_dir.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/program_files.h"
#include "toolkit/japanese_dialogs.h"

namespace {
// The tkdnd the program is written for. Older ones may load and register targets, yet
// take no drop: 2.6 (Debian 12's) looks for the target only one level of windows below
// the one that got the drop, which under the menu bar is the main window itself.
constexpr const char* TKDND_VERSION = "2.9";

// The program's own tkdnd lies in lib/ beside it (the build folder, the Windows
// package); that folder is searched before the system's, once.
void search_program_packages_first(tk::Interp& tk) {
    const std::string folder = platform::utf8_from_path(platform::executable_dir() / "lib");
    std::vector<std::string> auto_path = tk.call_list({"set", "auto_path"});
    if (std::find(auto_path.begin(), auto_path.end(), folder) != auto_path.end()) return;
    auto_path.insert(auto_path.begin(), folder);
    tk.set_variable("auto_path", tk::Obj::list(std::vector<tk::Obj>(auto_path.begin(), auto_path.end())));
}

// The error text when tkdnd cannot be loaded.
std::optional<std::string> tkdnd_failure(App& app) {
    try {
        app._require_tkdnd();
        return std::nullopt;
    } catch (const tk::TclError& e) {
        return std::string(e.what());
    }
}
}  // namespace

App::App(const std::filesystem::path& base_dir, tk::Dialogs* answering_dialogs, DropSupport drop_support)
    : drop_support_(drop_support),
      own_dialogs_(answering_dialogs ? nullptr : std::make_unique<tk::TkDialogs>(tk_)),
      dialogs(answering_dialogs ? answering_dialogs : own_dialogs_.get()),
      sort_key(tk_, "song_id_asc"),
      search_var(tk_),
      status_var(tk_, "準備完了") {
    support::set_program_dir(base_dir);
    // The whole interface is Japanese, so are the toolkit's own dialogs.
    tk::use_japanese_dialogs(tk_);
    // The window is drop-capable when tkdnd loads along with it.
    tk_dnd_available = !tkdnd_failure(*this).has_value();

    _update_window_title();
    tk_.call({"wm", "geometry", ".", "1200x720"});
    tk_.call({"wm", "minsize", ".", 1000, 640});
    tk_.call({"wm", "protocol", ".", "WM_DELETE_WINDOW", tk_.command([this](const auto&) { cmd_exit(); })});

    _build_menu();
    _build_ui();
    if (!tk_dnd_available) _report_drop_support();
}

App::~App() {
    // The widgets go while the handlers bound to them can still reach a whole App.
    if (tk_.main_window_exists()) {
        try {
            exit();
        } catch (const tk::TclError&) {
            // The interpreter tears the rest down.
        }
    }
}

void App::run() { tk_.main_loop(); }

void App::exit() { tk_.call({"destroy", "."}); }

void App::status(std::string_view text) {
    status_var.set(text);
    support::log("[STATUS] " + std::string(text));
}

void App::_require_tkdnd() {
    if (drop_support_ == DropSupport::never) throw tk::TclError("can't find package tkdnd");
    search_program_packages_first(tk_);
    tk_.call({"package", "require", "tkdnd", TKDND_VERSION});
}

void App::_report_drop_support() {
    if (const auto error = tkdnd_failure(*this)) {
        support::log("[WARN] tkdnd: drag-and-drop binding not available: " + *error);
    } else {
        support::log("[INFO] tkdnd: drag-and-drop support is active");
    }
}

tk::TextValue& App::form_var(std::string_view key) {
    for (auto& [name, value] : form_vars_) {
        if (name == key) return *value;
    }
    throw std::out_of_range("no form field " + std::string(key));
}

const std::string& App::form_entry(std::string_view key) const {
    for (const auto& [name, entry] : form_entries_) {
        if (name == key) return entry;
    }
    throw std::out_of_range("no form field " + std::string(key));
}

std::optional<std::size_t> App::selected_entry_index() {
    if (!selected_row_) return std::nullopt;
    return filtered_indices[*selected_row_];
}
