// The content hash: four independent multiply-rotate lanes over 32-byte stripes, so that
// the processor works on them side by side (several gigabytes a second), then mixed with
// the tail and the length.
#include "document/content_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace document {
namespace {

constexpr std::uint64_t PRIME_1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t PRIME_2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t PRIME_3 = 0x165667B19E3779F9ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word) { return std::rotl(lane + word * PRIME_2, 31) * PRIME_1; }

// Spreads every input bit over the whole value.
std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= PRIME_2;
    h ^= h >> 29;
    h *= PRIME_3;
    return h ^ (h >> 32);
}

}  // namespace

void ContentHash::add_stripe(const char* stripe) {
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
        lanes_[lane] = round(lanes_[lane], load8(stripe + 8 * lane));
    }
}

void ContentHash::add(std::string_view bytes) {
    total_bytes_ += bytes.size();
    if (pending_bytes_ > 0) {
        const std::size_t taken = std::min(bytes.size(), STRIPE_BYTES - pending_bytes_);
        std::memcpy(pending_.data() + pending_bytes_, bytes.data(), taken);
        pending_bytes_ += taken;
        bytes.remove_prefix(taken);
        if (pending_bytes_ < STRIPE_BYTES) return;
        add_stripe(pending_.data());
        pending_bytes_ = 0;
    }
    for (; bytes.size() >= STRIPE_BYTES; bytes.remove_prefix(STRIPE_BYTES)) add_stripe(bytes.data());
    std::memcpy(pending_.data(), bytes.data(), bytes.size());
    pending_bytes_ = bytes.size();
}

std::uint64_t ContentHash::value() const {
    std::uint64_t h = total_bytes_ * PRIME_3;
    for (const std::uint64_t lane : lanes_) h = std::rotl(h ^ round(0, lane), 27) * PRIME_1 + PRIME_3;
    std::size_t i = 0;
    for (; i + 8 <= pending_bytes_; i += 8) h = std::rotl(h ^ round(0, load8(pending_.data() + i)), 27) * PRIME_1;
    for (; i < pending_bytes_; ++i) {
        h = std::rotl(h ^ (static_cast<unsigned char>(pending_[i]) * PRIME_3), 11) * PRIME_1;
    }
    return avalanche(h);
}

}  // namespace document
