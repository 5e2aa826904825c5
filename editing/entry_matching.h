#pragma once
// Which song of the data file each song of the document is, so that a review of a save
// (editing/save_review.h) can tell songs added, deleted and changed apart.
//
// Nothing in an entry says which song it is, and everything an entry holds can change:
// Sort by song_id moves every song, an edit can change a song's id, several songs can
// share an id, and another program may have changed the file. The songs are paired in
// four rounds, each among the songs that the rounds before it left, from the surest sign
// to the weakest:
//
// 1. Written alike (document/written_form.h): an unchanged song, wherever it stands now;
//    first each song with the one at its own place, then the others through a hash, songs
//    written alike pairing in their order on both sides. Nearly every song of a save pairs
//    here, so the rounds below see only the few that changed.
// 2. The same song id (coerced; a stored id that does not convert by its text form): a
//    song whose other values were edited. The k-th remaining song of an id in the
//    document pairs with the k-th remaining one in the file, so that songs sharing an id
//    pair in their order, which Sort by song_id keeps.
// 3. The same title (not empty), the k-th with the k-th again: a song whose id was
//    edited, wherever it stands now.
// 4. The same place: the songs paired so far that keep their order on both sides (the
//    longest such run) cut both lists into gaps, and within each gap the remaining songs
//    pair in their order. A song whose id and title were both edited stays in its gap.
//
// The songs of the document left then are added ones, those of the file deleted ones. A
// song deleted and another added in the same gap, or under the same title, thus pair as
// one changed song: what the review shows is what the file will hold, not how the
// document came to hold it.
#include <cstddef>
#include <optional>
#include <vector>

#include "json/value.h"

namespace editing {

struct EntryMatching {
    // For each document entry, the file entry that is the same song; none for a song the
    // file does not hold.
    std::vector<std::optional<std::size_t>> file_entry;
    // For each file entry, the document entry that is the same song; none for a song the
    // document no longer holds.
    std::vector<std::optional<std::size_t>> document_entry;
    // For each document entry, whether it is written exactly as its file entry.
    std::vector<bool> unchanged;
    // How many songs moved: the fewest paired songs that, taken out and put back
    // elsewhere, turn the order of the file into that of the document.
    std::size_t moved = 0;
};

EntryMatching match_entries(const std::vector<json::Value>& file_entries,
                            const std::vector<json::Value>& document_entries);

}  // namespace editing
