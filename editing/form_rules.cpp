/*
 * Turns the form's texts into a JSON entry and an entry's values back into texts. Collecting
 * starts from the default entry, asks a callback for each field's text and puts the integer fields
 * through int_or, throwing FormError at the first text that does not fit. Merging then lays the
 * collected keys over the stored entry. Nothing here keeps state, so the caller decides when to
 * collect and what a failure means.
 */
#include "editing/form_rules.h"

#include <algorithm>
#include <span>
#include <string>

#include "document/song_entry.h"
#include "document/text_form.h"
#include "support/unicode_text.h"

namespace editing {

// The order matters: collect_form takes everything from index FIRST_LEVEL_FIELD (10) on as a
// level, so a field inserted before SPB_level has to move that constant too.
const FormField FORM_FIELDS[20] = {
    {"song_id", 12, true},
    {"title", 48, false},
    {"title_ascii", 48, false},
    {"genre", 48, false},
    {"artist", 48, false},
    {"font_idx", 8, true},
    {"game_version", 8, true},
    {"volume", 8, true},
    {"bga_filename", 32, false},
    {"bga_delay", 8, true},
    {"SPB_level", 6, true},
    {"SPN_level", 6, true},
    {"SPH_level", 6, true},
    {"SPA_level", 6, true},
    {"SPL_level", 6, true},
    {"DPB_level", 6, true},
    {"DPN_level", 6, true},
    {"DPH_level", 6, true},
    {"DPA_level", 6, true},
    {"DPL_level", 6, true},
};

bool is_numeric_field(std::string_view key) {
    return std::any_of(std::begin(FORM_FIELDS), std::end(FORM_FIELDS),
                       [key](const FormField& field) { return field.numeric && field.key == key; });
}

bool in_level_range(const json::Value& number) {
    // is_int64 is tested first because int_or accepts integers of any size; one too large for
    // as_int64 is rejected here.
    return number.is_int64() && number.as_int64() >= 0 && number.as_int64() <= 99;
}

json::Value int_or(std::string_view key, std::string_view text, std::int64_t fallback) {
    const std::string_view trimmed = support::trim_spaces(text);
    if (trimmed.empty()) return json::Value(fallback);
    if (const auto number = support::parse_whole_number(trimmed)) return json::integer_from_decimal(*number);
    throw FormError(key, std::string(key) + " は整数で入力してください");
}

// The keys the form does not show keep their defaults, which are the values every commit
// writes into them. The form's keys are read in a fixed order, so that of several invalid
// fields the first one in that order names the error.
json::Object collect_form(const std::function<std::string(std::string_view key)>& field_text) {
    json::Object entry = document::default_entry();
    const auto set_integer = [&](std::string_view key, std::int64_t fallback) {
        json::Value value = int_or(key, field_text(key), fallback);
        entry.set(key, value);
        return value;
    };
    const auto set_text = [&](std::string_view key) { entry.set(key, field_text(key)); };

    set_integer("song_id", 0);
    for (const std::string_view key : {"title", "title_ascii", "genre", "artist"}) set_text(key);
    set_integer("font_idx", 0);
    set_integer("game_version", 0);
    for (const FormField& level : std::span(FORM_FIELDS).subspan(FIRST_LEVEL_FIELD)) {
        // The value is already set in `entry` when its range is checked, but the throw discards
        // the whole entry, so a level of 100 never reaches the caller.
        if (!in_level_range(set_integer(level.key, 0)))
            throw FormError(level.key, std::string(level.key) + " は 0〜99 で入力してください");
    }
    // An empty volume becomes 100, where the other integer fields become 0.
    set_integer("volume", 100);
    set_text("bga_filename");
    set_integer("bga_delay", 0);
    return entry;
}

json::Object merge_preserve_unknown(const json::Object& old, const json::Object& new_clean) {
    json::Object merged = old;
    for (const std::string_view key : document::KEY_ORDER) {
        // A known key that `new_clean` lacks keeps its old value.
        if (const json::Value* value = new_clean.find(key)) merged.set(key, *value);
    }
    return merged;
}

std::string field_text_for(const json::Object& entry, std::string_view key) {
    if (const json::Value* value = entry.find(key)) return document::text_form(*value);
    const json::Value* fallback = document::known_key_default(key);
    // A key with neither a value nor a default shows as empty text.
    return fallback != nullptr ? document::text_form(*fallback) : std::string();
}

}  // namespace editing
