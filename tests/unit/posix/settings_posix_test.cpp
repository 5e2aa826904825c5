// The settings file in a folder that takes no new file (the immutable flag of Linux).
#include <gtest/gtest.h>

#include <fstream>

#include "read_only_folder.h"
#include "settings_fixture.h"
#include "support/settings.h"

using settings_test::SettingsTest;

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
