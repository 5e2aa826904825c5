#pragma once
// The check of a document's songs, made once when it is read, so that a document that
// loads never fails later on one of its songs.
#include <stdexcept>
#include <vector>

#include "json/value.h"

namespace document {

// A document with a song that cannot be used: the file does not load, as when it does
// not parse.
class DocumentCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Checks every element of `entries` (the data file's `data`) in order: it must be an
// object whose song id converts (song_id_of; a missing song_id counts as 0). Throws
// DocumentCheckError for the first that fails, with a message that names the song by its
// position from 1, its song_id and its title as stored (text forms, cut by
// support::value_excerpt; the title left out when it is missing or empty), and then says
// what is wrong:
//   3 曲目（song_id「abc」、タイトル「月影ワルツ」）：song_id を整数に変換できません: 'abc'
//   5 曲目：オブジェクトではありません（値: "two"）
// An element that is not an object is quoted in its one-line JSON form, cut the same way.
void check_entries(const std::vector<json::Value>& entries);

}  // namespace document
