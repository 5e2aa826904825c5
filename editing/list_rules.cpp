#include "editing/list_rules.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "document/song_id.h"
#include "document/text_form.h"
#include "support/unicode_text.h"
#include "json/utf8.h"

namespace editing {
namespace {

// True when byte `pos` of `text` begins a character (or is the end): it is not one of the
// continuation bytes of a sequence that starts before it.
bool is_character_boundary(std::string_view text, std::size_t pos) {
    if (pos == 0 || pos >= text.size() || !json::is_continuation_byte(text[pos])) return true;
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        const std::size_t start = pos - back;
        if (!json::is_continuation_byte(text[start]))
            return json::decode_utf8_at(text, start, true).length <= back;
    }
    return true;  // a stray continuation byte stands for itself
}

// `key` as a run of whole characters of `text`. For a well-formed key a byte match always
// is one; the boundary tests matter only for stray bytes.
bool contains_characters(std::string_view text, std::string_view key) {
    for (std::size_t pos = text.find(key); pos != std::string_view::npos; pos = text.find(key, pos + 1)) {
        if (is_character_boundary(text, pos) && is_character_boundary(text, pos + key.size())) return true;
    }
    return false;
}

void append_text_form_of_member(std::string& out, const json::Object& entry, std::string_view key) {
    const json::Value* value = entry.find(key);
    if (value == nullptr) return;
    if (value->is_string())
        out += value->as_string();  // the common case, without a temporary copy
    else
        out += document::text_form(*value);
}

void append_match_text(std::string& out, const json::Object& entry) {
    append_text_form_of_member(out, entry, "song_id");
    out += ' ';
    append_text_form_of_member(out, entry, "title");
    out += ' ';
    append_text_form_of_member(out, entry, "artist");
}

// "{song_id}  {title}", for the coerced song id of `entry`.
std::string unmarked_row_text(const document::SongId& song_id, const json::Object& entry) {
    std::string text = song_id.text();
    text += "  ";
    append_text_form_of_member(text, entry, "title");
    return text;
}

const json::Object& entry_object(const std::vector<json::Value>& entries, std::size_t index) {
    const json::Value& entry = entries[index];
    if (!entry.is_object())
        throw std::runtime_error("エントリ " + std::to_string(index) + " がオブジェクトではありません");
    return entry.as_object();
}

// Stable in both directions: a descending sort uses the reversed comparison, so that
// equal keys keep their document order instead of being reversed. Keys already in order,
// as a document kept in song id order gives them, are left after one look.
template <typename Key>
void stable_sort_by_key(std::vector<std::pair<Key, std::size_t>>& keyed, bool descending) {
    const auto sort = [&](auto comes_before) {
        if (!std::is_sorted(keyed.begin(), keyed.end(), comes_before))
            std::stable_sort(keyed.begin(), keyed.end(), comes_before);
    };
    if (descending)
        sort([](const auto& a, const auto& b) { return b.first < a.first; });
    else
        sort([](const auto& a, const auto& b) { return a.first < b.first; });
}

template <typename Key>
void write_back(const std::vector<std::pair<Key, std::size_t>>& keyed, std::vector<std::size_t>& indices) {
    for (std::size_t i = 0; i < keyed.size(); ++i) indices[i] = keyed[i].second;
}

// Stable sort of `indices` by the key that `key_of` gives each index.
template <typename KeyOf>
void sort_by_key(std::vector<std::size_t>& indices, bool descending, KeyOf key_of) {
    std::vector<std::pair<std::invoke_result_t<KeyOf, std::size_t>, std::size_t>> keyed;
    keyed.reserve(indices.size());
    for (const std::size_t index : indices) keyed.emplace_back(key_of(index), index);
    stable_sort_by_key(keyed, descending);
    write_back(keyed, indices);
}

}  // namespace

std::string search_key(std::string_view search_text) { return support::lower_case(support::trim_spaces(search_text)); }

std::string match_text(const json::Object& entry) {
    std::string text;
    append_match_text(text, entry);
    return text;
}

void EntryListCache::follow(const DocumentChange& change) {
    song_ids_.follow(change);
    match_texts_.follow(change);
    titles_.follow(change);
    artists_.follow(change);
}

