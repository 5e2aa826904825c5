#pragma once
// Runs a test's subject in a child process: for a subject that may die of a signal or
// changes what the whole process is (limits, user), and for running it as an unprivileged
// user, so that permission checks bind also when the tests run as root.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

inline constexpr uid_t UNPRIVILEGED_ID = 65534;  // "nobody"

// The text that `subject` returns in a child process, or the text of the exception it
// throws; a child that dies says so instead. With `unprivileged`, a child running as
// root first becomes UNPRIVILEGED_ID, who must be able to reach the files it touches.
inline std::string run_in_child(const std::function<std::string()>& subject, bool unprivileged = false) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(channel[0]);
        std::string outcome;
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(UNPRIVILEGED_ID, UNPRIVILEGED_ID, UNPRIVILEGED_ID) != 0 ||
             setresuid(UNPRIVILEGED_ID, UNPRIVILEGED_ID, UNPRIVILEGED_ID) != 0)) {
            outcome = "cannot drop privileges";
        } else {
            try {
                outcome = subject();
            } catch (const std::exception& error) {
                outcome = error.what();
            }
        }
        for (std::size_t done = 0; done < outcome.size();) {
            const ssize_t n = write(channel[1], outcome.data() + done, outcome.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) outcome.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the subject died of signal " + std::to_string(WTERMSIG(status));
    return outcome;
}

inline std::string run_unprivileged(const std::function<std::string()>& subject) { return run_in_child(subject, true); }
