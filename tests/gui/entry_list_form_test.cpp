// The entry list and the form, driven through the real widgets.
#include <functional>

#include "app_fixture.h"

namespace {
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

class ListFormTest : public AppTest {
protected:
    void open(const std::vector<std::string>& songs) {
        start();
        data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
    }
    const json::Object& entry(std::size_t i) { return app->model().entries().at(i).as_object(); }
    std::string stored(std::size_t i, const char* key) {
        const json::Value* v = entry(i).find(key);
        return v ? editing_text(*v) : "<missing>";
    }
    static std::string editing_text(const json::Value& v) {
        return v.is_string() ? std::string(v.as_string()) : v.is_int64() ? std::to_string(v.as_int64()) : "<other>";
    }
    std::string selection() { return selected_row(); }
    std::string style_of(const std::string& field) { return app->toolkit().call({field, "cget", "-style"}); }
    std::filesystem::path data;
};

TEST_F(ListFormTest, TypingThreeLettersMarksOnceRebuildsOnceAndCommitsEachKeystroke) {
    open({R"({"song_id": 1000, "title": "Song", "custom": true})", R"({"song_id": 1001, "title": "Other"})"});
    ASSERT_EQ(selection(), "0");
    const std::size_t auto_before = count_messages("[AUTO]");
    type_into(app->e_title, "abc");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1000  Song ●", "1001  Other"}));
    EXPECT_EQ(selection(), "");
    EXPECT_EQ(stored(0, "title"), "Songabc");
    EXPECT_EQ(count_messages("[AUTO]") - auto_before, 3u);
    EXPECT_EQ(log_messages().back(), "[AUTO] idx=0 song_id=1000 自動一時保存");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1000});
    // The unknown key keeps its place; the known keys follow in order.
    EXPECT_EQ(entry(0).key(2), "custom");
    EXPECT_EQ(entry(0).size(), 47u);
}

TEST_F(ListFormTest, RealKeystrokeInAFocusedFieldCommits) {
    open({R"({"song_id": 5, "title": ""})"});
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->e_artist});
    tk.call({"update"});
    tk.call({"event", "generate", app->e_artist, "<KeyPress>", "-keysym", "x"});
    EXPECT_EQ(app->form_var("artist").get(), "x");
    EXPECT_EQ(stored(0, "artist"), "x");
}

TEST_F(ListFormTest, StoredInvalidLevelBlocksTextCommitsOnceTypedUntilCorrected) {
    open({R"({"song_id": 1, "title": "A", "SPN_level": 150})"});
    const std::string field = app->level_entries[1].second;
    EXPECT_EQ(app->form_var("SPN_level").get(), "150");
    EXPECT_EQ(style_of(field), "FileValue.TEntry");
    EXPECT_EQ(app->status_var.get(),
              "ファイルの値に注意：SPN_level は 0〜99 で入力してください（編集しなければ、この曲はファイルのまま保存されます）");
    type_into(app->e_title, "x");
    EXPECT_EQ(stored(0, "title"), "A");
    EXPECT_EQ(count_messages("[WARN] 自動一時保存失敗: SPN_level は 0〜99 で入力してください"), 1u);
    EXPECT_EQ(style_of(field), "Invalid.TEntry");
    EXPECT_EQ(app->status_var.get(), "入力エラー：SPN_level は 0〜99 で入力してください（SPN_level はファイルにあった値です）");
    app->form_var("SPN_level").set("12");  // the mark goes as the text becomes valid
    EXPECT_EQ(style_of(field), "");
    EXPECT_EQ(app->status_var.get(), "入力エラーは解消されました");
    type_into(app->e_title, "y");
    EXPECT_EQ(stored(0, "title"), "Axy");
    EXPECT_EQ(stored(0, "SPN_level"), "12");
}

TEST_F(ListFormTest, TypedInvalidNumberIsMarkedWhenItsFieldLosesTheFocus) {
    open({R"({"song_id": 1, "title": "A"})"});
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->e_volume});
    tk.call({"update"});
    app->form_var("volume").set("abc");
    EXPECT_EQ(style_of(app->e_volume), "");  // not while typing
    tk.call({"focus", "-force", app->e_title});
    tk.call({"update"});
    EXPECT_EQ(style_of(app->e_volume), "Invalid.TEntry");
    EXPECT_EQ(app->status_var.get(), "入力エラー：volume は整数で入力してください");
    EXPECT_EQ(count_messages("[STATUS] 入力エラー：volume は整数で入力してください"), 1u);
}

