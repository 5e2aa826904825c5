// Paths that reach the log and error texts on Windows use backslashes only, also when
// they came with "/" (as Tk's file dialogs give them).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/backup.h"
#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/utf8_path.h"
#include "program_dir_test.h"

namespace {

namespace fs = std::filesystem;

// The path as Tk's dialogs write it: forward slashes throughout.
std::string with_forward_slashes(const fs::path& path) {
    std::string text = platform::utf8_from_path(path);
    // Replacing byte by byte cannot cut into a character, because in UTF-8 the byte of a backslash
    // does not occur inside a multi-byte sequence.
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    return text;
}

std::string read_log(const fs::path& dir) { return platform::read_file_bytes(dir / "app.log"); }

class WindowsDisplayPath : public ProgramDirTest {};

// Just the separators change: a relative path stays relative, a mixed one becomes uniform, and one
// that already has backslashes stays as it is.
TEST_F(WindowsDisplayPath, ShowsBackslashesWhateverTheSeparatorsGiven) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"Z:/tmp/曲データ/music_data.json", "Z:\\tmp\\曲データ\\music_data.json"},
        {"Z:/tmp/曲データ\\music_data.json", "Z:\\tmp\\曲データ\\music_data.json"},
        {"C:\\曲\\a.json", "C:\\曲\\a.json"},
        {"relative/a.json", "relative\\a.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::display_path(platform::path_from_utf8(c.given)), c.shown) << c.given;
}

TEST_F(WindowsDisplayPath, BackupLogLineOfAPathFromTheDialog) {
    const fs::path folder = dir_ / platform::path_from_utf8("曲データ");
    fs::create_directory(folder);
    const fs::path data = folder / "music_data.json";
    platform::save_file(data, "{}");
    // The backup gets the path with forward slashes, while the log line expected below is built
    // from the native folder path.
    document::backup_json(platform::path_from_utf8(with_forward_slashes(data)));
    const std::string log = read_log(dir_);
    EXPECT_NE(log.find("[INFO] backup created: " + platform::utf8_from_path(folder) + "\\music_data_backup_"),
              std::string::npos)
        << log;
    // Searches the whole log, so no other line may contain a forward slash either.
    EXPECT_EQ(log.find('/'), std::string::npos) << log;
}

TEST_F(WindowsDisplayPath, FileErrorsNameThePathWithBackslashes) {
    // The expected text has backslashes and is turned to forward slashes just for the call, so the
    // message matches if the separators were turned back. The folder 無い does not exist, which
    // makes the read fail.
    const std::string missing = platform::utf8_from_path(dir_) + "\\無い\\music_data.json";
    try {
        platform::read_file_bytes(platform::path_from_utf8(with_forward_slashes(platform::path_from_utf8(missing))));
        FAIL() << "no error";
    } catch (const platform::FileError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(message.ends_with(": " + missing)) << message;
    }
}

}  // namespace
