// Save into a folder that takes no new file (the immutable flag of Linux).
#include <fstream>

#include "../document_fixture.h"
#include "read_only_folder.h"

using namespace document_test;

TEST_F(DocumentTest, SaveInAFolderThatTakesNoNewFileWritesTheFileInPlace) {
    start();
    const auto folder = dir / "locked";
    std::filesystem::create_directories(folder);
    data = folder / "music_data.json";
    std::ofstream(data) << THREE_SONGS;
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();
    settle();
    type_into(app->e_title, "!");
    {
        ReadOnlyFolder read_only(folder);
        if (!read_only.active()) GTEST_SKIP() << "cannot make a folder read-only here";
        app->cmd_save();
    }
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_TRUE(app->_dirty_flags.empty());
    EXPECT_EQ(count_messages("[ERROR] backup failed: "), 1u);  // the backup would be a new file
    EXPECT_EQ(count_messages("[ERROR] save failed: "), 0u);
    EXPECT_EQ(app->status_var.get(), "保存しました");
    EXPECT_EQ(backups_in(folder).size(), 0u);
}

