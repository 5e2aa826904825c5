// Charts dropped from another X program: a Tk process with tkdnd (tests/gui/drag_source.tcl)
// drags file URIs as a file manager does, the pointer moves through XTEST (xdotool), and
// the target is the window of this process's App, whose widgets say where they are. And
// the real program, started beside the tkdnd it is written for or beside an older one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <optional>
#include <thread>

#include "../app_fixture.h"
#include "other_programs.h"
#include "platform/program_dir.h"

namespace {

// "蒼い風 (HYPER)", "ジャンル" and "作者" in Shift_JIS.
const std::string JAPANESE_CHART =
    "#TITLE \x91\x93\x82\xA2\x95\x97 (HYPER)\r\n#GENRE \x83\x57\x83\x83\x83\x93\x83\x8B\r\n#ARTIST \x8D\xEC\x8E\xD2\r\n";
const std::vector<std::string> JAPANESE_FIELDS = {"蒼い風 (HYPER)", "蒼い風 (HYPER)", "ジャンル", "作者"};
const std::string ASCII_CHART = "#TITLE Upper\r\n#GENRE Case\r\n#ARTIST Someone\r\n";
const std::vector<std::string> CHART_FIELDS = {"title", "title_ascii", "genre", "artist"};
const std::vector<std::string> MARKED_FIELDS = {"old title", "old title_ascii", "old genre", "old artist"};

// The drag source process. Lines come from its output while the editor's events run, so
// that the editor answers the drag's messages in the meantime.
class DragSource {
public:
    DragSource(WindowDriver& editor, int left, int top) : editor_(editor) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addclose(&actions, to_child[1]);
        posix_spawn_file_actions_addclose(&actions, from_child[0]);
        pid_ = start_program({"wish8.6", SOURCE_DIR "/tests/gui/drag_source.tcl"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
        send(platform::utf8_from_path(platform::executable_dir() / "lib"));
        send(std::to_string(left) + " " + std::to_string(top));
    }
    ~DragSource() {
        close(input_);  // the source ends at the end of its input
        close(output_);
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(input_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Where the source's drag widget is on the screen, once it is shown; none when it
    // did not show.
    std::optional<ScreenRect> widget_on_screen() {
        const std::optional<std::string> shown = await("source ", 20000);
        if (!shown) return std::nullopt;
        ScreenRect widget;
        std::istringstream(*shown) >> widget.x >> widget.y >> widget.width >> widget.height;
        return widget;
    }
    // The rest of the next line that begins with `prefix` (earlier lines are passed over),
    // or nothing when none comes within `timeout_ms`.
    std::optional<std::string> await(const std::string& prefix, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (true) {
            read_lines();
            while (!lines_.empty()) {
                const std::string line = lines_.front();
                lines_.pop_front();
                if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            editor_.wait(20);
        }
    }

private:
    void read_lines() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(output_, buffer, sizeof buffer)) > 0) pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
            lines_.push_back(pending_.substr(0, end));
        }
    }

    WindowDriver& editor_;
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    std::string pending_;
    std::deque<std::string> lines_;
};

struct DropCase {
    const char* what;
    std::string (WindowView::*target)() const;
    std::vector<std::string> files;     // in the test's folder
    std::vector<std::string> fields;    // title, title_ascii, genre, artist afterwards
    std::optional<std::string> status;  // afterwards; none when the drop changes nothing
};

}  // namespace

