// What the POSIX side of the appended file adds: a file private to its owner, and a
// removal that leaves alone a file put in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/append_file.h"
#include "platform/file_read.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(AppendFilePosix, RemovesOnlyItsOwnFile) {
    const fs::path folder = make_temp_folder("append_file_posix");
    const fs::path path = folder / "journal";
    std::optional<platform::AppendFile> file = platform::AppendFile::create_new(path);
    ASSERT_TRUE(file);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another program moved it away and put another file in its place.
    fs::rename(path, folder / "moved");
    std::ofstream(path) << "another";
    file->remove();
    EXPECT_EQ(platform::read_file_bytes(path), "another");
    EXPECT_TRUE(fs::exists(folder / "moved"));

    // A file removed already is no error.
    std::optional<platform::AppendFile> second = platform::AppendFile::create_new(folder / "second");
    fs::remove(folder / "second");
    EXPECT_NO_THROW(second->remove());
    fs::remove_all(folder);
}

}  // namespace
