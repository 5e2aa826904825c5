// The GUI tests' data files and what they read of the document.
#include "app_fixture.h"

#include "document/song_entry.h"
#include "document/text_form.h"
#include "json/text.h"

std::string AppTest::stored(std::size_t index, std::string_view key) {
    const json::Value* value = view().document().entries().at(index).as_object().find(key);
    // Only an absent key gives "<missing>"; a key that is present with a JSON null still goes
    // through text_form.
    return value ? document::text_form(*value) : "<missing>";
}

// The entries are pasted in unparsed, so malformed text reaches the file as given; no entries give
// {"data_ver": 32, "data": []}.
std::string data_file_text(const std::vector<std::string>& entries) {
    std::string text = "{\"data_ver\": 32, \"data\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += ", ";
        text += entries[i];
    }
    return text + "]}";
}

std::string full_song(std::int64_t song_id, const std::string& title,
                      const std::vector<std::pair<std::string, json::Value>>& extra) {
    json::Object entry = document::default_entry();
    entry.set("song_id", json::Value(song_id));
    entry.set("title", json::Value(title));
    // Set last, in order, so a pair for "song_id" or "title" comes after the arguments' values.
    for (const auto& [key, value] : extra) entry.set(key, value);
    // Indent step 1 spreads the entry over lines, which JSON permits inside data_file_text's
    // array.
    return json::serialize(json::Value(std::move(entry)), 1);
}
