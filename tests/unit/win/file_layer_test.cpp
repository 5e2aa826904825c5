// The file layer on Windows: UTF-16 names, the system's error texts, files that other
// programs hold, read-only files, hard links and leftovers of killed saves.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_copy.h"
#include "platform/file_error.h"
#include "platform/file_identity.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/utf8_path.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Works in a folder whose name has Japanese letters, a space and an emoji. The emoji takes a
// surrogate pair in UTF-16, so the paths built by file() test the conversion of names along with
// the behaviour at hand.
class WindowsFileLayer : public ::testing::Test {
protected:
    void SetUp() override { folder_ = make_temp_folder("windows_file_layer") / platform::path_from_utf8("曲データ 🎵"); }
    // Tests here leave read-only files behind, which Windows by default refuses to delete, so the
    // attributes are reset before the tree is removed.
    void TearDown() override {
        for (const auto& item : fs::recursive_directory_iterator(folder_.parent_path())) {
            SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_.parent_path());
    }

    // Creates the folder on each call, since SetUp merely names it. A test has to call this before
    // it uses folder_ directly, and may delete the folder in between, as the test for leftovers
    // does.
    fs::path file(const std::string& utf8_name) {
        fs::create_directories(folder_);
        return folder_ / platform::path_from_utf8(utf8_name);
    }
    // The names in the folder, as UTF-8, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder_)) {
            found.push_back(platform::utf8_from_path(item.path().filename()));
        }
        // The order of a directory listing is unspecified. Expected lists have to be in byte order
        // of their UTF-8: ミ begins with E3 and 控 with E6, so the katakana name comes first.
        std::sort(found.begin(), found.end());
        return found;
    }
    // The message of the FileError that `action` throws.
    template <class Action>
    static std::string error_of(Action action) {
        try {
            action();
        } catch (const platform::FileError& error) {
            return error.what();
        }
        // A call that throws nothing yields a text that matches none of the expected messages, so
        // the comparison fails and shows why. Exceptions of other types pass through and fail the
        // test.
        return "no error";
    }

    fs::path folder_;
};

bool ends_with(const std::string& text, const std::string& end) {
    // The size check comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(WindowsFileLayer, JapaneseNamesAreSavedReadAndCopied) {
    const fs::path path = file("ミュージック・データ.json");
    platform::save_file(path, "一回目");
    platform::save_file(path, "二回目 🎵");
    EXPECT_EQ(platform::read_file_bytes(path), "二回目 🎵");
    EXPECT_EQ(platform::read_file_bytes(path), "二回目 🎵");
    // The argument is the number of the attempt. It can be ignored here, as the name is free at
    // the first one.
    const auto copy_name = [](int) { return std::string("控え.json"); };
    EXPECT_EQ(platform::FileCopy(path, folder_, copy_name).name(), file("控え.json"));
    EXPECT_EQ(platform::read_file_bytes(file("控え.json")), "二回目 🎵");
    EXPECT_EQ(names(), (std::vector<std::string>{"ミュージック・データ.json", "控え.json"}));
}

TEST_F(WindowsFileLayer, ErrorsGiveTheSystemsTextAndThePathInUtf8) {
    const fs::path missing = file("無い.json");
    const std::string path_text = platform::utf8_from_path(missing);
    const std::string message = error_of([&] { platform::read_file_bytes(missing); });
    ASSERT_TRUE(ends_with(message, ": " + path_text)) << message;
    // Takes off the path and the two characters of ": ". What remains depends on the system's
    // language, so its form is checked and not its wording. Windows ends such texts with a full
    // stop and a line break, and neither may stay in the message.
    const std::string system_text = message.substr(0, message.size() - path_text.size() - 2);
    EXPECT_FALSE(system_text.empty());
    EXPECT_EQ(system_text.find_first_of("\r\n"), std::string::npos) << system_text;
    EXPECT_NE(system_text.back(), '.') << system_text;

    EXPECT_EQ(error_of([&] { platform::read_file_bytes(folder_); }), "Is a directory: " + platform::utf8_from_path(folder_));
    EXPECT_EQ(error_of([&] { platform::save_file(folder_, "x"); }), "Is a directory: " + platform::utf8_from_path(folder_));
    // Windows takes NUL for the null device even behind a folder. Reading it as a file would look
    // like empty content, so it has to be refused by name of its kind.
    const fs::path device = folder_ / "NUL";
    EXPECT_EQ(error_of([&] { platform::read_file_bytes(device); }), "not a regular file: " + platform::utf8_from_path(device));
}

