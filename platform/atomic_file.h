#pragma once
// Replaces a file so that a failure at any moment leaves either the old or the new
// content whole: the bytes go to a temporary file in the same folder, which is flushed
// and then renamed over the target.
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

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
    struct State;  // the system's handles and the target's attributes
    std::unique_ptr<State> state_;
};

// Replaces `path` with `bytes` as above. Throws FileError on failure.
inline void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

}  // namespace platform
