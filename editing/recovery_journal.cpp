// The recovery journal's writer: records gathered in memory as the model changes, written
// by flush() and flush_in_background(), on another thread in the latter: on a busy disk
// even a small write can wait for the file system's own journal. While that thread works
// it alone uses the file: nothing else is written to it, and it is not removed, until its
// work has been collected.
#include "editing/recovery_journal.h"

#include <chrono>
#include <future>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "document/backup_names.h"
#include "editing/journal_files.h"
#include "editing/journal_format.h"
#include "editing/journal_framing.h"
#include "editing/journal_steps.h"
#include "platform/append_file.h"
#include "platform/file_error.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "support/error_text.h"

namespace editing {
namespace {

// How many steps the journal holds, of those done or of those undone, counted from the
// position of the history: EVERY after a replay, whose every step came from the journal.
constexpr std::size_t EVERY = std::numeric_limits<std::size_t>::max();
std::size_t more(std::size_t known) { return known == EVERY ? EVERY : known + 1; }
std::size_t fewer(std::size_t known) { return known == EVERY || known == 0 ? known : known - 1; }

std::string time_now() { return platform::local_time_text("%Y-%m-%d %H:%M:%S"); }

}  // namespace

struct RecoveryJournal::State {
    State(EditModel& model, std::filesystem::path folder) : model(model), folder(std::move(folder)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The file is not closed under the thread that syncs it; a journal ended while its
    // file was being synced is removed now.
    ~State() {
        try {
            collect_sync(true);
        } catch (const std::exception&) {
            // Only whether a journal that is gone reached the disk.
        }
    }

    enum class Phase {
        idle,     // nothing is journaled
        waiting,  // the header is ready; the journal begins with the first change
        writing,  // changes are journaled
        broken,   // a record could not be made: what was journaled is written, no more
    };

    EditModel& model;
    std::filesystem::path folder;
    Phase phase = Phase::idle;
    JournalHeader header;   // of the journal in progress
    std::string file_name;  // of the journal in progress
    std::string pending;    // records not yet written
    std::shared_ptr<platform::AppendFile> file;
    std::future<void> syncing;  // the writing and the wait for the disk of `handed_over`
    // Records handed to the writing: what could not be written stays here, to come
    // before what gathered meanwhile.
    std::shared_ptr<std::string> handed_over;
    bool unsynced = false;  // written, or being written, but not yet known to be on the disk
    // The file of a journal that ended while it was being synced: removed once the wait
    // is collected, before a journal's file is made again.
    std::shared_ptr<platform::AppendFile> ended_file;
    std::size_t known_done = 0;
    std::size_t known_undone = 0;
    // The model's history as the journal writes its steps, kept whatever the phase, as an
    // earlier step may be needed after the next save: the newest done step, and every
    // undone one, the next to be redone last.
    std::optional<std::string> newest_done;
    std::vector<std::string> undone;
    std::optional<std::string> untold_failure;
    bool failing = false;  // the last flush failed: the next failure is not told again

    void hear(const ModelEvent& event);
    void begin(JournalHeader next);
    void end_journal(bool wait_for_disk);
    void remove_file(platform::AppendFile& ended);
    void add_record(RecordKind kind, std::string_view step = {});
    void keep_undo_ahead();
    void keep_redo_ahead();
    std::optional<std::string> newest_done_json() const;
    void tell(std::string failure);
    std::optional<std::string> flush(bool wait);
    bool collect_sync(bool wait);
    bool settle(bool wait);
    void failed(const std::exception& e);
    platform::AppendFile create_file();
};

void RecoveryJournal::State::hear(const ModelEvent& event) {
    try {
        switch (event.kind) {
            case ModelEvent::Kind::loaded:
                newest_done.reset();
                undone.clear();
                end_journal(true);
                break;
            case ModelEvent::Kind::saved: end_journal(true); break;
            case ModelEvent::Kind::step_added:
                newest_done = newest_done_json();
                undone.clear();
                add_record(RecordKind::added, *newest_done);
                known_done = more(known_done);
                known_undone = 0;
                break;
            case ModelEvent::Kind::step_grown:
                newest_done = newest_done_json();
                add_record(RecordKind::grown, *newest_done);
                break;
            case ModelEvent::Kind::step_dropped:
                newest_done = newest_done_json();
                add_record(RecordKind::dropped);
                known_done = fewer(known_done);
                keep_undo_ahead();
                break;
            case ModelEvent::Kind::undone:
                if (!newest_done) throw std::logic_error("an undo of a step the journal never saw");
                undone.push_back(std::move(*newest_done));
                newest_done = newest_done_json();
                add_record(RecordKind::undone);
                known_done = fewer(known_done);
                known_undone = more(known_undone);
                keep_undo_ahead();
                break;
            case ModelEvent::Kind::redone:
                if (undone.empty()) throw std::logic_error("a redo of a step the journal never saw");
                newest_done = std::move(undone.back());
                undone.pop_back();
                add_record(RecordKind::redone);
                known_undone = fewer(known_undone);
                known_done = more(known_done);
                keep_redo_ahead();
                break;
            case ModelEvent::Kind::marked_unsaved: add_record(RecordKind::marked_unsaved); break;
        }
        // Back at the document as saved (its changes undone): nothing is unsaved, and the
        // journal begins again from here, as it did after the save.
        if (phase == Phase::writing && !model.is_modified()) {
            JournalHeader again = header;
            again.started = time_now();
            begin(std::move(again));
        }
    } catch (const std::exception& e) {
        if (phase == Phase::waiting || phase == Phase::writing) {
            phase = Phase::broken;
            tell(support::error_text(e));
        }
    }
}

std::optional<std::string> RecoveryJournal::State::newest_done_json() const {
    if (!model.can_undo()) return std::nullopt;
    return step_json(model.newest_done_step(), model.entries());
}

// The step the next undo would take, when it is one from before the journal began.
void RecoveryJournal::State::keep_undo_ahead() {
    if (known_done > 0 || !newest_done) return;
    add_record(RecordKind::earlier_done, *newest_done);
    known_done = 1;
}

// The step the next redo would take, when it is one from before the journal began.
void RecoveryJournal::State::keep_redo_ahead() {
    if (known_undone > 0 || undone.empty()) return;
    add_record(RecordKind::earlier_undone, undone.back());
    known_undone = 1;
}

// Never waits for the disk: an undo or a keystroke can begin a journal again. A save or a
// load has ended the journal before, waiting for it.
void RecoveryJournal::State::begin(JournalHeader next) {
    end_journal(false);
    header = std::move(next);
    file_name = journal_file_name(header.data_file);
    pending = framed_record(header_json(header));
    phase = Phase::waiting;
    known_done = known_undone = 0;
    keep_undo_ahead();
    keep_redo_ahead();
}

// Ends the journal in progress and removes its file. While another thread syncs that
// file, the removal waits for it if `wait_for_disk`, and is otherwise left to the wait's
// collection. A wait still going on is then always one for an ended journal's file, whose
// collection throws nothing.
void RecoveryJournal::State::end_journal(bool wait_for_disk) {
    std::shared_ptr<platform::AppendFile> ended = std::exchange(file, nullptr);
    phase = Phase::idle;
    pending.clear();
    file_name.clear();
    unsynced = false;
    if (ended && syncing.valid()) {
        ended_file = std::move(ended);
    } else if (ended) {
        remove_file(*ended);
    }
    if (wait_for_disk) collect_sync(true);
}

void RecoveryJournal::State::remove_file(platform::AppendFile& ended) {
    try {
        ended.remove();
    } catch (const platform::FileError& e) {
        tell(e.what());
    }
}

void RecoveryJournal::State::add_record(RecordKind kind, std::string_view step) {
    if (phase != Phase::waiting && phase != Phase::writing) return;
    if (is_change(kind)) phase = Phase::writing;
    pending += framed_record(record_json(kind, time_now(), step));
}

void RecoveryJournal::State::tell(std::string failure) {
    if (!untold_failure) untold_failure = std::move(failure);
}

// A file left under the journal's name is put aside first: a journal found and not taken
// up, or another editor's.
platform::AppendFile RecoveryJournal::State::create_file() {
    const std::filesystem::path path = folder / platform::path_from_utf8(file_name);
    std::optional<platform::AppendFile> created = platform::AppendFile::create_new(path);
    if (!created) {
        put_journal_aside(path, document::stamp_now());
        created = platform::AppendFile::create_new(path);
        if (!created) platform::throw_file_error("the name was taken again", path);
    }
    return std::move(*created);
}

namespace {

// Writes `bytes` to `file`, taking out what is written (a write that fails part-way goes
// on there next time), and waits until the file is on the disk.
void write_and_sync(platform::AppendFile& file, std::string& bytes) {
    while (!bytes.empty()) bytes.erase(0, file.write_some(bytes));
    file.flush();
}

}  // namespace

// Ends the writing that `syncing` does, waiting for it if `wait`; false while it goes on.
// The file of a journal ended meanwhile is removed. Throws the writing's failure: what it
// could not write is pending again, and what it wrote is synced again.
bool RecoveryJournal::State::collect_sync(bool wait) {
    if (!syncing.valid()) return true;
    if (!wait && syncing.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
    std::future<void> ended = std::move(syncing);
    const std::shared_ptr<std::string> left = std::exchange(handed_over, nullptr);
    ended.wait();
    if (const std::shared_ptr<platform::AppendFile> gone = std::exchange(ended_file, nullptr)) {
        remove_file(*gone);  // whether all of it reached the disk no longer matters
        return true;
    }
    pending.insert(0, *left);
    ended.get();
    unsynced = false;
    failing = false;
    return true;
}

// Collects the writing as collect_sync() does, telling its failure. False while it goes on.
bool RecoveryJournal::State::settle(bool wait) {
    try {
        return collect_sync(wait);
    } catch (const std::exception& e) {
        failed(e);
        return true;
    }
}

void RecoveryJournal::State::failed(const std::exception& e) {
    if (!failing) tell(support::error_text(e));
    failing = true;
}

// The records are handed over to the writing, which runs on another thread or, if `wait`,
// here and now. Each call tries once: a failure collected now is tried again at once.
std::optional<std::string> RecoveryJournal::State::flush(bool wait) {
    if (settle(wait) && (phase == Phase::writing || phase == Phase::broken) && (!pending.empty() || unsynced)) {
        try {
            if (!file) file = std::make_shared<platform::AppendFile>(create_file());
            auto bytes = std::make_shared<std::string>(std::exchange(pending, {}));
            try {
                syncing = std::async(wait ? std::launch::deferred : std::launch::async,
                                     [target = file, bytes] { write_and_sync(*target, *bytes); });
            } catch (const std::exception&) {
                pending = std::move(*bytes);  // no thread to write them: they wait here
                throw;
            }
            handed_over = std::move(bytes);
            unsynced = true;
        } catch (const std::exception& e) {
            failed(e);
        }
        if (wait) settle(true);
    }
    return std::exchange(untold_failure, std::nullopt);
}

RecoveryJournal::RecoveryJournal(EditModel& model, std::filesystem::path folder)
    : state_(std::make_shared<State>(model, std::move(folder))) {
    if (model.step_count() != 0) throw std::logic_error("a journal follows a model from its first step");
    model.listen([weak = std::weak_ptr<State>(state_)](const ModelEvent& event) {
        if (const std::shared_ptr<State> state = weak.lock()) state->hear(event);
    });
}

RecoveryJournal::~RecoveryJournal() = default;

void RecoveryJournal::start(const std::filesystem::path& data_file, const document::FileFingerprint& fingerprint) {
    JournalHeader header;
    header.data_file = journal_key(data_file);
    header.size = fingerprint.identity.size;
    header.content_hash = fingerprint.content_hash;
    header.started = time_now();
    state_->begin(header);
}

void RecoveryJournal::start_untitled() {
    JournalHeader header;
    header.started = time_now();
    state_->begin(header);
}

ReplayResult RecoveryJournal::restore(const FoundJournal& found) {
    State& s = *state_;
    s.end_journal(true);
    // The journal stays idle meanwhile: the replay's changes are the journal's own.
    ReplayResult result = replay_journal(found, s.model);
    s.header = header_from_json(scan_records(result.replayed_journal).records.front().text);
    s.file_name = platform::utf8_from_path(found.path.filename());
    s.phase = State::Phase::writing;
    s.known_done = s.known_undone = EVERY;
    if (result.whole_file_replayed) {
        try {
            s.file = std::make_shared<platform::AppendFile>(platform::AppendFile::open_existing(found.path));
            return result;
        } catch (const platform::FileError&) {
            // Begun again in a new file, as below.
        }
    }
    try {
        result.kept_aside = keep_journal_aside(found);
    } catch (const platform::FileError& e) {
        s.tell(e.what());  // the next flush tries again to put it aside
    }
    s.pending = result.replayed_journal;
    return result;
}

void RecoveryJournal::discard() { state_->end_journal(true); }

bool RecoveryJournal::has_pending() const {
    const State& s = *state_;
    return s.untold_failure || s.syncing.valid() ||
           (s.phase != State::Phase::idle && s.phase != State::Phase::waiting && (!s.pending.empty() || s.unsynced));
}

std::optional<std::string> RecoveryJournal::flush() { return state_->flush(true); }

std::optional<std::string> RecoveryJournal::flush_in_background() { return state_->flush(false); }

std::optional<std::filesystem::path> RecoveryJournal::path() const {
    const State& s = *state_;
    if (s.phase == State::Phase::idle || s.phase == State::Phase::waiting) return std::nullopt;
    return s.folder / platform::path_from_utf8(s.file_name);
}

}  // namespace editing
