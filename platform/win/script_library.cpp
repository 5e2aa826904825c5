// The Tcl script library of the package folder: lib/tcl8.6 beside the program.
#include "platform/script_library.h"

#include <system_error>

#include "platform/program_dir.h"

namespace platform {

std::optional<std::filesystem::path> bundled_tcl_library() {
    const std::filesystem::path library = executable_dir() / "lib" / "tcl8.6";
    std::error_code error;
    if (!std::filesystem::is_regular_file(library / "init.tcl", error)) return std::nullopt;
    return library;
}

}  // namespace platform
