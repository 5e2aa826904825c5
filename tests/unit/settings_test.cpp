// The settings file: best-effort reading and writing of config.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/text.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"
#include "settings_fixture.h"
#include "support/settings.h"

using settings_test::SettingsTest;

// Without a file, load_config gives an empty object rather than null, and the missing file is not
// worth a warning.
TEST_F(SettingsTest, MissingFileGivesEmptySettingsWithoutALogLine) {
    EXPECT_EQ(support::load_config(), json::Value(json::Object()));
    EXPECT_FALSE(support::remembered_last_json());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.log"));
}

// The cases include JSON that breaks off and the byte 0xFF, which UTF-8 never contains.
TEST_F(SettingsTest, UnreadableSettingsAreWarnedAboutAndCountAsEmpty) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"broken JSON", "{\"last_json\": "}, {"not UTF-8", "{\"last_json\": \"\xff\"}"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the warning of the previous case would satisfy the search below.
        std::filesystem::remove(dir_ / "app.log");
        write_config(c.text);
        // The silent variant has to run before load_config, which creates app.log by warning.
        EXPECT_FALSE(support::remembered_last_json_silently());
        EXPECT_FALSE(std::filesystem::exists(dir_ / "app.log"));
        EXPECT_EQ(support::load_config(), json::Value(json::Object()));
        EXPECT_NE(read("app.log").find("[WARN] config load failed: "), std::string::npos);
    }
}

// The new path takes the old value's place between a and z. The file is written with an indent of
// two, Japanese text stays as it is, and the one backslash in the path is doubled by JSON.
TEST_F(SettingsTest, RememberingKeepsOtherMembersInTheirOrder) {
    write_config("{\"a\": 1, \"last_json\": \"old\", \"z\": [true]}");
    const std::filesystem::path remembered = platform::path_from_utf8("/データ/曲 \\x.json");
    support::remember_last_json(remembered);
    EXPECT_EQ(read("config.json"), platform::to_platform_line_endings(
                                       "{\n  \"a\": 1,\n  \"last_json\": \"/データ/曲 \\\\x.json\",\n  \"z\": [\n    true\n  ]\n}"));
    EXPECT_EQ(support::remembered_last_json(), remembered);
    EXPECT_EQ(support::remembered_last_json_silently(), remembered);
}

// load_config returns the array as it is; remembering a path then replaces it with a new object.
TEST_F(SettingsTest, SettingsThatAreNotAnObjectAreReplaced) {
    write_config("[1, 2]");
    EXPECT_EQ(support::load_config(), json::Value(json::Array{1, 2}));
    EXPECT_FALSE(support::remembered_last_json());
    support::remember_last_json("/x.json");
    EXPECT_EQ(read("config.json"), platform::to_platform_line_endings("{\n  \"last_json\": \"/x.json\"\n}"));
}

TEST_F(SettingsTest, LastJsonThatIsNoPathTextIsIgnored) {
    for (const char* text : {"{\"last_json\": 5}", "{\"last_json\": \"\"}", "{\"last_json\": null}"}) {
        write_config(text);
        EXPECT_FALSE(support::remembered_last_json()) << text;
        EXPECT_FALSE(support::remembered_last_json_silently()) << text;
    }
}

// The folder makes the write fail. save_config must not throw: it returns, and the failure shows
// only in the log.
TEST_F(SettingsTest, UnwritableSettingsAreWarnedAbout) {
    std::filesystem::create_directory(dir_ / "config.json");  // a folder where the file should be
    support::save_config(json::Object());
    EXPECT_NE(read("app.log").find("[WARN] config save failed: Is a directory: " + (dir_ / "config.json").string()),
              std::string::npos);
}
