// Open and Save, and the start-up completion that loads the remembered data file.
#include <iostream>

#include "app/app.h"
#include "document/data_file.h"
#include "json/text.h"
#include "support/activity_log.h"
#include "support/settings.h"
#include "platform/file_read.h"

namespace {
const std::vector<tk::FileType> OPEN_FILE_TYPES = {{"JSON", {"*.json"}}, {"すべて", {"*.*"}}};
const std::vector<tk::FileType> SAVE_FILE_TYPES = {{"JSON", {"*.json"}}};
constexpr const char* LOAD_FAILED = "JSONの読み込みに失敗しました。\n";
constexpr const char* SAVE_FAILED = "保存に失敗しました。\n";
}  // namespace

void App::_add_tooltips() {
    _attach_tooltips();
    enable_dnd_if_possible();
    if (const auto last = support::remembered_last_json()) {
        std::error_code ec;
        if (std::filesystem::exists(*last, ec)) {
            try {
                load_json(*last);
            } catch (const std::exception& e) {
                dialogs->show_error("エラー", LOAD_FAILED + std::string(e.what()));
            }
        }
    }
    support::log("[INFO] App started");
}

void App::cmd_open() {
    const std::string path = dialogs->open_file("music_data.json を選択", OPEN_FILE_TYPES);
    if (path.empty()) return;
    try {
        load_json(path);
        support::remember_last_json(path);
    } catch (const std::exception& e) {
        support::log(std::string("[ERROR] open failed: ") + e.what());
        dialogs->show_error("エラー", LOAD_FAILED + std::string(e.what()));
    }
}

void App::load_json(const std::filesystem::path& path) {
    json::Object document = document::read_json(path);
    json_path = path;
    data_ver = std::move(*document.find("data_ver"));
    entries = std::move(document.find("data")->as_array());
    _entries_changed();
    _current_index.reset();
    _dirty_flags.clear();
    // Rows of the previous document must not outlive it, even when the rebuild below
    // fails before it replaces them.
    _clear_list();
    refresh_list();
    status("読み込み完了");
    update_next_id_label();
}

void App::cmd_save() {
    if (!json_path) {
        const std::string chosen = dialogs->save_file("保存先を選択", ".json", SAVE_FILE_TYPES);
        if (chosen.empty()) return;
        json_path = chosen;
    }
    auto_save_current();
    refresh_list(true);
    std::error_code ec;
    if (std::filesystem::exists(*json_path, ec)) document::backup_json(*json_path);
    try {
        std::cout << "[DEBUG] saving " << entries.size() << " entries" << std::endl;
        document::write_json(*json_path, data_ver, entries);
        _dirty_flags.clear();
        refresh_list();
        // Read the written file back to prove that it parses.
        const std::string written = platform::read_file_bytes(*json_path);
        json::check_utf8(written);
        json::parse(written);
        status("保存しました");
        support::log("[INFO] saved: " + json_path->string());
    } catch (const std::exception& e) {
        support::log(std::string("[ERROR] save failed: ") + e.what());
        dialogs->show_error("エラー", SAVE_FAILED + std::string(e.what()));
    }
    support::remember_last_json(*json_path);
}
