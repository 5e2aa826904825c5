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
    const json::Object& entry(std::size_t i) { return view().document().entries().at(i).as_object(); }
    std::string selection() { return selected_row(); }
    std::filesystem::path data;
};

// Each keystroke commits and shows on the song's row at once; the row stays selected.
TEST_F(ListFormTest, TypingThreeLettersShowsOnTheRowAndCommitsEachKeystroke) {
    open({R"({"song_id": 1000, "title": "Song", "custom": true})", R"({"song_id": 1001, "title": "Other"})"});
    ASSERT_EQ(selection(), "0");
    const std::size_t auto_before = count_messages("[AUTO]");
    driver->type("title", "abc");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1000  Songabc ●", "1001  Other"}));
    EXPECT_EQ(selection(), "0");
    EXPECT_EQ(stored(0, "title"), "Songabc");
    EXPECT_EQ(count_messages("[AUTO]") - auto_before, 3u);
    EXPECT_EQ(log_messages().back(), "[AUTO] idx=0 song_id=1000 自動一時保存");
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1000});
    // The unknown key keeps its place; the known keys follow in order.
    EXPECT_EQ(entry(0).key(2), "custom");
    EXPECT_EQ(entry(0).size(), 47u);
}

TEST_F(ListFormTest, StoredInvalidLevelBlocksTextCommitsOnceTypedUntilCorrected) {
    open({R"({"song_id": 1, "title": "A", "SPN_level": 150})"});
    EXPECT_EQ(view().field("SPN_level"), "150");
    EXPECT_EQ(view().field_mark("SPN_level"), FieldMark::file_value);
    EXPECT_EQ(view().status(),
              "ファイルの値に注意：SPN_level は 0〜99 で入力してください（編集しなければ、この曲はファイルのまま保存されます）");
    driver->type("title", "x");
    EXPECT_EQ(stored(0, "title"), "A");
    EXPECT_EQ(count_messages("[WARN] 自動一時保存失敗: SPN_level は 0〜99 で入力してください"), 1u);
    EXPECT_EQ(view().field_mark("SPN_level"), FieldMark::invalid);
    EXPECT_EQ(view().status(), "入力エラー：SPN_level は 0〜99 で入力してください（SPN_level はファイルにあった値です）");
    driver->replace("SPN_level", "12");  // the mark goes as the text becomes valid
    EXPECT_EQ(view().field_mark("SPN_level"), FieldMark::none);
    EXPECT_EQ(view().status(), "入力エラーは解消されました");
    driver->type("title", "y");
    EXPECT_EQ(stored(0, "title"), "Axy");
    EXPECT_EQ(stored(0, "SPN_level"), "12");
}

TEST_F(ListFormTest, TypedInvalidNumberIsMarkedWhenItsFieldLosesTheFocus) {
    open({R"({"song_id": 1, "title": "A"})"});
    driver->replace("volume", "abc");
    EXPECT_EQ(view().field_mark("volume"), FieldMark::none);  // not while typing
    driver->leave_field();
    EXPECT_EQ(view().field_mark("volume"), FieldMark::invalid);
    EXPECT_EQ(view().status(), "入力エラー：volume は整数で入力してください");
    EXPECT_EQ(count_messages("[STATUS] 入力エラー：volume は整数で入力してください"), 1u);
}

// While the form cannot be committed, nothing binds it to another song: the selection
// returns to the current song's row and the typed text stays.
TEST_F(ListFormTest, FormThatCannotCommitKeepsItsSongAndItsText) {
    const struct {
        const char* name;
        std::function<void()> leave;
    } attempts[] = {
        {"select another row", [this] { driver->click_row(0); }},
        {"search, which selects the first row", [this] { driver->search("B"); }},
        {"new", [this] { driver->click_button("新規楽曲追加"); }},
        {"sort by song_id", [this] { driver->click_button("song_idで並び替え"); }},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        destroy();
        open({R"({"song_id": 2, "title": "A"})", R"({"song_id": 1, "title": "B"})"});  // rows: 1 B, 2 A
        driver->click_row(1);
        driver->replace("volume", "abc");
        driver->type("title", "x");
        attempt.leave();
        settle();
        EXPECT_EQ(view().current_entry(), 0u);
        EXPECT_EQ(view().document().entries().size(), 2u);
        EXPECT_EQ(stored(0, "song_id"), "2");
        EXPECT_EQ(view().field("title"), "Ax");
        EXPECT_EQ(view().field("volume"), "abc");
        EXPECT_EQ(view().status(), "入力エラー：volume は整数で入力してください（直すまで他の曲に移れません）");
    }
    EXPECT_EQ(selection(), "1");  // the current song's row
    driver->click_row(0);
    EXPECT_EQ(selection(), "1");  // back on the current song's row
    driver->replace("volume", "80");
    driver->click_row(0);
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(stored(0, "title"), "Ax");
    EXPECT_EQ(stored(0, "volume"), "80");
}

