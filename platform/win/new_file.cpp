// Creating the new file of a save or a copy under a temporary name.
#include "platform/win/new_file.h"

#include "platform/temporary_name.h"
#include "platform/utf8_path.h"

namespace platform::win {

// Draws random names until one can be created: a taken name costs an attempt, while another error
// ends the search at once.
DWORD create_new_file(const std::filesystem::path& folder, const std::string& name_start, Handle& file,
                      std::filesystem::path& temporary_path) {
    for (int i = 0; i < TEMPORARY_NAME_ATTEMPTS; ++i) {
        const std::filesystem::path candidate = folder / path_from_utf8(random_temporary_name(name_start));
        // CREATE_NEW checks and creates in one step. Share mode 0 keeps others out, so callers
        // close the handle before they move or delete the file.
        file = Handle(CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            // Set only on success: callers delete whatever a non-empty path names.
            temporary_path = candidate;
            return ERROR_SUCCESS;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
}

}  // namespace platform::win
