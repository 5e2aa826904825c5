// Values read from the file that a commit would refuse: they are marked and block nothing
// until the user types into the form; then the form stays on its song until it can be
// committed or is filled again.
#include "app_fixture.h"
#include "document/data_file.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct StoredValue {
    const char* name;
    const char* key;
    json::Value value;
    // What a commit says of it; empty when the form commits it (a level stored as text).
    std::string failure;
};

const StoredValue STORED_VALUES[] = {
    {"level 150", "SPB_level", 150, "SPB_level は 0〜99 で入力してください"},
    {"level -1", "DPL_level", -1, "DPL_level は 0〜99 で入力してください"},
    {"volume abc", "volume", "abc", "volume は整数で入力してください"},
    {"volume 100.0", "volume", 100.0, "volume は整数で入力してください"},
    {"bga_delay null", "bga_delay", nullptr, "bga_delay は整数で入力してください"},
    {"level as the text 12", "SPN_level", "12", ""},
};

class StoredValueTest : public AppTest {
protected:
    // Song 2 "B" first in the file, then song 1 "A" holding the stored value, so that the
    // song_id order (the rows) differs from the file order: row 0 shows the stored value.
    void open_with(const StoredValue& odd) {
        destroy();
        dialogs = FakeDialogs();
        start();
        odd_song = full_song(1, "A", {{odd.key, odd.value}});
        data = write_file("music_data.json", data_file_text({full_song(2, "B"), odd_song}));
        open_data_file(data);
        ASSERT_EQ(view().current_entry(), 1u);
    }
    json::Value odd_song_as_read() { return json::parse(odd_song); }
    const json::Value& song_in_file(std::size_t i) {
        written = document::read_json(data);
        return written.find("data")->as_array().at(i);
    }

    std::filesystem::path data;
    std::string odd_song;
    json::Object written;
};

TEST_F(StoredValueTest, UntouchedFormMarksTheValueAndBlocksNothing) {
    for (const StoredValue& odd : STORED_VALUES) {
        SCOPED_TRACE(odd.name);
        open_with(odd);
        const bool fails = !odd.failure.empty();
        EXPECT_EQ(view().field_mark(odd.key), fails ? FieldMark::file_value : FieldMark::none);
        if (fails) {
            EXPECT_TRUE(contains(view().status(), "ファイルの値に注意：" + odd.failure));
        }

        // Save writes the song as it was read: only looked at, it is never committed.
        const std::size_t warnings_before = count_messages("[WARN] 自動一時保存失敗: ");
        driver->save();
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        EXPECT_EQ(view().status(), "保存しました");
        EXPECT_EQ(song_in_file(1), odd_song_as_read());
        EXPECT_EQ(count_messages("[WARN] 自動一時保存失敗: "), warnings_before);
        settle();

        driver->click_row(1);  // another song
        EXPECT_EQ(view().current_entry(), 0u);
        EXPECT_EQ(view().field("title"), "B");
        EXPECT_EQ(view().field_mark(odd.key), FieldMark::none);
        if (fails) {
            EXPECT_EQ(view().document().entries()[1], odd_song_as_read());
        }
        driver->click_row(0);

        driver->click_button("song_idで並び替え");
        EXPECT_EQ(stored(0, "title"), "A");
        settle();

        driver->click_button("新規楽曲追加");
        EXPECT_EQ(view().document().entries().size(), 3u);
        EXPECT_EQ(view().current_entry(), 2u);

        // Closing asks nothing: nothing typed is lost (New asks, so a fresh window).
        open_with(odd);
        driver->choose_menu("ファイル", "終了");
        EXPECT_TRUE(dialogs.of_kind("choice").empty());
        EXPECT_FALSE(view().is_open());
    }
}

