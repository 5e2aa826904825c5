#pragma once
// A copy of a file under a name that no file has yet: it never replaces a file, keeps the
// source's modification and access times and its permission bits, and is on the disk
// whole before its name appears, so that the name never stands for part of a copy.
//
// The copy is made in two steps, so that the disk can write it while the caller works on:
// the constructor copies the bytes into a new file without a name (where the system has
// none, one with a temporary name; see file_save.h) and starts writing it to the disk;
// name() waits until it is there and gives it its name.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// How many names a copy tries before it gives up.
inline constexpr int COPY_NAME_ATTEMPTS = 1000;

class FileCopy {
public:
    // Copies `source` into a new file in `folder`, which name() will name `name_for(1)`,
    // or `name_for(2)`, … (UTF-8 file names) when that is taken. Throws FileError: the
    // source's error, or the copy's with the first name.
    FileCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
             std::function<std::string(int attempt)> name_for);
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;
    // A copy that was not named is removed.
    ~FileCopy();

    // Waits until the copy is on the disk, then gives it the first of its names that no
    // file has, created exclusively: two processes copying at the same moment get two
    // names. Returns the copy's path; called once. Throws FileError; a folder where every
    // name is taken gives "File exists" with the last name tried.
    std::filesystem::path name();

private:
    struct State;  // the system's handles
    std::unique_ptr<State> state_;
};

}  // namespace platform
