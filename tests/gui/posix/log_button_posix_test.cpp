// "ログを開く" with the desktop's opener: nothing is said when it shows the log; when it
// cannot be started, or gives up soon after, the status line says where the log is and
// the log says why. The opener is a stand-in found first on the test's PATH.
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>

#include "../app_fixture.h"

namespace {

struct OpenerCase {
    const char* name;
    // The stand-in xdg-open's script; none means no opener on the PATH at all. Each
    // touches "$0.done" just before it ends.
    const char* script;
    // The "[ERROR]" line, "{log}" standing for the log's path; empty when none is due.
    std::string error_line;
};

std::string with_log_path(std::string text, const std::string& log) {
    const std::size_t at = text.find("{log}");
    if (at != std::string::npos) text.replace(at, 5, log);
    return text;
}

}  // namespace

TEST_F(AppTest, LogButtonReportsAnOpenerThatCannotStartOrGivesUp) {
    const OpenerCase cases[] = {
        {"no opener", nullptr, "[ERROR] open log failed: cannot start xdg-open: No such file or directory"},
        {"opener without a program for .log",
         "echo \"xdg-open: no method available for opening '$1'\" >&2\necho >&2\ntouch \"$0.done\"\nexit 3\n",
         "[ERROR] open log failed: xdg-open ended with exit status 3: "
         "xdg-open: no method available for opening '{log}'"},
        {"opener that shows the log", "echo shown\ntouch \"$0.done\"\n", ""},
        // The viewer it ran, closed after a while: not the opener giving up.
        {"viewer that fails after seconds", "sleep 4\ntouch \"$0.done\"\nexit 1\n", ""},
    };
    start();
    const std::string log = (dir / "app.log").string();
    const std::filesystem::path bin = dir / "bin";
    const std::filesystem::path done = bin / "xdg-open.done";
    std::filesystem::create_directories(bin);
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(done);
        if (c.script) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.script;
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        const std::string status_before = view().status();
        const std::size_t errors_before = count_messages("[ERROR]");
        const std::size_t statuses_before = count_messages("[STATUS]");
        setenv("PATH", c.script ? (bin.string() + ":" + old_path).c_str() : "/nonexistent", 1);
        driver->click_button("ログを開く");
        setenv("PATH", old_path.c_str(), 1);

        // The window asks the opener how it ended every 100 ms for 3 s, then every second:
        // a report comes within moments, and an opener that has ended is reaped within
        // a second and a half.
        if (!c.error_line.empty()) {
            for (int i = 0; i < 100 && count_messages("[STATUS]") == statuses_before; ++i) wait(50);
            EXPECT_EQ(view().status(), "ログを開けませんでした: " + log);
            const std::vector<std::string> messages = log_messages();
            ASSERT_GE(messages.size(), 2u);
            EXPECT_EQ(messages[messages.size() - 2], with_log_path(c.error_line, log));
        } else {
            for (int i = 0; i < 200 && !std::filesystem::exists(done); ++i) wait(50);
            wait(1500);
            EXPECT_EQ(view().status(), status_before);
            EXPECT_EQ(count_messages("[ERROR]"), errors_before);
            EXPECT_EQ(count_messages("[STATUS]"), statuses_before);
        }
        // Every opener has been reaped.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}
