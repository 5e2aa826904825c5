// The opener is started with the file's path and handed to the caller to watch; a failed
// start is reported at once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/opener.h"

namespace {

#ifdef __APPLE__
constexpr const char* OPENER = "open";
#else
constexpr const char* OPENER = "xdg-open";
#endif

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to ten seconds for `path` to appear.
bool appears(const std::filesystem::path& path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::filesystem::exists(path);
}

}  // namespace

// A stand-in opener, found first on this test's PATH, records its arguments and its
// parent, then runs until the test releases it (or 20 seconds have passed). The shell
// characters in the path stay characters of the one argument.
TEST(Opener, StartsTheOpenerWithThePathAndReturnsWhileItRuns) {
    char pattern[] = "/tmp/opener_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path record = dir / "record";
    const std::filesystem::path release = dir / "release";
    const std::filesystem::path finished = dir / "finished";
    std::ofstream(dir / OPENER) << "#!/bin/sh\n"
                                << "printf '%s\\n%s\\n%s\\n' \"$#\" \"$1\" \"$PPID\" > '" << record.string() << ".new'\n"
                                << "mv '" << record.string() << ".new' '" << record.string() << "'\n"
                                << "i=0\n"
                                << "while [ ! -e '" << release.string() << "' ] && [ $i -lt 400 ]; do\n"
                                << "  sleep 0.05; i=$((i+1))\n"
                                << "done\n"
                                << "touch '" << finished.string() << "'\n";
    std::filesystem::permissions(dir / OPENER, std::filesystem::perms::owner_all);
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    const std::filesystem::path log = dir / "app log $(touch pwned); 'x'.log";
    const platform::OpenRequest request = platform::open_with_associated_app(log);
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(request.failure, std::nullopt);
    ASSERT_NE(request.opener, nullptr);

    ASSERT_TRUE(appears(record));
    EXPECT_FALSE(std::filesystem::exists(finished)) << "returned only after the opener ended";
    EXPECT_EQ(request.opener->ending(), std::nullopt);
    std::istringstream lines(read_text(record));
    std::string count, argument, parent;
    std::getline(lines, count);
    std::getline(lines, argument);
    std::getline(lines, parent);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, log.string());
    // Started directly: no shell stands between.
    EXPECT_EQ(parent, std::to_string(getpid()));

    std::ofstream(release).put('\n');
    EXPECT_TRUE(appears(finished));
    std::optional<platform::ProcessEnding> ending;
    for (int i = 0; i < 200 && !ending; ++i) {
        ending = request.opener->ending();
        if (!ending) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ending.has_value());
    EXPECT_FALSE(ending->failed) << ending->account;
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    std::filesystem::remove_all(dir);
}

TEST(Opener, MissingOpenerIsReportedAtOnce) {
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", "/nonexistent", 1);
    const platform::OpenRequest request = platform::open_with_associated_app("/tmp/whatever.log");
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(request.failure, "cannot start " + std::string(OPENER) + ": No such file or directory");
    EXPECT_EQ(request.opener, nullptr);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
