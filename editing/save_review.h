#pragma once
// The review of a save: what Save would change in the data file, from what the file
// holds now to what the document holds. Songs added, deleted and changed (paired as
// editing/entry_matching.h tells), each changed song with the old and new value of every
// key that differs, the form's and all others, and the texts a window lays out:
//
//     追加 1 曲、削除 0 曲、変更 1 曲
//     変更: song_id 1003 「月影ワルツ」
//         title: 月影ワルツ → 月影ワルツ2
//     追加: song_id 1100 「新曲」
//
// Only content counts: the save writes its fixed layout whatever layout the file has, so
// indentation and the order of known keys are no change.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace editing {

// One value that the save changes.
struct ValueChange {
    std::string key;                    // empty: the whole element, for one that is no song entry
    std::optional<json::Value> before;  // none: the file lacks the key
    std::optional<json::Value> after;   // none: the save drops the key
};

struct SongChange {
    enum class Kind { added, deleted, changed };
    Kind kind = Kind::changed;
    std::optional<std::size_t> file_index;      // none for an added song
    std::optional<std::size_t> document_index;  // none for a deleted song
    // Whether the song is a song entry (an object); for an element that is none, the
    // song id and the title below are empty.
    bool is_entry = true;
    // As the entry list shows them, from the document (from the file for a deleted song).
    std::string song_id;
    std::string title;
    // A changed song's values that differ: the known keys in KEY_ORDER order, then the
    // others in the document's order, then others that only the file has.
    std::vector<ValueChange> values;
    // A changed song whose values are all the same but its other keys stand in another
    // order, which the save writes.
    bool keys_reordered = false;
};

struct SaveReview {
    std::size_t added = 0;
    std::size_t deleted = 0;
    std::size_t changed = 0;
    // Songs that only moved: see EntryMatching::moved.
    std::size_t moved = 0;
    // Members of the file's top-level object that the save changes: data_ver, and every
    // member but data_ver and data, which the save drops.
    std::vector<ValueChange> file_members;
    // The songs added and changed in document order; each deleted song after the song
    // that stood nearest before it in the file among those the document still holds
    // (first when there is none).
    std::vector<SongChange> songs;

    bool changes_nothing() const { return added + deleted + changed + moved == 0 && file_members.empty(); }
};

// What a save of `data_ver` and `entries` would change in the file whose top-level object
// is `file_document`, as the data file reader gives it (an empty object for a file that
// does not exist yet: every song is added).
SaveReview review_save(const json::Object& file_document, const json::Value& data_ver,
                       const std::vector<json::Value>& entries);

// "追加 3 曲、削除 1 曲、変更 12 曲" and "、移動 5 曲" when songs moved;
// "並び順だけが変わりました（移動 5 曲）" when only that; "曲の変更はありません" when neither.
std::string summary_text(const SaveReview& review);

// "変更: song_id 1003 「月影ワルツ」", "追加: …", "削除: …"; "変更: 曲のデータではない値"
// for an element that is no song entry.
std::string heading_text(const SongChange& song);

// "title: 月影ワルツ → 月影ワルツ2": each value in its text form, cut to a readable length;
// "（なし）" for a key that is not there, "（空）" for the empty text, and the kinds in
// parentheses when both sides read the same ("7（文字列） → 7（整数）").
std::string value_line_text(const ValueChange& change);

// The line under a changed song whose other keys only stand in another order.
inline constexpr std::string_view KEYS_REORDERED_TEXT = "キーの並び順が変わりました（値はそのままです）";

}  // namespace editing
