// Moving a file to a free name with POSIX calls: renameat2(2) where Linux has it, else a
// hard link to the new name (which is never made over a taken one) and the old name
// removed.
#include "platform/move_without_replacing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/posix/new_file.h"

namespace platform {
namespace {

// 0, or the errno of the failure: EEXIST when `to` is taken.
int link_then_unlink(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());  // the file keeps its old name only, as it had
        return error;
    }
    return 0;
}

}  // namespace

bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    int error = 0;
#if defined(__linux__)
    error = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    // File systems without the flag refuse it as a whole.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) error = link_then_unlink(from, to);
#else
    error = link_then_unlink(from, to);
#endif
    if (error == EEXIST) return false;
    if (error != 0) throw_file_error(error, from);
    sync_folder(folder_of(to));
    return true;
}

}  // namespace platform
