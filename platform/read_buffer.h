#pragma once
// Preparing the memory that a whole file is about to be read into.
#include <string>

namespace platform {

// A hint for `buffer`, reserved for a whole file but not yet touched, that makes reading
// into it cheaper where the system offers one; nothing elsewhere.
void prepare_read_buffer(std::string& buffer);

}  // namespace platform
