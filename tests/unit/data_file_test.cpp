#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "data_file_fixture.h"
#include "file_error_text.h"
#include "document/backup.h"
#include "document/data_file.h"
#include "document/document_check.h"
#include "document/song_entry.h"
#include "json/text.h"
#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"
#include "support/program_files.h"

namespace {

using namespace data_file_test;

// The document of one default entry with song id 1000, as the layout writes it.
const char* const ONE_DEFAULT_ENTRY_TEXT = R"({
    "data_ver": 32,
    "data": [
        {
            "song_id": 1000,
            "title": "",
            "title_ascii": "",
            "genre": "",
            "artist": "",
            "texture_title": 0,
            "texture_artist": 0,
            "texture_genre": 0,
            "texture_load": 0,
            "texture_list": 0,
            "font_idx": 0,
            "game_version": 0,
            "other_folder": 0,
            "bemani_folder": 0,
            "splittable_diff": 1,
            "SPB_level": 0,
            "SPN_level": 0,
            "SPH_level": 0,
            "SPA_level": 0,
            "SPL_level": 0,
            "DPB_level": 0,
            "DPN_level": 0,
            "DPH_level": 0,
            "DPA_level": 0,
            "DPL_level": 0,
            "volume": 100,
            "SPB_ident": 48,
            "SPN_ident": 48,
            "SPH_ident": 48,
            "SPA_ident": 48,
            "SPL_ident": 48,
            "DPB_ident": 48,
            "DPN_ident": 48,
            "DPH_ident": 48,
            "DPA_ident": 48,
            "DPL_ident": 48,
            "bga_filename": "",
            "bga_delay": 0,
            "afp_flag": 0,
            "afp_data": [
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                ""
            ],
            "subtitle": "",
            "texture_subtitle": 0,
            "beginner_rec_folder": 0,
            "iidx_rec_folder": 0,
            "bemani_rec_folder": 0,
            "unk_unused": 0
        }
    ]
})";

TEST_F(DataFileTest, WritesOneDefaultEntryAsSixtyFourLines) {
    const std::string text = document::document_text(json::Value(32), {entry_with_id(1000)});
    EXPECT_EQ(text, ONE_DEFAULT_ENTRY_TEXT);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 63);  // 64 lines, none after the last
}

TEST_F(DataFileTest, WritesEmptyDocumentAsFourLines) {
    const fs::path path = file("music_data.json");
    document::write_json(path, json::Value(32), {});
    EXPECT_EQ(platform::read_file_bytes(path),
              platform::to_platform_line_endings("{\n    \"data_ver\": 32,\n    \"data\": []\n}"));
}

TEST_F(DataFileTest, OwnOutputReadAndWrittenAgainIsByteIdentical) {
    json::Object entry = document::default_entry();
    entry.set("song_id", 1234);
    entry.set("title", "夜明けのメロディ 🎵");
    entry.set("artist", "DJ\t\"桜\"\n\x1b");
    entry.set("volume", json::BigInteger{"123456789012345678901234567890"});
    entry.set("bga_delay", std::numeric_limits<std::int64_t>::min());
    entry.set("afp_flag", std::numeric_limits<double>::quiet_NaN());
    entry.set("subtitle", "\xED\xA0\x80");  // a lone surrogate
    entry.append_new("comment", json::Object());
    entry.append_new("preview", json::Array{json::Value(1.5), json::Value(HUGE_VAL), json::Value(-HUGE_VAL)});
    const fs::path path = file("music_data.json");
    document::write_json(path, json::Value("v32"), {json::Value(entry), entry_with_id(1001)});
    const std::string first = platform::read_file_bytes(path);

    const json::Object document = document::read_json(path);
    document::write_json(path, *document.find("data_ver"), document.find("data")->as_array());
    EXPECT_EQ(platform::read_file_bytes(path), first);
}

