#pragma once
// A file that stays open while the program runs and grows at its end, written to the disk
// whenever the program asks: a record of work in progress that must outlive a crash of the
// program or a power cut, such as a journal of changes.
//
// What was written before the last flush() is on the disk, and so is the file's name once
// a flush() has followed its creation. What was written after it may be there whole, in
// part or not at all: a reader must tell a whole record from a torn one itself.
//
// - POSIX: a descriptor opened with O_APPEND; flush() is fsync(2), and the first one of
//   a new file also syncs its folder, which holds the name.
// - Windows: a handle with write and delete access, shared for reading only, its file
//   pointer at the end; flush() is FlushFileBuffers. Another program can read the file
//   meanwhile, but neither write, rename nor delete it.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class AppendFile {
public:
    // Creates `path` as a new, empty file open for appending (on POSIX private to its
    // owner, mode 0600). Never replaces a file: none when the name is taken. Throws
    // FileError for any other failure.
    static std::optional<AppendFile> create_new(const std::filesystem::path& path);
    // Opens the existing regular file at `path` for appending at its end. Throws
    // FileError ("not a regular file" for anything else).
    static AppendFile open_existing(const std::filesystem::path& path);

    AppendFile(AppendFile&&) noexcept;
    AppendFile& operator=(AppendFile&&) noexcept;
    // Closes the file, keeping it and what was written: the system still writes that to
    // the disk, but unlike flush() this does not wait for it.
    ~AppendFile();

    const std::filesystem::path& path() const;

    // Appends `bytes` and returns how many were written: all of them, or fewer when the
    // write failed part-way (a full disk), the others not written; the next call then
    // goes on where this one stopped and reports the failure. Throws FileError when not a
    // byte could be written.
    std::size_t write_some(std::string_view bytes);

    // Waits until everything written is on the disk. Throws FileError.
    void flush();

    // Removes the file and closes it. Only this file goes: when its path names another
    // file by now (on POSIX someone may have moved it away and put another in its place),
    // that one stays, and a file already removed is no error. Throws FileError; the file
    // is then closed all the same. Nothing else may be called afterwards.
    void remove();

private:
    struct State;  // the system's handle and the file's path
    explicit AppendFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
