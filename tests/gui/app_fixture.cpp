#include "app_fixture.h"

#include "json/text.h"
#include "document/song_entry.h"

void AppTest::type_into(const std::string& widget, const std::string& text) {
    // One insert per code point, so that every keystroke is its own change.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        app->toolkit().call({widget, "insert", "end", text.substr(i, len)});
        i += len;
    }
}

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
    for (const auto& [key, value] : extra) entry.set(key, value);
    return json::serialize(json::Value(std::move(entry)), 1);
}
