#pragma once
// A data file in a fresh program folder, a model loaded from it and the model's recovery
// journal, and random edits of every kind the window makes: shared by the journal's tests
// of every platform and those of POSIX only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/data_file.h"
#include "document/song_entry.h"
#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/journal_recovery.h"
#include "editing/recovery_journal.h"
#include "json/value.h"
#include "temp_folder.h"

namespace journal_test {

namespace fs = std::filesystem;
using editing::EditModel;

inline json::Value song(std::int64_t id, std::string_view title) {
    json::Object entry = document::default_entry();
    entry.set("song_id", id);
    entry.set("title", title);
    return entry;
}

inline std::vector<json::Value> songs(std::initializer_list<std::int64_t> ids) {
    std::vector<json::Value> entries;
    for (const std::int64_t id : ids) entries.push_back(song(id, "曲 " + std::to_string(id)));
    return entries;
}

// Entry `index` with `key` set to `value`, as a merge with the form gives it.
inline json::Object with_member(const EditModel& model, std::size_t index, std::string_view key, json::Value value) {
    json::Object entry = model.entries()[index].as_object();
    entry.set(key, std::move(value));
    return entry;
}

inline bool same_entries(const std::vector<json::Value>& a, const std::vector<json::Value>& b) {
    return json::identical(json::Value(json::Array(a)), json::Value(json::Array(b)));
}

// Whether `replayed` is `model` as the user sees it: the document, its marks, whether it
// is modified, and what undo and redo would do.
inline void expect_alike(const EditModel& model, const EditModel& replayed) {
    EXPECT_TRUE(same_entries(model.entries(), replayed.entries()));
    EXPECT_EQ(model.marks(), replayed.marks());
    EXPECT_EQ(model.is_modified(), replayed.is_modified());
    EXPECT_EQ(model.can_undo(), replayed.can_undo());
    EXPECT_EQ(model.can_redo(), replayed.can_redo());
    EXPECT_EQ(model.undo_label(), replayed.undo_label());
    EXPECT_EQ(model.redo_label(), replayed.redo_label());
}

// Random operations of every kind the window makes: commits alone and in runs of typing
// that grow and come back to where they started, New, songs added together, Delete,
// Sort, undo, redo, the end of a run, a save and a document marked unsaved.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : random_(seed) {}

    void step(EditModel& model, const std::function<void()>& save) {
        const std::size_t count = model.entries().size();
        const std::size_t index = count > 0 ? pick(count) : 0;
        switch (count > 0 ? pick(13) : 3) {
            case 0: model.commit(index, with_member(model, index, "title", "題 " + std::to_string(pick(5))), {}); break;
            case 1: type_into(model, index, "title"); break;
            case 2: type_into(model, index, "extra"); break;
            case 3: model.add_new_entry(document::next_free_song_id(model.entries())); break;
            case 4: add_songs(model); break;
            case 5: model.delete_entry(index); break;
            case 6:
                // A song id that puts the entries out of order now and then, for the sort.
                model.commit(index, with_member(model, index, "song_id", static_cast<std::int64_t>(pick(40))), {});
                break;
            case 7: model.sort_by_song_id(); break;
            case 8:
            case 9:
                if (model.can_undo()) model.undo();
                break;
            case 10:
                if (model.can_redo()) model.redo();
                break;
            case 11: model.end_run(); break;
            case 12:
                if (pick(6) == 0)
                    model.mark_unsaved();
                else
                    save();
                break;
        }
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    // A few commits of one run into one member: letters typed, and sometimes erased back
    // to where the run began; a member the entry lacks is added and maybe removed again.
    void type_into(EditModel& model, std::size_t index, const std::string& key) {
        const std::string run = "typing " + key;
        const json::Object& entry = model.entries()[index].as_object();
        const bool had = entry.find(key) != nullptr;
        const std::string start = had && entry.find(key)->is_string() ? std::string(entry.find(key)->as_string()) : "";
        std::string text = start;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
            text += static_cast<char>('a' + pick(3));
            model.commit(index, with_member(model, index, key, text), {run, {}});
        }
        if (pick(3) != 0) return;
        if (had) {
            model.commit(index, with_member(model, index, key, start), {run, {}});
        } else {
            // Only the members the entry had before the run: what the run added goes.
            json::Object first;
            const json::Object& now = model.entries()[index].as_object();
            for (std::size_t i = 0; i + 1 < now.size(); ++i) first.set(now.key(i).text(), now.value(i));
            model.commit(index, first, {run, {}});
        }
    }

    void add_songs(EditModel& model) {
        std::vector<json::Value> added;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
            added.push_back(song(static_cast<std::int64_t>(100 + pick(50)), "追加 " + std::to_string(i)));
        }
        model.add_entries(std::move(added), "曲の読み込み");
    }

    std::mt19937 random_;
};

// A data file of a few songs in a fresh program folder; the model loaded from it, and its
// journal, started.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = make_temp_folder("journal_test");
        data_file_ = folder_ / "music_data.json";
        document::write_json(data_file_, json::Value(32), songs({3, 1, 2, 5, 4}));
        load(model_);
        journal_ = std::make_unique<editing::RecoveryJournal>(model_, folder_);
        journal_->start(data_file_, fingerprint_);
    }
    void TearDown() override {
        journal_.reset();
        fs::remove_all(folder_);
    }

    // Loads the data file as it is into `model`; its fingerprint becomes fingerprint_.
    void load(EditModel& model) {
        document::ReadDocument read = document::read_document(data_file_);
        fingerprint_ = *read.fingerprint;
        model.load(std::move(*read.document.find("data_ver")), std::move(read.document.find("data")->as_array()));
    }

    // Saves as the window does: the file written, the model told, the journal started anew.
    void save() {
        document::write_json(data_file_, model_.data_ver(), model_.entries());
        model_.mark_saved();
        fingerprint_ = *document::fingerprint_file(data_file_);
        journal_->start(data_file_, fingerprint_);
    }

    std::optional<editing::FoundJournal> find() const {
        return editing::find_journal(folder_, data_file_, fingerprint_);
    }

    // What a start after a crash gives: the data file loaded into a fresh model, and the
    // journal found and replayed onto it.
    std::unique_ptr<EditModel> replayed(editing::ReplayResult* result = nullptr) {
        auto fresh = std::make_unique<EditModel>();
        load(*fresh);
        const std::optional<editing::FoundJournal> found = find();
        if (found) {
            EXPECT_EQ(found->state, editing::FoundJournal::State::restorable);
            const editing::ReplayResult replay = editing::replay_journal(*found, *fresh);
            if (result != nullptr) *result = replay;
        }
        return fresh;
    }

    // The names in the program folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder_)) found.push_back(item.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
    fs::path data_file_;
    document::FileFingerprint fingerprint_;
    EditModel model_;
    std::unique_ptr<editing::RecoveryJournal> journal_;
};

}  // namespace journal_test
