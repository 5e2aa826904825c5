// Open and Save where X11 and Linux tell them apart: a folder that takes no new file (the
// immutable flag of Linux), a disk without room (a small tmpfs), and the toolkit's dialogs, which are Tk windows on X11 but the
// system's own dialogs on Windows, out of reach of Tk's bindings and of these tests.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "../document_fixture.h"
#include "document/data_file.h"
#include "read_only_folder.h"
#include "small_disk.h"

using namespace document_test;

namespace {
// The editor, its program folder `program`, with THREE_SONGS opened from the folder
// "locked" and the first title edited.
class LockedFolderTest : public DocumentTest {
protected:
    std::filesystem::path open_and_edit(const std::filesystem::path& program) {
        const auto folder = dir / "locked";
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(folder);
        create_in(program);
        wait_for_startup();
        data = folder / "music_data.json";
        std::ofstream(data) << THREE_SONGS;
        open_data_file(data);
        driver->type("title", "!");
        return folder;
    }
};
}  // namespace

// Where the data file's folder takes no new file, the backup goes beside the log before
// the file is written in place, and the status line says where.
TEST_F(LockedFolderTest, SaveInAFolderThatTakesNoNewFileBacksUpBesideTheLogAndWritesInPlace) {
    const auto folder = open_and_edit(dir);
    {
        ReadOnlyFolder read_only(folder);
        ASSERT_TRUE(read_only.active());
        driver->save();
    }
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_TRUE(view().document().marks().empty());
    EXPECT_EQ(count_messages("[ERROR] backup failed: "), 1u);  // the backup beside it would be a new file
    EXPECT_EQ(count_messages("[ERROR] save failed: "), 0u);
    EXPECT_EQ(backups_in(folder).size(), 0u);
    const auto copies = backups_in(dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0]), THREE_SONGS);
    EXPECT_EQ(count_messages("[INFO] backup created: " + copies[0].string()), 1u);
    EXPECT_EQ(view().status(), "保存しました（データファイルのフォルダーにバックアップを作成できないため、" +
                                   copies[0].string() + " に作成しました）");
}

// Where no folder takes the copy, Save asks first, No being the default; on No the file is
// not touched and the status line says why.
TEST_F(LockedFolderTest, SaveInPlaceWithoutACopyAnywhereAsksAndWritesNothingOnNo) {
    const auto program = dir / "program";
    const auto folder = open_and_edit(program);
    {
        ReadOnlyFolder read_only(folder);
        ReadOnlyFolder read_only_program(program);
        ASSERT_TRUE(read_only.active() && read_only_program.active());
        driver->save();
    }
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    const auto questions = dialogs.of_kind("yesno");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "バックアップを作成できません。それでも上書きしますか？");
    EXPECT_EQ(questions[0].default_answer, tk::Answer::no);
    EXPECT_EQ(read_file(data), THREE_SONGS);
    EXPECT_FALSE(view().document().marks().empty());
    EXPECT_EQ(view().status(), "保存しませんでした。" + data.string() + " のバックアップを作成できません");
}

// Where the disk under the data file has no room for its copy (three songs and much
// white space) but room for the document as it is written, the backup goes beside the
// program, and the status line says where.
TEST_F(DocumentTest, ABackupWithoutRoomBesideTheFileGoesBesideTheProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    start();
    const std::string padded = THREE_SONGS + std::string(64 * 1024, ' ');
    const SmallDisk disk(dir / "disk", pages_for(padded.size()) + 8);
    ASSERT_TRUE(disk.mounted());
    data = dir / "disk" / "music_data.json";
    std::ofstream(data, std::ios::binary) << padded;
    open_data_file(data);
    driver->type("title", "!");
    driver->save();
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_EQ(count_messages("[ERROR] backup failed: No space left on device: "), 1u);
    const auto copies = backups_in(dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0]), padded);
    EXPECT_EQ(view().status(), "保存しました（データファイルのフォルダーにバックアップを作成できないため、" +
                                   copies[0].string() + " に作成しました）");
}

// The toolkit's own dialogs are windows of the program too; Ctrl+S pressed in one of
// them must not save behind it.
TEST_F(DocumentTest, CtrlSSavesOnlyFromTheMainWindowNeverInsideADialog) {
    start();  // no document path: a save asks for one, which the fake dialogs record
    tk::TkDialogs toolkit_dialogs(view().toolkit());
    const std::function<void()> open_dialog[] = {
        [&] { toolkit_dialogs.show_error("エラー", "message"); },
        [&] { toolkit_dialogs.open_file("title", {{"JSON", {"*.json"}}}, dir); },
    };
    for (const auto& run_dialog : open_dialog) {
        // While the dialog waits for its answer: Ctrl+S in it, then Escape closes it.
        driver->later(200, [&] {
            const std::vector<std::string> windows = view().other_windows();
            ASSERT_FALSE(windows.empty());
            driver->focus(windows.back());
            driver->save();
            driver->press("Escape");
        });
        run_dialog();
    }
    EXPECT_TRUE(dialogs.of_kind("save").empty());
    driver->focus(view().field_widget("title"));
    driver->save();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
}

// The status line and the log name the copy beside the log whole, however deep the
// program's folder: here longer than 2,000 characters.
TEST_F(LockedFolderTest, SaveNamesTheCopyInADeepProgramFolderWhole) {
    std::filesystem::path program = dir;
    for (int depth = 1; depth <= 10; ++depth) {
        program /= "深いフォルダー_" + std::to_string(depth) + "_" + std::string(200, 'p');
    }
    const auto folder = open_and_edit(program);
    {
        ReadOnlyFolder read_only(folder);
        ASSERT_TRUE(read_only.active());
        driver->save();
    }
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    const auto copies = backups_in(program);
    ASSERT_EQ(copies.size(), 1u);
    const std::string status =
        "保存しました（データファイルのフォルダーにバックアップを作成できないため、" + copies[0].string() + " に作成しました）";
    EXPECT_EQ(view().status(), status);
    const std::string log = read_file(program / "app.log");
    EXPECT_NE(log.find(" [STATUS] " + status + "\n"), std::string::npos);
    EXPECT_NE(log.find(" [INFO] backup created: " + copies[0].string() + "\n"), std::string::npos);
}
