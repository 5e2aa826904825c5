// A started program watched without waiting: how it ended and what it wrote to its
// standard error.
#include "platform/posix/spawned_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "temp_folder.h"

namespace {

// Asks until the program has ended (at most ten seconds).
std::optional<platform::ProcessEnding> ending_of(platform::StartedProcess& process) {
    // A thousand asks 10 ms apart make the ten seconds. A program still running after that yields
    // no value, which the callers' ASSERT_TRUE reports.
    for (int i = 0; i < 1000; ++i) {
        if (auto ending = process.ending()) return ending;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

struct EndingCase {
    const char* script;
    bool failed;
    std::string account;
    std::string error_output;
};

TEST(SpawnedProcess, TellsHowItEndedAndWhatItWroteToStandardError) {
    // Text on standard error alone is no failure, and what goes to standard output stays out of
    // error_output. In the last case 5000 bytes are written but just KEPT_ERROR_OUTPUT_BYTES are
    // expected, so that constant must not exceed 5000.
    const EndingCase cases[] = {
        {"exit 0", false, "sh ended with exit status 0", ""},
        {"echo shown >&2; exit 0", false, "sh ended with exit status 0", "shown\n"},
        {"echo out; printf 'no method\\nfor .log' >&2; exit 3", true, "sh ended with exit status 3",
         "no method\nfor .log"},
        {"kill -9 $$", true, "sh ended by signal 9", ""},
        {"head -c 5000 /dev/zero | tr '\\0' e >&2; exit 4", true, "sh ended with exit status 4",
         std::string(platform::KEPT_ERROR_OUTPUT_BYTES, 'e')},
    };
    for (const EndingCase& c : cases) {
        const auto process = platform::spawn_process("sh", {"-c", c.script});
        const auto ending = ending_of(*process);
        ASSERT_TRUE(ending.has_value()) << c.script;
        EXPECT_EQ(ending->failed, c.failed) << c.script;
        EXPECT_EQ(ending->account, c.account) << c.script;
        EXPECT_EQ(ending->error_output, c.error_output) << c.script;
        // Asked again, the same; and nothing is left to reap.
        EXPECT_EQ(process->ending()->account, c.account);
        // waitpid returns -1 with ECHILD only when this process has no child at all; an ended but
        // unreaped one would give its pid. The check therefore needs every earlier child to be
        // reaped too.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(SpawnedProcess, GivesNoEndingWhileTheProgramRuns) {
    const std::filesystem::path dir = make_temp_folder("spawned_process");
    const std::filesystem::path release = dir / "release";
    // The second "sh" becomes $0 and the path $1, so the path needs no quoting inside the script.
    // The loop runs until that file exists.
    const auto process = platform::spawn_process(
        "sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.05; done", "sh", release.string()});
    EXPECT_EQ(process->ending(), std::nullopt);
    EXPECT_EQ(process->ending(), std::nullopt);
    // The temporary stream creates the file, which ends the script's loop with status 0.
    std::ofstream(release).put('\n');
    const auto ending = ending_of(*process);
    ASSERT_TRUE(ending.has_value());
    EXPECT_FALSE(ending->failed);
    std::filesystem::remove_all(dir);
}

TEST(SpawnedProcess, ProgramThatCannotStartThrows) {
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the text and rethrows, so that EXPECT_THROW still sees
                // the exception.
                platform::spawn_process("/nonexistent/program", {});
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "cannot start /nonexistent/program: No such file or directory");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
