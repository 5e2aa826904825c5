#pragma once
// A new file in a folder, without a name while it is written where the system allows it
// (Linux: O_TMPFILE) and with a fresh temporary name elsewhere, then linked under its
// final name in one step. Shared by the save (which renames it over its target) and the
// copy (which links it under a name that must be free).
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/temporary_name.h"

namespace platform {

struct NewFile {
    int fd = -1;
    std::string temporary_path;  // empty while the file has no name
};

// Creates a new file in `folder`, private to its owner and open for reading and writing;
// a temporary name, where one is needed, begins with `name_start` (see temporary_name.h).
// Returns 0 or the errno of the failure.
int create_new_file(const std::filesystem::path& folder, const std::string& name_start, NewFile& file);

// Links the new file under `path`, only when no file has that name: 0, EEXIST when the
// name is taken, or another errno. A file with a temporary name keeps that name too.
int link_new_file(const NewFile& file, const std::filesystem::path& path);

// Makes the names in `folder` durable (after a rename or a link in it). Best effort: a
// failure here leaves a complete file either way.
void sync_folder(const std::filesystem::path& folder);

// The folder of `file`, "." for a bare file name.
std::filesystem::path folder_of(const std::filesystem::path& file);

// Tries fresh temporary names until `attempt` takes one. `attempt` returns 0, or the
// errno of its failure: EEXIST for a name that is taken, which moves on to the next one.
template <class Attempt>
int with_free_temporary_name(const std::filesystem::path& folder, const std::string& start, Attempt attempt) {
    for (int i = 0; i < TEMPORARY_NAME_ATTEMPTS; ++i) {
        const int error = attempt((folder / random_temporary_name(start)).string());
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

}  // namespace platform
