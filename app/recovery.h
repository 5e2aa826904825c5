#pragma once
// Edits that survive a crash of the editor: the recovery journal kept while there are
// unsaved changes (written out within a second of a change, on another thread so that
// typing never waits for the disk, and right before any modal question, waiting), the
// offer to restore it when its data file is opened again, and its end at a clean exit.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "app/status_reporter.h"
#include "document/file_fingerprint.h"
#include "editing/edit_model.h"
#include "editing/recovery_journal.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"

class Recovery {
public:
    // Journals `model`, which has no history yet, in `folder` (the program's folder);
    // asks its questions through `dialogs`.
    Recovery(tk::Interp& tk, editing::EditModel& model, tk::Dialogs& dialogs, StatusReporter& status,
             std::filesystem::path folder);
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // `path` was just loaded, read with `fingerprint`: offers the journal that its last
    // session left, then journals this document.
    void loaded(const std::filesystem::path& path, const std::optional<document::FileFingerprint>& fingerprint);
    // `path` was just saved, and is now as `fingerprint` says.
    void saved(const std::filesystem::path& path, const std::optional<document::FileFingerprint>& fingerprint);
    // The start-up loaded no file: offers the journal of a document without a file.
    void started_without_file();
    // Writes out what is gathered, now.
    void flush();
    // The editor closes and the user chose not to save: the journal goes.
    void discard();

private:
    // Offers `found`: restore it, keep it aside, or remove it, as its state asks. True when
    // it was restored: the journal goes on in it.
    bool offer(const editing::FoundJournal& found, const std::optional<std::filesystem::path>& data_file);
    void flush_later();
    void flushed(const std::optional<std::string>& failure);

    tk::Interp& tk_;
    editing::EditModel& model_;
    tk::Dialogs& dialogs_;
    StatusReporter& status_;
    std::filesystem::path folder_;
    editing::RecoveryJournal journal_;
    bool flush_scheduled_ = false;
};

// The modal dialogs of the window, each question preceded by writing out the journal:
// while the question waits, the editor may be killed.
class FlushingDialogs : public tk::Dialogs {
public:
    FlushingDialogs(tk::Dialogs& dialogs, std::function<void()> flush)
        : dialogs_(dialogs), flush_(std::move(flush)) {}

    std::string open_file(const std::string& title, const std::vector<tk::FileType>& types,
                          const std::filesystem::path& folder) override;
    std::vector<std::string> open_files(const std::string& title, const std::vector<tk::FileType>& types,
                                        const std::filesystem::path& folder) override;
    std::string save_file(const std::string& title, const std::string& default_extension,
                          const std::vector<tk::FileType>& types, const std::filesystem::path& folder,
                          const std::string& file_name) override;
    void show_error(const std::string& title, const std::string& message) override;
    void show_info(const std::string& title, const std::string& message) override;
    using tk::Dialogs::ask_yes_no;
    bool ask_yes_no(const std::string& title, const std::string& message, tk::Answer default_answer) override;
    tk::Answer ask_yes_no_cancel(const std::string& title, const std::string& message) override;
    std::size_t ask_choice(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                           std::size_t default_button) override;

private:
    tk::Dialogs& dialogs_;
    std::function<void()> flush_;
};
