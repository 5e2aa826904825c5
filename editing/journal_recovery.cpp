// Finding a recovery journal, replaying it, and putting it aside or removing it.
#include "editing/journal_recovery.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "document/backup_names.h"
#include "editing/journal_files.h"
#include "editing/journal_format.h"
#include "editing/journal_framing.h"
#include "editing/journal_steps.h"
#include "editing/step_checks.h"
#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/file_remove.h"
#include "platform/utf8_path.h"

namespace editing {
namespace {

// A journal's records that read: the header, then the others up to the first that does
// not read (torn, foreign, or of an unknown kind).
struct ReadJournal {
    struct Entry {
        JournalRecord record;
        std::string_view framed;
    };
    std::optional<JournalHeader> header;  // none when the first record is no header
    std::string_view header_framed;
    std::vector<Entry> records;  // of a header of this version only
    bool whole_file = false;     // every byte belongs to a record that reads
};

ReadJournal read_journal(std::string_view bytes) {
    const RecordScan scan = scan_records(bytes);
    ReadJournal journal;
    if (scan.records.empty()) return journal;
    try {
        journal.header = header_from_json(scan.records.front().text);
    } catch (const JournalFormatError&) {
        return journal;
    }
    journal.header_framed = scan.records.front().framed;
    if (journal.header->version != JOURNAL_VERSION) return journal;
    journal.whole_file = scan.whole_file;
    for (std::size_t i = 1; i < scan.records.size(); ++i) {
        try {
            journal.records.push_back({record_from_json(scan.records[i].text), scan.records[i].framed});
        } catch (const JournalFormatError&) {
            journal.whole_file = false;
            break;
        }
    }
    return journal;
}

std::size_t change_count(const ReadJournal& journal) {
    return static_cast<std::size_t>(
        std::count_if(journal.records.begin(), journal.records.end(),
                      [](const ReadJournal::Entry& e) { return is_change(e.record.kind); }));
}

// The journal at `path` if it is the one of the data file `key` (none: of a document
// without a file); `unchanged` tells whether that file is as the header says.
template <class Unchanged>
std::optional<FoundJournal> examine(const std::filesystem::path& path, const std::optional<std::string>& key,
                                    Unchanged unchanged) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    FoundJournal found;
    found.path = path;
    found.untitled = !key;
    std::string bytes;
    try {
        bytes = platform::read_file_bytes(path);
    } catch (const platform::FileError&) {
        found.state = FoundJournal::State::unreadable;
        return found;
    }
    const ReadJournal journal = read_journal(bytes);
    if (!journal.header) {
        // An empty file is a journal whose first write never happened.
        found.state = bytes.empty() ? FoundJournal::State::nothing_to_restore : FoundJournal::State::unreadable;
        return found;
    }
    if (journal.header->version != JOURNAL_VERSION) {
        found.state = FoundJournal::State::unreadable;
        return found;
    }
    // Another file's journal, whose path has the same hash.
    if (journal.header->data_file != key) return std::nullopt;
    found.changes = change_count(journal);
    for (const ReadJournal::Entry& entry : journal.records) {
        if (is_change(entry.record.kind)) found.last_change_time = entry.record.time;
    }
    if (found.changes == 0)
        found.state = FoundJournal::State::nothing_to_restore;
    else if (!unchanged(*journal.header))
        found.state = FoundJournal::State::file_changed;
    else
        found.state = FoundJournal::State::restorable;
    return found;
}

// "YYYYMMDD_HHMMSS" of a time "YYYY-MM-DD HH:MM:SS"; the present one when `time` is not
// such a time.
std::string stamp_of(std::string_view time) {
    constexpr std::string_view SHAPE = "0000-00-00 00:00:00";
    bool shaped = time.size() == SHAPE.size();
    for (std::size_t i = 0; shaped && i < SHAPE.size(); ++i) {
        shaped = SHAPE[i] == '0' ? time[i] >= '0' && time[i] <= '9' : time[i] == SHAPE[i];
    }
    if (!shaped) return document::stamp_now();
    std::string stamp;
    for (const char c : time) {
        if (c >= '0' && c <= '9') stamp += c;
        if (c == ' ') stamp += '_';
    }
    return stamp;
}

// Whether the change can be made on the model as it is.
bool fits(const JournalRecord& record, const EditModel& model) {
    switch (record.kind) {
        case RecordKind::added: return can_apply(*record.step, model.entries());
        case RecordKind::grown:
            return model.can_undo() && can_replace_newest(model.newest_done_step(), *record.step, model.entries());
        case RecordKind::dropped:
            return model.can_undo() && std::holds_alternative<EntryEdit>(model.newest_done_step().change);
        case RecordKind::undone: return model.can_undo();
        case RecordKind::redone: return model.can_redo();
        case RecordKind::marked_unsaved: return true;
        case RecordKind::earlier_done:
        case RecordKind::earlier_undone: break;
    }
    return false;
}

void make_change(JournalRecord& record, EditModel& model) {
    switch (record.kind) {
        case RecordKind::added: model.replay_added_step(std::move(*record.step)); break;
        case RecordKind::grown: model.replay_grown_step(std::move(*record.step)); break;
        case RecordKind::dropped: model.replay_dropped_step(); break;
        case RecordKind::undone: model.undo(); break;
        case RecordKind::redone: model.redo(); break;
        case RecordKind::marked_unsaved: model.mark_unsaved(); break;
        case RecordKind::earlier_done:
        case RecordKind::earlier_undone: throw std::logic_error("not a change");
    }
}

// A replay in progress: the records it has used, and where the changes must stop.
class Replay {
public:
    Replay(ReadJournal journal, EditModel& model) : journal_(std::move(journal)), model_(model) {
        used_.assign(journal_.records.size(), false);
        limit_ = journal_.records.size();
    }

