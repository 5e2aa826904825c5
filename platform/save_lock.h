#pragma once
// The lock that this program's saves of one file take, so that two of them never run at
// once: a second save waits until the first is over, and then finds the file as the
// first left it before it decides anything.
//
// The lock belongs to the file, not to its name: it is the lock of the file that the path
// names when it is taken (symbolic links followed), and two names of one file (hard
// links) share it. A save that replaces the file gives the name to a new file; so once
// the lock is held, hold() looks whether the path still names the locked file, and if not
// takes the lock of the file that it names now. A save that waited for the save that
// replaced the file thus ends up holding the new file's lock.
//
// It binds only this program's saves. Other programs read, write, replace and delete the
// file as if it were not there, so a save still compares the file before it replaces it.
// It ends with the process that holds it: a save that was killed holds nothing.
//
// - POSIX: flock(2) on a descriptor of the file, opened for reading, or for writing when
//   this user may not read it. The kernel keeps the lock with that open file and drops it
//   when the descriptor is closed, also by the death of the process.
// - Windows: a named mutex in the session's namespace ("Local\"), named after the file's
//   volume serial number and file index; a mutex that its holder left by dying is taken
//   over. Not a lock on a range of the file itself: a save replaces the file by renaming
//   its new file over it, and Windows refuses to replace a file that any handle holds
//   open, FILE_SHARE_DELETE or not (only the POSIX rename semantics, which not every
//   volume has, allow it), so a handle held for the lock, or one that a waiting save
//   holds, would make every replace fail. The mutex binds the saves of one logon
//   session; a mutex belongs to its thread, so one thread's second hold() of a file that
//   it holds succeeds at once (the editor saves from one thread, one save at a time).
//
// Nothing is locked, and the save goes on without the lock, where nothing can be: no file
// at the path (the commit of a new file never replaces one that appeared meanwhile, see
// file_save.h), a file that this user may neither read nor write, or a file system that
// has no locks (some network file systems).
#include <chrono>
#include <filesystem>
#include <memory>

namespace platform {

class SaveLock {
public:
    SaveLock();  // holds nothing
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();  // releases what it holds

    // Holds the lock of the file that `path` names now: keeps it when it is the lock
    // already held, else releases that one and takes this one, waiting up to `wait` while
    // another save holds it. False when the wait ran out: then it holds nothing. True also
    // when nothing can be locked (above).
    bool hold(const std::filesystem::path& path, std::chrono::milliseconds wait);

private:
    struct State;  // the system's handle and the locked file
    std::unique_ptr<State> state_;
};

}  // namespace platform
