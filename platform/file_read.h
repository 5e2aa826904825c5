#pragma once
// Reading a whole file: as a string, or as a view of its bytes for parsing.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Reads the whole file. Throws FileError with the system's text when it cannot.
std::string read_file_bytes(const std::filesystem::path& path);

// A file opened for reading a piece at a time, so that a large file is never held
// whole; closed when the object goes.
class FileReader {
public:
    explicit FileReader(const std::filesystem::path& path);  // throws FileError
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Reads up to `capacity` bytes into `buffer`: as many as there are, 0 at the end of
    // the file. Throws FileError.
    std::size_t read(char* buffer, std::size_t capacity);

private:
    std::filesystem::path path_;
    int descriptor_;
};

}  // namespace platform
