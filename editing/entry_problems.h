#pragma once
// What is wrong with one song entry, as the problem list shows it: values the form would
// refuse or change at the next commit, known keys the entry lacks, an empty title,
// characters that a conversion could not read, a song id that does not convert, and an
// element that is no entry at all. A song id that several entries share concerns more
// than one entry; the problem list works that out (editing/problem_list.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/entry_layout.h"
#include "json/value.h"

namespace editing {

// In the order in which the problems of one field are listed.
enum class ProblemKind {
    not_an_object,              // the element is no song entry; the data file cannot be written
    shared_song_id,             // other entries have the same song id
    song_id_not_convertible,    // song id coercion fails
    not_whole_number,           // a number field the form refuses: 1.5, "abc", null, true, [1] …
    level_out_of_range,         // a level outside 0〜99, which the form refuses
    number_stored_as_text,      // "7" or "0100" in a number field: a commit makes it a number
    text_stored_as_other_kind,  // 7 or null in a text field: a commit makes it a text
    empty_title,                // the title is empty or only white space
    unreadable_characters,      // U+FFFD in a text field, left by a conversion that could not read a character
    missing_keys,               // known keys the entry lacks; a commit adds them, a save fails
};

struct Problem {
    std::size_t entry_index = 0;
    ProblemKind kind = ProblemKind::not_an_object;
    // The field, a key of KEY_ORDER, so that the window can focus it; for missing_keys
    // the first key that the entry lacks; empty for not_an_object.
    std::string_view key;

    bool operator==(const Problem&) const = default;
};

// Appends the problems of `entry`, element `index` of the entries, but shared_song_id: the
// form's fields in their order (editing/form_rules.h, FORM_FIELDS), the problems of one
// field in the order of ProblemKind, and missing_keys, which concerns the whole entry,
// last. A missing field has no problem of its own; missing_keys names it, and a missing
// title is an empty title as well. Only the form's 15 number fields and 5 text fields are
// looked at: every commit puts fixed values into the others anyway, and a file holds its
// own values there for every song.
void append_entry_problems(const json::Value& entry, std::size_t index, document::EntryLayouts& layouts,
                           std::vector<Problem>& problems);

// What the problem list says of `problem` of `entry` in plain Japanese, such as
// "0〜99 の範囲外です: 150". Values are quoted as the form shows them, a text between 「」,
// and cut to a readable length. `sharing` is how many entries have the entry's song id
// (for shared_song_id only).
std::string problem_text(const Problem& problem, const json::Value& entry, std::size_t sharing);

}  // namespace editing
