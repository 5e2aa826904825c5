// Files appended to and flushed, moved to a free name, and removed: what the recovery
// journal needs of the system, on every platform.
#include "platform/append_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/file_remove.h"
#include "platform/move_without_replacing.h"
#include "platform/utf8_path.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = make_temp_folder("append_file_test"); }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file(const std::string& utf8_name) const { return folder_ / platform::path_from_utf8(utf8_name); }
    fs::path write(const std::string& utf8_name, const std::string& bytes) const {
        std::ofstream(file(utf8_name), std::ios::binary) << bytes;
        return file(utf8_name);
    }

    fs::path folder_;
};

TEST_F(AppendFileTest, ANewFileNeverReplacesOne) {
    const fs::path path = file("変更の記録.journal");
    std::optional<platform::AppendFile> created = platform::AppendFile::create_new(path);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->path(), path);
    EXPECT_EQ(created->write_some("first\n"), 6u);
    EXPECT_EQ(created->write_some("second\n"), 7u);
    created->flush();
    EXPECT_EQ(platform::read_file_bytes(path), "first\nsecond\n");

    EXPECT_FALSE(platform::AppendFile::create_new(path));
    EXPECT_EQ(platform::read_file_bytes(path), "first\nsecond\n");
    EXPECT_THROW(platform::AppendFile::create_new(folder_ / "no folder" / "x"), platform::FileError);
}

TEST_F(AppendFileTest, AnExistingFileGrowsAtItsEnd) {
    const fs::path path = write("journal", "kept\n");
    platform::AppendFile appended = platform::AppendFile::open_existing(path);
    appended.write_some("added\n");
    appended.flush();
    EXPECT_EQ(platform::read_file_bytes(path), "kept\nadded\n");
    EXPECT_THROW(platform::AppendFile::open_existing(file("missing")), platform::FileError);
    EXPECT_THROW(platform::AppendFile::open_existing(folder_), platform::FileError);
}

TEST_F(AppendFileTest, RemovingTheFileRemovesIt) {
    const fs::path path = file("journal");
    std::optional<platform::AppendFile> created = platform::AppendFile::create_new(path);
    created->write_some("x");
    created->remove();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AppendFileTest, AFileMovesOnlyToAFreeName) {
    const fs::path from = write("記録.journal", "moved");
    const fs::path to = file("記録_2.journal");
    EXPECT_TRUE(platform::move_without_replacing(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(platform::read_file_bytes(to), "moved");

    const fs::path other = write("other", "other");
    EXPECT_FALSE(platform::move_without_replacing(other, to));
    EXPECT_EQ(platform::read_file_bytes(other), "other");
    EXPECT_EQ(platform::read_file_bytes(to), "moved");

    EXPECT_THROW(platform::move_without_replacing(file("missing"), file("anywhere")), platform::FileError);
}

TEST_F(AppendFileTest, RemovingAFileByName) {
    const fs::path path = write("記録", "x");
    EXPECT_TRUE(platform::remove_file(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(platform::remove_file(path));
    EXPECT_THROW(platform::remove_file(folder_), platform::FileError);
}

}  // namespace