std::vector<std::size_t> EntryListCache::filter(const std::vector<json::Value>& entries, std::string_view key) {
    std::vector<std::size_t> kept;
    kept.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const json::Object& entry = entry_object(entries, index);
        if (!key.empty() && !contains_characters(lower_case_match_text(entries, index, entry), key)) continue;
        kept.push_back(index);
    }
    return kept;
}

void EntryListCache::prepare_search(const std::vector<json::Value>& entries, std::size_t index) {
    if (entries[index].is_object()) lower_case_match_text(entries, index, entries[index].as_object());
}

const std::string& EntryListCache::lower_case_match_text(const std::vector<json::Value>& entries, std::size_t index,
                                                         const json::Object& entry) {
    return match_texts_.get(entries.size(), index, [&] { return support::lower_case(match_text(entry)); });
}

void EntryListCache::sort(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices,
                          std::string_view mode) {
    const bool descending = mode.ends_with("_desc");
    if (mode.starts_with("song_id"))
        sort_by_song_id(entries, indices, descending);
    else if (mode.starts_with("title"))
        sort_by_text(entries, indices, titles_, "title", descending);
    else if (mode.starts_with("artist"))
        sort_by_text(entries, indices, artists_, "artist", descending);
}

const document::SongId& EntryListCache::song_id(const std::vector<json::Value>& entries, std::size_t index) {
    return song_ids_.get(entries.size(), index, [&] { return document::song_id_of(entries[index]); });
}

document::SongId EntryListCache::next_free_song_id(const std::vector<json::Value>& entries) {
    if (entries.empty()) return document::next_free_song_id(entries);
    const document::SongId* largest = &song_id(entries, 0);
    for (std::size_t index = 1; index < entries.size(); ++index) largest = &std::max(*largest, song_id(entries, index));
    return largest->next();
}

std::size_t EntryListCache::shared_song_id_count(const std::vector<json::Value>& entries) {
    std::vector<document::SongId> ids;
    ids.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        try {
            ids.push_back(song_id(entries, index));
        } catch (const std::exception&) {
            // not an id that can be shared
        }
    }
    std::sort(ids.begin(), ids.end());
    std::size_t shared = 0;
    for (auto first = ids.begin(); first != ids.end();) {
        const auto last = std::upper_bound(first, ids.end(), *first);
        shared += last - first > 1;
        first = last;
    }
    return shared;
}

std::string EntryListCache::row_text(const std::vector<json::Value>& entries, std::size_t index,
                                     const std::set<document::SongId>& marks) {
    const document::SongId& id = song_id(entries, index);  // throws first when the entry is no object
    std::string text = unmarked_row_text(id, entries[index].as_object());
    if (marks.contains(id)) text += UNSAVED_MARK;
    return text;
}

// Ids that all fit in 64 bits, as nearly always, are sorted as plain integers.
void EntryListCache::sort_by_song_id(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices,
                                     bool descending) {
    std::vector<std::pair<std::int64_t, std::size_t>> keyed;
    keyed.reserve(indices.size());
    for (const std::size_t index : indices) {
        const document::SongId& id = song_id(entries, index);
        if (!id.fits_int64()) {
            sort_by_key(indices, descending, [&](std::size_t i) { return song_id(entries, i); });
            return;
        }
        keyed.emplace_back(id.as_int64(), index);
    }
    stable_sort_by_key(keyed, descending);
    write_back(keyed, indices);
}

// Texts compare by their UTF-8 bytes as unsigned values, which is code point order. The
// keys are first copied into one buffer: the sort then compares texts that lie close
// together instead of reaching into a different heap block for every comparison.
void EntryListCache::sort_by_text(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices,
                                  PerEntry<std::string>& texts, std::string_view key, bool descending) {
    std::string all_keys;
    std::vector<std::size_t> key_ends;
    key_ends.reserve(indices.size());
    for (const std::size_t index : indices) {
        all_keys += texts.get(entries.size(), index,
                              [&] { return document::text_form_of_member(entry_object(entries, index), key); });
        key_ends.push_back(all_keys.size());
    }
    std::vector<std::pair<std::string_view, std::size_t>> keyed;
    keyed.reserve(indices.size());
    std::size_t key_start = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        keyed.emplace_back(std::string_view(all_keys).substr(key_start, key_ends[i] - key_start), indices[i]);
        key_start = key_ends[i];
    }
    stable_sort_by_key(keyed, descending);
    write_back(keyed, indices);
}

}  // namespace editing
