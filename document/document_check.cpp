// The check of a document's songs, and the message that names the first song that fails.
#include "document/document_check.h"

#include <string>

#include "document/song_id.h"
#include "document/text_form.h"
#include "json/text.h"
#include "support/error_text.h"

namespace document {
namespace {

// "3 曲目（song_id「abc」、タイトル「月影ワルツ」）": the song at `index` of a document, an
// object whose song id does not convert, so it has a song_id.
std::string song_named(std::size_t index, const json::Object& entry) {
    std::string name = std::to_string(index + 1) + " 曲目（song_id「" +
                       support::value_excerpt(text_form_of_member(entry, "song_id")) + "」";
    const std::string title = text_form_of_member(entry, "title");
    if (!title.empty()) name += "、タイトル「" + support::value_excerpt(title) + "」";
    return name + "）";
}

}  // namespace

void check_entries(const std::vector<json::Value>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json::Value& entry = entries[i];
        if (!entry.is_object()) {
            throw DocumentCheckError(std::to_string(i + 1) + " 曲目：オブジェクトではありません（値: " +
                                     support::value_excerpt(json::serialize_one_line(entry)) + "）");
        }
        try {
            song_id_of(entry);
        } catch (const SongIdError& error) {
            throw DocumentCheckError(song_named(i, entry.as_object()) + "：" + error.what());
        }
    }
}

}  // namespace document