    ReplayResult run() {
        add_earlier_done_steps();
        add_earlier_undone_steps();
        ReplayResult result;
        result.total = change_count(journal_);
        for (std::size_t i = 0; i < limit_; ++i) {
            JournalRecord& record = journal_.records[i].record;
            if (!is_change(record.kind)) continue;
            if (!fits(record, model_)) break;
            make_change(record, model_);
            used_[i] = true;
            ++result.replayed;
        }
        result.replayed_journal = std::string(journal_.header_framed);
        for (std::size_t i = 0; i < used_.size(); ++i) {
            if (used_[i]) result.replayed_journal += journal_.records[i].framed;
        }
        result.whole_file_replayed =
            journal_.whole_file && std::all_of(used_.begin(), used_.end(), [](bool used) { return used; });
        return result;
    }

private:
    std::vector<std::size_t> records_of(RecordKind kind) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < limit_; ++i) {
            if (journal_.records[i].record.kind == kind) found.push_back(i);
        }
        return found;
    }

    // The done steps from before the journal began, newest first in the journal: taken
    // back from a copy of the document, which the model then loads, and done again on it
    // up to the saved point.
    void add_earlier_done_steps() {
        const std::vector<std::size_t> records = records_of(RecordKind::earlier_done);
        if (records.empty()) return;
        std::vector<json::Value> entries = model_.entries();
        std::vector<std::size_t> taken_back;
        for (const std::size_t i : records) {
            EditStep& step = *journal_.records[i].record.step;
            if (!can_revert(step, entries)) {
                limit_ = i;
                break;
            }
            revert_step(step, entries);
            taken_back.push_back(i);
        }
        if (taken_back.empty()) return;
        model_.load(model_.data_ver(), std::move(entries));
        for (auto i = taken_back.rbegin(); i != taken_back.rend(); ++i) {
            model_.replay_added_step(std::move(*journal_.records[*i].record.step));
            used_[*i] = true;
        }
        model_.mark_saved();
    }

    // The undone steps from before the journal began, next to be redone first: done on
    // the saved document, then undone again.
    void add_earlier_undone_steps() {
        std::size_t added = 0;
        for (const std::size_t i : records_of(RecordKind::earlier_undone)) {
            EditStep& step = *journal_.records[i].record.step;
            if (!can_apply(step, model_.entries())) {
                limit_ = i;
                break;
            }
            model_.replay_added_step(std::move(step));
            used_[i] = true;
            ++added;
        }
        for (; added > 0; --added) model_.undo();
    }

    ReadJournal journal_;
    EditModel& model_;
    std::vector<bool> used_;
    std::size_t limit_;
};

}  // namespace

std::optional<FoundJournal> find_journal(const std::filesystem::path& folder, const std::filesystem::path& data_file,
                                         const std::optional<document::FileFingerprint>& as_read) {
    const std::string key = journal_key(data_file);
    return examine(folder / platform::path_from_utf8(journal_file_name(key)), key, [&](const JournalHeader& header) {
        return as_read && as_read->identity.size == header.size && as_read->content_hash == header.content_hash;
    });
}

std::optional<FoundJournal> find_untitled_journal(const std::filesystem::path& folder) {
    return examine(folder / platform::path_from_utf8(journal_file_name(std::nullopt)), std::nullopt,
                   [](const JournalHeader&) { return true; });
}

ReplayResult replay_journal(const FoundJournal& found, EditModel& model) {
    if (found.state != FoundJournal::State::restorable) throw std::logic_error("the journal cannot be replayed");
    if (model.step_count() != 0 || model.is_modified() || (found.untitled && !model.entries().empty())) {
        throw std::logic_error("a journal is replayed onto the document it began from, just loaded");
    }
    const std::string bytes = platform::read_file_bytes(found.path);
    ReadJournal journal = read_journal(bytes);
    if (!journal.header || journal.header->version != JOURNAL_VERSION) {
        throw JournalFormatError("the journal is no longer the one found");
    }
    return Replay(std::move(journal), model).run();
}

std::filesystem::path keep_journal_aside(const FoundJournal& found) {
    return put_journal_aside(found.path, stamp_of(found.last_change_time));
}

void remove_journal(const FoundJournal& found) { platform::remove_file(found.path); }

}  // namespace editing
