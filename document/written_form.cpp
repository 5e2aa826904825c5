// Hashing and comparing entries by what the data file writer writes for them.
#include "document/written_form.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

namespace document {
namespace {

// Mixes 64-bit words into one value. Not cryptographic: it tells entries of one song
// list apart, not entries made to collide.
class Hasher {
public:
    // Each word is mixed into the state left by the words before it, so their order counts. A
    // multiplication carries only upwards, so the shift brings the high bits back down into the
    // low ones.
    void add(std::uint64_t word) {
        state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ULL;
        state_ ^= state_ >> 31;
    }
    void add_text(std::string_view text) {
        // The length goes first because the tail is padded with zero bytes: without it, "a" and
        // "a" followed by a zero byte would mix alike. A text of 11 bytes adds the word 11, its
        // first eight bytes, then its last three padded.
        add(text.size());
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            add(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + at, text.size() - at);
        add(tail);
    }
    // Agrees with json::identical: each kind apart, an int64 apart from a big integer,
    // doubles by their bits with every NaN alike, members in their order.
    void add_value(const json::Value& value) {
        // Doubling the kind leaves the lowest bit free for the int64 flag, so the two forms of an
        // integer start with different words.
        add(static_cast<std::uint64_t>(value.kind()) * 2 + (value.is_int64() ? 1 : 0));
        switch (value.kind()) {
        case json::Value::Kind::Null: break;
        case json::Value::Kind::Bool: add(value.as_bool() ? 1 : 0); break;
        case json::Value::Kind::Integer:
            if (value.is_int64())
                add(static_cast<std::uint64_t>(value.as_int64()));
            else
                add_text(value.as_big_integer().digits);
            break;
        case json::Value::Kind::Double: {
            const double d = value.as_double();
            add(std::isnan(d) ? 0x7FF8000000000000ULL : std::bit_cast<std::uint64_t>(d));
            break;
        }
        case json::Value::Kind::String: add_text(value.as_string()); break;
        case json::Value::Kind::Array:
            // The count marks where a nested array ends: without it, [[1], 2] and [[1, 2]] would
            // add the same words.
            add(value.as_array().size());
            for (const json::Value& element : value.as_array()) add_value(element);
            break;
        case json::Value::Kind::Object:
            add(value.as_object().size());
            for (const json::Member member : value.as_object()) {
                add_text(member.key);
                add_value(member.value);
            }
            break;
        }
    }
    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 0x243F6A8885A308D3ULL;
};

// The next other member of `entry` from member `m` on; entry.size() when there is none.
std::size_t next_other_member(const json::Object& entry, const EntryLayout& layout, std::size_t m) {
    while (m < entry.size() && !layout.is_other_member(entry, m)) ++m;
    return m;
}

}  // namespace

// Known values are mixed in the layout's order and the other members after them in entry order, so
// where a known key stands in the entry does not matter. Entries that written_alike accepts hash
// equally; equal hashes alone do not prove two entries alike.
std::uint64_t written_hash(const json::Value& entry, EntryLayouts& layouts) {
    Hasher hasher;
    if (!entry.is_object()) {
        hasher.add_value(entry);
        return hasher.value();
    }
    const json::Object& object = entry.as_object();
    const EntryLayout layout = layouts.of(object);
    hasher.add(static_cast<std::uint64_t>(json::Value::Kind::Object));
    for (const json::Value* value : layout.known) {
        // The flag keeps a missing key apart from a present one and ties each value to its key:
        // the same value under the next known key adds a different sequence.
        hasher.add(value != nullptr ? 1 : 0);
        if (value != nullptr) hasher.add_value(*value);
    }
    for (std::size_t m = next_other_member(object, layout, 0); m < object.size();
         m = next_other_member(object, layout, m + 1)) {
        hasher.add_text(object.key(m));
        hasher.add_value(object.value(m));
    }
    return hasher.value();
}

bool written_alike(const json::Value& a, EntryLayouts& a_layouts, const json::Value& b, EntryLayouts& b_layouts) {
    if (!a.is_object() || !b.is_object()) return json::identical(a, b);
    const json::Object& x = a.as_object();
    const json::Object& y = b.as_object();
    const EntryLayout x_layout = a_layouts.of(x);
    const EntryLayout y_layout = b_layouts.of(y);
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
        const json::Value* u = x_layout.known[i];
        const json::Value* v = y_layout.known[i];
        // A key present on one side only makes the entries differ, even when its value is the
        // default.
        if ((u == nullptr) != (v == nullptr)) return false;
        if (u != nullptr && !json::identical(*u, *v)) return false;
    }
    std::size_t m = next_other_member(x, x_layout, 0);
    std::size_t n = next_other_member(y, y_layout, 0);
    for (; m < x.size() && n < y.size(); m = next_other_member(x, x_layout, m + 1),
                                         n = next_other_member(y, y_layout, n + 1)) {
        if (x.key(m) != y.key(n) || !json::identical(x.value(m), y.value(n))) return false;
    }
    // The walk stops when either side runs out, so both must be at their end: with two other
    // members against three, n still stands at the third and the answer is false.
    return m == x.size() && n == y.size();
}

}  // namespace document
