// The data file reader on a file of any bytes: a document or one of its documented
// errors. A document that can be written is written, read again and written again to
// the same text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/data_file.h"
#include "fuzz_support.h"

namespace {

// The document's text, or nothing when an entry lacks a known key (a document that the
// writer refuses; the reader accepts it).
std::optional<std::string> text_of(json::Object& document) {
    std::vector<json::Value> entries = std::move(document.find("data")->as_array());
    try {
        return document::document_text(*document.find("data_ver"), entries);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile data_file("music_data.json");
    json::Object document;
    try {
        document = document::read_json(data_file.write(bytes_of(data, size)));
    } catch (const std::runtime_error&) {  // FileError, DecodeError, ParseError, not a document, DocumentCheckError
        return 0;
    }
    const std::optional<std::string> written = text_of(document);
    if (!written) return 0;
    json::Object read_again = document::read_json(data_file.write(*written));
    FUZZ_CHECK(text_of(read_again) == written);
    return 0;
}
