// Start-up: the window, the start-up completion and the remembered data file.
#include "app_fixture.h"
#include "read_only_folder.h"

namespace {
const std::string TWO_SONGS = data_file_text({full_song(1000, "一曲目"), full_song(1001, "二曲目")});
}

TEST_F(AppTest, FirstStartShowsAnEmptyWindowAndLogsTheStart) {
    start();
    EXPECT_EQ(app->toolkit().call({"wm", "title", "."}), "ぽるてりか");
    EXPECT_EQ(app->status_var.get(), "準備完了");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: -");
    EXPECT_EQ(widget_text(app->dnd_label), "ここに .bms をドラッグ＆ドロップ（有効）");
    ASSERT_FALSE(log_messages().empty());
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    EXPECT_EQ(count_messages("[INFO] tkdnd: enabled"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "config.json"));
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(AppTest, WindowHasItsSizesMenuAndLabels) {
    start();
    tk::Interp& tk = app->toolkit();
    EXPECT_EQ(tk.call({"wm", "minsize", "."}), "1000 640");
    tk.call({"update"});
    EXPECT_EQ(tk.call({"winfo", "width", "."}), "1200");
    EXPECT_EQ(tk.call({"winfo", "height", "."}), "720");
    EXPECT_EQ(tk.call({".menubar", "entrycget", 0, "-label"}), "ファイル");
    EXPECT_EQ(tk.call({".menubar.file", "entrycget", 0, "-label"}), "開く...");
    EXPECT_EQ(tk.call({".menubar.file", "entrycget", 1, "-label"}), "保存");
    EXPECT_EQ(tk.call({".menubar.file", "entrycget", 1, "-accelerator"}), "Ctrl+S");
    EXPECT_EQ(tk.call({".menubar.file", "type", 2}), "separator");
    EXPECT_EQ(tk.call({".menubar.file", "entrycget", 3, "-label"}), "終了");
    EXPECT_EQ(widget_text(app->btn_new), "新規楽曲追加");
    EXPECT_EQ(widget_text(app->btn_delete), "曲データの削除");
    EXPECT_EQ(widget_text(app->frame_bms_drop), "🎵 ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）");
    EXPECT_EQ(widget_text(app->btn_sort_id), "song_idで並び替え");
    EXPECT_EQ(widget_text(app->btn_save_json), "JSONを保存");
    EXPECT_EQ(widget_text(app->open_log_btn), "ログを開く");
    EXPECT_EQ(widget_text(app->btn_open_json), "JSONを開く...");
    EXPECT_EQ(app->level_entries.size(), 10u);
    EXPECT_EQ(tk.call({app->listbox, "cget", "-selectmode"}), "browse");
    EXPECT_EQ(tk.call({app->listbox, "cget", "-activestyle"}), "none");
}

TEST_F(AppTest, RemembersTheLastFileAndLoadsItAtTheNextStart) {
    const auto data = write_file("songs/music_data.json", TWO_SONGS);
    write_file("config.json", "{\n  \"theme\": \"dark\",\n  \"last_json\": \"" + data.string() + "\"\n}");
    start();
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1000  一曲目", "1001  二曲目"}));
    EXPECT_EQ(app->json_path, data);
    EXPECT_EQ(app->_current_index, 0u);
    EXPECT_EQ(app->form_var("title").get(), "一曲目");
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1002");
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
}

TEST_F(AppTest, VanishedLastFileIsSkippedSilently) {
    const std::string settings = "{\n  \"last_json\": \"" + (dir / "gone.json").string() + "\"\n}";
    write_file("config.json", settings);
    start();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(read_file(dir / "config.json"), settings);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
}

TEST_F(AppTest, InvalidLastFileShowsTheErrorBoxWithoutAnErrorLine) {
    const auto data = write_file("bad.json", "{\"data\": []}");
    write_file("config.json", "{\"last_json\": \"" + data.string() + "\"}");
    start();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "エラー");
    EXPECT_EQ(errors[0].text, "JSONの読み込みに失敗しました。\nJSONフォーマットが不正です（{data_ver, data: []} 必須）");
    EXPECT_EQ(count_messages("[ERROR]"), 0u);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    EXPECT_FALSE(app->json_path);
}

TEST_F(AppTest, DamagedSettingsAreWarnedAboutAndReplacedByTheNextOpen) {
    write_file("config.json", "{not json");
    const auto data = write_file("music_data.json", TWO_SONGS);
    start();
    EXPECT_EQ(count_messages("[WARN] config load failed: "), 1u);
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();
    EXPECT_EQ(read_file(dir / "config.json"), "{\n  \"last_json\": \"" + data.string() + "\"\n}");
}

TEST_F(AppTest, UnwritableProgramFolderLosesLogLinesButTheEditorWorksOn) {
    const auto data_dir = dir / "data";
    std::filesystem::create_directories(data_dir);
    const auto data = data_dir / "music_data.json";
    std::ofstream(data) << TWO_SONGS;
    const auto program_dir = dir / "program";
    std::filesystem::create_directories(program_dir);
    {
        ReadOnlyFolder read_only(program_dir);
        if (!read_only.active()) GTEST_SKIP() << "cannot make a folder read-only here";
        app = std::make_unique<App>(program_dir, &dialogs);
        wait_for_startup();
        dialogs.open_answers.push_back(data.string());
        app->cmd_open();
        settle();
        EXPECT_EQ(rows().size(), 2u);
        EXPECT_EQ(app->status_var.get(), "読み込み完了");
        app->cmd_save();
        EXPECT_EQ(app->status_var.get(), "保存しました");
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        app.reset();
    }
    EXPECT_TRUE(std::filesystem::is_empty(program_dir));
}
