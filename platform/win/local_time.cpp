// Local wall-clock time through localtime_s.
#include "platform/local_time.h"

#include <ctime>

namespace platform {

// Formats the current local time with strftime.
std::string local_time_text(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char text[64];
    // 0 when the text needs more than 63 characters; the result is then empty.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace platform
