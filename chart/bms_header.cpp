// The chart header reader: header lines read as raw bytes, decoded, searched for the values.
#include "chart/bms_header.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "chart/chart_encoding.h"
#include "json/utf8.h"
#include "platform/file_read.h"
#include "platform/utf8_path.h"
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

struct FieldLine {
    std::string_view start;  // upper case, ending in the one ASCII space that must follow
    std::optional<std::string> BmsHeader::*value;
};

// Indexed by HeaderField.
constexpr std::array<FieldLine, HEADER_FIELDS.size()> FIELD_LINES{{
    {"#TITLE ", &BmsHeader::title},
    {"#GENRE ", &BmsHeader::genre},
    {"#ARTIST ", &BmsHeader::artist},
}};

std::size_t index_of(HeaderField field) { return static_cast<std::size_t>(field); }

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

// The field whose value the line gives, if any. The trimming removes the space after a
// word that stands alone, and a tab or an ideographic space after the word is no match,
// so a value found is never empty.
std::optional<HeaderField> read_header_line(std::string_view decoded, BmsHeader& header) {
    const std::string_view line = support::trim_spaces(decoded);
    for (const HeaderField field : HEADER_FIELDS) {
        const FieldLine& field_line = FIELD_LINES[index_of(field)];
        if (starts_with_ignoring_ascii_case(line, field_line.start)) {
            header.*field_line.value = std::string(support::trim_spaces(line.substr(field_line.start.size())));
            return field;
        }
    }
    return std::nullopt;
}

void record_failure(const std::exception& e, BmsHeader& header) {
    header.read_error = support::error_text(e);
    support::log("[WARN] BMS parse failed: " + *header.read_error);
}

// The header lines as raw bytes. A file that cannot be opened or read is logged, noted in
// the header, and gives the lines read before the failure.
std::vector<std::string> read_header_lines(const std::filesystem::path& path, BmsHeader& header) {
    std::vector<std::string> lines;
    try {
        LineReader reader(path);
        std::string line;
        while (lines.size() < BMS_HEADER_MAX_LINES && reader.next(line)) lines.push_back(line);
    } catch (const std::exception& e) {
        record_failure(e, header);
    }
    return lines;
}

// "23 54 87 40": bytes as a log line shows them, followed by " …" when there are more
// than a value quoted in a message may show (support::VALUE_CHARACTERS, three for a byte).
std::string hex_excerpt(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    constexpr std::size_t SHOWN_BYTES = support::VALUE_CHARACTERS / 3;
    std::string hex;
    for (const char c : bytes.substr(0, SHOWN_BYTES)) {
        const auto b = static_cast<unsigned char>(c);
        if (!hex.empty()) hex += ' ';
        hex += HEX[b >> 4];
        hex += HEX[b & 0xF];
    }
    if (bytes.size() > SHOWN_BYTES) hex += " …";
    return hex;
}

void log_unreadable_line(const std::filesystem::path& path, const UnreadableLine& line) {
    support::log("[WARN] BMS unreadable characters: " + platform::display_path(path) + " line " +
                 std::to_string(line.number) + ": " + hex_excerpt(line.bytes));
}

}  // namespace

std::string_view header_word(HeaderField field) {
    const std::string_view start = FIELD_LINES[index_of(field)].start;
    return start.substr(1, start.size() - 2);  // without "#" and the space
}

const std::optional<std::string>& BmsHeader::value(HeaderField field) const {
    return this->*FIELD_LINES[index_of(field)].value;
}

bool BmsHeader::has_unreadable_characters(HeaderField field) const {
    const std::optional<std::string>& text = value(field);
    return text && text->find(json::REPLACEMENT_CHARACTER_UTF8) != std::string::npos;
}

BmsHeader parse_bms_header(const std::filesystem::path& path) {
    BmsHeader header;
    try {
        // The encoding is decided by all the header lines, so all are read first.
        std::vector<std::string> lines = read_header_lines(path, header);
        header.encoding = take_chart_encoding(lines);
        std::array<std::size_t, HEADER_FIELDS.size()> value_line{};  // the index in `lines` of each value's line
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto field = read_header_line(decode_chart_line(lines[i], header.encoding), header)) {
                value_line[index_of(*field)] = i;
            }
            if (header.complete()) break;
        }
        for (const HeaderField field : HEADER_FIELDS) {
            if (!header.has_unreadable_characters(field)) continue;
            const std::size_t index = value_line[index_of(field)];
            header.unreadable_lines.push_back({index + 1, lines[index]});
        }
        std::sort(header.unreadable_lines.begin(), header.unreadable_lines.end(),
                  [](const UnreadableLine& a, const UnreadableLine& b) { return a.number < b.number; });
        for (const UnreadableLine& line : header.unreadable_lines) log_unreadable_line(path, line);
    } catch (const std::exception& e) {
        record_failure(e, header);  // out of memory
    }
    return header;
}

}  // namespace chart
