// Start-up: the window, the start-up completion and the remembered data file.
#include <chrono>
#include <functional>
#include <thread>

#include "app_fixture.h"
#include "toolkit/symbol_label.h"

namespace {
const std::string TWO_SONGS = data_file_text({full_song(1000, "一曲目"), full_song(1001, "二曲目")});
}

TEST_F(AppTest, FirstStartShowsAnEmptyWindowAndLogsTheStart) {
    start();
    EXPECT_EQ(view().title(), "ぽるてりか");
    EXPECT_EQ(view().status(), "準備完了");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: -");
    EXPECT_EQ(view().hint_text(), "ここに .bms をドラッグ＆ドロップ（有効）");
    ASSERT_FALSE(log_messages().empty());
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    EXPECT_EQ(count_messages("[INFO] tkdnd: enabled"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "config.json"));
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(AppTest, WindowHasItsSizesMenuAndLabels) {
    start();
    tk::Interp& tk = view().toolkit();
    EXPECT_EQ(tk.call({"wm", "minsize", "."}), "1000 640");
    driver->update();
    EXPECT_EQ(view().place_of(".").width, 1200);
    EXPECT_EQ(view().place_of(".").height, 720);
    EXPECT_EQ(view().menu("ファイル"), (std::vector<MenuEntry>{{"開く...", "", true},
                                                             {"保存", "Ctrl+S", true},
                                                             {"BMSから曲を追加…", "", true},
                                                             {},
                                                             {"終了", "", true}}));
    EXPECT_EQ(view().menu("編集"), (std::vector<MenuEntry>{{"元に戻す", "Ctrl+Z", false},
                                                         {"やり直し", "Ctrl+Y", false},
                                                         {},
                                                         {"問題の一覧", "", true},
                                                         {"変更の確認", "", true}}));
    for (const char* text :
         {"新規楽曲追加", "曲データの削除", "song_idで並び替え", "JSONを保存", "ログを開く", "JSONを開く..."}) {
        EXPECT_NO_THROW(view().button(text)) << text;
    }
    // Where the toolkit cannot draw the note, a picture of it stands left of the rest.
    const std::string drop_text = "ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）";
    if (tk::draws_characters_above_ffff(tk)) {
        EXPECT_EQ(view().drop_zone_text(), "🎵 " + drop_text);
    } else {
        EXPECT_EQ(view().drop_zone_text(), drop_text);
        EXPECT_NE(tk.call({view().drop_zone(), "cget", "-image"}), "");
    }
    for (const char* level : {"SPB_level", "SPN_level", "SPH_level", "SPA_level", "SPL_level", "DPB_level", "DPN_level",
                              "DPH_level", "DPA_level", "DPL_level"}) {
        EXPECT_NO_THROW(view().field_widget(level)) << level;
    }
    EXPECT_EQ(tk.call({view().list_box(), "cget", "-selectmode"}), "browse");
    EXPECT_EQ(tk.call({view().list_box(), "cget", "-activestyle"}), "none");
}

// Every control lies whole inside each of its containers and gets at least the size it
// asks for, at the initial size and after shrinking the window to its minimum, also
// with a status text too long for the status line.
TEST_F(AppTest, EveryControlIsWholeAtTheInitialAndTheMinimumSize) {
    start();
    tk::Interp& tk = view().toolkit();
    // A chart whose long name the status line repeats.
    dialogs.open_answers.push_back(write_file(std::string(240, 'x') + ".bms", "#TITLE A\n").string());
    driver->click(view().drop_zone());
    ASSERT_GT(view().status().size(), 240u);
    const auto number = [&](const char* info, const std::string& widget) {
        return std::stoi(tk.call({"winfo", info, widget}));
    };
    std::vector<std::string> controls;
    for (const std::string& widget : view().widgets()) {
        if (tk.call({"winfo", "children", widget}).empty()) controls.push_back(widget);
    }
    ASSERT_GT(controls.size(), 50u);
    for (const auto& [width, height] : {std::pair{1200, 720}, std::pair{1000, 640}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        driver->resize_window(width, height);
        wait(100);
        ASSERT_EQ(view().place_of(".").width, width);
        ASSERT_EQ(view().place_of(".").height, height);
        for (const std::string& control : controls) {
            SCOPED_TRACE(size + " " + control);
            EXPECT_EQ(tk.call({"winfo", "ismapped", control}), "1");
            if (control != view().status_label()) {  // a long status text is cut, by design
                EXPECT_GE(number("width", control), number("reqwidth", control));
                EXPECT_GE(number("height", control), number("reqheight", control));
            }
            const ScreenRect inner = view().place_of(control);
            for (std::string outer = tk.call({"winfo", "parent", control}); !outer.empty();
                 outer = tk.call({"winfo", "parent", outer})) {
                const ScreenRect around = view().place_of(outer);
                EXPECT_GE(inner.x, around.x) << outer;
                EXPECT_GE(inner.y, around.y) << outer;
                EXPECT_LE(inner.x + inner.width, around.x + around.width) << outer;
                EXPECT_LE(inner.y + inner.height, around.y + around.height) << outer;
            }
        }
    }
}

TEST_F(AppTest, WithoutTkdndTheHintKeepsItsTextAndAClickStillImports) {
    create(DropSupport::never);
    wait_for_startup();
    EXPECT_FALSE(view().drop_support());
    EXPECT_EQ(view().hint_text(), "ここに .bms をドラッグ＆ドロップ可（tkdndがある場合）");
    EXPECT_EQ(count_messages("[INFO] tkdnd: enabled"), 0u);
    EXPECT_EQ(count_messages("[WARN] tkdnd: drag-and-drop binding not available: "), 1u);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    const auto chart = write_file("chart.bms", "#TITLE Song\n#ARTIST Someone\n");
    EXPECT_THROW(driver->drop_files(view().drop_zone(), {chart.string()}), std::runtime_error);  // takes no drop
    dialogs.open_answers.push_back(chart.string());
    driver->click(view().drop_zone());
    EXPECT_EQ(view().field("title"), "Song");
    EXPECT_EQ(view().field("artist"), "Someone");
    EXPECT_EQ(view().status(), "BMS情報を読み込みました（Shift_JIS）。GENRE がないため、ジャンルはそのままです：chart.bms");
}

TEST_F(AppTest, RemembersTheLastFileAndLoadsItAtTheNextStart) {
    const auto data = write_file("songs/music_data.json", TWO_SONGS);
    write_file("config.json", "{\n  \"theme\": \"dark\",\n  \"last_json\": " + json_text(data) + "\n}");
    start();
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1000  一曲目", "1001  二曲目"}));
    EXPECT_EQ(view().document_path(), data);
    EXPECT_EQ(view().current_entry(), 0u);
    EXPECT_EQ(view().field("title"), "一曲目");
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1002");
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
}

TEST_F(AppTest, VanishedLastFileIsSkippedSilently) {
    const std::string settings = "{\n  \"last_json\": " + json_text(dir / "gone.json") + "\n}";
    write_file("config.json", settings);
    start();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(read_file(dir / "config.json"), settings);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
}

TEST_F(AppTest, InvalidLastFileShowsTheErrorBoxWithoutAnErrorLine) {
    const auto data = write_file("bad.json", "{\"data\": []}");
    write_file("config.json", "{\"last_json\": " + json_text(data) + "}");
    start();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "エラー");
    EXPECT_EQ(errors[0].text, "JSONの読み込みに失敗しました。\nJSONフォーマットが不正です（{data_ver, data: []} 必須）");
    EXPECT_EQ(count_messages("[ERROR]"), 0u);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    EXPECT_FALSE(view().document_path());
}

TEST_F(AppTest, DamagedSettingsAreWarnedAboutAndReplacedByTheNextOpen) {
    write_file("config.json", "{not json");
    const auto data = write_file("music_data.json", TWO_SONGS);
    start();
    EXPECT_EQ(count_messages("[WARN] config load failed: "), 1u);
    choose_to_open(data);
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
}

// The remembered data file is read ahead once the window is first drawn, while the
// start-up completion waits; whatever was read, the window shows the files as they are
// when the completion runs. The tests let the window be drawn, then change the files,
// then let the completion run.
class StartupPrefetchTest : public AppTest {
protected:
    // Creates the window and lets it be drawn, which reads the remembered file ahead. False
    // where that took longer than the completion waits (a loaded machine), so that the
    // completion has run already.
    bool create_and_draw() {
        create();
        driver->update();
        return count_messages("[INFO] App started") == 0;
    }
    // New content of the same size, with the old last write time restored, as "touch -r"
    // leaves it: only the file's change time tells.
    void rewrite_keeping_size_and_time(const std::filesystem::path& path, const std::string& text) {
        // File times tick in steps of a few milliseconds: the change must fall in a later
        // step than the read to show in the change time.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto written = std::filesystem::last_write_time(path);
        ASSERT_EQ(text.size(), std::filesystem::file_size(path));
        write_file(path.filename().string(), text);
        std::filesystem::last_write_time(path, written);
    }
    std::filesystem::path remember(const std::string& name, const std::string& content) {
        const auto data = write_file(name, content);
        write_file("config.json", last_json_settings(data));
        return data;
    }
};

namespace {
// TWO_SONGS with another first title of the same length in bytes.
const std::string TWO_SONGS_RENAMED = data_file_text({full_song(1000, "壱曲目"), full_song(1001, "二曲目")});
const std::vector<std::string> TWO_ROWS = {"1000  一曲目", "1001  二曲目"};
const std::vector<std::string> RENAMED_ROWS = {"1000  壱曲目", "1001  二曲目"};
const std::string INVALID_DOCUMENT = "{\"data\": []}";
const std::vector<std::string> INVALID_DOCUMENT_BOX = {
    "error エラー JSONの読み込みに失敗しました。\nJSONフォーマットが不正です（{data_ver, data: []} 必須）"};
}  // namespace

TEST_F(StartupPrefetchTest, TheCompletionShowsTheFilesAsTheyAreWhenItRuns) {
    const struct {
        const char* name;
        std::string content_before;  // of music_data.json, which the settings name
        std::function<void(const std::filesystem::path& data)> change_after_prefetch;
        std::vector<std::string> rows;
        std::vector<std::string> boxes;  // kind, title and text of each dialog shown
    } cases[] = {
        {"unchanged", TWO_SONGS, [](const auto&) {}, TWO_ROWS, {}},
        {"other size", TWO_SONGS,
         [&](const auto&) { write_file("music_data.json", data_file_text({full_song(5, "新")})); },
         {"5  新"}, {}},
        {"same size, written later", TWO_SONGS,
         [&](const auto& data) {
             write_file("music_data.json", TWO_SONGS_RENAMED);
             std::filesystem::last_write_time(data, std::filesystem::last_write_time(data) + std::chrono::seconds(2));
         },
         RENAMED_ROWS, {}},
        {"same size and time restored", TWO_SONGS,
         [&](const auto& data) { rewrite_keeping_size_and_time(data, TWO_SONGS_RENAMED); }, RENAMED_ROWS, {}},
        {"replaced by a file of the same size and time", TWO_SONGS,
         [&](const auto& data) {
             const auto other = write_file("new.json", TWO_SONGS_RENAMED);
             std::filesystem::last_write_time(other, std::filesystem::last_write_time(data));
             std::filesystem::rename(other, data);
         },
         RENAMED_ROWS, {}},
        {"settings name another file", TWO_SONGS,
         [&](const auto&) { remember("other.json", data_file_text({full_song(7, "別")})); }, {"7  別"}, {}},
        {"broken after the read", TWO_SONGS, [&](const auto&) { write_file("music_data.json", INVALID_DOCUMENT); },
         {}, INVALID_DOCUMENT_BOX},
        {"broken when read", INVALID_DOCUMENT, [](const auto&) {}, {}, INVALID_DOCUMENT_BOX},
        {"broken when read, mended by the completion", INVALID_DOCUMENT,
         [&](const auto&) { write_file("music_data.json", TWO_SONGS); }, TWO_ROWS, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destroy();
        dialogs.calls.clear();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const auto data = remember("music_data.json", c.content_before);
        if (!create_and_draw()) GTEST_SKIP() << "the start-up completion ran before the window was drawn";
        c.change_after_prefetch(data);
        wait_for_startup();
        EXPECT_EQ(rows(), c.rows);
        std::vector<std::string> boxes;
        for (const auto& call : dialogs.calls) boxes.push_back(call.kind + " " + call.title + " " + call.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(count_messages("[ERROR]"), 0u);
        EXPECT_EQ(count_messages("[WARN]"), 0u);
        EXPECT_EQ(count_messages("[INFO] App started"), 1u);
        EXPECT_EQ(log_messages().back(), "[INFO] App started");
    }
}

// What the first drawing reads ahead shows only with the completion.
TEST_F(StartupPrefetchTest, TheDocumentAppearsWithTheCompletionNotWithTheFirstDrawing) {
    remember("music_data.json", TWO_SONGS);
    if (!create_and_draw()) GTEST_SKIP() << "the start-up completion ran before the window was drawn";
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(view().title(), "ぽるてりか");
    EXPECT_TRUE(dialogs.calls.empty());
    wait_for_startup();
    settle();
    EXPECT_EQ(rows(), TWO_ROWS);
    EXPECT_EQ(view().field("title"), "一曲目");
}

TEST_F(StartupPrefetchTest, UnreadableSettingsAreWarnedAboutOnceByTheCompletion) {
    write_file("config.json", "{not json");
    create_and_draw();
    wait_for_startup();
    EXPECT_EQ(count_messages("[WARN] config load failed: "), 1u);
}

// The completion takes what was read ahead whether it uses it or not: a later Open reads
// the file as it is then, and a window drawn again after the completion reads nothing
// ahead.
TEST_F(StartupPrefetchTest, NothingReadAheadOutlivesTheCompletion) {
    const auto data = remember("music_data.json", TWO_SONGS);
    if (!create_and_draw()) GTEST_SKIP() << "the start-up completion ran before the window was drawn";
    std::filesystem::remove(dir / "config.json");
    wait_for_startup();
    EXPECT_TRUE(rows().empty());
    write_file("config.json", last_json_settings(data));
    driver->resize_window(1100, 700);
    wait(100);
    rewrite_keeping_size_and_time(data, TWO_SONGS_RENAMED);
    open_data_file(data);
    EXPECT_EQ(rows(), RENAMED_ROWS);
}
