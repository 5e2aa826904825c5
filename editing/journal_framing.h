#pragma once
// How the records of a recovery journal lie in its file, so that a reader takes every
// whole record and nothing of one that a crash or a power cut cut off, or of bytes that
// follow it.
//
// A record is one line: "{length} {hash} {text}\n", the length of the text in bytes in
// decimal digits, the text's ContentHash in 16 lower-case hexadecimal digits, then the
// text itself, which holds no line break. A record is whole when all of it is there and
// the text has that length and that hash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editing {

// `value` in 16 lower-case hexadecimal digits, as records write hashes.
std::string hex_digits(std::uint64_t value);

// `text`, one line, as a record.
std::string framed_record(std::string_view text);

struct RecordScan {
    struct Record {
        std::string_view text;    // the record's text
        std::string_view framed;  // the whole record as it lies in the file
    };
    // The whole records from the start of the file, up to the first that is not whole.
    std::vector<Record> records;
    // Whether every byte belongs to them: nothing torn or foreign follows.
    bool whole_file = true;
};

// The records of `bytes`, a journal file's content. The views point into `bytes`.
RecordScan scan_records(std::string_view bytes);

}  // namespace editing
