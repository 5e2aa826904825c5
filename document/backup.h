#pragma once
// The backup copy of a data file, made before a save replaces its content: beside the
// file that the save writes (a symbolic link's target), or, where that folder takes no
// copy (no permission, a full disk), in the program's folder beside the activity log.
// Named by backup_names.h; a copy never replaces another, and keeps the file's times and
// permission bits.
//
// It is made in two steps (platform::FileCopy): the copy starts when the save starts, and
// is finished (on the disk, named and logged) right before the save replaces the file,
// so that the disk writes it while the save lays out its text.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class FileCopy;
}  // namespace platform

namespace document {

struct MadeBackup {
    std::filesystem::path path;
    bool in_program_folder = false;  // as the data file's own folder took none
};

class Backup {
public:
    // Starts copying the data file at `path` beside the file it names; where that cannot
    // start, in the program's folder. A failure is kept for finish().
    explicit Backup(const std::filesystem::path& path);
    ~Backup();
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // The backup, on the disk and named; where the copy beside the file fails only now, a
    // copy in the program's folder is made instead; none when no copy could be made
    // anywhere. The first call does that; later calls give the same. Never throws.
    // Each copy that fails is logged when it fails, "[ERROR] backup failed: {error}", and
    // the one made when it is named, "[INFO] backup created: {path}".
    const std::optional<MadeBackup>& finish();

private:
    // Starts the copy in the program's folder, after the one beside the file failed.
    void start_in_program_folder();

    std::filesystem::path file_;  // with symbolic links followed
    std::unique_ptr<platform::FileCopy> copy_;
    bool copy_in_program_folder_ = false;
    std::optional<MadeBackup> made_;
    bool finished_ = false;
};

// A backup made in one go, Backup(path).finish(): its path, none when it failed.
std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path);

}  // namespace document