// While the handle is open, a share mode of 0 refuses every other open for reading or writing.
// Both operations must then fail with the same text, the old content must survive, and no
// temporary file may remain in the folder.
TEST_F(WindowsFileLayer, FileThatAnotherProgramHoldsIsNeitherReadNorReplaced) {
    const fs::path path = file("music_data.json");
    platform::save_file(path, "before");
    {
        // Held as an editor that shares nothing would hold it.
        const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const std::string read_error = error_of([&] { platform::read_file_bytes(path); });
        const std::string save_error = error_of([&] { platform::save_file(path, "after"); });
        // Closed before the checks, because the read after this block needs the file released.
        CloseHandle(held);
        EXPECT_TRUE(ends_with(read_error, ": " + platform::utf8_from_path(path))) << read_error;
        EXPECT_EQ(save_error, read_error);  // the same sharing violation
    }
    EXPECT_EQ(platform::read_file_bytes(path), "before");
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
}

// The attribute has to stop the save although the folder itself is writable. The list of names
// shows that no temporary file was left beside the target.
TEST_F(WindowsFileLayer, ReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
    const fs::path path = file("music_data.json");
    platform::save_file(path, "before");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string message = error_of([&] { platform::save_file(path, "after"); });
    EXPECT_TRUE(ends_with(message, ": " + platform::utf8_from_path(path))) << message;
    EXPECT_EQ(platform::read_file_bytes(path), "before");
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
}

// Putting a new file in place of the old one would break the link and leave second_name.json with
// the old content. Writing 3 bytes over 23 also shows that the file is shortened and keeps no old
// tail.
TEST_F(WindowsFileLayer, HardLinkedFileIsWrittenInPlaceUnderBothNames) {
    const fs::path path = file("music_data.json");
    platform::save_file(path, "the old, longer content");
    ASSERT_TRUE(CreateHardLinkW(file("second_name.json").c_str(), path.c_str(), nullptr));
    platform::save_file(path, "new");
    EXPECT_EQ(platform::read_file_bytes(path), "new");
    EXPECT_EQ(platform::read_file_bytes(file("second_name.json")), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"music_data.json", "second_name.json"}));
}

// In place, nothing changes until the first write, which empties the file: a save cut
// short leaves the start of the new content, never new content joined to the old tail.
TEST_F(WindowsFileLayer, InPlaceACutSaveLeavesOnlyTheStartOfTheNewContent) {
    const fs::path path = file("music_data.json");
    // The old text is longer than the new one, so a tail left over from it would show up in the
    // comparison.
    const std::string old_text(20000, 'o');
    const std::string new_text(8000, 'N');
    platform::save_file(path, old_text);
    ASSERT_TRUE(CreateHardLinkW(file("second_name.json").c_str(), path.c_str(), nullptr));
    {
        // A saver dropped without any write must leave the target as it was, even though it works
        // in place.
        platform::FileSaver saver(path);
        EXPECT_TRUE(saver.in_place());
        EXPECT_FALSE(saver.target_changed());
    }
    EXPECT_EQ(platform::read_file_bytes(path), old_text);
    // A cut of 0 writes an empty piece, which still counts as the first write and empties the
    // file. The other cuts leave 4096 and 7999 of the 8000 bytes.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{4096}, new_text.size() - 1}) {
        SCOPED_TRACE(cut);
        // Restores the old text for each round. The hard link still exists, so this save goes in
        // place too and resets both names.
        platform::save_file(path, old_text);
        {
            platform::FileSaver saver(path);
            saver.write(std::string_view(new_text).substr(0, cut));
            EXPECT_TRUE(saver.target_changed());
        }  // dropped before commit(), as by a failure or a kill
        EXPECT_EQ(platform::read_file_bytes(path), new_text.substr(0, cut));
        EXPECT_EQ(platform::read_file_bytes(file("second_name.json")), new_text.substr(0, cut));
    }
}

// A file is known by its volume and file index as well as by its size and times.
TEST_F(WindowsFileLayer, IdentityTellsAFileReplacedByOneOfTheSameSizeAndTime) {
    // A time in whole seconds, which every file system keeps exactly.
    const fs::file_time_type written = fs::file_time_type::clock::now() - std::chrono::hours(24);
    const fs::file_time_type whole_seconds = std::chrono::floor<std::chrono::seconds>(written);
    const fs::path path = file("music_data.json");
    // "first" and "other" are both five bytes long and get the same time, so size and time cannot
    // tell the two files apart.
    platform::save_file(path, "first");
    fs::last_write_time(path, whole_seconds);
    const auto before = platform::file_identity(path);
    ASSERT_TRUE(before);
    EXPECT_EQ(platform::file_identity(path), before);

    const fs::path other = file("other.json");
    platform::save_file(other, "other");
    fs::last_write_time(other, whole_seconds);
    // A move keeps the file's index and last write time, so the path now leads to a different file
    // that looks the same from outside.
    ASSERT_TRUE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    const auto after = platform::file_identity(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->last_write_time, before->last_write_time);
    EXPECT_NE(after, before);
    // A file that does not exist gives an empty result and not an error.
    EXPECT_FALSE(platform::file_identity(file("missing.json")));
}

