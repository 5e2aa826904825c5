// The editor's Save: what it asks before it replaces a file that changed, what it backs
// up, and what its status line says.
#include "document/save_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "document/data_file.h"
#include "platform/file_read.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"

namespace {

using namespace data_file_test;

// Gives the exact bytes a saved file of one song holds, platform line endings included, since the
// tests compare whole files byte by byte. The ids 1, 2 and 3 keep the three texts below unequal,
// so a file or backup tells which version it is.
std::string text_of(std::int64_t song_id) {
    return platform::to_platform_line_endings(document::document_text(json::Value(32), {entry_with_id(song_id)}));
}

// The editor's own document, the file as it read it, and another program's version.
const std::string OURS = text_of(1);
const std::string READ = text_of(2);
const std::string OTHERS = text_of(3);

// The fixture plays the user: both questions note themselves in asked_, so a test sees how often
// and in what order the save asked. GoogleTest builds a new fixture for each test, but cases
// looped over inside one test share its folder and members and must clear them.
class SaveDocumentTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        path_ = file("music_data.json");
        // Reads overwrite_changed_ when asked, not now, so a test can switch the answer between
        // saves.
        options_.questions.overwrite_changed_file = [this](const fs::path& path) {
            asked_.push_back("changed " + path.filename().string());
            return overwrite_changed_;
        };
        // The answer is No in every case. None of these tests expects this question, so a failed
        // backup shows up as an extra line in asked_.
        options_.questions.overwrite_without_backup = [this](const fs::path& path) {
            asked_.push_back("without backup " + path.filename().string());
            return false;
        };
    }

    // Saves OURS over path_ with options_.
    document::SaveResult save() {
        // Saves the same content as text_of(1), so a save that goes through has to leave exactly
        // OURS.
        return document::save_document(path_, json::Value(32), {entry_with_id(1)}, options_);
    }

    // The contents of the backups of path_, oldest first.
    std::vector<std::string> backed_up() const {
        std::vector<std::string> contents;
        for (const fs::path& backup : backups_beside(path_)) contents.push_back(platform::read_file_bytes(backup));
        return contents;
    }

    // The names in the folder but the backups and the log: no new file may be left.
    std::set<std::string> names() const {
        // Erasing a name that is not in the set does nothing, so the log may be missing. A
        // leftover temporary file would stay and break the comparison with music_data.json alone.
        std::set<std::string> names;
        for (const fs::path& name : folder_entries()) names.insert(name.string());
        for (const fs::path& backup : backups_beside(path_)) names.erase(backup.filename().string());
        names.erase(support::log_file().filename().string());
        return names;
    }

    fs::path path_;
    document::SaveOptions options_;
    bool overwrite_changed_ = true;
    std::vector<std::string> asked_;
};

// Before anything is written, a file that changed since it was read is asked about; the
// version the answer Yes overwrites is in a backup.
TEST_F(SaveDocumentTest, FileChangedSinceItWasReadIsAskedAboutFirst) {
    // The answer No leaves OTHERS in place and makes no backup. A deleted file brings neither a
    // question nor a backup, as there is no other version to lose.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool overwrite;
        document::SaveOutcome outcome;
        std::vector<std::string> asked;
        std::string left;
        std::vector<std::string> backed_up;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, true, document::SaveOutcome::saved, {}, OURS, {READ}},
        {"changed, overwritten", [this](const fs::path&) { write_text("music_data.json", OTHERS); }, true,
         document::SaveOutcome::saved, {"changed music_data.json"}, OURS, {OTHERS}},
        {"changed, kept", [this](const fs::path&) { write_text("music_data.json", OTHERS); }, false,
         document::SaveOutcome::kept_changed_file, {"changed music_data.json"}, OTHERS, {}},
        {"deleted", [](const fs::path& path) { fs::remove(path); }, true, document::SaveOutcome::saved, {}, OURS, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked_.clear();
        // Backups left by the previous case would otherwise count for this one.
        for (const fs::path& backup : backups_beside(path_)) fs::remove(backup);
        write_text("music_data.json", READ);
        // Has to come before the change: the fingerprint must describe READ, or the save would
        // find nothing changed and not ask.
        options_.expected = document::read_document(path_).fingerprint;
        overwrite_changed_ = c.overwrite;
        c.change(path_);

        const document::SaveResult result = save();

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(asked_, c.asked);
        EXPECT_EQ(platform::read_file_bytes(path_), c.left);
        EXPECT_EQ(backed_up(), c.backed_up);
        EXPECT_EQ(names(), std::set<std::string>{"music_data.json"});
        if (result.outcome == document::SaveOutcome::saved) {
            // A backup is expected exactly where a file was replaced; for "deleted" the list is
            // empty and the flag must be false.
            EXPECT_EQ(result.replaced_a_file, !c.backed_up.empty());
            ASSERT_TRUE(result.fingerprint);
            // The returned fingerprint must describe the file as written, so it can serve as the
            // expected one of a following save.
            EXPECT_EQ(document::compare_with_file(*result.fingerprint, path_), document::FileSince::unchanged);
        }
    }
}