TEST_F(DataFileTest, OtherLayoutComesOutInTheFixedLayout) {
    // Two-space and tab indentation, CR LF line ends, `data` before `data_ver`, a comment
    // member, keys out of order with unknown keys between them, and escapes and numbers
    // in other spellings.
    std::string entry_text = "{\r\n  \"zzz\": 1,\r\n";
    for (std::size_t i = document::KEY_ORDER.size(); i-- > 0;) {
        const std::string_view key = document::KEY_ORDER[i];
        std::string value = "0";
        if (key == "title") value = R"("caf\u00e9 \/ \u001B")";
        if (key == "volume") value = "1.10";
        if (key == "bga_delay") value = "-0";
        if (key == "afp_flag") value = "1e2";
        if (key == "afp_data") value = "[\r\n\t\"\"\r\n  ]";
        if (key == "texture_load") value = "1E400";
        entry_text += "\t\"" + std::string(key) + "\":" + value + ",\r\n";
        if (key == "genre") entry_text += "  \"aaa\": \"x\",\r\n";
    }
    entry_text += "  \"song_id\": 7\r\n}";  // repeated: keeps its first place, gets this value
    const fs::path path = write_text("other.json", "{\r\n  \"data\": [" + entry_text + "],\r\n  \"comment\": \"drop me\",\r\n"
                                                   "  \"data_ver\": 32\r\n}");

    const json::Object document = document::read_json(path);
    document::write_json(path, *document.find("data_ver"), document.find("data")->as_array());

    json::Object expected;
    for (std::string_view key : document::KEY_ORDER) expected.append_new(std::string(key), 0);
    expected.set("song_id", 7);
    expected.set("title", "café / \x1b");
    expected.set("volume", 1.1);
    expected.set("afp_flag", 100.0);
    expected.set("afp_data", json::Array{json::Value("")});
    expected.set("texture_load", HUGE_VAL);
    expected.append_new("zzz", 1);
    expected.append_new("aaa", "x");
    const std::string written = platform::read_file_bytes(path);
    // CR LF in, the platform's line end out (LF but on Windows).
    EXPECT_EQ(written, platform::to_platform_line_endings(document::document_text(json::Value(32), {json::Value(expected)})));
    EXPECT_NE(written.find("\"title\": \"café / \\u001b\","), std::string::npos);
    EXPECT_NE(written.find("\"volume\": 1.1,"), std::string::npos);
    EXPECT_NE(written.find("\"texture_load\": Infinity,"), std::string::npos);
    EXPECT_NE(written.find("\"bga_delay\": 0,"), std::string::npos);
}

TEST_F(DataFileTest, ReadJsonReturnsTheTopLevelObjectInFileOrder) {
    const fs::path path =
        write_text("m.json", R"({"x": 1, "data": [{}, {"song_id": " 7", "any": [1]}, {"title": 2}], "data_ver": null})");
    const json::Object document = document::read_json(path);
    ASSERT_EQ(document.size(), 3u);
    EXPECT_EQ(document.key(0), "x");
    EXPECT_EQ(document.find("data")->as_array().size(), 3u);  // songs need no known key but a song id that converts
    EXPECT_TRUE(document.find("data_ver")->is_null());
    EXPECT_EQ(document::document_text(*document.find("data_ver"), {}),
              "{\n    \"data_ver\": null,\n    \"data\": []\n}");
}

TEST_F(DataFileTest, ValidationFailures) {
    for (const char* text : {"[]", "3", "null", R"({"data": []})", R"({"data_ver": 32})",
                             R"({"data_ver": 32, "data": {}})", R"({"data_ver": 32, "data": null})"}) {
        const fs::path path = write_text("m.json", text);
        try {
            document::read_json(path);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), document::INVALID_DOCUMENT_MESSAGE) << text;
        }
    }
}

// A song that could not be listed fails the read, as a file that does not parse does.
TEST_F(DataFileTest, ASongWhoseIdDoesNotConvertFailsTheRead) {
    const fs::path path = write_text("m.json", R"({"data_ver": 32, "data": [
        {"song_id": 1, "title": "a"},
        {"song_id": "abc", "title": "月影ワルツ"}
    ]})");
    try {
        document::read_document(path);
        ADD_FAILURE();
    } catch (const document::DocumentCheckError& error) {
        EXPECT_STREQ(error.what(), "2 曲目（song_id「abc」、タイトル「月影ワルツ」）：song_id を整数に変換できません: 'abc'");
    }
    EXPECT_THROW(document::read_json(write_text("m.json", R"({"data_ver": 32, "data": [[]]})")),
                 document::DocumentCheckError);
}

