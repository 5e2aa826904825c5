// Open, Save and closing the window, and the start-up completion that loads the
// remembered data file.
#include <iostream>

#include "app/app.h"
#include "document/data_file.h"
#include "document/prepared_document.h"
#include "json/text.h"
#include "platform/file_read.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"
#include "support/settings.h"

namespace {
const std::vector<tk::FileType> OPEN_FILE_TYPES = {{"JSON", {"*.json"}}, {"すべて", {"*.*"}}};
const std::vector<tk::FileType> SAVE_FILE_TYPES = {{"JSON", {"*.json"}}};
constexpr const char* LOAD_FAILED = "JSONの読み込みに失敗しました。\n";
constexpr const char* SAVE_FAILED = "保存に失敗しました。\n";
constexpr const char* UNSAVED_CHANGES = "保存されていない変更があります。保存しますか？";
// The name Save proposes for a document that has none: the name the game reads.
constexpr const char* DATA_FILE_NAME = "music_data.json";
}  // namespace

void App::_add_tooltips() {
    // What was read ahead is this completion's alone, whatever happens here: every later
    // load reads its file.
    std::optional<document::PreparedDocument> prepared = std::exchange(_prepared_document, std::nullopt);
    _startup_prefetch_over = true;
    _attach_tooltips();
    enable_dnd_if_possible();
    if (const auto last = support::remembered_last_json()) {
        std::error_code ec;
        if (std::filesystem::exists(*last, ec)) {
            try {
                load_json(*last, document::take_prepared_document(prepared, *last));
            } catch (const std::exception& e) {
                // Other failures of the start-up load are only shown; running out of
                // memory is worth a line in the log as well.
                if (support::is_out_of_memory(e)) support::log("[ERROR] open failed: " + support::error_text(e));
                dialogs->show_error("エラー", LOAD_FAILED + support::error_text(e));
            }
        }
    }
    support::log("[INFO] App started");
}

void App::cmd_open() {
    if (!_may_drop_changes()) return;
    const std::string chosen = dialogs->open_file("music_data.json を選択", OPEN_FILE_TYPES, _data_file_folder());
    if (chosen.empty()) return;
    const std::filesystem::path path = platform::path_from_utf8(chosen);
    try {
        load_json(path);
        support::remember_last_json(path);
    } catch (const std::exception& e) {
        support::log("[ERROR] open failed: " + support::error_text(e));
        dialogs->show_error("エラー", LOAD_FAILED + support::error_text(e));
    }
}

void App::load_json(const std::filesystem::path& path, std::optional<json::Object> already_read) {
    json::Object document = already_read ? std::move(*already_read) : document::read_json(path);
    json_path = path;
    data_ver = std::move(*document.find("data_ver"));
    entries = std::move(document.find("data")->as_array());
    _entries_changed();
    _current_index.reset();
    _dirty_flags.clear();
    _document_changed = false;
    // Nothing the form holds belongs to the new document.
    _clear_form_problem();
    _filled_texts.clear();
    // Rows of the previous document must not outlive it, even when the rebuild below
    // fails before it replaces them.
    _clear_list();
    refresh_list();
    status("読み込み完了");
    update_next_id_label();
}

void App::cmd_save() { _save_document(); }

std::filesystem::path App::_data_file_folder() const {
    return json_path ? json_path->parent_path() : support::program_dir();
}

bool App::_save_document() {
    if (!json_path) {
        const std::string chosen =
            dialogs->save_file("保存先を選択", ".json", SAVE_FILE_TYPES, _data_file_folder(), DATA_FILE_NAME);
        if (chosen.empty()) return false;
        json_path = platform::path_from_utf8(chosen);
    }
    auto_save_current();
    // Typed text that cannot be committed would be lost from the file; nothing is
    // written until it is corrected. A value read from the file stays as it was read.
    if (_form_problem && _form_problem->blocks) {
        support::log("[ERROR] save failed: " + _form_problem->explanation());
        dialogs->show_error("エラー", SAVE_FAILED + _form_problem->explanation());
        return false;
    }
    refresh_list(true);
    std::error_code ec;
    const bool file_existed = std::filesystem::exists(*json_path, ec);
    std::optional<std::filesystem::path> backup;
    if (file_existed) backup = document::backup_json(*json_path);
    bool written = false;
    try {
        std::cout << "[DEBUG] saving " << entries.size() << " entries" << std::endl;
        const auto copy = document::write_json(*json_path, data_ver, entries, backup);
        written = true;
        _document_changed = false;
        _dirty_flags.clear();
        refresh_list();
        // Read the written file back to prove that it parses.
        const std::string written = platform::read_file_bytes(*json_path);
        json::check_utf8(written);
        json::parse(written);
        status(document::saved_status_text(file_existed, backup, copy));
        support::log("[INFO] saved: " + platform::display_path(*json_path));
    } catch (const std::exception& e) {
        support::log("[ERROR] save failed: " + support::error_text(e));
        dialogs->show_error("エラー", SAVE_FAILED + support::error_text(e));
    }
    support::remember_last_json(*json_path);
    return written;
}

bool App::_may_drop_changes() {
    if (!_document_changed && !_form_differs_from_current_entry()) return true;
    switch (dialogs->ask_yes_no_cancel("確認", UNSAVED_CHANGES)) {
        case tk::Answer::yes:
            return _save_document();
        case tk::Answer::no:
            return true;
        case tk::Answer::cancel:
            break;
    }
    return false;
}

void App::cmd_exit() {
    if (_may_drop_changes()) exit();
}

void App::_save_shortcut(const std::string& widget) {
    // A dialog of the toolkit is a toplevel of its own and holds a grab while it is open.
    const bool in_main_window = tk_.call({"winfo", "toplevel", widget}) == ".";
    if (in_main_window && tk_.call({"grab", "current"}).empty()) cmd_save();
}
