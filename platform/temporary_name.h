#pragma once
// The temporary names of a save's new file, the same on every system (see file_save.h):
// "." + the target's file name cut to its first 200 bytes of UTF-8, at the start of a
// character, + "." + 6 ASCII letters or digits + ".saving".
#include <string>
#include <string_view>

namespace platform {

// How many fresh names a save tries before it gives up.
inline constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

// "." + the cut file name + ".": what every temporary name of that target begins with.
// `file_name` is UTF-8.
std::string temporary_name_start(const std::string& file_name);

// `start`, then fresh random characters and the suffix.
std::string random_temporary_name(const std::string& start);

// True when `name` is a temporary name that begins with `start`.
bool is_temporary_name(std::string_view name, std::string_view start);

}  // namespace platform
