// The chart header reader on a file of any bytes: it never throws, and each value it
// finds is non-empty UTF-8 without white space at either end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "chart/bms_header.h"
#include "fuzz_support.h"
#include "json/text.h"
#include "json/utf8.h"
#include "support/unicode_text.h"

namespace {

void check_value(const std::optional<std::string>& value) {
    if (!value) return;
    FUZZ_CHECK(!value->empty());
    try {
        json::check_utf8(*value);
    } catch (const json::DecodeError&) {
        FUZZ_CHECK(!"header value is not UTF-8");
    }
    std::size_t last = value->size() - 1;
    while ((static_cast<unsigned char>((*value)[last]) & 0xC0) == 0x80) --last;
    FUZZ_CHECK(!support::is_trim_space(json::decode_utf8_at(*value, 0, false).code_point));
    FUZZ_CHECK(!support::is_trim_space(json::decode_utf8_at(*value, last, false).code_point));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile chart_file("chart.bms");
    const chart::BmsHeader header = chart::parse_bms_header(chart_file.write(bytes_of(data, size)));
    check_value(header.title);
    check_value(header.genre);
    check_value(header.artist);
    return 0;
}