TEST_F(StoredValueTest, TypingIntoAnotherFieldBlocksAndNamesTheFieldInTheWay) {
    for (const StoredValue& odd : STORED_VALUES) {
        SCOPED_TRACE(odd.name);
        open_with(odd);
        driver->type("title", "x");
        if (odd.failure.empty()) {  // commits: nothing stands in the way
            EXPECT_EQ(stored(1, "title"), "Ax");
            driver->click_row(1);
            EXPECT_EQ(view().current_entry(), 0u);
            continue;
        }
        const std::string in_the_way = odd.failure + "（" + odd.key + " はファイルにあった値です";
        EXPECT_EQ(view().field_mark(odd.key), FieldMark::invalid);
        EXPECT_TRUE(contains(view().status(), "入力エラー：" + in_the_way)) << view().status();

        driver->click_row(1);
        EXPECT_EQ(view().current_entry(), 1u);
        EXPECT_TRUE(contains(view().status(), in_the_way + "。直すまで他の曲に移れません）"));
        driver->click_button("新規楽曲追加");
        EXPECT_EQ(view().document().entries().size(), 2u);
        driver->click_button("song_idで並び替え");
        EXPECT_EQ(stored(0, "title"), "B");
        const std::string before = read_file(data);
        driver->save();
        ASSERT_EQ(dialogs.of_kind("error").size(), 1u);
        EXPECT_EQ(dialogs.of_kind("error")[0].text, "保存に失敗しました。\n" + odd.failure + "（" + odd.key +
                                                         " はファイルにあった値です）");
        EXPECT_EQ(read_file(data), before);
        EXPECT_EQ(view().field("title"), "Ax");

        // Closing asks; Yes tries to save, which fails, so the window stays.
        dialogs.choice_answers.push_back(UnsavedAnswer::save);
        driver->choose_menu("ファイル", "終了");
        EXPECT_EQ(dialogs.of_kind("choice").size(), 1u);
        EXPECT_TRUE(view().is_open());
    }
}

// Selecting the current song's row again throws the typed text away: the form shows the
// stored entry, and the block and the red mark go.
TEST_F(StoredValueTest, SelectingTheCurrentRowAgainRefillsTheFormAndLiftsTheBlock) {
    open_with(STORED_VALUES[0]);  // SPB_level 150
    driver->replace("volume", "abc");
    driver->type("title", "x");
    driver->click_row(1);
    ASSERT_EQ(view().current_entry(), 1u);

    driver->click_row(0);  // the current song's row
    EXPECT_EQ(view().field("title"), "A");
    EXPECT_EQ(view().field("volume"), "100");
    EXPECT_EQ(view().field_mark("volume"), FieldMark::none);
    EXPECT_EQ(view().field_mark("SPB_level"), FieldMark::file_value);  // which blocks nothing
    driver->click_row(1);
    EXPECT_EQ(view().current_entry(), 0u);
    EXPECT_EQ(view().document().entries()[1], odd_song_as_read());
}

TEST_F(StoredValueTest, OpenLeavesNoProblemOfTheFormBehind) {
    for (const std::string& next_file : {data_file_text({}), data_file_text({full_song(7, "C")})}) {
        open_with(STORED_VALUES[2]);  // volume "abc"
        driver->type("title", "x");
        ASSERT_EQ(view().field_mark("volume"), FieldMark::invalid);
        const auto other = write_file("other.json", next_file);
        dialogs.choice_answers.push_back(UnsavedAnswer::drop);  // drop the typed text
        open_data_file(other);
        EXPECT_EQ(view().field_mark("volume"), FieldMark::none);
        driver->save();
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        EXPECT_EQ(view().status(), "保存しました");
    }
}

// Song ids are whole numbers of any size, as the file's integers are.
TEST_F(AppTest, SongIdsBeyondSixtyFourBitsLoadListSortAndGrow) {
    const struct {
        const char* largest;
        const char* next;
    } cases[] = {
        {"9223372036854775807", "9223372036854775808"},
        {"9223372036854775808", "9223372036854775809"},
        {"123456789012345678901234567890", "123456789012345678901234567891"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largest);
        destroy();
        dialogs = FakeDialogs();
        start();
        const auto data = write_file(
            "music_data.json",
            data_file_text({full_song(0, "big", {{"song_id", json::integer_from_decimal(c.largest)}}),
                            full_song(5, "small"), full_song(0, "negative", {{"song_id", "-99999999999999999999"}})}));
        open_data_file(data);
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        EXPECT_EQ(rows(), (std::vector<std::string>{"-99999999999999999999  negative", "5  small",
                                                    std::string(c.largest) + "  big"}));
        EXPECT_EQ(view().next_id_text(), "次の空き song_id: " + std::string(c.next));

        driver->choose_sort_mode("song_id_desc");
        EXPECT_EQ(rows()[0], std::string(c.largest) + "  big");
        driver->click_button("song_idで並び替え");
        EXPECT_EQ(stored(2, "title"), "big");

        driver->click_button("新規楽曲追加");
        EXPECT_EQ(document::song_id_of(view().document().entries().back()).text(), c.next);
        EXPECT_EQ(rows()[0], std::string(c.next) + "   ●");  // no title, and the new song's mark
        EXPECT_EQ(view().current_entry(), 3u);
        EXPECT_EQ(view().next_id_text(), "次の空き song_id: " + document::SongId::from_decimal(c.next).next().text());

        driver->save();
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        EXPECT_TRUE(contains(read_file(data), "\"song_id\": " + std::string(c.next) + ","));
        EXPECT_TRUE(contains(read_file(data), "\"song_id\": " + std::string(c.largest) + ","));
    }
}

}  // namespace
