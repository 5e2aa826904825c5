#pragma once
// Rules of the entry list: search key and match, sort modes, row text.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/song_id.h"
#include "editing/document_change.h"
#include "json/value.h"

namespace editing {

inline constexpr std::string_view SORT_MODES[] = {"song_id_asc", "title_asc",  "artist_asc",
                                                  "song_id_desc", "title_desc", "artist_desc"};
// Order in which the sort box offers the modes.
inline constexpr std::string_view SORT_BOX_VALUES[] = {"song_id_asc", "song_id_desc", "title_asc",
                                                       "title_desc",  "artist_asc",   "artist_desc"};

// The search text trimmed of White_Space (and U+001C..U+001F) and lower-cased.
std::string search_key(std::string_view search_text);

// "{song_id} {title} {artist}" from the text forms of the stored values (not coerced).
std::string match_text(const json::Object& entry);

// Follows the row text of an entry whose song id is among the unsaved marks.
inline constexpr std::string_view UNSAVED_MARK = " ●";

// What the rebuilds of the entry list work out from each entry, kept until the entry
// changes, so that a rebuild of a large list need not look into every entry again:
// the coerced song id, and once a search or a text sort asks for them, the lower-cased
// match text and the text forms of title and artist. Row texts are not kept here: the
// list box keeps what it shows. Its owner tells it of every change
// to the entries; an entry it was not told about counts as unchanged.
class EntryListCache {
public:
    // Follows a change of the entries: what is known of the entries that stay the same
    // is kept, at their new places.
    void follow(const DocumentChange& change);

    // Entry indices, in document order, whose lower-cased match text contains `key`.
    // Throws std::runtime_error when an entry is not an object.
    std::vector<std::size_t> filter(const std::vector<json::Value>& entries, std::string_view key);
    // Works out ahead what a search needs of entry `index`, the lower-cased match text,
    // unless it is known already; an entry that is not an object is left to the search.
    void prepare_search(const std::vector<json::Value>& entries, std::size_t index);

    // Stable sort of `indices` by the mode. An unknown mode leaves them as they are.
    // Song id modes coerce every id first and throw document::SongIdError before anything
    // moves; title and artist modes compare text forms by code point.
    void sort(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices, std::string_view mode);

    // The coerced song id of entry `index`. Throws document::SongIdError.
    const document::SongId& song_id(const std::vector<json::Value>& entries, std::size_t index);
    // document::next_free_song_id from the kept song ids: the ids of a large document lie
    // close together here, where the entries lie all over the memory.
    document::SongId next_free_song_id(const std::vector<json::Value>& entries);
    // How many song ids more than one entry has; entries whose id does not convert are
    // passed over.
    std::size_t shared_song_id_count(const std::vector<json::Value>& entries);
    // What the row of entry `index` shows, "{song_id}  {title}" from the kept song id,
    // followed by UNSAVED_MARK when that id is among `marks`; the text itself is not kept.
    // Throws document::SongIdError.
    std::string row_text(const std::vector<json::Value>& entries, std::size_t index,
                         const std::set<document::SongId>& marks);

private:
    // One fact per entry index, worked out when first asked for. A fact that fails is
    // not kept, so that every asking fails alike.
    template <typename Fact>
    class PerEntry {
    public:
        // The fact of entry `index` of `count` entries.
        template <typename WorkOut>
        const Fact& get(std::size_t count, std::size_t index, WorkOut work_out) {
            if (known_.size() != count) {  // entries were added since
                facts_.resize(count);
                known_.resize(count, false);
            }
            if (!known_[index]) {
                facts_[index] = work_out();
                known_[index] = true;
            }
            return facts_[index];
        }
        void follow(const DocumentChange& change) {
            follow_change(facts_, change, Fact());
            follow_change(known_, change, false);
        }

    private:
        std::vector<Fact> facts_;
        std::vector<bool> known_;
    };

    const std::string& lower_case_match_text(const std::vector<json::Value>& entries, std::size_t index,
                                             const json::Object& entry);
    void sort_by_song_id(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices, bool descending);
    void sort_by_text(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices,
                      PerEntry<std::string>& texts, std::string_view key, bool descending);

    PerEntry<document::SongId> song_ids_;
    PerEntry<std::string> match_texts_;  // lower-cased
    PerEntry<std::string> titles_;
    PerEntry<std::string> artists_;
};

}  // namespace editing
