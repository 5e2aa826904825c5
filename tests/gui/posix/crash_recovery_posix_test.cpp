// Edits that survive a crash of the editor: an editor killed (SIGKILL) after its edits, or
// while a question waits, and the next one on the same file offered them back, undoable; a
// file changed since is never given them.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "../app_fixture.h"
#include "other_programs.h"

namespace {

// Where the killed editor's program folder is, for the process that runs it.
constexpr const char* EDITOR_FOLDER_VARIABLE = "CRASH_RECOVERY_TEST_FOLDER";

class CrashRecoveryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        data = write_file("music_data.json", data_file_text({full_song(1000, "夜明け"), full_song(1001, "桜色")}));
        write_file("config.json", last_json_settings(data));
    }
    // An editor in a process of its own (this test program, running the editor that gets
    // killed below: a fork of this process would share its display connection) that makes
    // its edits and is killed, as the test `body` of KilledEditor says; true when it died
    // of the signal.
    bool edit_and_get_killed(const std::string& body = "DISABLED_EditsAndGetsKilled") {
        setenv(EDITOR_FOLDER_VARIABLE, dir.c_str(), 1);
        const pid_t child = start_program({platform::utf8_from_path(platform::executable_path()),
                                           "--gtest_filter=KilledEditor." + body, "--gtest_also_run_disabled_tests"});
        unsetenv(EDITOR_FOLDER_VARIABLE);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    std::string stored_title(std::size_t entry) {
        return std::string(view().document().entries().at(entry).as_object().find("title")->as_string());
    }
    std::filesystem::path data;
};

// The editors that get killed, run by edit_and_get_killed() in a process of their own.
// This one waits until its journal is written out.
TEST(KilledEditor, DISABLED_EditsAndGetsKilled) {
    const char* folder = getenv(EDITOR_FOLDER_VARIABLE);
    ASSERT_NE(folder, nullptr);
    FakeDialogs silent;
    App editor(folder, &silent);
    WindowDriver user(editor);
    user.wait_for_startup();
    user.type("title", "!");
    user.click_row(1);
    user.type("title", "?");
    user.wait(1500);  // the journal is on the disk within a second of a change
    raise(SIGKILL);
}

// Dialogs whose yes/no question is never answered: the editor is killed while it waits.
struct KilledAtTheQuestion : FakeDialogs {
    bool ask_yes_no(const std::string&, const std::string&, tk::Answer) override {
        raise(SIGKILL);
        return false;
    }
};

// This one is killed at the question that comes right after its edits, before the
// journal's timer.
TEST(KilledEditor, DISABLED_EditsAndGetsKilledAtAQuestion) {
    const char* folder = getenv(EDITOR_FOLDER_VARIABLE);
    ASSERT_NE(folder, nullptr);
    KilledAtTheQuestion dialogs;
    App editor(folder, &dialogs);
    WindowDriver user(editor);
    user.wait_for_startup();
    user.type("title", "!");
    user.click_row(1);
    user.type("title", "?");
    user.click_button("曲データの削除");
}

TEST_F(CrashRecoveryTest, TheNextStartOffersTheEditsOfAKilledEditor) {
    ASSERT_TRUE(edit_and_get_killed());
    dialogs.yes_no_answers.push_back(true);
    start();
    const auto questions = dialogs.of_kind("yesno");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].text.starts_with("前回保存されなかった変更（2 件、")) << questions[0].text;
    EXPECT_EQ(stored_title(0), "夜明け!");
    EXPECT_EQ(stored_title(1), "桜色?");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
    EXPECT_EQ(view().rows()[1], "1001  桜色? ●");
    driver->undo();
    EXPECT_EQ(stored_title(1), "桜色");
    // The file itself is as it was until a save.
    EXPECT_EQ(read_file(data).find("夜明け!"), std::string::npos);
}

// The journal is on the disk before every question: an editor killed while one waits
// loses nothing.
TEST_F(CrashRecoveryTest, AnEditorKilledAtAQuestionLosesNothing) {
    ASSERT_TRUE(edit_and_get_killed("DISABLED_EditsAndGetsKilledAtAQuestion"));
    dialogs.yes_no_answers.push_back(true);
    start();
    EXPECT_EQ(stored_title(0), "夜明け!");
    EXPECT_EQ(stored_title(1), "桜色?");
}

// No keeps the journal aside under a dated name, says where, and nothing is replayed.
TEST_F(CrashRecoveryTest, NoKeepsTheEditsAsideAndLoadsTheFileAsItIs) {
    ASSERT_TRUE(edit_and_get_killed());
    dialogs.yes_no_answers.push_back(false);
    start();
    EXPECT_EQ(stored_title(0), "夜明け");
    EXPECT_TRUE(view().status().starts_with("変更の記録を ")) << view().status();
    EXPECT_TRUE(view().status().ends_with(" に保存しました")) << view().status();
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
}

// A file that another program changed since is never given the edits: the question says
// so, and offers only to keep them aside.
TEST_F(CrashRecoveryTest, AFileChangedSinceIsNeverGivenTheEdits) {
    ASSERT_TRUE(edit_and_get_killed());
    write_file("music_data.json", data_file_text({full_song(1000, "別の内容"), full_song(1001, "桜色")}));
    dialogs.yes_no_answers.push_back(true);
    start();
    const auto questions = dialogs.of_kind("yesno");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].text.find("はその後に変更されているため復元できません"), std::string::npos) << questions[0].text;
    EXPECT_EQ(stored_title(0), "別の内容");
    EXPECT_EQ(stored_title(1), "桜色");
}

}  // namespace
