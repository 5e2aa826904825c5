/*
 * Turns model events into delayed journal writes, and settles the journals that an earlier session
 * left. An event arms one timer, the timer starts a background write, and flushed logs a failure
 * and arms the timer again while anything is pending. In loaded, the answer from offer decides
 * whether a fresh journal is started; in started_without_file the journal begun by the constructor
 * is already running. FlushingDialogs stands in front of another tk::Dialogs and runs its callback
 * before passing a call on.
 */
#include "app/recovery.h"

#include "editing/journal_recovery.h"
#include "editing/journal_texts.h"
#include "support/activity_log.h"
#include "support/error_text.h"

namespace {
// How soon after a change the journal is on the disk.
constexpr int FLUSH_DELAY_MS = 500;
}  // namespace

// journal_ is built from folder_, as the parameter has been moved from by then; this needs folder_
// to stay declared before journal_ in the class.
Recovery::Recovery(tk::Interp& tk, editing::EditModel& model, tk::Dialogs& dialogs, StatusReporter& status,
                   std::filesystem::path folder)
    : tk_(tk), model_(model), dialogs_(dialogs), status_(status), folder_(std::move(folder)), journal_(model, folder_) {
    journal_.start_untitled();
    model_.listen([this](const editing::ModelEvent&) { flush_later(); });
}

void Recovery::flush_later() {
    // The delay runs from the first change and is not restarted: changes at 0, 100 and 400 ms
    // share the write at 500 ms, so steady typing cannot put it off.
    if (flush_scheduled_ || !journal_.has_pending()) return;
    flush_scheduled_ = true;
    tk_.after(FLUSH_DELAY_MS, [this] {
        // Cleared before the write, since flushed calls flush_later, which returns at once while
        // the flag is set.
        flush_scheduled_ = false;
        flushed(journal_.flush_in_background());
    });
}

void Recovery::flush() { flushed(journal_.flush()); }

void Recovery::flushed(const std::optional<std::string>& failure) {
    if (failure) support::log(editing::journal_failure_log_line(*failure));
    flush_later();  // what failed, or is still on its way to the disk, is seen to again
}

void Recovery::discard() { journal_.discard(); }

// A journal is offered before the document is journaled again: starting the new journal
// would put the old one aside unasked.
void Recovery::loaded(const std::filesystem::path& path, const std::optional<document::FileFingerprint>& fingerprint) {
    bool restored = false;
    try {
        if (const std::optional<editing::FoundJournal> found = editing::find_journal(folder_, path, fingerprint))
            restored = offer(*found, path);
    } catch (const std::exception& e) {
        support::log(editing::journal_failure_log_line(support::error_text(e)));
    }
    // After a restore the journal goes on in the found one, so none is started. A search or an
    // offer that threw leaves restored false, and a document with a fingerprint is still
    // journaled.
    if (!restored && fingerprint) journal_.start(path, *fingerprint);
}

void Recovery::saved(const std::filesystem::path& path, const std::optional<document::FileFingerprint>& fingerprint) {
    if (fingerprint) journal_.start(path, *fingerprint);
}

void Recovery::started_without_file() {
    // A document that already has steps is not offered an old journal.
    if (model_.step_count() != 0) return;
    try {
        if (const std::optional<editing::FoundJournal> found = editing::find_untitled_journal(folder_))
            offer(*found, std::nullopt);
    } catch (const std::exception& e) {
        support::log(editing::journal_failure_log_line(support::error_text(e)));
    }
}

bool Recovery::offer(const editing::FoundJournal& found, const std::optional<std::filesystem::path>& data_file) {
    using State = editing::FoundJournal::State;
    switch (found.state) {
        case State::restorable:
            if (dialogs_.ask_yes_no("確認", editing::restore_question(found))) {
                status_.show(editing::restored_status(journal_.restore(found)));
                return true;
            }
            // A refused restore keeps the journal aside instead of removing it.
            status_.show(editing::kept_aside_status(editing::keep_journal_aside(found)));
            break;
        case State::file_changed:
            // Yes keeps the journal aside, No removes it. Without a data file the question gets
            // the path held in the journal.
            if (dialogs_.ask_yes_no("確認", editing::unrestorable_question(found, data_file.value_or(found.path)))) {
                status_.show(editing::kept_aside_status(editing::keep_journal_aside(found)));
            } else {
                editing::remove_journal(found);
            }
            break;
        case State::unreadable:
            status_.show(editing::unreadable_journal_status(editing::keep_journal_aside(found)));
            break;
        case State::nothing_to_restore: editing::remove_journal(found); break;
    }
    return false;
}

// ---- dialogs that write the journal out first ----

std::string FlushingDialogs::open_file(const std::string& title, const std::vector<tk::FileType>& types,
                                       const std::filesystem::path& folder) {
    // The flush comes first because the modal call does not return until it is answered. flush_
    // must hold a callable: an empty std::function throws, and no dialog appears.
    flush_();
    return dialogs_.open_file(title, types, folder);
}

std::vector<std::string> FlushingDialogs::open_files(const std::string& title, const std::vector<tk::FileType>& types,
                                                     const std::filesystem::path& folder) {
    flush_();
    return dialogs_.open_files(title, types, folder);
}

std::string FlushingDialogs::save_file(const std::string& title, const std::string& default_extension,
                                       const std::vector<tk::FileType>& types, const std::filesystem::path& folder,
                                       const std::string& file_name) {
    flush_();
    return dialogs_.save_file(title, default_extension, types, folder, file_name);
}

void FlushingDialogs::show_error(const std::string& title, const std::string& message) {
    flush_();
    dialogs_.show_error(title, message);
}

void FlushingDialogs::show_info(const std::string& title, const std::string& message) {
    flush_();
    dialogs_.show_info(title, message);
}

bool FlushingDialogs::ask_yes_no(const std::string& title, const std::string& message, tk::Answer default_answer) {
    flush_();
    return dialogs_.ask_yes_no(title, message, default_answer);
}

tk::Answer FlushingDialogs::ask_yes_no_cancel(const std::string& title, const std::string& message) {
    flush_();
    return dialogs_.ask_yes_no_cancel(title, message);
}

std::size_t FlushingDialogs::ask_choice(const std::string& title, const std::string& message,
                                        const std::vector<std::string>& buttons, std::size_t default_button) {
    flush_();
    return dialogs_.ask_choice(title, message, buttons, default_button);
}
