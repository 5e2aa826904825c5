#include "support/activity_log.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "json/utf8.h"
#include "platform/line_break.h"
#include "platform/local_time.h"
#include "support/program_files.h"

namespace support {
namespace {

namespace fs = std::filesystem;


bool is_strict_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = json::decode_utf8_at(bytes, i, false).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string log_line(std::string_view msg) {
    std::string line = platform::local_time_text("%Y-%m-%d %H:%M:%S");
    line += ' ';
    for (const char ch : msg) {
        if (ch == '\n')
            line += platform::LINE_BREAK;
        else
            line += ch;
    }
    line += platform::LINE_BREAK;
    return line;
}

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The first "{stem}_{n}{extension}" beside the log, n = 2, 3, ..., that does not exist.
// An existence test that fails throws, so that a name is never taken blindly.
fs::path first_free_rotated_name(const fs::path& log_path) {
    const std::string stem = log_path.stem().string();
    const std::string extension = log_path.extension().string();
    for (unsigned long long n = 2;; ++n) {
        fs::path candidate = log_path.parent_path() / (stem + "_" + std::to_string(n) + extension);
        if (!fs::exists(candidate)) return candidate;
    }
}

// Moves a log of LOG_ROTATE_LINES lines or more aside. A failed rename throws: the
// caller's message is then lost rather than growing the full log further.
void rotate_if_full(const fs::path& log_path) {
    std::error_code ignored;
    if (!fs::exists(log_path, ignored)) return;
    const std::optional<std::string> bytes = read_bytes(log_path);
    if (!bytes || count_log_lines(*bytes) < static_cast<std::size_t>(LOG_ROTATE_LINES)) return;
    fs::rename(log_path, first_free_rotated_name(log_path));
}

}  // namespace

void log(std::string_view msg) {
    try {
        const fs::path log_path = log_file();
        rotate_if_full(log_path);
        // A message that UTF-8 cannot encode (stray bytes, a lone surrogate) is lost whole.
        if (!is_strict_utf8(msg)) return;
        const std::string line = log_line(msg);
        std::ofstream out(log_path, std::ios::binary | std::ios::app);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    } catch (...) {
        // Logging is best-effort: a failure costs this line and nothing else.
    }
}

std::size_t count_log_lines(std::string_view bytes) {
    std::size_t lines = 0;
    bool after_cr = false;      // a LF right after a CR closes no further line
    bool line_has_text = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const char ch = bytes[i];
        std::size_t length = 1;
        if (static_cast<unsigned char>(ch) >= 0x80) {
            length = json::decode_utf8_at(bytes, i, false).length;
            if (length == 0) {
                ++i;  // dropped, as if it were not there: CR <bad byte> LF is one line end
                continue;
            }
        }
        i += length;
        if (ch == '\n') {
            if (!after_cr) ++lines;
            after_cr = false;
            line_has_text = false;
        } else if (ch == '\r') {
            ++lines;
            after_cr = true;
            line_has_text = false;
        } else {
            after_cr = false;
            line_has_text = true;
        }
    }
    return line_has_text ? lines + 1 : lines;
}

}  // namespace support
