#pragma once
// Other X programs that GUI tests start beside the editor's window (a drag source, a
// window manager, the screenshot tool), and screenshots kept for people to look at.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_dir.h"

extern char** environ;

// Starts `argv` (searched in PATH) with the test's environment; its process id, or -1.
inline pid_t start_program(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) == 0 ? pid : -1;
}

inline int run_program(const std::vector<std::string>& argv) {
    const pid_t pid = start_program(argv);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The whole screen as it is now, kept in the build folder; the test's output names it.
inline void keep_screenshot(const std::string& name) {
    const std::filesystem::path folder = platform::executable_dir() / "test-screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    if (run_program({"import", "-window", "root", path}) == 0) std::cout << "screenshot: " << path << std::endl;
}
