#include "chart/bms_header.h"

#include <array>
#include <string_view>
#include <vector>

#include "chart/chart_encoding.h"
#include "platform/file_read.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/unicode_text.h"

namespace chart {
namespace {

// Hands out a file's lines as raw bytes, reading it in blocks, so that only the lines
// asked for are ever read. Splitting before decoding is safe: CR and LF are single bytes
// in Shift_JIS and never the second byte of a pair, nor part of any sequence in UTF-8.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& path) : file_(path) {}

    // The next line without its ending; false at the end of the file.
    bool next(std::string& line) {
        line.clear();
        while (true) {
            if (pos_ == filled_ && !refill()) return !line.empty();
            if (skip_lf_) {
                skip_lf_ = false;
                if (buffer_[pos_] == '\n') {
                    ++pos_;
                    continue;
                }
            }
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + filled_;
            const char* stop = start;
            while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
            line.append(start, stop);
            pos_ += static_cast<std::size_t>(stop - start);
            if (stop != end) {
                skip_lf_ = *stop == '\r';  // a CR LF pair may straddle two blocks
                ++pos_;
                return true;
            }
        }
    }

private:
    static constexpr std::size_t BLOCK_SIZE = 64 * 1024;

    bool refill() {
        pos_ = 0;
        filled_ = file_.read_some(buffer_.data(), buffer_.size());
        return filled_ > 0;
    }

    platform::InputFile file_;
    std::vector<char> buffer_ = std::vector<char>(BLOCK_SIZE);
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
    bool skip_lf_ = false;
};

struct HeaderField {
    std::string_view word;  // upper case, ending in the one ASCII space that must follow
    std::optional<std::string> BmsHeader::*value;
};

constexpr std::array<HeaderField, 3> HEADER_FIELDS{{
    {"#TITLE ", &BmsHeader::title},
    {"#GENRE ", &BmsHeader::genre},
    {"#ARTIST ", &BmsHeader::artist},
}};

// ASCII letters only: the words are ASCII, and bytes of other characters never equal
// an ASCII byte in UTF-8.
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view upper_prefix) {
    if (text.size() < upper_prefix.size()) return false;
    for (std::size_t i = 0; i < upper_prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper_prefix[i]) return false;
    }
    return true;
}

// The trimming removes the space after a word that stands alone, and a tab or an
// ideographic space after the word is no match, so a value found is never empty.
void read_header_line(std::string_view decoded, BmsHeader& header) {
    const std::string_view line = support::trim_spaces(decoded);
    for (const HeaderField& field : HEADER_FIELDS) {
        if (starts_with_ignoring_ascii_case(line, field.word)) {
            header.*field.value = std::string(support::trim_spaces(line.substr(field.word.size())));
            return;
        }
    }
}

void log_failure(const std::exception& e) { support::log("[WARN] BMS parse failed: " + support::error_text(e)); }

// The header lines as raw bytes. A file that cannot be opened or read is logged and
// gives the lines read before the failure.
std::vector<std::string> read_header_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    try {
        LineReader reader(path);
        std::string line;
        while (lines.size() < BMS_HEADER_MAX_LINES && reader.next(line)) lines.push_back(line);
    } catch (const std::exception& e) {
        log_failure(e);
    }
    return lines;
}

}  // namespace

BmsHeader parse_bms_header(const std::filesystem::path& path) {
    BmsHeader header;
    try {
        // The encoding is decided by all the header lines, so all are read first.
        std::vector<std::string> lines = read_header_lines(path);
        header.encoding = take_chart_encoding(lines);
        for (const std::string& line : lines) {
            read_header_line(decode_chart_line(line, header.encoding), header);
            if (header.complete()) break;
        }
    } catch (const std::exception& e) {
        log_failure(e);  // out of memory
    }
    return header;
}

}  // namespace chart
