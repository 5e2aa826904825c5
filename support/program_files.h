#pragma once
// Where the program keeps its activity log and settings file.
#include <filesystem>

namespace support {

// Fixes the program's directory; the log and settings files live there.
void set_program_dir(const std::filesystem::path& dir);
const std::filesystem::path& program_dir();
std::filesystem::path log_file();     // "app.log" in the program's directory
std::filesystem::path config_file();  // "config.json" in the program's directory

}  // namespace support
