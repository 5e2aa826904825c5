// The time-stamped backup copy made before each save.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "document/data_file.h"
#include "support/activity_log.h"

namespace document {
namespace {

// Local wall-clock time as YYYYMMDD_HHMMSS.
std::string backup_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return text;
}

void copy_keeping_times_and_mode(const std::filesystem::path& source, const std::filesystem::path& copy) {
    // Taken before reading, which may itself update the access time.
    struct stat info;
    if (::stat(source.c_str(), &info) != 0) {
        throw FileError(std::string(std::strerror(errno)) + ": " + source.string());
    }
    write_file_atomically(copy, read_file_bytes(source));
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::chmod(copy.c_str(), info.st_mode & 07777) != 0 || ::utimensat(AT_FDCWD, copy.c_str(), times, 0) != 0) {
        throw FileError(std::string(std::strerror(errno)) + ": " + copy.string());
    }
}

}  // namespace

void backup_json(const std::filesystem::path& path) {
    try {
        const std::filesystem::path backup = path.parent_path() / ("music_data_backup_" + backup_timestamp() + ".json");
        copy_keeping_times_and_mode(path, backup);
        support::log("[INFO] backup created: " + backup.string());
    } catch (const std::exception& error) {
        support::log(std::string("[ERROR] backup failed: ") + error.what());
    } catch (...) {
        support::log("[ERROR] backup failed: unknown error");
    }
}

}  // namespace document
