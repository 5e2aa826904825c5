#pragma once
// Reading files: whole, whole for parsing, or piece by piece.
//
// Only regular files are read. A folder fails with the system's "Is a directory", anything
// else that is not a regular file (a FIFO, a socket, a device such as /dev/zero) with
// "not a regular file", both as FileError "{reason}: {path}" and at once: opening never
// waits for a writer, a device or a terminal, and nothing reads from an endless source.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A regular file open for reading, closed when the object goes.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);  // throws FileError
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // The file's size when it was opened; it may change while it is read.
    std::size_t size() const { return size_; }

    // Reads up to `capacity` bytes into `buffer` and returns how many; 0 at the end of
    // the file. Throws FileError.
    std::size_t read_some(char* buffer, std::size_t capacity);

private:
    std::filesystem::path path_;
    std::intptr_t handle_;  // the system's handle: a descriptor, or a HANDLE on Windows
    std::size_t size_ = 0;
};

// Reads the whole file. Throws FileError.
std::string read_file_bytes(const std::filesystem::path& path);

}  // namespace platform
