// The settings file: best-effort reading and writing of config.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/text.h"
#include "program_dir_test.h"
#include "read_only_folder.h"
#include "support/settings.h"

namespace {
class SettingsTest : public ProgramDirTest {
protected:

    void write_config(const std::string& text) { std::ofstream(dir_ / "config.json", std::ios::binary) << text; }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
}  // namespace

TEST_F(SettingsTest, MissingFileGivesEmptySettingsWithoutALogLine) {
    EXPECT_EQ(support::load_config(), json::Value(json::Object()));
    EXPECT_FALSE(support::remembered_last_json());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.log"));
}

TEST_F(SettingsTest, UnreadableSettingsAreWarnedAboutAndCountAsEmpty) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"broken JSON", "{\"last_json\": "}, {"not UTF-8", "{\"last_json\": \"\xff\"}"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / "app.log");
        write_config(c.text);
        EXPECT_EQ(support::load_config(), json::Value(json::Object()));
        EXPECT_NE(read("app.log").find("[WARN] config load failed: "), std::string::npos);
    }
}

TEST_F(SettingsTest, RememberingKeepsOtherMembersInTheirOrder) {
    write_config("{\"a\": 1, \"last_json\": \"old\", \"z\": [true]}");
    support::remember_last_json("/データ/曲 \\x.json");
    EXPECT_EQ(read("config.json"),
              "{\n  \"a\": 1,\n  \"last_json\": \"/データ/曲 \\\\x.json\",\n  \"z\": [\n    true\n  ]\n}");
    EXPECT_EQ(support::remembered_last_json(), std::filesystem::path("/データ/曲 \\x.json"));
}

TEST_F(SettingsTest, SettingsThatAreNotAnObjectAreReplaced) {
    write_config("[1, 2]");
    EXPECT_EQ(support::load_config(), json::Value(json::Array{1, 2}));
    EXPECT_FALSE(support::remembered_last_json());
    support::remember_last_json("/x.json");
    EXPECT_EQ(read("config.json"), "{\n  \"last_json\": \"/x.json\"\n}");
}

TEST_F(SettingsTest, LastJsonThatIsNoPathTextIsIgnored) {
    for (const char* text : {"{\"last_json\": 5}", "{\"last_json\": \"\"}", "{\"last_json\": null}"}) {
        write_config(text);
        EXPECT_FALSE(support::remembered_last_json()) << text;
    }
}

TEST_F(SettingsTest, UnwritableSettingsAreWarnedAbout) {
    std::filesystem::create_directory(dir_ / "config.json");  // a folder where the file should be
    support::save_config(json::Object());
    EXPECT_NE(read("app.log").find("[WARN] config save failed: Is a directory: " + (dir_ / "config.json").string()),
              std::string::npos);
}

TEST_F(SettingsTest, SettingsInAFolderThatTakesNoNewFileAreRewrittenInPlace) {
    write_config("{\"last_json\": \"/old.json\", \"z\": 1}");
    std::ofstream(dir_ / "app.log");  // the log can take a warning: it exists already
    {
        ReadOnlyFolder read_only(dir_);
        ASSERT_TRUE(read_only.active());
        support::remember_last_json("/new.json");
    }
    EXPECT_EQ(read("config.json"), "{\n  \"last_json\": \"/new.json\",\n  \"z\": 1\n}");
    EXPECT_EQ(read("app.log"), "");  // no warning
}