// While the form cannot be committed, nothing binds it to another song: the selection
// returns to the current song's row and the typed text stays.
TEST_F(ListFormTest, FormThatCannotCommitKeepsItsSongAndItsText) {
    const struct {
        const char* name;
        std::function<void(App&)> leave;
    } attempts[] = {
        {"select another row", [](App& a) { a._select_row(0); }},
        {"search, which selects the first row", [](App& a) { a.search_var.set("B"); }},
        {"new", [](App& a) { a.cmd_new(); }},
        {"sort by song_id", [](App& a) { a.cmd_sort_by_id(); }},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        app.reset();
        open({R"({"song_id": 2, "title": "A"})", R"({"song_id": 1, "title": "B"})"});  // rows: 1 B, 2 A
        select_row(1);
        app->form_var("volume").set("abc");
        type_into(app->e_title, "x");
        attempt.leave(*app);
        settle();
        EXPECT_EQ(app->_current_index, 0u);
        EXPECT_EQ(app->model().entries().size(), 2u);
        EXPECT_EQ(stored(0, "song_id"), "2");
        EXPECT_EQ(app->form_var("title").get(), "Ax");
        EXPECT_EQ(app->form_var("volume").get(), "abc");
        EXPECT_EQ(app->status_var.get(), "入力エラー：volume は整数で入力してください（直すまで他の曲に移れません）");
    }
    EXPECT_EQ(selection(), "");  // the search hides the current song's row
    app->search_var.set("");
    select_row(0);
    EXPECT_EQ(selection(), "1");  // back on the current song's row
    app->form_var("volume").set("80");
    select_row(0);
    EXPECT_EQ(app->_current_index, 1u);
    EXPECT_EQ(stored(0, "title"), "Ax");
    EXPECT_EQ(stored(0, "volume"), "80");
}

TEST_F(ListFormTest, SelectingTextInAFieldKeepsTheRowSoTheFirstEditMarksIt) {
    open({full_song(1000, "Song"), full_song(1001, "Other")});
    ASSERT_EQ(selection(), "0");
    app->toolkit().call({app->e_title, "selection", "range", 0, "end"});
    EXPECT_EQ(selection(), "0");
    type_into(app->e_artist, "x");
    EXPECT_EQ(rows()[0], "1000  Song ●");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1000});
}

TEST_F(ListFormTest, SearchHidingTheCurrentSongCommitsItAndMovesOn) {
    open({R"({"song_id": 1, "title": "alpha"})", R"({"song_id": 2, "title": "beta"})"});
    ASSERT_EQ(app->_current_index, 0u);
    app->form_var("volume").set("80");  // typed but not yet committed
    app->search_var.set("bet");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  beta"});
    EXPECT_EQ(app->_current_index, 0u);
    settle();
    EXPECT_EQ(app->_current_index, 1u);
    EXPECT_EQ(stored(0, "volume"), "80");
    EXPECT_EQ(app->form_var("title").get(), "beta");
}

TEST_F(ListFormTest, SearchMatchingNothingKeepsTheCurrentSongEditable) {
    open({R"({"song_id": 1, "title": "alpha"})"});
    app->search_var.set("zzz");
    settle();
    EXPECT_TRUE(rows().empty());
    type_into(app->e_title, "!");
    EXPECT_EQ(stored(0, "title"), "alpha!");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1});
}

