/*
 * Keeps one table that fixes which keys a song entry knows, their order and their defaults, and
 * derives everything else from it. KEY_ORDER copies the table's keys, default_entry builds an
 * entry from its rows in order, and known_key_index turns a key into its row number.
 * known_key_default joins the last two: a row number is also the member's position in a default
 * entry, which holds only while both follow the table. The lookup map and the shared default entry
 * are built on first use and then kept.
 */
#include "document/song_entry.h"

#include <unordered_map>

namespace document {
namespace {

enum class DefaultKind { Integer, Text, TenTexts };

struct KnownKey {
    std::string_view key;
    DefaultKind kind;
    // Read for Integer rows only; a row that gives no number defaults to 0, while volume gives
    // 100.
    int integer = 0;
};

// The row order shows through KEY_ORDER, default_entry and known_key_index alike, so moving a row
// moves the key in each. A surplus row fails to compile, but a missing one would be filled in with
// an empty key, so KNOWN_KEY_COUNT must change together with the rows.
constexpr KnownKey KNOWN_KEYS[KNOWN_KEY_COUNT] = {
    {"song_id", DefaultKind::Integer},
    {"title", DefaultKind::Text},
    {"title_ascii", DefaultKind::Text},
    {"genre", DefaultKind::Text},
    {"artist", DefaultKind::Text},
    {"texture_title", DefaultKind::Integer},
    {"texture_artist", DefaultKind::Integer},
    {"texture_genre", DefaultKind::Integer},
    {"texture_load", DefaultKind::Integer},
    {"texture_list", DefaultKind::Integer},
    {"font_idx", DefaultKind::Integer},
    {"game_version", DefaultKind::Integer},
    {"other_folder", DefaultKind::Integer},
    {"bemani_folder", DefaultKind::Integer},
    {"splittable_diff", DefaultKind::Integer, 1},
    {"SPB_level", DefaultKind::Integer},
    {"SPN_level", DefaultKind::Integer},
    {"SPH_level", DefaultKind::Integer},
    {"SPA_level", DefaultKind::Integer},
    {"SPL_level", DefaultKind::Integer},
    {"DPB_level", DefaultKind::Integer},
    {"DPN_level", DefaultKind::Integer},
    {"DPH_level", DefaultKind::Integer},
    {"DPA_level", DefaultKind::Integer},
    {"DPL_level", DefaultKind::Integer},
    {"volume", DefaultKind::Integer, 100},
    {"SPB_ident", DefaultKind::Integer, 48},
    {"SPN_ident", DefaultKind::Integer, 48},
    {"SPH_ident", DefaultKind::Integer, 48},
    {"SPA_ident", DefaultKind::Integer, 48},
    {"SPL_ident", DefaultKind::Integer, 48},
    {"DPB_ident", DefaultKind::Integer, 48},
    {"DPN_ident", DefaultKind::Integer, 48},
    {"DPH_ident", DefaultKind::Integer, 48},
    {"DPA_ident", DefaultKind::Integer, 48},
    {"DPL_ident", DefaultKind::Integer, 48},
    {"bga_filename", DefaultKind::Text},
    {"bga_delay", DefaultKind::Integer},
    {"afp_flag", DefaultKind::Integer},
    {"afp_data", DefaultKind::TenTexts},
    {"subtitle", DefaultKind::Text},
    {"texture_subtitle", DefaultKind::Integer},
    {"beginner_rec_folder", DefaultKind::Integer},
    {"iidx_rec_folder", DefaultKind::Integer},
    {"bemani_rec_folder", DefaultKind::Integer},
    {"unk_unused", DefaultKind::Integer},
};

json::Value default_value(const KnownKey& known) {
    switch (known.kind) {
        case DefaultKind::Text: return json::Value(std::string());
        case DefaultKind::TenTexts: return json::Value(json::Array(10, json::Value(std::string())));
        case DefaultKind::Integer: break;
    }
    return json::Value(known.integer);
}

}  // namespace

// Constant-initialised, so other files may use it during their own static set-up.
const std::array<std::string_view, KNOWN_KEY_COUNT> KEY_ORDER = [] {
    std::array<std::string_view, KNOWN_KEY_COUNT> keys{};
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) keys[i] = KNOWN_KEYS[i].key;
    return keys;
}();

json::Object default_entry() {
    json::Object entry;
    entry.reserve(KNOWN_KEY_COUNT);
    for (const KnownKey& known : KNOWN_KEYS) entry.append_new(std::string(known.key), default_value(known));
    return entry;
}

const json::Value* known_key_default(std::string_view key) {
    // Lives to the end of the program, so the pointer handed out stays valid, and callers share
    // one value per key.
    static const json::Object defaults = default_entry();
    const int index = known_key_index(key);
    return index >= 0 ? &defaults.value(static_cast<std::size_t>(index)) : nullptr;
}

int known_key_index(std::string_view key) {
    static const std::unordered_map<std::string_view, int> positions = [] {
        std::unordered_map<std::string_view, int> map;
        // The map holds views into the table's string literals, so no key is copied.
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) map.emplace(KNOWN_KEYS[i].key, static_cast<int>(i));
        return map;
    }();
    const auto found = positions.find(key);
    return found == positions.end() ? -1 : found->second;
}

bool is_known_key(std::string_view key) { return known_key_index(key) >= 0; }

}  // namespace document
