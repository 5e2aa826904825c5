#pragma once
// A fast 64-bit hash of a file's bytes, fed in pieces as they are read or written, so
// that telling whether a file still holds what the editor read or wrote costs no extra
// pass over it. Not cryptographic: it tells a file from a changed version of itself, not
// from one made to collide with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace document {

class ContentHash {
public:
    // Adds the next bytes; the value depends only on all the bytes added, in order, not
    // on how they were cut into pieces.
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    static constexpr std::size_t STRIPE_BYTES = 32;  // four lanes of eight bytes
    void add_stripe(const char* stripe);

    std::array<std::uint64_t, 4> lanes_ = {0x60EA27EEADC0B5D6ULL, 0xC2B2AE3D27D4EB4FULL, 0ULL, 0x61C8864E7A143579ULL};
    std::array<char, STRIPE_BYTES> pending_{};  // the start of a stripe not yet complete
    std::size_t pending_bytes_ = 0;
    std::uint64_t total_bytes_ = 0;
};

}  // namespace document
