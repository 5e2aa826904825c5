/*
 * Builds a song list of any length for benchmarks by copying the default entry and overwriting its
 * fields with drawn values. One generator with a fixed seed feeds every draw in turn, so repeated
 * calls in one build give equal documents, and a shorter list equals the start of a longer one.
 * Adding, removing or reordering a draw changes the values that come after it.
 */
#include "bench/document_generator.h"

#include <array>
#include <random>
#include <string>

#include "document/song_entry.h"

namespace bench {
namespace {

constexpr std::array<const char*, 8> TITLE_WORDS = {"夜明けの", "桜色", "ネオン", "銀河", "最終", "真夏の", "幻想", "電光"};
constexpr std::array<const char*, 8> TITLE_NOUNS = {"メロディ", "シグナル", "ダンサー", "交響曲", "ストーム", "ドリーム", "花火", "迷宮"};
// Shares its index with TITLE_WORDS, so both titles of an entry start with the same word; keep the
// two in the same order.
constexpr std::array<const char*, 8> TITLE_ASCII = {"Yoake no", "Sakurairo", "Neon", "Ginga", "Saishuu", "Manatsu no", "Gensou", "Denkou"};
constexpr std::array<const char*, 6> GENRES = {"ハードコア", "トランス", "ユーロビート", "J-POP", "アニメソング", "ドラムンベース"};
constexpr std::array<const char*, 6> ARTISTS = {"DJ 桜", "サウンドチーム「響」", "山田 太郎 feat. 鈴木 花子", "L.E.D.", "星野ミク", "TAG"};

// The key must already be in the entry, because the result of find is dereferenced unchecked; new
// keys go through append_new.
void set(json::Object& entry, std::string_view key, json::Value value) { *entry.find(key) = std::move(value); }

}  // namespace

std::vector<json::Value> generate_entries(std::size_t count) {
    std::mt19937 random(20240601);
    // Both bounds are inclusive, so a pick that indexes a table must end at its size minus one.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const json::Object defaults = document::default_entry();
    std::vector<json::Value> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        json::Object entry = defaults;
        const int word = pick(0, 7), noun = pick(0, 7);
        // Numbers repeat every 97 entries (entry 97 gets "0" again), while song ids stay unique
        // and ascending.
        const std::string number = std::to_string(i % 97);
        set(entry, "song_id", static_cast<std::int64_t>(1000 + i));
        set(entry, "title", std::string(TITLE_WORDS[word]) + TITLE_NOUNS[noun] + " " + number);
        set(entry, "title_ascii", std::string(TITLE_ASCII[word]) + " Melody " + number);
        set(entry, "genre", GENRES[static_cast<std::size_t>(pick(0, 5))]);
        set(entry, "artist", ARTISTS[static_cast<std::size_t>(pick(0, 5))]);
        for (const char* key : {"texture_title", "texture_artist", "texture_genre", "texture_load", "texture_list"}) {
            set(entry, key, pick(0, 90000));
        }
        set(entry, "font_idx", pick(0, 12));
        set(entry, "game_version", pick(1, 31));
        for (const char* key : {"SPN_level", "SPH_level", "SPA_level", "DPN_level", "DPH_level", "DPA_level"}) {
            set(entry, key, pick(1, 12));
        }
        set(entry, "volume", pick(70, 127));
        set(entry, "bga_filename", pick(0, 3) == 0 ? std::string() : std::to_string(1000 + i) + ".mp4");
        set(entry, "bga_delay", pick(-200, 200));
        if (pick(0, 4) == 0) set(entry, "subtitle", "〜Extended Mix〜");
        // Entries 0, 10, 20 and so on get two further keys after the default ones, with
        // preview_start between 12.5 and 52.5.
        if (i % 10 == 0) {
            entry.append_new("comment", "ロケテスト版から移植");
            entry.append_new("preview_start", 12.5 + pick(0, 40));
        }
        entries.emplace_back(std::move(entry));
    }
    return entries;
}

}  // namespace bench
