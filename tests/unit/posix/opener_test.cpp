// The opener is started with the file's path and not waited for; a failed start is reported.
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
// parent, then runs until the test releases it (or 20 seconds have passed).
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
    EXPECT_EQ(platform::open_with_associated_app(log), std::nullopt);
    setenv("PATH", old_path.c_str(), 1);

    ASSERT_TRUE(appears(record));
    EXPECT_FALSE(std::filesystem::exists(finished)) << "returned only after the opener ended";
    std::istringstream lines(read_text(record));
    std::string count, argument, parent;
    std::getline(lines, count);
    std::getline(lines, argument);
    std::getline(lines, parent);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, log.string());
    // The opener is not this process's child, and nothing is left here to reap.
    EXPECT_NE(parent, std::to_string(getpid()));
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    std::ofstream(release).put('\n');
    EXPECT_TRUE(appears(finished));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    std::filesystem::remove_all(dir);
}

TEST(Opener, MissingOpenerIsReportedAtOnce) {
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(platform::open_with_associated_app("/tmp/whatever.log"),
              "cannot start " + std::string(OPENER) + ": No such file or directory");
    setenv("PATH", old_path.c_str(), 1);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
