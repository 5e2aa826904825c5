#pragma once
// The folder of the running program's executable.
#include <filesystem>

namespace platform {

// The running program's executable file and its folder. Throw std::runtime_error (or
// std::filesystem::filesystem_error) when it cannot be found.
std::filesystem::path executable_path();
std::filesystem::path executable_dir();

}  // namespace platform
