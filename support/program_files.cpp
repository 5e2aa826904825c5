/*
 * Derives both file paths from one stored directory on each call; before set_program_dir they are
 * bare names, relative to the working directory.
 */
#include "support/program_files.h"

namespace support {
namespace {
std::filesystem::path& dir_storage() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void set_program_dir(const std::filesystem::path& dir) { dir_storage() = dir; }
const std::filesystem::path& program_dir() { return dir_storage(); }
std::filesystem::path log_file() { return dir_storage() / "app.log"; }
std::filesystem::path config_file() { return dir_storage() / "config.json"; }

}  // namespace support
