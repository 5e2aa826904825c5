// A child program started with posix_spawnp and watched with waitpid(WNOHANG).
#include "platform/posix/spawned_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace platform {
namespace {

// Standard error goes to a file rather than a pipe: the program may hand it on to a
// viewer that runs for hours, which a pipe would stop (or kill with SIGPIPE) once it was
// full or no longer read. The file is unlinked at once and lives as long as its
// descriptors. -1 when no file can be made.
int unnamed_temporary_file() {
    char name[] = P_tmpdir "/music-data-editor-XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

class SpawnedProcess : public StartedProcess {
public:
    SpawnedProcess(std::string program, pid_t pid, int error_file)
        : program_(std::move(program)), pid_(pid), error_file_(error_file) {}
    ~SpawnedProcess() override {
        if (error_file_ >= 0) close(error_file_);
    }
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    std::optional<ProcessEnding> ending() override {
        if (ending_) return ending_;
        int status = 0;
        pid_t result = waitpid(pid_, &status, WNOHANG);
        while (result < 0 && errno == EINTR) result = waitpid(pid_, &status, WNOHANG);
        if (result == 0) return std::nullopt;
        ProcessEnding ending;
        if (result < 0) {
            // Reaped elsewhere (a handler of SIGCHLD, say): how it ended is not known.
            ending.account = program_ + " ended, how is not known: " + std::strerror(errno);
        } else if (WIFEXITED(status)) {
            ending.failed = WEXITSTATUS(status) != 0;
            ending.account = program_ + " ended with exit status " + std::to_string(WEXITSTATUS(status));
        } else {
            ending.failed = true;
            ending.account = program_ + " ended by signal " + std::to_string(WTERMSIG(status));
        }
        ending.error_output = error_output();
        ending_ = ending;
        return ending_;
    }

private:
    std::string error_output() const {
        if (error_file_ < 0) return {};
        std::string bytes(KEPT_ERROR_OUTPUT_BYTES, '\0');
        const ssize_t n = pread(error_file_, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    }

    std::string program_;
    pid_t pid_;
    int error_file_;
    std::optional<ProcessEnding> ending_;
};

}  // namespace

std::unique_ptr<StartedProcess> spawn_process(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const int error_file = unnamed_temporary_file();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (error_file >= 0) posix_spawn_file_actions_adddup2(&actions, error_file, STDERR_FILENO);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (error_file >= 0) close(error_file);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    return std::make_unique<SpawnedProcess>(program, pid, error_file);
}

}  // namespace platform
