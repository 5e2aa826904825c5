// Open, Save and closing the window, and the start-up completion that loads the
// remembered data file.
#include <iostream>

#include "app/app.h"
#include "document/backup_offer.h"
#include "document/data_file.h"
#include "document/prepared_document.h"
#include "document/save_document.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"
#include "support/settings.h"
#include "toolkit/busy_window.h"

namespace {
const std::vector<tk::FileType> OPEN_FILE_TYPES = {{"JSON", {"*.json"}}, {"すべて", {"*.*"}}};
const std::vector<tk::FileType> SAVE_FILE_TYPES = {{"JSON", {"*.json"}}};
constexpr const char* LOAD_FAILED = "JSONの読み込みに失敗しました。\n";
constexpr const char* SAVE_FAILED = "保存に失敗しました。\n";
constexpr const char* UNSAVED_CHANGES = "保存されていない変更があります。保存しますか？";
// The name Save proposes for a document that has none: the name the game reads.
constexpr const char* DATA_FILE_NAME = "music_data.json";
constexpr const char* SAVING = "保存中…";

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
            std::optional<document::ReadDocument> read;
            try {
                read = document::take_prepared_document(prepared, *last);
                if (!read) read = document::read_document(*last);
            } catch (const std::exception& e) {
                // Other failures of the start-up load are only shown; running out of
                // memory is worth a line in the log as well.
                if (support::is_out_of_memory(e)) support::log("[ERROR] open failed: " + support::error_text(e));
                _offer_backup_of(*last, e);
            }
            if (read) {
                try {
                    load_json(*last, std::move(read));
                } catch (const std::exception& e) {
                    dialogs->show_error("エラー", LOAD_FAILED + support::error_text(e));
                }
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
    std::optional<document::ReadDocument> read;
    try {
        read = document::read_document(path);
    } catch (const std::exception& e) {
        support::log("[ERROR] open failed: " + support::error_text(e));
        if (_offer_backup_of(path, e)) support::remember_last_json(path);
        return;
    }
    try {
        load_json(path, std::move(read));
        support::remember_last_json(path);
    } catch (const std::exception& e) {
        support::log("[ERROR] open failed: " + support::error_text(e));
        dialogs->show_error("エラー", LOAD_FAILED + support::error_text(e));
    }
}

bool App::_offer_backup_of(const std::filesystem::path& path, const std::exception& error) {
    const std::string failure = LOAD_FAILED + support::error_text(error);
    // A file too large for the memory left has a backup as large.
    std::optional<document::OfferedBackup> offer;
    if (document::is_broken_file_error(error)) offer = document::newest_backup_that_reads(path, support::program_dir());
    if (!offer) {
        dialogs->show_error("エラー", failure);
        return false;
    }
    if (!dialogs->ask_yes_no("エラー", failure + "\n\n" + document::open_backup_question(offer->backup))) return false;
    // The file keeps its broken content until a save, which overwrites it without asking
    // as the user has seen it fail; a later change by another program is asked about.
    try {
        load_json(path, document::ReadDocument{std::move(offer->document), document::fingerprint_file(path)});
    } catch (const std::exception& e) {
        dialogs->show_error("エラー", LOAD_FAILED + support::error_text(e));
        return false;
    }
    model_.mark_unsaved();
    _history_changed();
    status("バックアップを開きました。保存すると " + platform::display_path(path) + " に書き戻します");
    return true;
}

void App::load_json(const std::filesystem::path& path, std::optional<document::ReadDocument> already_read) {
    document::ReadDocument read = already_read ? std::move(*already_read) : document::read_document(path);
    json::Object& document = read.document;
    json_path = path;
    _file_fingerprint = read.fingerprint;
    model_.load(std::move(*document.find("data_ver")), std::move(document.find("data")->as_array()));
    _follow_change(editing::DocumentChange::replaced());
    _history_changed();
    _current_index.reset();
    // Nothing the form holds belongs to the new document.
    _clear_form_problem();
    _filled_texts.clear();
    // Rows of the previous document must not outlive it, even when the rebuild below
    // fails before it replaces them.
    _clear_list();
    refresh_list();
    const std::size_t shared = list_cache_.shared_song_id_count(model_.entries());
    status(shared == 0 ? "読み込み完了"
                       : "読み込み完了（" + std::to_string(shared) + " 個の song_id が複数の曲で使われています）");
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
        _file_fingerprint.reset();  // the dialog has asked about a file that was there
        _update_window_title();
    }
    model_.end_run();
    auto_save_current();
    // Typed text that cannot be committed would be lost from the file; nothing is
    // written until it is corrected. A value read from the file stays as it was read.
    if (_form_problem && _form_problem->blocks) {
        support::log("[ERROR] save failed: " + _form_problem->explanation());
        dialogs->show_error("エラー", SAVE_FAILED + _form_problem->explanation());
        return false;
    }
    refresh_list(true);
    const std::string status_before = status_var.get();
    std::optional<std::string> failure;
    bool written = false;
    {
        status(SAVING);
        const tk::BusyWindow busy(tk_);
        document::SaveOptions options;
        options.expected = _file_fingerprint;
        options.questions.overwrite_changed_file = [this](const std::filesystem::path& path) {
            return dialogs->ask_yes_no("確認", document::changed_file_question(path));
        };
        options.questions.overwrite_without_backup = [this](const std::filesystem::path&) {
            return dialogs->ask_yes_no("確認", document::NO_BACKUP_QUESTION, tk::Answer::no);
        };
        try {
            std::cout << "[DEBUG] saving " << model_.entries().size() << " entries" << std::endl;
            const document::SaveResult result =
                document::save_document(*json_path, model_.data_ver(), model_.entries(), options);
            if (result.outcome == document::SaveOutcome::saved) {
                written = true;
                _file_fingerprint = result.fingerprint;
                model_.mark_saved();
                _history_changed();
                refresh_list();
                support::log("[INFO] saved: " + platform::display_path(*json_path));
            }
            status(document::save_status_text(result, *json_path));
        } catch (const document::UnfinishedFileError& e) {
            // This save changed the file: what it left is what a later save compares with.
            _file_fingerprint = document::fingerprint_file(*json_path);
            failure = support::error_text(e);
        } catch (const std::exception& e) {
            failure = support::error_text(e);
        }
    }
    if (failure) {
        status_var.set(status_before);  // "保存中…" is over
        support::log("[ERROR] save failed: " + *failure);
        dialogs->show_error("エラー", SAVE_FAILED + *failure);
    }
    support::remember_last_json(*json_path);
    return written;
}

bool App::_may_drop_changes() {
    if (!model_.is_modified() && !_form_differs_from_current_entry()) return true;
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
