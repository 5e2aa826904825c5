#pragma once
// Where the Tcl script library that ships with the program lies, if it ships one.
#include <filesystem>
#include <optional>

namespace platform {

// On Windows the package folder holds lib/tcl8.6 beside the program, where Tcl's own
// search (the folder above the one holding tcl86.dll) does not look; elsewhere the
// system's Tcl finds its library by itself and this gives nothing.
std::optional<std::filesystem::path> bundled_tcl_library();

}  // namespace platform
