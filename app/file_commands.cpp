#include "app/file_commands.h"

#include <iostream>

#include "document/backup_offer.h"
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
// The answers of the question about unsaved changes, and of the one about a file that
// another program changed; the last of each stops.
const std::vector<std::string> UNSAVED_ANSWERS = {"保存する", "保存しない", "変更を確認", "キャンセル"};
enum UnsavedAnswer : std::size_t { SAVE, DROP, REVIEW_UNSAVED, CANCEL_UNSAVED };
const std::vector<std::string> CHANGED_FILE_ANSWERS = {"上書きする", "変更を確認", "キャンセル"};
enum ChangedFileAnswer : std::size_t { OVERWRITE, REVIEW_CHANGED, CANCEL_CHANGED };
}  // namespace

FileCommands::FileCommands(tk::Interp& tk, tk::Dialogs& dialogs, editing::EditModel& model,
                           editing::FormSession& session, StatusReporter& status)
    : tk_(tk), dialogs_(dialogs), model_(model), session_(session), status_(status) {}

std::filesystem::path FileCommands::data_file_folder() const {
    return json_path_ ? json_path_->parent_path() : support::program_dir();
}

void FileCommands::cmd_open() {
    if (!may_drop_changes()) return;
    const std::string chosen = dialogs_.open_file("music_data.json を選択", OPEN_FILE_TYPES, data_file_folder());
    if (chosen.empty()) return;
    const std::filesystem::path path = platform::path_from_utf8(chosen);
    std::optional<document::ReadDocument> read;
    try {
        read = document::read_document(path);
    } catch (const std::exception& e) {
        support::log("[ERROR] open failed: " + support::error_text(e));
        if (offer_backup_of(path, e)) support::remember_last_json(path);
        return;
    }
    load_json(path, std::move(read));
    support::remember_last_json(path);
}

bool FileCommands::offer_backup_of(const std::filesystem::path& path, const std::exception& error) {
    const std::string failure = LOAD_FAILED + support::error_text(error);
    // Only a file that was read and is broken has a backup to offer: one that could not
    // be read holds what nobody knows, and a later save would replace it unseen.
    std::optional<document::OfferedBackup> offer;
    if (document::is_broken_file_error(error)) offer = document::newest_backup_that_reads(path, support::program_dir());
    if (!offer) {
        dialogs_.show_error("エラー", failure);
        return false;
    }
    if (!dialogs_.ask_yes_no("エラー", failure + "\n\n" + document::open_backup_question(offer->backup))) return false;
    // The file keeps its broken content until a save, which overwrites it without asking
    // as the user has seen it fail; a later change by another program is asked about.
    load_json(path, document::ReadDocument{std::move(offer->document), document::fingerprint_file(path)});
    model_.mark_unsaved();
    status_.show("バックアップを開きました。保存すると " + platform::display_path(path) + " に書き戻します");
    return true;
}

// Everything that can fail comes before the first change: a file that does not load
// leaves the window as it was.
void FileCommands::load_json(const std::filesystem::path& path, std::optional<document::ReadDocument> read) {
    if (!read) read = document::read_document(path);
    json::Object& document = read->document;
    json::Value data_ver = std::move(*document.find("data_ver"));
    std::vector<json::Value> entries = std::move(document.find("data")->as_array());
    json_path_ = path;
    fingerprint_ = read->fingerprint;
    // Nothing the form holds belongs to the new document.
    session_.unbind();
    model_.load(std::move(data_ver), std::move(entries));
    if (path_changed_) path_changed_();
    status_.show("読み込み完了" + (load_note_ ? load_note_() : std::string()));
    if (loaded_) loaded_(path, fingerprint_);
}

bool FileCommands::cmd_save() {
    if (!json_path_) {
        const std::string chosen =
            dialogs_.save_file("保存先を選択", ".json", SAVE_FILE_TYPES, data_file_folder(), DATA_FILE_NAME);
        if (chosen.empty()) return false;
        json_path_ = platform::path_from_utf8(chosen);
        fingerprint_.reset();  // the dialog has asked about a file that was there
        if (path_changed_) path_changed_();
    }
    // Changed text that cannot be committed would be lost from the file; nothing is
    // written until it is corrected. A value read from the file stays as it was read.
    if (!session_.commit_changes()) {
        const std::string why = session_.problem() ? session_.problem()->explanation() : std::string();
        support::log("[ERROR] save failed: " + why);
        dialogs_.show_error("エラー", SAVE_FAILED + why);
        return false;
    }
    const std::string status_before = status_.text();
    const editing::NoticeTopic topic_before = status_.topic();
    std::optional<std::string> failure;
    bool written = false;
    // Not overwriting a file that another program changed, the user may look at what the
    // save would change in it.
    bool review = false;
    {
        status_.show(SAVING);
        const tk::BusyWindow busy(tk_);
        document::SaveOptions options;
        options.expected = fingerprint_;
        options.questions.overwrite_changed_file = [&](const std::filesystem::path& path) {
            const std::size_t answer =
                dialogs_.ask_choice("確認", document::changed_file_question(path), CHANGED_FILE_ANSWERS, CANCEL_CHANGED);
            review = answer == REVIEW_CHANGED;
            return answer == OVERWRITE;
        };
        options.questions.overwrite_without_backup = [this](const std::filesystem::path&) {
            return dialogs_.ask_yes_no("確認", document::NO_BACKUP_QUESTION, tk::Answer::no);
        };
        try {
            std::cout << "[DEBUG] saving " << model_.entries().size() << " entries" << std::endl;
            const document::SaveResult result =
                document::save_document(*json_path_, model_.data_ver(), model_.entries(), options);
            if (result.outcome == document::SaveOutcome::saved) {
                written = true;
                fingerprint_ = result.fingerprint;
                model_.mark_saved();
                session_.saved();
                if (saved_) saved_(*json_path_, fingerprint_);
                support::log("[INFO] saved: " + platform::display_path(*json_path_));
            }
            status_.show(document::save_status_text(result, *json_path_));
        } catch (const document::UnfinishedFileError& e) {
            // This save changed the file: what it left is what a later save compares with.
            fingerprint_ = document::fingerprint_file(*json_path_);
            failure = support::error_text(e);
        } catch (const std::exception& e) {
            failure = support::error_text(e);
        }
    }
    if (failure) {
        status_.restore(status_before, topic_before);  // "保存中…" is over
        support::log("[ERROR] save failed: " + *failure);
        dialogs_.show_error("エラー", SAVE_FAILED + *failure);
    }
    support::remember_last_json(*json_path_);
    if (review && review_) review_();
    return written;
}

bool FileCommands::may_drop_changes() {
    if (!model_.is_modified() && !session_.has_uncommitted_change()) return true;
    switch (dialogs_.ask_choice("確認", UNSAVED_CHANGES, UNSAVED_ANSWERS, SAVE)) {
        case SAVE: return cmd_save();
        case DROP: return true;
        case REVIEW_UNSAVED:
            if (review_) review_();
            return false;
        default: return false;
    }
}

void FileCommands::cmd_exit() {
    if (!may_drop_changes()) return;
    if (exit_) exit_();
    tk_.call({"destroy", "."});
}
