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
    // Where the toolkit cannot draw the note, a picture of it stands left of the rest.
    const std::string drop_text = "ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）";
    if (tk::draws_characters_above_ffff(tk)) {
        EXPECT_EQ(widget_text(app->frame_bms_drop), "🎵 " + drop_text);
    } else {
        EXPECT_EQ(widget_text(app->frame_bms_drop), drop_text);
        EXPECT_NE(tk.call({app->frame_bms_drop, "cget", "-image"}), "");
    }
    EXPECT_EQ(widget_text(app->btn_sort_id), "song_idで並び替え");
    EXPECT_EQ(widget_text(app->btn_save_json), "JSONを保存");
    EXPECT_EQ(widget_text(app->open_log_btn), "ログを開く");
    EXPECT_EQ(widget_text(app->btn_open_json), "JSONを開く...");
    EXPECT_EQ(app->level_entries.size(), 10u);
    EXPECT_EQ(tk.call({app->listbox, "cget", "-selectmode"}), "browse");
    EXPECT_EQ(tk.call({app->listbox, "cget", "-activestyle"}), "none");
}

// Every control lies whole inside each of its containers and gets at least the size it
// asks for, at the initial size and after shrinking the window to its minimum, also
// with a status text too long for the status line.
TEST_F(AppTest, EveryControlIsWholeAtTheInitialAndTheMinimumSize) {
    start();
    tk::Interp& tk = app->toolkit();
    app->status(std::string(400, 'x'));
    const auto number = [&](const char* info, const std::string& widget) {
        return std::stoi(tk.call({"winfo", info, widget}));
    };
    std::vector<std::string> controls;
    const std::function<void(const std::string&)> collect = [&](const std::string& parent) {
        for (const std::string& child : tk.call_list({"winfo", "children", parent})) {
            const std::string kind = tk.call({"winfo", "class", child});
            if (kind == "Menu" || kind == "Toplevel") continue;
            if (tk.call({"winfo", "children", child}).empty()) {
                controls.push_back(child);
            } else {
                collect(child);
            }
        }
    };
    collect(".");
    ASSERT_GT(controls.size(), 50u);
    for (const char* size : {"1200x720", "1000x640"}) {
        tk.call({"wm", "geometry", ".", size});
        wait(100);
        ASSERT_EQ(tk.call({"winfo", "width", "."}) + "x" + tk.call({"winfo", "height", "."}), size);
        for (const std::string& control : controls) {
            SCOPED_TRACE(std::string(size) + " " + control);
            EXPECT_EQ(tk.call({"winfo", "ismapped", control}), "1");
            if (control != app->status_label) {  // a long status text is cut, by design
                EXPECT_GE(number("width", control), number("reqwidth", control));
                EXPECT_GE(number("height", control), number("reqheight", control));
            }
            const int left = number("rootx", control);
            const int top = number("rooty", control);
            for (std::string outer = tk.call({"winfo", "parent", control}); !outer.empty();
                 outer = tk.call({"winfo", "parent", outer})) {
                EXPECT_GE(left, number("rootx", outer)) << outer;
                EXPECT_GE(top, number("rooty", outer)) << outer;
                EXPECT_LE(left + number("width", control), number("rootx", outer) + number("width", outer)) << outer;
                EXPECT_LE(top + number("height", control), number("rooty", outer) + number("height", outer)) << outer;
            }
        }
    }
}