class FileDropTest : public AppTest {
protected:
    void pointer(const std::vector<std::string>& xdotool_command) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), xdotool_command.begin(), xdotool_command.end());
        ASSERT_EQ(run_program(argv), 0) << argv[1];
    }
    void move_pointer(int x, int y) { pointer({"mousemove", "--sync", std::to_string(x), std::to_string(y)}); }

    // Drags `paths` from the source's widget to the middle of `target` and lets go: the
    // action that the source hears at the end ("copy" when the drop was taken).
    std::string drag(DragSource& source, const ScreenRect& from, const std::vector<std::string>& paths,
                     const std::string& target) {
        const std::vector<tk::Obj> words(paths.begin(), paths.end());
        source.send(tk::text_of(tk::Obj::list(words).get()));
        if (!source.await("ready", 10000)) return "the source did not take the paths";
        const ScreenRect to = view().place_of(target);
        move_pointer(from.centre_x(), from.centre_y());
        pointer({"mousedown", "1"});
        // tkdnd begins a drag once the pointer has moved a few pixels with the button down.
        move_pointer(from.centre_x() + 10, from.centre_y());
        if (!source.await("started", 10000)) {
            pointer({"mouseup", "1"});
            return "no drag began";
        }
        // In steps, each answered by the window under the pointer, as a hand moves.
        constexpr int STEPS = 6;
        for (int step = 1; step <= STEPS; ++step) {
            move_pointer(from.centre_x() + (to.centre_x() - from.centre_x()) * step / STEPS,
                         from.centre_y() + (to.centre_y() - from.centre_y()) * step / STEPS);
            wait(100);
        }
        wait(300);
        pointer({"mouseup", "1"});
        return source.await("ended ", 20000).value_or("the drag did not end");
    }
    std::vector<std::string> fields() {
        std::vector<std::string> shown;
        for (const std::string& key : CHART_FIELDS) shown.push_back(view().field(key));
        return shown;
    }
};

// Both targets with the real drop, one source process for all: the drop zone takes the
// first chart path whatever its case, the hint label only an existing .bms; a path with
// spaces, Japanese and braces arrives whole.
TEST_F(FileDropTest, ChartsDraggedFromAnotherProgramFillTheForm) {
    start();
    ASSERT_TRUE(view().drop_support());
    ASSERT_EQ(view().hint_text(), "ここに .bms をドラッグ＆ドロップ（有効）");
    const std::string spaced = write_file("曲 フォルダ/譜面 {1}.bms", JAPANESE_CHART).string();
    const std::string notes = write_file("notes.txt", ASCII_CHART).string();
    const std::string upper = write_file("曲 フォルダ/UPPER.BME", ASCII_CHART).string();
    const std::string bme = write_file("曲 フォルダ/lower.bme", ASCII_CHART).string();

    const ScreenRect window = view().place_of(".");
    DragSource source(*driver, window.x + 40, window.y + window.height + 40);
    const std::optional<ScreenRect> from = source.widget_on_screen();
    ASSERT_TRUE(from) << "the drag source did not start";

    const std::vector<DropCase> cases = {
        {"spaced Japanese .bms on the drop zone", &WindowView::drop_zone, {spaced}, JAPANESE_FIELDS,
         "BMS情報を読み込みました（Shift_JIS）：譜面 {1}.bms"},
        {".txt and .BME on the drop zone", &WindowView::drop_zone, {notes, upper},
         {"Upper", "Upper", "Case", "Someone"}, "BMS情報を読み込みました（Shift_JIS）：UPPER.BME"},
        {"spaced Japanese .bms on the hint label", &WindowView::hint_label, {spaced}, JAPANESE_FIELDS,
         "BMSからタイトル/ジャンル/アーティストを取り込みました（Shift_JIS）"},
        {".bme on the hint label", &WindowView::hint_label, {bme}, MARKED_FIELDS, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DropCase& c = cases[i];
        SCOPED_TRACE(c.what);
        for (std::size_t k = 0; k < CHART_FIELDS.size(); ++k) driver->replace(CHART_FIELDS[k], MARKED_FIELDS[k]);
        const std::string status_before = view().status();
        const std::size_t log_lines = log_messages().size();

        EXPECT_EQ(drag(source, *from, c.files, (view().*c.target)()), "copy");
        keep_screenshot("file-drop-" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(fields(), c.fields);
        EXPECT_EQ(view().status(), c.status.value_or(status_before));
        const std::vector<std::string> log = log_messages();
        if (!c.status) {
            EXPECT_EQ(log.size(), log_lines);
        } else {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), "[STATUS] " + *c.status);
        }
    }
}