TEST_F(DataFileTest, ReadFailuresCarryTheirCause) {
    const fs::path missing = file("missing.json");
    try {
        document::read_json(missing);
        ADD_FAILURE();
    } catch (const platform::FileError& error) {
        EXPECT_EQ(std::string(error.what()), missing_file_error(missing));
    }
    EXPECT_THROW(document::read_json(folder_), platform::FileError);  // a folder

    const fs::path bad_bytes = write_text("bad.json", "{\"data_ver\": \"\xFF\", \"data\": []}");
    try {
        document::read_json(bad_bytes);
        ADD_FAILURE();
    } catch (const json::DecodeError& error) {
        EXPECT_STREQ(error.what(), "先頭から 14 バイトの位置に UTF-8 として不正なバイト 0xFF があります");
    }

    const std::string plain = R"({"data_ver": 32, "data": []})";
    try {
        document::read_json(write_text("bom.json", "\xEF\xBB\xBF" + plain));
        ADD_FAILURE();
    } catch (const json::ParseError& error) {
        EXPECT_STREQ(error.what(), json::BYTE_ORDER_MARK_MESSAGE);  // says what to do about it
    }
    EXPECT_NO_THROW(document::read_json(write_text("plain.json", plain)));
}

// Only a file that was read can be broken; one that could not be read, or held, holds
// something unknown.
TEST_F(DataFileTest, OnlyReadErrorsOfWhatWasReadMeanABrokenFile) {
    const struct {
        const char* name;
        std::function<void()> read;
        bool broken;
    } cases[] = {
        {"missing", [&] { document::read_json(file("missing.json")); }, false},
        {"a folder", [&] { document::read_json(folder_); }, false},
        {"not UTF-8", [&] { document::read_json(write_text("m.json", "{\"data_ver\": \"\xFF\", \"data\": []}")); }, true},
        {"not JSON", [&] { document::read_json(write_text("m.json", "{\"data_ver\": 1, \"data\": [")); }, true},
        {"not a data document", [&] { document::read_json(write_text("m.json", "[]")); }, true},
        {"out of memory", [] { throw std::bad_alloc(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read();
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_EQ(document::is_broken_file_error(error), c.broken) << error.what();
        }
    }
}

TEST_F(DataFileTest, LargeFileIsReadWhole) {
    // Large files take the mapped path.
    std::vector<json::Value> entries;
    for (int i = 0; i < 1500; ++i) entries.push_back(entry_with_id(i));
    const fs::path path = file("large.json");
    document::write_json(path, json::Value(32), entries);
    ASSERT_GT(fs::file_size(path), 1u << 20);
    const json::Object document = document::read_json(path);
    EXPECT_EQ(document.find("data")->as_array(), entries);
}

TEST_F(DataFileTest, MissingKnownKeyFailsBeforeTheFileIsTouched) {
    const fs::path path = write_text("music_data.json", "previous content");
    // A second name makes the save write in place, from the first chunk on.
    fs::create_hard_link(path, file("second_name.json"));

    json::Value lacks_subtitle = entry_with_id(1);
    lacks_subtitle.as_object().erase(40);  // subtitle
    json::Value lacks_title_and_last = entry_with_id(2);
    json::Object& shortened = lacks_title_and_last.as_object();
    shortened.erase(shortened.size() - 1);  // unk_unused
    shortened.erase(1);                     // title

    std::vector<json::Value> late_failure;  // megabytes of text before the failing entry
    for (int i = 0; i < 1000; ++i) late_failure.push_back(entry_with_id(i));
    late_failure.push_back(lacks_subtitle);

    struct Case {
        std::vector<json::Value> entries;
        const char* message;
    };
    const Case cases[] = {
        {{entry_with_id(0), lacks_subtitle, lacks_title_and_last}, "'subtitle'"},  // the first failing entry decides
        {{lacks_title_and_last}, "'title'"},  // the first missing key in key order
        {{entry_with_id(0), json::Value(5)}, "data[1] is not an object"},
        {late_failure, "'subtitle'"},
    };
    for (const Case& c : cases) {
        try {
            document::write_json(path, json::Value(32), c.entries);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_THROW(document::document_text(json::Value(32), c.entries), std::runtime_error);
    }
    EXPECT_EQ(platform::read_file_bytes(path), "previous content");
    EXPECT_EQ(folder_entries(), (std::vector<fs::path>{"music_data.json", "second_name.json"}));
}

// What a save in place cut short leaves (the start of the new text) never reads as a
// document.
TEST_F(DataFileTest, NoStartOfADocumentParses) {
    std::vector<json::Value> entries;
    for (int i = 0; i < 300; ++i) entries.push_back(entry_with_id(i));
    const std::string text = document::document_text(json::Value(32), entries);
    for (std::size_t cut = 0; cut < text.size(); cut += 4096) {
        EXPECT_THROW(json::parse(std::string_view(text).substr(0, cut)), json::ParseError) << cut;
    }
    EXPECT_THROW(json::parse(std::string_view(text).substr(0, text.size() - 1)), json::ParseError);
}

TEST_F(DataFileTest, WritingLeavesTheEntriesUnchanged) {
    json::Object entry;
    entry.append_new("extra", 1);
    for (auto it = document::KEY_ORDER.rbegin(); it != document::KEY_ORDER.rend(); ++it) {
        entry.append_new(std::string(*it), 0);
    }
    const std::vector<json::Value> entries{json::Value(entry)};
    const std::vector<std::string> keys_before = keys_of(entries[0]);
    document::write_json(file("m.json"), json::Value(32), entries);
    EXPECT_EQ(keys_of(entries[0]), keys_before);
}

// Each backup of one second gets the next number; none replaces another, and each holds
// the file as it was when it was made.
TEST_F(DataFileTest, BackupsWithinOneSecondEachGetTheNextNumber) {
    const fs::path source = write_text("music_data.json", "");
    // Start right after a second begins, so that all backups fall into it.
    const auto now = std::chrono::system_clock::now();
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(10));
    const std::vector<std::string> contents = {"first", "second", "third", "fourth"};
    std::vector<fs::path> made;
    for (const std::string& content : contents) {
        write_text("music_data.json", content);
        made.push_back(document::backup_json(source).value());
    }

    const std::vector<fs::path> backups = backups_beside(source);
    ASSERT_EQ(backups, made);
    const std::string first_name = made[0].filename().string();
    const std::string stamp = first_name.substr(std::string("music_data_backup_").size(), 15);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].filename(), document::BackupNames::beside(source).name(stamp, static_cast<int>(i) + 1));
        EXPECT_EQ(platform::read_file_bytes(made[i]), contents[i]);
    }
    EXPECT_EQ(made[1].filename(), "music_data_backup_" + stamp + "_2.json");
}

// A path without a folder, such as one typed into the settings file, names a file in the
// current folder: its backup goes there too.
TEST_F(DataFileTest, BackupOfAFileNamedWithoutAFolderGoesBesideIt) {
    write_text("music_data.json", "content");
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    const std::optional<fs::path> backup = document::backup_json("music_data.json");
    fs::current_path(before);
    ASSERT_TRUE(backup);
    EXPECT_FALSE(backup->has_parent_path());
    EXPECT_EQ(backups_beside(file("music_data.json")), std::vector<fs::path>{folder_ / *backup});
}

TEST_F(DataFileTest, FailedBackupIsLoggedNotThrown) {
    const fs::path missing = file("missing.json");
    EXPECT_NO_THROW(document::backup_json(missing));
    EXPECT_TRUE(backups_beside(missing).empty());
    EXPECT_TRUE(backups_in_program_folder(missing).empty());
    EXPECT_NE(log_text().find("[ERROR] backup failed: " + missing_file_error(missing)),
              std::string::npos);
}

}  // namespace
