#pragma once
// Reading a whole file: as a string, or as a view of its bytes for parsing.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Reads the whole file. Throws FileError with the system's text when it cannot.
std::string read_file_bytes(const std::filesystem::path& path);

// Large files are mapped rather than copied: a copy would touch as much fresh memory
// again as the file is long. The mapping is private and read-only. Our own writer
// replaces files by renaming a new one over them, which leaves a mapped old file whole;
// only another program that shrinks the file in place during the read could break it.
class FileView {
public:
    explicit FileView(const std::filesystem::path& path);  // throws FileError
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();

    std::string_view bytes() const { return mapping_ != nullptr ? std::string_view(mapping_, size_) : copy_; }

private:
    const char* mapping_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

}  // namespace platform
