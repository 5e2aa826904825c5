// The system's Tcl installation knows its own script library.
#include "platform/script_library.h"

namespace platform {

std::optional<std::filesystem::path> bundled_tcl_library() { return std::nullopt; }

}  // namespace platform
