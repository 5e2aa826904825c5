// Framing the records of a recovery journal and finding the whole ones.
#include "editing/journal_framing.h"

#include <charconv>
#include <optional>

#include "document/content_hash.h"

namespace editing {
namespace {

constexpr std::size_t HASH_DIGITS = 16;
// More than any journal holds; a longer length is not a record's.
constexpr std::size_t MOST_LENGTH_DIGITS = 15;

std::string hash_text(std::string_view text) {
    document::ContentHash hash;
    hash.add(text);
    return hex_digits(hash.value());
}

// The whole record that starts at `bytes`' start; none when it is not whole.
std::optional<RecordScan::Record> whole_record_at(std::string_view bytes) {
    // The unsigned type makes from_chars refuse a sign, and it skips no leading spaces either.
    std::size_t length = 0;
    const auto [length_end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), length);
    const std::size_t digits = static_cast<std::size_t>(length_end - bytes.data());
    // `error` is tested first because empty input has no bytes[0]. Refusing a leading zero leaves
    // one spelling for each length, and rules out a length of 0.
    if (error != std::errc() || digits > MOST_LENGTH_DIGITS || bytes[0] == '0') return std::nullopt;
    // For a text of 12 bytes: 2 digits, a space, 16 hash digits and a space, so the text starts at
    // 20.
    const std::size_t text_start = digits + 1 + HASH_DIGITS + 1;
    // Subtracting after the size check can neither wrap nor overflow, however large `length` is.
    // The `<=` keeps a byte for the line break: with a start of 20 and a length of 12, 32 bytes
    // are too few and 33 enough.
    if (bytes.size() < text_start || bytes.size() - text_start <= length) return std::nullopt;
    if (bytes[digits] != ' ' || bytes[text_start - 1] != ' ' || bytes[text_start + length] != '\n') return std::nullopt;
    const std::string_view text = bytes.substr(text_start, length);
    if (bytes.substr(digits + 1, HASH_DIGITS) != hash_text(text)) return std::nullopt;
    return RecordScan::Record{text, bytes.substr(0, text_start + length + 1)};
}

}  // namespace

std::string hex_digits(std::uint64_t value) {
    std::string digits(HASH_DIGITS, '0');
    // Fills from the last digit backwards, four bits at a time, so 0x2f ends in "2f" behind
    // fourteen zeros.
    for (std::size_t i = HASH_DIGITS; i-- > 0; value >>= 4) digits[i] = "0123456789abcdef"[value & 0xF];
    return digits;
}

std::string framed_record(std::string_view text) {
    std::string record = std::to_string(text.size());
    record += ' ';
    record += hash_text(text);
    record += ' ';
    record += text;
    record += '\n';
    return record;
}

RecordScan scan_records(std::string_view bytes) {
    RecordScan scan;
    while (!bytes.empty()) {
        const std::optional<RecordScan::Record> record = whole_record_at(bytes);
        // Without a whole record the start of the next one is unknown, so nothing after this point
        // is looked at.
        if (!record) {
            scan.whole_file = false;
            break;
        }
        scan.records.push_back(*record);
        bytes.remove_prefix(record->framed.size());
    }
    return scan;
}

}  // namespace editing