TEST_F(WindowsFileLayer, SaveRemovesLeftoversOfKilledSavesOfThatFileOnly) {
    // A file name may have 255 characters on the usual Windows file systems. The temporary name
    // has 1 + 200 + 1 + 6 + 7 = 215, because it takes no more than 200 bytes of the target's name;
    // the whole name of 250 would not fit.
    const std::string long_name(250, 'a');  // the temporary name still fits
    for (const std::string& target : {std::string("music_data.json"), long_name}) {
        std::string start = ".";  // the name's first 200 bytes between dots
        start.append(target, 0, 200);
        start += '.';
        // Near misses that have to survive: five or seven characters where a leftover has six,
        // another ending, and a neighbour that merely begins with the target's name.
        const std::vector<std::string> others = {start + "AbC12.saving", start + "AbC1234.saving",
                                                 start + "AbC123.saved", target + ".bak"};
        for (const std::string& name : others) platform::save_file(file(name), "keep");
        platform::save_file(file(start + "AbC123.saving"), "left by a killed save");
        platform::save_file(file(target), "saved");

        std::vector<std::string> expected = others;
        expected.push_back(target);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(platform::read_file_bytes(file(target)), "saved");
        // Clears the folder so that the second round lists its own files alone; file() creates it
        // again.
        fs::remove_all(folder_);
    }
}

TEST_F(WindowsFileLayer, BackupCopyKeepsTheTimesAndTheReadOnlyAttribute) {
    const fs::path source = file("music_data.json");
    platform::save_file(source, "content");
    FILETIME access{}, write{};
    ULARGE_INTEGER time;
    // A FILETIME counts steps of 100 nanoseconds in two 32-bit halves, which the union splits off.
    // The write time ends in 1234560 such steps, or 0.123456 seconds, so a copy that kept whole
    // seconds would fail the comparison.
    time.QuadPart = 126227808000000000ULL;  // 2001-01-01
    access = {time.LowPart, time.HighPart};
    time.QuadPart = 126454464001234560ULL;  // 2001-09-21, with a fraction of a second
    write = {time.LowPart, time.HighPart};
    {
        // The right to write attributes is enough to set the times; the content is not opened for
        // reading or writing.
        const HANDLE handle = CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(handle, nullptr, &access, &write));
        CloseHandle(handle);
    }
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));

    const fs::path copy = file("music_data_backup_20010101_000000.json");
    const auto copy_name = [](int) { return std::string("music_data_backup_20010101_000000.json"); };
    ASSERT_EQ(platform::FileCopy(source, folder_, copy_name).name(), copy);

    WIN32_FILE_ATTRIBUTE_DATA info;
    ASSERT_TRUE(GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(CompareFileTime(&info.ftLastWriteTime, &write), 0);
    EXPECT_EQ(CompareFileTime(&info.ftLastAccessTime, &access), 0);
    EXPECT_NE(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    // The content is read last, because reading can move the access time that was compared above.
    EXPECT_EQ(platform::read_file_bytes(copy), "content");
}

// A copy never replaces a file, not even a read-only one: a name that is taken moves it on
// to the next, and nothing of it is left when every name is taken.
TEST_F(WindowsFileLayer, CopyTakesTheFirstFreeName) {
    const fs::path source = file("music_data.json");
    platform::save_file(source, "new");
    platform::save_file(file("taken_1.json"), "old");
    ASSERT_TRUE(SetFileAttributesW(file("taken_1.json").c_str(), FILE_ATTRIBUTE_READONLY));
    // Numbering starts at 1, so the first attempt meets the read-only taken_1.json and the second
    // gets taken_2.json.
    const auto numbered = [](int n) { return "taken_" + std::to_string(n) + ".json"; };
    EXPECT_EQ(platform::FileCopy(source, folder_, numbered).name(), file("taken_2.json"));
    EXPECT_EQ(platform::read_file_bytes(file("taken_1.json")), "old");
    EXPECT_EQ(platform::read_file_bytes(file("taken_2.json")), "new");

    // Offers the same taken name at every attempt. The copy has to give up with an error that
    // names this file instead of trying without end.
    const auto only_taken = [](int) { return std::string("taken_1.json"); };
    const std::string message = error_of([&] { platform::FileCopy(source, folder_, only_taken).name(); });
    EXPECT_TRUE(ends_with(message, ": " + platform::utf8_from_path(file("taken_1.json")))) << message;
    EXPECT_EQ(names(), (std::vector<std::string>{"music_data.json", "taken_1.json", "taken_2.json"}));
}

}  // namespace
