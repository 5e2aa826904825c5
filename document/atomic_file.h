#pragma once
// Replaces a file so that a failure at any moment leaves either the old or the new
// content whole: the bytes go to a temporary file in the same folder, which is flushed
// and then renamed over the target.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace document {

class AtomicFileWriter {
public:
    // Follows symbolic links to the file they name, refuses a target that exists but
    // is not writable, and creates the temporary file. Throws FileError.
    explicit AtomicFileWriter(const std::filesystem::path& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter();

    // Appends bytes, and starts writing them to the disk in the background so that
    // the flush in commit() has little left to wait for. Throws FileError.
    void write(std::string_view bytes);

    // Gives the new file the target's permission bits (or the usual ones for a new
    // file), flushes it and renames it over the target. Throws FileError.
    void commit();

private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path reported_path_;  // as the caller named it, for messages
    std::filesystem::path target_;         // with symbolic links followed
    std::string temporary_path_;
    int fd_ = -1;
    off_t written_ = 0;
    bool target_exists_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool committed_ = false;
};

}  // namespace document
