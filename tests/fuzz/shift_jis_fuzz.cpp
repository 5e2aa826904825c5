// The Shift_JIS decoder on any bytes: well-formed UTF-8 out, at most three bytes for each
// byte in, and ASCII passes unchanged.
#include <cstddef>
#include <cstdint>

#include "chart/shift_jis.h"
#include "fuzz_support.h"
#include "json/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bytes_of(data, size);
    const std::string decoded = chart::decode_shift_jis(bytes);
    try {
        json::check_utf8(decoded);
    } catch (const json::DecodeError&) {
        FUZZ_CHECK(!"decoded text is not UTF-8");
    }
    FUZZ_CHECK(decoded.size() <= 3 * bytes.size());
    bool all_ascii = true;
    for (const char c : bytes) all_ascii = all_ascii && static_cast<unsigned char>(c) < 0x80;
    if (all_ascii) FUZZ_CHECK(decoded == bytes);
    return 0;
}