TEST_F(ListFormTest, SortBoxAndSearchRebuildTheRows) {
    open({R"({"song_id": 3, "title": "b", "artist": "z"})", R"({"song_id": 1, "title": "B", "artist": "y"})",
          R"({"song_id": 2, "title": "あ", "artist": "x"})"});
    tk::Interp& tk = app->toolkit();
    EXPECT_EQ(tk.call_list({".top.sort", "cget", "-values"}),
              (std::vector<std::string>{"song_id_asc", "song_id_desc", "title_asc", "title_desc", "artist_asc",
                                        "artist_desc"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  B", "2  あ", "3  b"}));
    tk.call({".top.sort", "set", "title_desc"});
    tk.call({"event", "generate", ".top.sort", "<<ComboboxSelected>>"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  あ", "3  b", "1  B"}));
    tk.call({".top.sort", "set", "artist_asc"});
    tk.call({"event", "generate", ".top.sort", "<<ComboboxSelected>>"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  あ", "1  B", "3  b"}));
    app->search_var.set("  B　");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  B", "3  b"}));
}

TEST_F(ListFormTest, SongsSharingAnIdAreMarkedTogether) {
    open({R"({"song_id": 7, "title": "one"})", R"({"song_id": 8, "title": "mid"})", R"({"song_id": "7", "title": "two"})"});
    type_into(app->e_title, "!");
    EXPECT_EQ(rows(), (std::vector<std::string>{"7  one ●", "7  two ●", "8  mid"}));
}

TEST_F(ListFormTest, ClickingAnotherRowCommitsAPendingNumericEditIntoThePreviousSong) {
    open({R"({"song_id": 1, "title": "first"})", R"({"song_id": 2, "title": "second"})"});
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->e_volume});
    tk.call({"update"});
    app->form_var("volume").set("55");
    const std::vector<std::string> box = tk.call_list({app->listbox, "bbox", 1});
    ASSERT_EQ(box.size(), 4u);
    const std::string x = std::to_string(std::stoi(box[0]) + 2);
    const std::string y = std::to_string(std::stoi(box[1]) + 2);
    tk.call({"event", "generate", app->listbox, "<ButtonPress-1>", "-x", x, "-y", y});
    tk.call({"event", "generate", app->listbox, "<ButtonRelease-1>", "-x", x, "-y", y});
    wait(50);
    EXPECT_EQ(app->_current_index, 1u);
    EXPECT_EQ(stored(0, "volume"), "55");
    EXPECT_EQ(stored(1, "volume"), "100");
    EXPECT_EQ(app->form_var("title").get(), "second");
}

TEST_F(ListFormTest, HostileAndEmojiTitlesThroughSearchRowsAndForm) {
    open({R"({"song_id": 1, "title": "[exec touch pwned] $x {\""})", R"({"song_id": 2, "title": "🎵 Ünïcode"})"});
    app->search_var.set("[exec");
    EXPECT_EQ(rows(), std::vector<std::string>{"1  [exec touch pwned] $x {\""});
    app->search_var.set("🎵 ü");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  🎵 Ünïcode"});
    settle();
    EXPECT_EQ(app->form_var("title").get(), "🎵 Ünïcode");
    type_into(app->e_title, "🎶");
    EXPECT_EQ(stored(1, "title"), "🎵 Ünïcode🎶");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  🎵 Ünïcode ●"});
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ListFormTest, SelectingAnotherRowRewritesTheFixedKeysOfThePrevious) {
    open({R"({"song_id": 1, "title": "a", "texture_title": 9, "afp_flag": 3})", R"({"song_id": 2, "title": "b"})"});
    select_row(1);
    EXPECT_EQ(stored(0, "texture_title"), "0");
    EXPECT_EQ(stored(0, "afp_flag"), "0");
    EXPECT_EQ(count_messages("[AUTO] idx=0 song_id=1"), 1u);
    testing::internal::CaptureStdout();
    select_row(1);  // the current row again: fills the form, commits nothing
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "on_select 呼ばれた"));
    EXPECT_EQ(count_messages("[AUTO]"), 1u);
}

TEST_F(ListFormTest, EditingTheSongIdCommitsOnFocusOutWithoutRebuilding) {
    open({R"({"song_id": 1000, "title": "a"})", R"({"song_id": 1001, "title": "b"})"});
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->e_song_id});
    tk.call({"update"});
    app->form_var("song_id").set("５０_０");
    tk.call({"focus", "-force", app->e_title});
    tk.call({"update"});
    EXPECT_EQ(stored(0, "song_id"), "500");
    EXPECT_EQ(rows()[0], "1000  a");
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1002");
    // The song's mark shows from the next rebuild on, under its old and its new id.
    EXPECT_EQ(app->model().marks(), (std::set<document::SongId>{500, 1000}));
}

// The rows were built while the search hid a song whose id does not convert; the search
// then shows it, and every rebuild fails, that of the first keystroke too.
TEST_F(ListFormTest, FailedRebuildOfTheFirstKeystrokeSkipsTheCommit) {
    start();
    app->search_var.set("a");
    settle();
    dialogs.open_answers.push_back(write_file("music_data.json", data_file_text({R"({"song_id": 1, "title": "a"})",
                                                                                   R"({"song_id": "zz"})"})).string());
    app->cmd_open();
    settle();
    app->search_var.set("");
    select_row(0);
    type_into(app->e_title, "x");
    EXPECT_TRUE(contains(log_messages().back(), "[WARN] autosave callback error: "));
    EXPECT_EQ(stored(0, "title"), "a");
}

// A song id that another song has is committed, with a mark that blocks nothing.
TEST_F(ListFormTest, ASharedSongIdIsMarkedAndNamed) {
    open({R"({"song_id": 1, "title": "a"})", R"({"song_id": 2, "title": "b"})", R"({"song_id": 2, "title": "c"})"});
    EXPECT_EQ(app->status_var.get(), "読み込み完了（1 個の song_id が複数の曲で使われています）");
    EXPECT_EQ(style_of(app->e_song_id), "");
    app->form_var("song_id").set("2");
    app->auto_save_current();
    EXPECT_EQ(stored(0, "song_id"), "2");
    EXPECT_EQ(app->status_var.get(), "song_id 2 は他の曲と重複しています");
    EXPECT_EQ(style_of(app->e_song_id), "FileValue.TEntry");
    app->form_var("song_id").set("7");
    app->auto_save_current();
    EXPECT_EQ(style_of(app->e_song_id), "");
    select_row(1);  // song 2, which song 3 shares: marked as it is shown
    EXPECT_EQ(app->form_var("title").get(), "b");
    EXPECT_EQ(style_of(app->e_song_id), "FileValue.TEntry");
    select_row(0);
    EXPECT_EQ(style_of(app->e_song_id), "");
}
