// Saves that meet other saves and other programs: two windows saving one file, another
// program writing into a file saved in place, a file that cannot be read, and a link in a
// folder that takes no new file. Each editor is a process of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "data_file_fixture.h"
#include "document/data_file.h"
#include "document/save_document.h"
#include "platform/file_error.h"
#include "platform/file_read.h"
#include "read_only_folder.h"

namespace {

using namespace data_file_test;
using std::chrono::milliseconds;

std::vector<json::Value> document_of(std::int64_t song_id) { return {entry_with_id(song_id)}; }

std::string text_of(std::int64_t song_id) { return document::document_text(json::Value(32), document_of(song_id)); }

// A process that runs `body` and ends, ended by the test's end too.
pid_t start_process(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(body());
    }
    return child;
}

int exit_status(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for one byte on `pipe_ends[0]`, which the other process writes when it is ready.
void wait_until_ready(int pipe_ends[2]) {
    char byte;
    ASSERT_EQ(::read(pipe_ends[0], &byte, 1), 1);
}

void say_ready(int pipe_ends[2]) { [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], "r", 1); }

class ConcurrentSaveTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        ASSERT_EQ(::pipe(ready_), 0);
        path_ = write_text("music_data.json", text_of(1));
        expected_ = document::read_document(path_).fingerprint;
    }
    void TearDown() override {
        ::close(ready_[0]);
        ::close(ready_[1]);
        DataFileTest::TearDown();
    }

    // The first window: saves `song_id`'s document over `path`, and holds still for
    // `pause` right before its final check, once it has said so on the pipe.
    pid_t start_first_window(const fs::path& path, std::int64_t song_id, milliseconds pause) {
        return start_process([=, this] {
            document::SaveOptions options;
            options.expected = expected_;
            bool paused = false;
            options.before_final_check = [&] {
                if (std::exchange(paused, true)) return;
                say_ready(ready_);
                ::usleep(static_cast<useconds_t>(pause.count() * 1000));
            };
            const auto result = document::save_document(path, json::Value(32), document_of(song_id), options);
            return result.outcome == document::SaveOutcome::saved ? 0 : 1;
        });
    }

    int ready_[2];
    fs::path path_;
    std::optional<document::FileFingerprint> expected_;  // both windows read the file at once
};

// Two windows each with their own edit: the second's save waits for the first's, then
// finds the file changed and asks; every version is in the file or a backup.
TEST_F(ConcurrentSaveTest, TwoWindowsSavingOneFileKeepEveryVersion) {
    const struct {
        const char* name;
        bool through_a_second_name;  // a hard link: both save in place
        bool overwrite;
    } cases[] = {
        {"one name, overwritten", false, true},
        {"one name, kept", false, false},
        {"two names of one file, overwritten", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& name : folder_entries()) fs::remove(file(name.string()));
        write_text("music_data.json", text_of(1));
        expected_ = document::read_document(path_).fingerprint;
        const fs::path second_path = c.through_a_second_name ? file("second_name.json") : path_;
        if (c.through_a_second_name) fs::create_hard_link(path_, second_path);

        const pid_t first = start_first_window(path_, 2, milliseconds(300));
        wait_until_ready(ready_);
        std::vector<std::string> asked;
        document::SaveOptions options;
        options.expected = expected_;
        options.questions.overwrite_changed_file = [&](const fs::path& path) {
            asked.push_back(path.filename().string());
            return c.overwrite;
        };
        const auto started = std::chrono::steady_clock::now();
        const document::SaveResult second = document::save_document(second_path, json::Value(32), document_of(3), options);
        const auto waited = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(exit_status(first), 0);
        EXPECT_GE(waited, milliseconds(200));  // for the first window's save
        EXPECT_EQ(asked, std::vector<std::string>{second_path.filename().string()});
        EXPECT_EQ(platform::read_file_bytes(path_), text_of(c.overwrite ? 3 : 2));
        EXPECT_EQ(second.outcome,
                  c.overwrite ? document::SaveOutcome::saved : document::SaveOutcome::kept_changed_file);
        std::vector<std::string> backed_up;
        for (const fs::path& backup : backups_beside(path_)) backed_up.push_back(platform::read_file_bytes(backup));
        if (c.through_a_second_name) {
            for (const fs::path& b : backups_beside(second_path)) backed_up.push_back(platform::read_file_bytes(b));
        }
        std::vector<std::string> expected_backups{text_of(1)};
        if (c.overwrite) expected_backups.push_back(text_of(2));
        EXPECT_EQ(backed_up, expected_backups);
    }
}