TEST_F(AppTest, WithoutTkdndTheHintKeepsItsTextAndAClickStillImports) {
    app = std::make_unique<App>(dir, &dialogs, DropSupport::never);
    wait_for_startup();
    EXPECT_FALSE(app->tk_dnd_available);
    EXPECT_EQ(widget_text(app->dnd_label), "ここに .bms をドラッグ＆ドロップ可（tkdndがある場合）");
    EXPECT_EQ(count_messages("[INFO] tkdnd: enabled"), 0u);
    EXPECT_EQ(count_messages("[WARN] tkdnd: drag-and-drop binding not available: "), 1u);
    EXPECT_EQ(log_messages().back(), "[INFO] App started");
    EXPECT_EQ(app->toolkit().call({"bind", app->frame_bms_drop, "<<Drop>>"}), "");
    const auto chart = write_file("chart.bms", "#TITLE Song\n#ARTIST Someone\n");
    dialogs.open_answers.push_back(chart.string());
    app->toolkit().call({"event", "generate", app->frame_bms_drop, "<Button-1>"});
    EXPECT_EQ(app->form_var("title").get(), "Song");
    EXPECT_EQ(app->form_var("artist").get(), "Someone");
    EXPECT_EQ(app->status_var.get(), "BMS情報を読み込みました（Shift_JIS）：chart.bms");
}

TEST_F(AppTest, RemembersTheLastFileAndLoadsItAtTheNextStart) {
    const auto data = write_file("songs/music_data.json", TWO_SONGS);
    write_file("config.json", "{\n  \"theme\": \"dark\",\n  \"last_json\": " + json_text(data) + "\n}");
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
    EXPECT_FALSE(app->json_path);
}

TEST_F(AppTest, DamagedSettingsAreWarnedAboutAndReplacedByTheNextOpen) {
    write_file("config.json", "{not json");
    const auto data = write_file("music_data.json", TWO_SONGS);
    start();
    EXPECT_EQ(count_messages("[WARN] config load failed: "), 1u);
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
}

// The remembered data file is read ahead while the start-up completion waits; the tests
// run that read themselves, then change the files, then let the completion run.
class StartupPrefetchTest : public AppTest {
protected:
    // The window as the constructor leaves it: nothing drawn, nothing read ahead yet.
    void construct() { app = std::make_unique<App>(dir, &dialogs); }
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
        app.reset();
        dialogs.calls.clear();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const auto data = remember("music_data.json", c.content_before);
        construct();
        app->_prefetch_startup_document();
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

TEST_F(StartupPrefetchTest, TheFirstDrawingReadsTheFileBeforeTheCompletion) {
    const auto data = remember("music_data.json", TWO_SONGS);
    construct();
    app->toolkit().call({"event", "generate", ".", "<Expose>"});
    app->toolkit().run_pending_events();
    // Where building the window took longer than the completion's 200 ms (wine), the
    // completion has already run, and taken what was read ahead.
    if (rows().empty()) {
        ASSERT_TRUE(app->_prepared_document);
        EXPECT_EQ(app->_prepared_document->path, data);
    }
    wait_for_startup();
    settle();
    EXPECT_FALSE(app->_prepared_document);
    EXPECT_EQ(rows(), TWO_ROWS);
    EXPECT_EQ(app->form_var("title").get(), "一曲目");
}

TEST_F(StartupPrefetchTest, UnreadableSettingsAreWarnedAboutOnceByTheCompletion) {
    write_file("config.json", "{not json");
    construct();
    app->_prefetch_startup_document();
    wait_for_startup();
    EXPECT_EQ(count_messages("[WARN] config load failed: "), 1u);
}

// The completion takes what was read ahead whether it uses it or not: a later Open reads
// the file, and a window first drawn after the completion reads nothing ahead.
TEST_F(StartupPrefetchTest, NothingReadAheadOutlivesTheCompletion) {
    const auto data = remember("music_data.json", TWO_SONGS);
    construct();
    app->_prefetch_startup_document();
    std::filesystem::remove(dir / "config.json");
    wait_for_startup();
    EXPECT_TRUE(rows().empty());
    write_file("config.json", last_json_settings(data));
    app->_prefetch_startup_document();
    EXPECT_FALSE(app->_prepared_document);
    rewrite_keeping_size_and_time(data, TWO_SONGS_RENAMED);
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();
    EXPECT_EQ(rows(), RENAMED_ROWS);
}
