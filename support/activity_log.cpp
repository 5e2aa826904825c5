#include "support/activity_log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "json/utf8.h"
#include "platform/file_identity.h"
#include "platform/line_break.h"
#include "platform/local_time.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace support {
namespace {

namespace fs = std::filesystem;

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

// Counts lines as the rotation does, a piece at a time, so that a file of any size is
// counted with a bounded buffer. Adding bytes never lowers the count.
class LineCounter {
public:
    // Counts `bytes`, which continue the bytes fed before. Unless `final`, a UTF-8
    // sequence that `bytes` may have cut off is left uncounted: the return value is how
    // many bytes at the end were left, to be fed again at the start of the next piece.
    std::size_t feed(std::string_view bytes, bool final) {
        for (std::size_t i = 0; i < bytes.size();) {
            const char ch = bytes[i];
            if (static_cast<unsigned char>(ch) >= 0x80) {
                const std::size_t length = json::decode_utf8_at(bytes, i, false).length;
                if (length == 0) {
                    if (!final && bytes.size() - i < 4) return bytes.size() - i;
                    ++i;  // dropped, as if it were not there: CR <bad byte> LF is one line end
                    continue;
                }
                i += length;
                after_cr_ = false;
                line_has_text_ = true;
                continue;
            }
            ++i;
            if (ch == '\n') {
                if (!after_cr_) ++ended_lines_;
                after_cr_ = false;
                line_has_text_ = false;
            } else if (ch == '\r') {
                ++ended_lines_;
                after_cr_ = true;
                line_has_text_ = false;
            } else {
                after_cr_ = false;
                line_has_text_ = true;
            }
        }
        return 0;
    }

    // The lines so far; a last line without an ending counts when it is not empty.
    std::size_t lines() const { return line_has_text_ ? ended_lines_ + 1 : ended_lines_; }

private:
    std::size_t ended_lines_ = 0;
    bool after_cr_ = false;  // a LF right after a CR closes no further line
    bool line_has_text_ = false;
};

// Counts the file's lines, reading no further once `enough` lines are seen. Nothing
// when the file cannot be opened or read.
std::optional<LineCounter> count_file_lines(const fs::path& path, std::size_t enough) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    LineCounter counter;
    std::vector<char> buffer(1 << 16);
    std::size_t kept = 0;  // bytes left at the buffer's start by the previous piece
    while (counter.lines() < enough) {
        in.read(buffer.data() + kept, static_cast<std::streamsize>(buffer.size() - kept));
        const std::size_t filled = kept + static_cast<std::size_t>(in.gcount());
        const bool at_end = !in;
        kept = counter.feed(std::string_view(buffer.data(), filled), at_end);
        if (at_end) break;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(filled - kept),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
    }
    if (in.bad()) return std::nullopt;
    return counter;
}

// The lines of the log and its size in bytes when they were counted.
struct LogCount {
    LineCounter counter;
    std::uintmax_t size = 0;
};

// The log as this process last counted or appended to it. Its count holds while the file
// keeps its size and modification time, as this process left them: another instance of
// the program appending or rotating, or an editor, changes them, and the file is counted
// again.
struct KnownLog {
    fs::path path;
    platform::FileIdentity stamp;
    LineCounter counter;
};
std::optional<KnownLog> known_log;

// The log's line count: the remembered one while the file is unchanged, otherwise counted
// anew. Nothing when the file cannot be read.
std::optional<LogCount> current_count(const fs::path& log_path) {
    const std::optional<platform::FileIdentity> stamp = platform::file_identity(log_path);
    if (!stamp) return std::nullopt;
    if (!known_log || known_log->path != log_path || known_log->stamp != *stamp) {
        known_log.reset();
        const std::optional<LineCounter> counter = count_file_lines(log_path, static_cast<std::size_t>(LOG_ROTATE_LINES));
        if (!counter) return std::nullopt;
        known_log = KnownLog{log_path, *stamp, *counter};
    }
    return LogCount{known_log->counter, stamp->size};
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
// caller's message is then lost rather than growing the full log further. Gives the
// count of the log that the next line goes to (nothing when it cannot be read).
std::optional<LogCount> rotate_if_full(const fs::path& log_path) {
    std::error_code ignored;
    if (!fs::exists(log_path, ignored)) return LogCount();
    const std::optional<LogCount> count = current_count(log_path);
    if (!count || count->counter.lines() < static_cast<std::size_t>(LOG_ROTATE_LINES)) return count;
    fs::rename(log_path, first_free_rotated_name(log_path));
    return LogCount();
}

// Remembers the log's count after `line` was appended to a log counted as `before`. When
// the size shows that someone else wrote to it meanwhile, nothing is kept.
void remember_append(const fs::path& log_path, LogCount before, std::string_view line) {
    known_log.reset();
    const std::optional<platform::FileIdentity> stamp = platform::file_identity(log_path);
    if (!stamp || stamp->size != before.size + line.size()) return;
    before.counter.feed(line, true);
    known_log = KnownLog{log_path, *stamp, before.counter};
}

}  // namespace

void log(std::string_view msg) {
    try {
        const fs::path log_path = log_file();
        const std::optional<LogCount> count = rotate_if_full(log_path);
        // A message that UTF-8 cannot encode (stray bytes, a lone surrogate) is lost whole.
        if (!json::is_utf8(msg)) return;
        const std::string line = log_line(excerpt(msg, LOG_MESSAGE_CHARACTERS));
        std::ofstream out(log_path, std::ios::binary | std::ios::app);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.close();
        if (out && count)
            remember_append(log_path, *count, line);
        else
            known_log.reset();
    } catch (...) {
        // Logging is best-effort: a failure costs this line and nothing else.
        known_log.reset();
    }
}

std::size_t count_log_lines(std::string_view bytes) {
    LineCounter counter;
    counter.feed(bytes, true);
    return counter.lines();
}

}  // namespace support
