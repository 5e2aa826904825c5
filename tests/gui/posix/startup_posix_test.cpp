// Start-up where POSIX tells it apart: the real program failing to start, and a program
// folder that cannot be written (the immutable flag of Linux).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "../app_fixture.h"
#include "platform/program_dir.h"
#include "read_only_folder.h"

namespace {
const std::string TWO_SONGS = data_file_text({full_song(1000, "一曲目"), full_song(1001, "二曲目")});
}

// The real program, started where the window cannot be created (no display), logs the
// error as "[FATAL]" beside itself and ends with status 1.
TEST_F(AppTest, FailedStartIsLoggedAsFatalAndEndsWithStatusOne) {
    const std::filesystem::path program = dir / "music-data-editor";
    std::filesystem::copy_file(platform::executable_dir() / "music-data-editor", program);
    const std::string program_text = program.string();
    const std::string err_text = (dir / "stderr.txt").string();
    char* const argv[] = {const_cast<char*>(program_text.c_str()), nullptr};
    char* const no_display[] = {nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv, no_display), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<std::string> messages = log_messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("[FATAL] ", 0), 0u) << messages[0];
    EXPECT_NE(read_file(dir / "stderr.txt").find("[FATAL] " + messages[0].substr(8)), std::string::npos);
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
        create_in(program_dir);
        wait_for_startup();
        open_data_file(data);
        EXPECT_EQ(rows().size(), 2u);
        EXPECT_EQ(view().status(), "読み込み完了");
        driver->save();
        EXPECT_EQ(view().status(), "保存しました");
        EXPECT_TRUE(dialogs.of_kind("error").empty());
        destroy();
    }
    EXPECT_TRUE(std::filesystem::is_empty(program_dir));
}