// Several charts dragged onto the song list: each a new song under the next free id, all
// of them one step of the history; a file that is no chart is passed over.
TEST_F(FileDropTest, ChartsDraggedOntoTheSongListBecomeNewSongs) {
    start();
    ASSERT_TRUE(view().drop_support());
    const auto data = write_file("music_data.json", data_file_text({full_song(1000, "夜明け")}));
    open_data_file(data);
    const std::string first = write_file("曲 フォルダ/譜面 {1}.bms", JAPANESE_CHART).string();
    const std::string second = write_file("曲 フォルダ/UPPER.BME", ASCII_CHART).string();
    const std::string notes = write_file("notes.txt", ASCII_CHART).string();

    const ScreenRect window = view().place_of(".");
    DragSource source(*driver, window.x + 40, window.y + window.height + 40);
    const std::optional<ScreenRect> from = source.widget_on_screen();
    ASSERT_TRUE(from) << "the drag source did not start";

    EXPECT_EQ(drag(source, *from, {first, notes, second}, view().list_box()), "copy");
    keep_screenshot("file-drop-song-list.png");
    EXPECT_EQ(view().rows(), (std::vector<std::string>{"1000  夜明け", "1001  蒼い風 (HYPER) ●", "1002  Upper ●"}));
    EXPECT_EQ(view().status(), "BMSから 2 曲を追加しました");
    EXPECT_EQ(view().menu_entry("編集", "元に戻す").label, "元に戻す: BMSから 2 曲を追加");
    driver->focus(view().list_box());
    driver->undo();
    EXPECT_EQ(view().rows(), std::vector<std::string>{"1000  夜明け"});
}

// The real program takes the tkdnd in lib/ beside itself, and only the version it is
// written for: beside an older one the hint label keeps its first text, even when
// started in a folder whose lib/ holds the right one (no code is loaded from there).
TEST_F(AppTest, ProgramEnablesDropsOnlyWithItsOwnTkdnd) {
    struct Case {
        const char* what;
        const char* folder;
        const char* started_in;  // under the test's folder
        std::string logged;
        std::string not_logged;
    };
    const std::vector<Case> cases = {
        {"its own tkdnd", "own", ".", "[INFO] tkdnd: enabled", "[WARN] tkdnd"},
        {"an older tkdnd", "older", "own",
         "[WARN] tkdnd: drag-and-drop binding not available: can't find package tkdnd 2.9", "[INFO] tkdnd: enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool own_tkdnd = std::string(c.folder) == "own";
        const std::filesystem::path program_dir = dir / c.folder;
        std::filesystem::create_directories(program_dir / "lib");
        std::filesystem::copy_file(platform::executable_dir() / "music-data-editor", program_dir / "music-data-editor");
        if (own_tkdnd) {
            std::filesystem::copy(platform::executable_dir() / "lib" / "tkdnd2.9.4", program_dir / "lib" / "tkdnd2.9.4");
        } else {
            std::filesystem::create_directories(program_dir / "lib" / "tkdnd2.6");
            std::ofstream(program_dir / "lib" / "tkdnd2.6" / "pkgIndex.tcl")
                << "package ifneeded tkdnd 2.6 [list error \"tkdnd 2.6 takes no drop on nested widgets\"]\n";
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, (dir / c.started_in).c_str());
        const pid_t pid = start_program({(program_dir / "music-data-editor").string()}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_GT(pid, 0);
        const auto log_text = [&] { return read_file(program_dir / "app.log"); };
        for (int i = 0; i < 300 && log_text().find("[INFO] App started") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string log = log_text();
        EXPECT_NE(log.find("[INFO] App started"), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find(c.not_logged), std::string::npos) << log;
    }
}
