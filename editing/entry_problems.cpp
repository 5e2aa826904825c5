// The problems of one song entry, and what the problem list says of each.
#include "editing/entry_problems.h"

#include <array>
#include <iterator>
#include <optional>

#include "document/song_entry.h"
#include "document/song_id.h"
#include "editing/form_rules.h"
#include "editing/text_form.h"
#include "support/error_text.h"
#include "support/unicode_text.h"

namespace editing {
namespace {

// Finds what is wrong with one entry and words it for the problem list, in two separate passes.
// append_entry_problems reads the entry through its layout and records only index, kind and key.
// problem_text is given the entry again, looks the value up by that key and builds the text, so
// the entry must still be as it was when checked. Both passes read number texts through
// committed_number, so the number announced to the user is the one the check accepted.
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";  // U+FFFD

// Holds only while no number field other than a level stands at or after FIRST_LEVEL_FIELD in
// FORM_FIELDS. Text fields never get here, as number_field_problem is the only caller.
bool is_level_field(std::size_t field) { return field >= FIRST_LEVEL_FIELD; }

// The place of each form field in KEY_ORDER, looked up once.
const std::array<std::size_t, std::size(FORM_FIELDS)>& form_field_places() {
    static const auto places = [] {
        std::array<std::size_t, std::size(FORM_FIELDS)> found{};
        // Every form key must be a known key: the place found here later indexes layout.known
        // without a check.
        for (std::size_t field = 0; field < found.size(); ++field)
            found[field] = static_cast<std::size_t>(document::known_key_index(FORM_FIELDS[field].key));
        return found;
    }();
    return places;
}

// What a commit makes of the text `text` in number field `key`: a JSON integer, or
// FormError when the form refuses it.
json::Value committed_number(std::string_view key, std::string_view text) {
    // The default is read as an integer, so `key` must name a known key whose default is one.
    return int_or(key, text, document::known_key_default(key)->as_int64());
}

// The problem of a number field holding `value`, if any: the form shows its text form and
// a commit reads that back by the integer rule.
std::optional<ProblemKind> number_field_problem(std::size_t field, const json::Value& value) {
    const std::string_view key = FORM_FIELDS[field].key;
    if (value.is_integer()) {
        if (is_level_field(field) && !in_level_range(value)) return ProblemKind::level_out_of_range;
        return std::nullopt;
    }
    // Any other kind but a text shows as "1.5", "True", "None" or "[1]", never a whole number.
    if (!value.is_string()) return ProblemKind::not_whole_number;
    // A text gets one kind at most, and the range goes first: in a level field "150" is
    // level_out_of_range, while "7" is number_stored_as_text. Only FormError means a refusal;
    // other exceptions pass through to the caller.
    try {
        const json::Value number = committed_number(key, value.as_string());
        if (is_level_field(field) && !in_level_range(number)) return ProblemKind::level_out_of_range;
        return ProblemKind::number_stored_as_text;
    } catch (const FormError&) {
        return ProblemKind::not_whole_number;
    }
}

void append_text_field_problems(std::size_t index, std::size_t field, const json::Value* value,
                                std::vector<Problem>& problems) {
    const std::string_view key = FORM_FIELDS[field].key;
    const bool is_title = key == "title";
    if (value == nullptr) {
        if (is_title) problems.push_back({index, ProblemKind::empty_title, key});
        return;
    }
    // A value of another kind ends the checks here, so a null title is listed once, not as an
    // empty title too.
    if (!value->is_string()) {
        problems.push_back({index, ProblemKind::text_stored_as_other_kind, key});
        return;
    }
    const std::string_view text = value->as_string();
    if (is_title && support::trim_spaces(text).empty()) problems.push_back({index, ProblemKind::empty_title, key});
    if (text.find(REPLACEMENT_CHARACTER) != std::string_view::npos)
        problems.push_back({index, ProblemKind::unreadable_characters, key});
}

// A value as the form shows it: a text between 「」, anything else in its text form.
std::string quoted(const json::Value& value) {
    if (value.is_string()) return "「" + support::value_excerpt(value.as_string()) + "」";
    return support::value_excerpt(text_form(value));
}

const json::Value& member(const json::Value& entry, std::string_view key) {
    // Stands in for an absent member, so that problem_text can bind a reference before it knows
    // the kind, even when the title is missing or the entry is no object.
    static const json::Value none;
    const json::Value* value = entry.is_object() ? entry.as_object().find(key) : nullptr;
    return value != nullptr ? *value : none;
}

std::string missing_keys_text(const json::Object& entry) {
    // The problem carries just the first missing key, so the layout is worked out anew to name
    // them all.
    document::EntryLayouts layouts;
    const document::EntryLayout layout = layouts.of(entry);
    std::string keys;
    for (std::size_t i = 0; i < document::KNOWN_KEY_COUNT; ++i) {
        if (layout.known[i] != nullptr) continue;
        if (!keys.empty()) keys += ", ";
        keys += document::KEY_ORDER[i];
    }
    return "キーがありません: " + keys + "（編集すると追加されます。このままでは保存できません）";
}

}  // namespace

void append_entry_problems(const json::Value& entry, std::size_t index, document::EntryLayouts& layouts,
                           std::vector<Problem>& problems) {
    if (!entry.is_object()) {
        problems.push_back({index, ProblemKind::not_an_object, {}});
        return;
    }
    const document::EntryLayout layout = layouts.of(entry.as_object());
    for (std::size_t field = 0; field < std::size(FORM_FIELDS); ++field) {
        // The key recorded in a problem views the field table, not the entry, so it does not
        // dangle when the entry goes away.
        const std::string_view key = FORM_FIELDS[field].key;
        const json::Value* value = layout.known[form_field_places()[field]];
        if (!FORM_FIELDS[field].numeric) {
            append_text_field_problems(index, field, value, problems);
        } else if (value == nullptr) {
            continue;
        } else if (key == "song_id" && !value->is_integer() && !document::converted_song_id(entry)) {
            // A song_id that is no integer but converts skips this branch and goes on to the
            // number check, which can still list it, for instance as a number stored as text.
            problems.push_back({index, ProblemKind::song_id_not_convertible, key});
        } else if (const std::optional<ProblemKind> kind = number_field_problem(field, *value)) {
            problems.push_back({index, *kind, key});
        }
    }
    for (std::size_t i = 0; i < document::KNOWN_KEY_COUNT; ++i) {
        if (layout.known[i] != nullptr) continue;
        problems.push_back({index, ProblemKind::missing_keys, document::KEY_ORDER[i]});
        // One problem stands for all missing keys, however many there are.
        break;
    }
}

std::string problem_text(const Problem& problem, const json::Value& entry, std::size_t sharing) {
    const json::Value& value = member(entry, problem.key);
    switch (problem.kind) {
    case ProblemKind::not_an_object:
        return "曲のデータ（オブジェクト）ではない値です: " + quoted(entry) + "（このままでは保存できません）";
    case ProblemKind::shared_song_id:
        // `sharing` counts this entry too: 3 gives "2". It must be at least 1, since 0 would wrap
        // around.
        return "ほかの " + std::to_string(sharing - 1) + " 曲と song_id が同じです";
    case ProblemKind::song_id_not_convertible: return "song_id を整数として読めません: " + quoted(value);
    case ProblemKind::not_whole_number: return "整数ではない値です: " + quoted(value);
    case ProblemKind::level_out_of_range: return "0〜99 の範囲外です: " + quoted(value);
    case ProblemKind::number_stored_as_text:
        // This kind is recorded only for a text that committed_number accepted, so the second
        // reading gives the same number and does not throw while the entry is unchanged.
        return "数値が文字列で入っています: " + quoted(value) + "（編集すると " +
               text_form(committed_number(problem.key, value.as_string())) + " になります）";
    case ProblemKind::text_stored_as_other_kind:
        return "文字列ではない値です: " + quoted(value) + "（編集すると文字列「" + support::value_excerpt(text_form(value)) +
               "」になります）";
    case ProblemKind::empty_title: return "タイトルが空です";
    case ProblemKind::unreadable_characters: return "読み取れなかった文字（\uFFFD）が入っています";
    case ProblemKind::missing_keys: return missing_keys_text(entry.as_object());
    }
    return {};
}

}  // namespace editing