TEST_F(ListFormTest, SelectingTextInAFieldKeepsTheRowSoTheFirstEditMarksIt) {
    open({full_song(1000, "Song"), full_song(1001, "Other")});
    ASSERT_EQ(selection(), "0");
    driver->select_all(view().field_widget("title"));
    EXPECT_EQ(selection(), "0");
    driver->type("artist", "x");
    EXPECT_EQ(rows()[0], "1000  Song ●");
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1000});
}

TEST_F(ListFormTest, SearchHidingTheCurrentSongCommitsItAndMovesOn) {
    open({R"({"song_id": 1, "title": "alpha"})", R"({"song_id": 2, "title": "beta"})"});
    ASSERT_EQ(view().current_entry(), 0u);
    driver->replace("volume", "80");  // typed but not yet committed
    driver->search("bet");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  beta"});
    EXPECT_EQ(view().current_entry(), 0u);
    settle();
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(stored(0, "volume"), "80");
    EXPECT_EQ(view().field("title"), "beta");
}

TEST_F(ListFormTest, SearchMatchingNothingKeepsTheCurrentSongEditable) {
    open({R"({"song_id": 1, "title": "alpha"})"});
    driver->search("zzz");
    settle();
    EXPECT_TRUE(rows().empty());
    driver->type("title", "!");
    EXPECT_EQ(stored(0, "title"), "alpha!");
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1});
}

