#pragma once
// Saving the whole new content of a file: the old content stays whole until the new one
// is complete wherever the folder allows it, and the file keeps what makes it that file.
//
// Every implementation makes the same choices, in this order:
//
// 1. A symbolic link stays in place; the file it names (following every link) is saved,
//    and errors name that file.
// 2. An existing target must be a regular file that the user may write; otherwise the
//    save fails at once, as opening it for writing would ("Permission denied: {path}",
//    "Is a directory: {path}", "not a regular file: {path}"), before anything is written.
// 3. Leftovers of killed saves of this target are removed (see the names below); removing
//    them is best effort.
// 4. The target is rewritten in place, keeping its identity, when
//    - it has more than one hard link: a new file would split it from the other names;
//    - it belongs to another user (also when this user is root): a new file would belong
//      to this user instead;
//    - its folder refuses a new file, which creating the new file of step 5 finds out:
//      refused for want of permission or as read-only (EACCES, EPERM, EROFS; any other
//      failure, such as a full disk, is the save's error). The save would otherwise be
//      impossible although the file itself is writable. A target that does not exist
//      yet cannot be written in place: then the refusal is the save's error.
//    In place, nothing changes until the first write() (or commit()): the caller can
//    still ask in_place() and stop, such as when it has no copy of the old content. The
//    first write() then empties the target and flushes that, and the content is written
//    from its start. commit() cuts the target to the length written, as another program
//    may have written beyond it meanwhile, and flushes it. (On a read-only file system
//    the target's own open fails, and that is the error.) A write that fails part-way,
//    and a process killed meanwhile, leave the target empty or holding the start of the
//    new content, never new content joined to an old tail: an unfinished document, never
//    one that reads as another. Callers make their copy of the old content first, check
//    their content before the first write(), and read the target back after commit():
//    another program writing into it at the same time is not kept out.
// 5. Otherwise the target is replaced: the content goes to a new file in the target's
//    folder, which gets the target's permission bits (and its group, where the user may
//    set it; a new target gets the usual bits for a new file), is flushed, and is then
//    renamed over the target in one step. A failure or a killed process at any moment
//    leaves the old content or the new one, whole. A target that did not exist when the
//    save began can be committed so that it is only created, never replaced: a file that
//    has appeared under its name meanwhile, such as another save's, is then left as it
//    is (commit(AppearedFile::keep)).
//
// The new file of a replace has no name while it is written where the system allows it
// (Linux: O_TMPFILE), and then a temporary name for the rename; elsewhere it has the
// temporary name from the start. The temporary name is "." + the target's file name (cut
// to its first 200 bytes, at the start of a UTF-8 character) + "." + 6 ASCII letters or
// digits + ".saving": it fits wherever the target's name fits. Only regular files of
// exactly this form for this target are removed by step 3, and two files whose names
// share their first 200 bytes share the form. Two saves of such files at the same moment
// can thus remove each other's temporary file; that save then fails and says so. (The
// editor's saves of one file take turns: save_lock.h.)
//
// Errors are FileError "{system text}: {path}" with the target's path; a temporary file
// that was created is gone again when a save fails.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

// The file that a save of `path` writes: `path` with every symbolic link followed (step
// 1); a link to nothing gives the path where that file would be. Throws FileError (a
// loop of links).
std::filesystem::path saved_file(const std::filesystem::path& path);

// What commit() does with a file that has appeared under the target's name since the
// save began, where there was none.
enum class AppearedFile { replace, keep };

class FileSaver {
public:
    // Steps 1 to 5 up to the opening of the file that write() fills. Throws FileError.
    explicit FileSaver(const std::filesystem::path& path);
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;
    // Without commit(): a replace leaves the target untouched and no temporary file; in
    // place, what was written stays written.
    ~FileSaver();

    // Whether the target is rewritten in place (step 4) rather than replaced.
    bool in_place() const;
    // Whether an in-place save has changed the target: true from the first write() on.
    bool target_changed() const;

    // Appends bytes, and starts writing them to the disk in the background so that the
    // flush in commit() has little left to wait for. Throws FileError.
    void write(std::string_view bytes);

    // Reads back what write() wrote, from its start, a piece at a time: up to `capacity`
    // bytes into `buffer`, 0 at the end. Called after the last write() and before
    // commit(), it proves what the target is about to hold while the disk is still busy
    // writing it, and before a replace puts it in place. Throws FileError.
    std::size_t read_back(char* buffer, std::size_t capacity);

    // Finishes the save: in place, cut to the length written and flushed; for a replace,
    // flushed and renamed over the target. With AppearedFile::keep, a target that did not
    // exist when the saver was made is only created: when a file has appeared under its
    // name since, nothing changes and the result is false, and the caller may deal with
    // that file and commit again. True once committed. Throws FileError.
    bool commit(AppearedFile appeared = AppearedFile::replace);

private:
    struct State;  // the system's handles and the target's attributes
    std::unique_ptr<State> state_;
};

// Saves `bytes` as the whole content of `path` as above. Throws FileError.
inline void save_file(const std::filesystem::path& path, std::string_view bytes) {
    FileSaver saver(path);
    saver.write(bytes);
    saver.commit();
}

}  // namespace platform