// Another program that changes the file while the save runs, right before the new content
// takes its place, is asked about again; on Yes the version it wrote is backed up first.
TEST_F(SaveDocumentTest, FileChangedDuringTheSaveIsAskedAboutAgain) {
    // Three kinds of change with two answers each make six saves. This test sets no expected
    // fingerprint, so the question has to come from the change under the running save.
    const struct {
        const char* name;
        bool file_at_start;
        std::function<void(const fs::path&)> change;
    } changes[] = {
        {"rewritten", true, [this](const fs::path&) { write_text("music_data.json", OTHERS); }},
        {"replaced", true, [this](const fs::path& path) { fs::rename(write_text("other.json", OTHERS), path); }},
        {"created", false, [this](const fs::path&) { write_text("music_data.json", OTHERS); }},
    };
    for (const auto& change : changes) {
        for (const bool overwrite : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (overwrite ? ", overwritten" : ", kept"));
            asked_.clear();
            for (const fs::path& backup : backups_beside(path_)) fs::remove(backup);
            fs::remove(path_);
            if (change.file_at_start) write_text("music_data.json", READ);
            overwrite_changed_ = overwrite;
            // Only the first check triggers the change: a second one could bring a second
            // question, and the test expects one. The hook refers to this local, so it must be
            // replaced before a save outside this iteration.
            int checks = 0;
            options_.before_final_check = [&] {
                if (checks++ == 0) change.change(path_);
            };

            const document::SaveResult result = save();

            EXPECT_EQ(asked_, std::vector<std::string>{"changed music_data.json"});
            EXPECT_EQ(platform::read_file_bytes(path_), overwrite ? OURS : OTHERS);
            // READ is backed up before the final check, so its backup exists even after the answer
            // No. "rewritten" thus gives READ and OTHERS for Yes, READ for No; "created" gives
            // OTHERS or none.
            std::vector<std::string> expected_backups;
            if (change.file_at_start) expected_backups.push_back(READ);
            if (overwrite) expected_backups.push_back(OTHERS);
            EXPECT_EQ(backed_up(), expected_backups);
            EXPECT_EQ(names(), std::set<std::string>{"music_data.json"});
            if (overwrite) {
                EXPECT_EQ(result.outcome, document::SaveOutcome::saved);
                ASSERT_TRUE(result.backup);
                // Of two backups, the result names the later one, which holds the version just
                // overwritten.
                EXPECT_EQ(platform::read_file_bytes(result.backup->path), OTHERS);
            } else {
                EXPECT_EQ(result.outcome, document::SaveOutcome::kept_changed_file);
            }
        }
    }

    // A file deleted meanwhile is written again: nothing of it is lost.
    asked_.clear();
    write_text("music_data.json", READ);
    // overwrite_changed_ is still false from the last case above, so a question here would also
    // keep the save from happening.
    options_.before_final_check = [this] { fs::remove(path_); };
    EXPECT_EQ(save().outcome, document::SaveOutcome::saved);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(platform::read_file_bytes(path_), OURS);
}

// The plain text covers a save that replaced no file and one whose backup lies beside the data
// file. The backup's path is shown if it went to another folder: with the flag true, together with
// the reason; with the flag false, as for a link's target, on its own.
TEST(SaveStatusText, SaysWhereTheBackupWentOrThatThereIsNoneOrWhyNothingWasSaved) {
    const fs::path data = fs::path("data") / "music_data.json";
    const fs::path beside = fs::path("data") / "music_data_backup_20260101_000000.json";
    const fs::path link_target = fs::path("real") / "songs_backup_20260101_000000.json";
    const fs::path program = fs::path("program") / "music_data_0123abcd_backup_20260101_000000.json";
    const std::string shown_data = platform::display_path(data);
    using Outcome = document::SaveOutcome;
    const struct {
        Outcome outcome;
        bool replaced;
        std::optional<document::MadeBackup> backup;
        std::string status;
    } cases[] = {
        {Outcome::saved, false, std::nullopt, "保存しました"},
        {Outcome::saved, true, document::MadeBackup{beside, false}, "保存しました"},
        {Outcome::saved, true, std::nullopt, "保存しました（バックアップは作成できませんでした）"},
        {Outcome::saved, true, document::MadeBackup{program, true},
         "保存しました（データファイルのフォルダーにバックアップを作成できないため、" +
             platform::display_path(program) + " に作成しました）"},
        {Outcome::saved, true, document::MadeBackup{link_target, false},
         "保存しました（バックアップ: " + platform::display_path(link_target) + "）"},
        {Outcome::kept_changed_file, false, std::nullopt,
         "保存しませんでした。" + shown_data + " は別のプログラムで変更されています"},
        {Outcome::kept_file_without_backup, false, std::nullopt,
         "保存しませんでした。" + shown_data + " のバックアップを作成できません"},
    };
    for (const auto& c : cases) {
        document::SaveResult result;
        result.outcome = c.outcome;
        result.replaced_a_file = c.replaced;
        result.backup = c.backup;
        EXPECT_EQ(document::save_status_text(result, data), c.status);
    }
}

}  // namespace
