#pragma once
// The file commands: Open, Save and closing the window, the data file's path and what the
// editor last knew of the file on disk, the backup offered for a file that does not load,
// and the question before unsaved changes are dropped.
#include <filesystem>
#include <functional>
#include <optional>

#include "app/status_reporter.h"
#include "document/data_file.h"
#include "document/file_fingerprint.h"
#include "editing/edit_model.h"
#include "editing/form_session.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"

class FileCommands {
public:
    FileCommands(tk::Interp& tk, tk::Dialogs& dialogs, editing::EditModel& model, editing::FormSession& session,
                 StatusReporter& status);

    // Hears that the data file's path changed (a load, Save as).
    void on_path_changed(std::function<void()> listener) { path_changed_ = std::move(listener); }
    // Runs before the window goes (after the question about unsaved changes).
    void on_exit(std::function<void()> listener) { exit_ = std::move(listener); }
    // Hear of a document loaded from its file, and of one saved to it, with the file's
    // fingerprint as read or written.
    using FileListener =
        std::function<void(const std::filesystem::path&, const std::optional<document::FileFingerprint>&)>;
    void on_loaded(FileListener listener) { loaded_ = std::move(listener); }
    void on_saved(FileListener listener) { saved_ = std::move(listener); }
    // Opens the review of what Save would change ("変更を確認" in a question).
    void on_review(std::function<void()> review) { review_ = std::move(review); }
    // What the status line adds to "読み込み完了" about a document just loaded.
    void set_load_note(std::function<std::string()> note) { load_note_ = std::move(note); }

    const std::optional<std::filesystem::path>& json_path() const { return json_path_; }
    // Where Open and Save as start: the data file's folder, else the program's.
    std::filesystem::path data_file_folder() const;

    // "開く...": asks about unsaved changes, then for a file, and loads it. A file that
    // does not load changes nothing of the window.
    void cmd_open();
    // Loads the data file at `path` as the document; `read` is the document to load as its
    // own, with the fingerprint of the file as it stands, when the caller holds one (read
    // ahead, or a backup put in place of a file that does not load). Throws the read's
    // errors before anything changes.
    void load_json(const std::filesystem::path& path, std::optional<document::ReadDocument> read = std::nullopt);
    // After `path` failed to load with `error`: offers its newest backup that reads when
    // the file was read and is broken, else shows the error. True when the backup was
    // loaded in its place.
    bool offer_backup_of(const std::filesystem::path& path, const std::exception& error);
    // "保存": true when the document was written.
    bool cmd_save();
    // Before the document is dropped (exit, Open): when something is not saved, asks
    // whether to save it, or to look at what Save would change first (which stops the
    // caller). True when the caller may go on.
    bool may_drop_changes();
    // "終了" and the window's close button.
    void cmd_exit();

private:
    tk::Interp& tk_;
    tk::Dialogs& dialogs_;
    editing::EditModel& model_;
    editing::FormSession& session_;
    StatusReporter& status_;
    std::optional<std::filesystem::path> json_path_;
    // What the file at json_path held when it was last read or written here; none when
    // nothing was (a new path, or a fingerprint that could not be taken).
    std::optional<document::FileFingerprint> fingerprint_;
    std::function<void()> path_changed_;
    std::function<void()> exit_;
    std::function<std::string()> load_note_;
    std::function<void()> review_;
    FileListener loaded_;
    FileListener saved_;
};
