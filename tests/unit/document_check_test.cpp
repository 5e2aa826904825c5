/*
 * Checks that check_entries lets a list of songs through when their ids convert to integers, and
 * otherwise throws DocumentCheckError for the first entry that fails. One test feeds it ids of
 * unusual but accepted kinds, the other a table of lists with the exact text of the error. Both
 * build their songs with one helper, and texts too long to quote in full are expected in the form
 * support::value_excerpt gives them.
 */
#include "document/document_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/error_text.h"

namespace {

using document::check_entries;
using document::DocumentCheckError;

// Members go in by the order listed. The vector is taken by value, so its values can be moved into
// the entry.
json::Value song(std::vector<std::pair<const char*, json::Value>> members) {
    json::Object entry;
    for (auto& [key, value] : members) entry.set(key, std::move(value));
    return entry;
}

// `text` cut as a message quotes a value from the file.
std::string cut(const std::string& text) { return support::value_excerpt(text); }

TEST(CheckEntries, AcceptsEverySongWhoseIdConverts) {
    // A fraction passes as a number (1.5), while the text "1.0" is refused in the next test. Also
    // accepted here are an integer too large for 64 bits and full-width digits with spaces around
    // them.
    const std::vector<json::Value> entries = {
        song({}),  // no song_id: 0
        song({{"song_id", "0100"}, {"title", "t"}}),
        song({{"song_id", 1.5}}),
        song({{"song_id", true}}),
        song({{"song_id", json::BigInteger{"123456789012345678901234567890"}}}),
        song({{"song_id", " １２ "}, {"extra", json::Array{1, "x"}}}),
    };
    EXPECT_NO_THROW(check_entries(entries));
    EXPECT_NO_THROW(check_entries({}));
}

TEST(CheckEntries, NamesTheFirstSongThatFailsAndWhatIsWrong) {
    const std::string long_id(1000, 'x');
    std::string long_title;
    for (int i = 0; i < 1000; ++i) long_title += "月";
    // A message gives the place counted from 1, then the id and title, then the reason. A missing
    // or empty title is left out, and an entry that is no object shows its value instead.
    const struct {
        const char* name;
        std::vector<json::Value> entries;
        std::string message;
    } cases[] = {
        {"text song id, with the songs before it fine",
         {song({{"song_id", 1}}), song({}), song({{"song_id", "abc"}, {"title", "月影ワルツ"}})},
         "3 曲目（song_id「abc」、タイトル「月影ワルツ」）：song_id を整数に変換できません: 'abc'"},
        {"the first failing song decides",
         {song({{"song_id", nullptr}}), song({{"song_id", "abc"}})},
         "1 曲目（song_id「None」）：song_id を整数に変換できません: null"},
        {"not-a-number, with an empty title", {song({{"song_id", std::nan("")}, {"title", ""}})},
         "1 曲目（song_id「nan」）：song_id を整数に変換できません: NaN"},
        {"infinity", {song({{"song_id", -std::numeric_limits<double>::infinity()}})},
         "1 曲目（song_id「-inf」）：song_id を整数に変換できません: -Infinity"},
        {"array song id, title of another kind", {song({{"song_id", json::Array{1, 2}}, {"title", 7}})},
         "1 曲目（song_id「[1, 2]」、タイトル「7」）：song_id を整数に変換できません: 配列"},
        {"number with a fraction in a text", {song({{"song_id", "1.0"}})},
         "1 曲目（song_id「1.0」）：song_id を整数に変換できません: '1.0'"},
        {"long song id and title are cut", {song({{"title", long_title}, {"song_id", long_id}})},
         "1 曲目（song_id「" + cut(long_id) + "」、タイトル「" + cut(long_title) +
             "」）：song_id を整数に変換できません: '" + cut(long_id) + "'"},
        {"a number instead of a song", {song({}), json::Value(42)}, "2 曲目：オブジェクトではありません（値: 42）"},
        {"a text instead of a song", {json::Value("two")}, "1 曲目：オブジェクトではありません（値: \"two\"）"},
        {"null instead of a song", {json::Value()}, "1 曲目：オブジェクトではありません（値: null）"},
        {"a long array instead of a song", {json::Value(json::Array(1000, json::Value(long_id)))},
         "1 曲目：オブジェクトではありません（値: " + cut("[\"" + long_id) + "）"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE records the failure without leaving the loop, so one accepted case does not
        // hide the results of the cases after it.
        try {
            check_entries(c.entries);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const DocumentCheckError& error) {
            // The expected side is a std::string, so the texts are compared and not the pointers.
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
}

}  // namespace
