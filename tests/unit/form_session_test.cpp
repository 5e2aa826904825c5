// The form session's policy: what a commit writes and when, what looking leaves alone,
// and where the form goes after undo and redo.
#include "editing/form_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/song_entry.h"
#include "support/program_files.h"
#include "temp_folder.h"

namespace {

using editing::FormSession;

json::Value song(std::int64_t id, json::Value title, std::vector<std::pair<std::string, json::Value>> more = {}) {
    json::Object entry = document::default_entry();
    entry.set("song_id", id);
    entry.set("title", std::move(title));
    for (auto& [key, value] : more) entry.set(key, std::move(value));
    return entry;
}

class FormSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = make_temp_folder("form_session");
        support::set_program_dir(folder_);
        // Songs whose stored values a commit would change: a number in a key the form
        // does not show, a title stored as a number, a level stored as text.
        model.load(json::Value(32), {song(1000, "one", {{"texture_title", 7}, {"extra", json::Array{1}}}),
                                     song(1001, 123, {{"SPN_level", "7"}}), song(1002, "three")});
        session.on_notice([this](const editing::Notice& notice) { notices.push_back(notice.text); });
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::vector<json::Value> entries() const { return model.entries(); }
    static bool same(const std::vector<json::Value>& a, const std::vector<json::Value>& b) {
        return json::identical(json::Value(json::Array(a)), json::Value(json::Array(b)));
    }
    std::string stored(std::size_t i, const char* key) const {
        return editing::field_text_for(model.entries()[i].as_object(), key);
    }

    editing::EditModel model;
    FormSession session{model};
    std::vector<std::string> notices;

private:
    std::filesystem::path folder_;
};

// Looking at songs, going back and forth, focusing and leaving fields, saving: the
// stored values stay exactly as they were, and no step is made.
TEST_F(FormSessionTest, LookingIsNeverEditing) {
    const std::vector<json::Value> loaded = entries();
    const std::function<void()> looks[] = {
        [&] { session.select(0); },
        [&] { session.select(1); },
        [&] { session.leave("title"); },
        [&] { session.leave("SPN_level"); },
        [&] { session.edit("SPN_level", "７"); },  // the same value in other digits
        [&] { session.leave("SPN_level"); },
        [&] { EXPECT_TRUE(session.commit_changes()); },
        [&] { session.select(1); },
        [&] { session.select(2); },
    };
    for (const auto& look : looks) look();
    EXPECT_TRUE(same(entries(), loaded));
    EXPECT_FALSE(model.can_undo());
    EXPECT_FALSE(model.is_modified());
}

// A song the user does change gets the whole form in the same step; typing back takes
// all of it back, and the run is over.
TEST_F(FormSessionTest, AChangeCommitsTheWholeFormAndTypingBackTakesItAllBack) {
    const std::vector<json::Value> loaded = entries();
    session.select(1);
    session.edit("title", "123x");
    EXPECT_EQ(model.step_count(), 1u);
    EXPECT_EQ(model.undo_label(), "title の入力");
    EXPECT_EQ(stored(1, "title"), "123x");
    EXPECT_TRUE(model.entries()[1].as_object().find("SPN_level")->is_integer());  // converted in the same step
    session.edit("title", "123");
    EXPECT_TRUE(same(entries(), loaded));
    EXPECT_EQ(model.step_count(), 0u);
    EXPECT_FALSE(model.is_modified());
    session.edit("title", "12");
    EXPECT_EQ(model.step_count(), 1u);
}

// The unsaved mark and the saved point survive typing back and forth around a save.
TEST_F(FormSessionTest, TypingBackAfterASaveIsAChangeOfItsOwn) {
    session.select(0);
    session.edit("title", "onea");
    model.mark_saved();
    session.saved();
    session.edit("title", "one");
    session.edit("title", "onea");
    EXPECT_FALSE(model.is_modified());
    session.edit("title", "one");
    EXPECT_TRUE(model.is_modified());
    EXPECT_EQ(model.step_count(), 2u);
}

TEST_F(FormSessionTest, ANumericFieldCommitsWhenLeftOrWhenTheFormMovesOn) {
    session.select(0);
    session.edit("volume", "90");
    EXPECT_EQ(model.step_count(), 0u);
    EXPECT_TRUE(session.has_uncommitted_change());
    session.select(2);  // the click on another row comes before the field's focus-out
    session.leave("volume");
    EXPECT_EQ(model.step_count(), 1u);
    EXPECT_EQ(stored(0, "volume"), "90");
    EXPECT_EQ(stored(2, "volume"), "100");
}

// Ctrl+Z and Ctrl+Y with an uncommitted change take it back first, and keep what redo
// would bring back.
TEST_F(FormSessionTest, UndoAndRedoTakeBackAnUncommittedChangeFirst) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo);
        model.load(json::Value(32), {song(1000, "one"), song(1001, "two")});
        session.select(0);
        session.edit("title", "onex");
        session.leave("title");
        session.undo();
        ASSERT_TRUE(model.can_redo());
        session.edit("SPB_level", "１２");
        notices.clear();
        redo ? session.redo() : session.undo();
        EXPECT_EQ(session.text("SPB_level"), "0");
        EXPECT_EQ(notices, std::vector<std::string>{"元に戻しました: SPB_level の入力（確定前）"});
        EXPECT_TRUE(model.can_redo());
        EXPECT_EQ(stored(0, "title"), "one");
    }
}

// What cannot be committed keeps the form on its song; choosing the song again throws
// it away.
TEST_F(FormSessionTest, TextThatCannotBeCommittedKeepsTheFormOnItsSong) {
    session.select(0);
    session.edit("SPB_level", "abc");
    EXPECT_FALSE(session.select(2));
    EXPECT_EQ(session.current(), 0u);
    ASSERT_TRUE(session.problem());
    EXPECT_TRUE(session.problem()->blocks);
    EXPECT_FALSE(session.commit_changes());
    EXPECT_TRUE(session.select(0));
    EXPECT_FALSE(session.problem());
    EXPECT_EQ(session.text("SPB_level"), "0");
    EXPECT_EQ(notices.back(), "入力を取り消しました");
}

// After an undo the form shows the song the step changed; when the search hides it or
// it is gone, the song that was current stays.
TEST_F(FormSessionTest, AfterUndoTheFormShowsTheChangedSongOrStaysWhereItWas) {
    std::size_t hidden = 99;
    session.set_listed_check([&](std::size_t entry) { return entry != hidden; });
    session.select(0);
    session.edit("title", "X");
    session.select(2);
    session.edit("title", "Y");
    session.undo();
    EXPECT_EQ(session.current(), 2u);
    session.undo();
    EXPECT_EQ(session.current(), 0u);
    EXPECT_EQ(session.text("title"), "one");

    model.add_new_entry(document::SongId(1003));  // New while the search hides the new song
    hidden = 3;
    session.undo();
    EXPECT_EQ(session.current(), 0u);
    session.redo();
    EXPECT_EQ(session.current(), 0u);
    EXPECT_EQ(notices.back(), "やり直しました: 曲の追加 (song_id 1003)（song_id 1003 の曲は検索で隠れています）");
}

}  // namespace
