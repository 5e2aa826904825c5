#pragma once
// The song entry record: its 46 known keys in file order and their defaults.
#include <array>
#include <string_view>

#include "json/value.h"

namespace document {

inline constexpr std::size_t KNOWN_KEY_COUNT = 46;
extern const std::array<std::string_view, KNOWN_KEY_COUNT> KEY_ORDER;

// A fresh copy of the default entry: every key of KEY_ORDER, in order, at its default.
json::Object default_entry();

// The default of a key of KEY_ORDER; null for any other key.
const json::Value* known_key_default(std::string_view key);

bool is_known_key(std::string_view key);

// The position of `key` in KEY_ORDER, or -1 for a key outside it.
int known_key_index(std::string_view key);

}  // namespace document