// A save that the first window holds up for longer than the second waits: the second
// fails and says why, having touched nothing.
TEST_F(ConcurrentSaveTest, SecondWindowWaitsOnlySoLong) {
    const pid_t first = start_first_window(path_, 2, milliseconds(1500));
    wait_until_ready(ready_);
    document::SaveOptions options;
    options.expected = expected_;
    options.lock_wait = milliseconds(200);
    bool asked = false;
    options.questions.overwrite_changed_file = [&](const fs::path&) {
        asked = true;
        return true;
    };
    try {
        document::save_document(path_, json::Value(32), document_of(3), options);
        ADD_FAILURE() << "saved";
    } catch (const document::SaveBusyError& error) {
        EXPECT_EQ(std::string(error.what()),
                  path_.string() +
                      " はこのプログラムの別のウィンドウが保存中です。その保存が終わってから、もう一度保存してください。");
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(exit_status(first), 0);
    EXPECT_EQ(platform::read_file_bytes(path_), text_of(2));
    EXPECT_EQ(backups_beside(path_).size(), 1u);  // the first window's
}

// Another program writing into the file while it is saved in place: the save reads the
// file back, finds it is not what it wrote, and does not say it saved.
TEST_F(ConcurrentSaveTest, AnotherProgramWritingDuringASaveInPlaceFailsIt) {
    fs::create_hard_link(path_, file("second_name.json"));
    pid_t writer = -1;
    document::SaveOptions options;
    options.questions.overwrite_changed_file = [](const fs::path&) { return true; };  // the writer has begun
    options.before_final_check = [&] {
        if (writer >= 0) return;
        writer = start_process([this] {
            const int fd = ::open(path_.c_str(), O_WRONLY);
            const auto scribble = [fd] { [[maybe_unused]] const ssize_t n = ::pwrite(fd, "XXXX", 4, 8); };
            scribble();
            say_ready(ready_);
            while (true) scribble();
            return 0;
        });
        wait_until_ready(ready_);
    };
    try {
        document::save_document(path_, json::Value(32), document_of(2), options);
        ADD_FAILURE() << "saved";
    } catch (const document::UnfinishedFileError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with(document::NOT_AS_WRITTEN_MESSAGE)) << error.what();
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
}

// A file saved in place that another program replaces right before the first write: the
// save asks, backs the new file up, and writes that file, not the one it had opened.
TEST_F(ConcurrentSaveTest, FileReplacedRightBeforeASaveInPlaceIsTheOneWritten) {
    fs::create_hard_link(path_, file("second_name.json"));
    document::SaveOptions options;
    int asked = 0;
    options.questions.overwrite_changed_file = [&](const fs::path&) {
        ++asked;
        return true;
    };
    bool replaced = false;
    options.before_final_check = [&] {
        if (!std::exchange(replaced, true)) fs::rename(write_text("other.json", text_of(3)), path_);
    };

    EXPECT_EQ(document::save_document(path_, json::Value(32), document_of(2), options).outcome,
              document::SaveOutcome::saved);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(platform::read_file_bytes(path_), text_of(2));
    EXPECT_EQ(platform::read_file_bytes(file("second_name.json")), text_of(1));
    std::vector<std::string> backed_up;
    for (const fs::path& backup : backups_beside(path_)) backed_up.push_back(platform::read_file_bytes(backup));
    EXPECT_EQ(backed_up, (std::vector<std::string>{text_of(1), text_of(3)}));
}

// A file that cannot be read is no broken file, and without a backup it is replaced only
// when the user says so.
TEST_F(ConcurrentSaveTest, FileThatCannotBeReadIsNotBrokenAndIsReplacedOnlyWhenAsked) {
    ::chmod(folder_.c_str(), 0777);
    ::chmod(path_.c_str(), 0200);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path_.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
    }
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwritten" : "kept");
        const std::string outcome = run_unprivileged([&] {
            try {
                document::read_document(path_);
                return std::string("read");
            } catch (const std::exception& error) {
                if (document::is_broken_file_error(error)) return std::string("broken");
            }
            int asked = 0;
            document::SaveOptions options;
            options.questions.overwrite_without_backup = [&](const fs::path&) {
                ++asked;
                return overwrite;
            };
            const auto result = document::save_document(path_, json::Value(32), document_of(2), options);
            return std::to_string(asked) + " " + document::save_status_text(result, path_);
        });
        EXPECT_EQ(outcome, "1 " + std::string(overwrite ? "保存しました（バックアップは作成できませんでした）"
                                                        : "保存しませんでした。" + path_.string() +
                                                              " のバックアップを作成できません"));
        EXPECT_EQ(platform::read_file_bytes(path_), text_of(overwrite ? 2 : 1));
    }
}

// A data file that is a symbolic link, in a folder that takes no new file, to a file in
// a folder that does: the backup goes beside that file, and the status line names it.
TEST_F(ConcurrentSaveTest, LinkInAFolderThatTakesNoNewFileIsBackedUpBesideItsTarget) {
    const fs::path real = file("real");
    fs::create_directory(real);
    const fs::path target = real / "songs.json";
    fs::rename(path_, target);
    const fs::path links = file("links");
    fs::create_directory(links);
    const fs::path link = links / "music_data.json";
    fs::create_symlink(target, link);
    const ReadOnlyFolder locked(links);
    ASSERT_TRUE(locked.active());

    const document::SaveResult result = document::save_document(link, json::Value(32), document_of(2), {});

    const std::vector<fs::path> backups = backups_beside(target);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].filename().string().substr(0, 13), "songs_backup_");
    EXPECT_EQ(platform::read_file_bytes(backups[0]), text_of(1));
    EXPECT_EQ(document::save_status_text(result, link), "保存しました（バックアップ: " + backups[0].string() + "）");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(platform::read_file_bytes(link), text_of(2));
}

}  // namespace