TEST_F(ListFormTest, SortBoxAndSearchRebuildTheRows) {
    open({R"({"song_id": 3, "title": "b", "artist": "z"})", R"({"song_id": 1, "title": "B", "artist": "y"})",
          R"({"song_id": 2, "title": "あ", "artist": "x"})"});
    EXPECT_EQ(view().sort_modes(), (std::vector<std::string>{"song_id_asc", "song_id_desc", "title_asc", "title_desc",
                                                             "artist_asc", "artist_desc"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  B", "2  あ", "3  b"}));
    driver->choose_sort_mode("title_desc");
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  あ", "3  b", "1  B"}));
    driver->choose_sort_mode("artist_asc");
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  あ", "1  B", "3  b"}));
    driver->search("  B　");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  B", "3  b"}));
}

TEST_F(ListFormTest, SongsSharingAnIdAreMarkedTogether) {
    open({R"({"song_id": 7, "title": "one"})", R"({"song_id": 8, "title": "mid"})", R"({"song_id": "7", "title": "two"})"});
    driver->type("title", "!");
    EXPECT_EQ(rows(), (std::vector<std::string>{"7  one! ●", "7  two ●", "8  mid"}));
}

// The click's selection commits the form into the song that was current; the numeric
// field's own commit, when the click takes the focus from it, comes after.
TEST_F(ListFormTest, ClickingAnotherRowCommitsAPendingNumericEditIntoThePreviousSong) {
    open({R"({"song_id": 1, "title": "first"})", R"({"song_id": 2, "title": "second"})"});
    driver->replace("volume", "55");
    driver->click_row(1);
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(stored(0, "volume"), "55");
    EXPECT_EQ(stored(1, "volume"), "<missing>");  // only looked at
    EXPECT_EQ(view().field("title"), "second");
}

TEST_F(ListFormTest, HostileAndEmojiTitlesThroughSearchRowsAndForm) {
    open({R"({"song_id": 1, "title": "[exec touch pwned] $x {\""})", R"({"song_id": 2, "title": "🎵 Ünïcode"})"});
    driver->search("[exec");
    EXPECT_EQ(rows(), std::vector<std::string>{"1  [exec touch pwned] $x {\""});
    driver->search("🎵 ü");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  🎵 Ünïcode"});
    settle();
    EXPECT_EQ(view().field("title"), "🎵 Ünïcode");
    driver->type("title", "🎶");
    EXPECT_EQ(stored(1, "title"), "🎵 Ünïcode🎶");
    EXPECT_EQ(rows(), std::vector<std::string>{"2  🎵 Ünïcode🎶 ●"});
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// Looking at a song is never editing it: the values the form would write otherwise stay
// as the file holds them, and nothing is committed.
TEST_F(ListFormTest, SelectingAnotherRowKeepsTheStoredValuesOfThePrevious) {
    open({R"({"song_id": 1, "title": "a", "texture_title": 9, "afp_flag": 3})", R"({"song_id": 2, "title": "b"})"});
    driver->click_row(1);
    EXPECT_EQ(stored(0, "texture_title"), "9");
    EXPECT_EQ(stored(0, "afp_flag"), "3");
    testing::internal::CaptureStdout();
    driver->click_row(1);  // the current row again: fills the form, commits nothing
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "on_select 呼ばれた"));
    EXPECT_EQ(count_messages("[AUTO]"), 0u);
    EXPECT_FALSE(view().document().is_modified());
}

TEST_F(ListFormTest, EditingTheSongIdCommitsOnFocusOutWithoutRebuilding) {
    open({R"({"song_id": 1000, "title": "a"})", R"({"song_id": 1001, "title": "b"})"});
    driver->replace("song_id", "５０_０");
    driver->leave_field();
    EXPECT_EQ(stored(0, "song_id"), "500");
    EXPECT_EQ(rows()[0], "500  a ●");  // at once, in its place until the next rebuild
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1002");
    EXPECT_EQ(view().document().marks(), (std::set<document::SongId>{500, 1000}));
}

// Every song is checked when the file is read, also one that the search would hide: a
// song id that does not convert fails the Open, and the document shown stays.
TEST_F(ListFormTest, ASongIdThatDoesNotConvertFailsTheOpenWhereTheSearchHidesIt) {
    open({R"({"song_id": 1, "title": "a"})", R"({"song_id": 2, "title": "b"})"});
    driver->search("a");
    settle();
    choose_to_open(write_file("bad_id.json", data_file_text({R"({"song_id": 1, "title": "a"})", R"({"song_id": "zz"})"})));
    settle();
    ASSERT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_EQ(dialogs.of_kind("error")[0].text,
              "JSONの読み込みに失敗しました。\n2 曲目（song_id「zz」）：song_id を整数に変換できません: 'zz'");
    EXPECT_EQ(view().document_path(), data);
    EXPECT_EQ(rows(), std::vector<std::string>{"1  a"});
    driver->search("");
    driver->click_row(1);
    driver->type("title", "x");
    EXPECT_EQ(stored(1, "title"), "bx");
    EXPECT_EQ(count_messages("[WARN]"), 0u);
}

// A song id that another song has is committed, with a mark that blocks nothing.
TEST_F(ListFormTest, ASharedSongIdIsMarkedAndNamed) {
    open({R"({"song_id": 1, "title": "a"})", R"({"song_id": 2, "title": "b"})", R"({"song_id": 2, "title": "c"})"});
    EXPECT_EQ(view().status(), "読み込み完了（1 個の song_id が複数の曲で使われています）");
    EXPECT_EQ(view().field_mark("song_id"), FieldMark::none);
    driver->replace("song_id", "2");
    driver->leave_field();
    EXPECT_EQ(stored(0, "song_id"), "2");
    EXPECT_EQ(view().status(), "song_id 2 は他の曲と重複しています");
    EXPECT_EQ(view().field_mark("song_id"), FieldMark::file_value);
    driver->replace("song_id", "7");
    driver->leave_field();
    EXPECT_EQ(view().field_mark("song_id"), FieldMark::none);
    driver->click_row(1);  // song 2, which song 3 shares: marked as it is shown
    EXPECT_EQ(view().field("title"), "b");
    EXPECT_EQ(view().field_mark("song_id"), FieldMark::file_value);
    driver->click_row(0);
    EXPECT_EQ(view().field_mark("song_id"), FieldMark::none);
}
