// The window title as a window manager shows it: the open file's name, and "● " in front
// while the document has unsaved changes. Openbox draws the title bar.
#include <fcntl.h>
#include <signal.h>

#include "../app_fixture.h"
#include "other_programs.h"

class WindowTitleTest : public AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        if (window_manager_ > 0) {
            kill(window_manager_, SIGTERM);
            waitpid(window_manager_, nullptr, 0);
        }
    }
    void start_window_manager() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        window_manager_ = start_program({"openbox", "--sm-disable"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Whether a window manager has put the main window into a frame of its own.
    bool framed() {
        tk::Interp& tk = view().toolkit();
        return std::stoul(tk.call({"wm", "frame", "."}), nullptr, 16) !=
               std::stoul(tk.call({"winfo", "id", "."}), nullptr, 16);
    }
    pid_t window_manager_ = -1;
};

TEST_F(WindowTitleTest, TheTitleBarNamesTheFileAndItsUnsavedChanges) {
    start_window_manager();
    ASSERT_GT(window_manager_, 0) << "openbox cannot be started";
    start();
    for (int i = 0; i < 200 && !framed(); ++i) wait(50);
    ASSERT_TRUE(framed()) << "no window manager took the window";
    EXPECT_EQ(view().title(), "ぽるてりか");

    const auto data = write_file("曲データ/music_data.json", data_file_text({full_song(1000, "一曲目")}));
    open_data_file(data);
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
    driver->type("title", "!");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
    wait(300);  // the window manager draws the new title
    keep_screenshot("window-title-unsaved.png");
    driver->save();
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
    driver->undo();
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
}
