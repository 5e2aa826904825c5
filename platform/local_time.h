#pragma once
// The local wall-clock time, as text.
#include <string>

namespace platform {

// The current local time formatted with strftime's `format`.
std::string local_time_text(const char* format);

}  // namespace platform
