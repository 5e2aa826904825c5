// The backup offered for a data file that does not load.
#include <gtest/gtest.h>

#include "data_file_fixture.h"
#include "document/backup_offer.h"
#include "platform/utf8_path.h"

namespace {

using namespace data_file_test;

constexpr const char* WHOLE = R"({"data_ver": 1, "data": []})";
constexpr const char* OLDER_WHOLE = R"({"data_ver": 0, "data": []})";
constexpr const char* UNFINISHED = "{\n    \"data_ver\": 2,\n    \"da";

class BackupOfferTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        fs::create_directory(file("data"));
        fs::create_directory(file("program"));
    }
    fs::path data_file() const { return file("data") / "music_data.json"; }

    // The name in the program's folder of the backup of data/music_data.json made in
    // `stamp`, as "program/{name}".
    std::string in_program_folder(const std::string& stamp, int number = 1) const {
        return "program/" + document::BackupNames::in_program_folder(data_file()).name(stamp, number);
    }

    // The file name and data_ver of the offer for data/music_data.json, or "none".
    std::string offer() const {
        const auto offered = document::newest_backup_that_reads(data_file(), file("program"));
        if (!offered) return "none";
        return offered->backup.path.parent_path().filename().string() + "/" + offered->backup.path.filename().string() +
               " " + std::to_string(offered->document.find("data_ver")->as_int64());
    }
};

TEST_F(BackupOfferTest, TheNewestBackupThatReadsIsOffered) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path under the test folder, content
        std::string offer;
    } cases[] = {
        {"none", {}, "none"},
        {"beside",
         {{"data/music_data_backup_20240101_000000.json", OLDER_WHOLE},
          {"data/music_data_backup_20240102_000000.json", WHOLE}},
         "data/music_data_backup_20240102_000000.json 1"},
        {"newer in the program folder",
         {{"data/music_data_backup_20240101_000000.json", OLDER_WHOLE},
          {in_program_folder("20240101_000000", 2), WHOLE}},
         in_program_folder("20240101_000000", 2) + " 1"},
        {"the newest is the copy of an unfinished file",
         {{"data/music_data_backup_20240101_000000.json", WHOLE},
          {"data/music_data_backup_20240101_000000_2.json", UNFINISHED},
          {in_program_folder("20240101_000001"), ""}},
         "data/music_data_backup_20240101_000000.json 1"},
        {"the newest is another data file's",
         {{"data/music_data_backup_20240101_000000.json", OLDER_WHOLE},
          {"data/event_songs_backup_20240102_000000.json", WHOLE},
          {"program/music_data_backup_20240102_000000.json", WHOLE}},
         "data/music_data_backup_20240101_000000.json 0"},
        {"a stamp in the future",
         {{"data/music_data_backup_20240101_000000.json", OLDER_WHOLE},
          {"data/music_data_backup_29991231_235959.json", WHOLE}},
         "data/music_data_backup_20240101_000000.json 0"},
        {"the newest is JSON but no data file",
         {{"data/music_data_backup_20240101_000000.json", WHOLE},
          {"data/music_data_backup_20240101_000001.json", "[]"}},
         "data/music_data_backup_20240101_000000.json 1"},
        {"nothing reads", {{"data/music_data_backup_20240101_000000.json", UNFINISHED}}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"data", "program"}) {
            for (const auto& item : fs::directory_iterator(file(folder))) fs::remove(item.path());
        }
        for (const auto& [name, content] : c.files) write_text(name, content);
        EXPECT_EQ(offer(), c.offer);
    }
}

TEST(OpenBackupQuestion, NamesThePathAndTheTimeOfTheBackup) {
    const auto backup = document::BackupNames::beside(fs::path("data") / "music_data.json")
                            .of_name(fs::path("data"), "music_data_backup_20240102_030405_2.json");
    EXPECT_EQ(document::open_backup_question(*backup),
              "最新のバックアップ " + platform::display_path(fs::path("data") / "music_data_backup_20240102_030405_2.json") +
                  "（2024-01-02 03:04:05 の保存の直前の内容）を開きますか？");
}

}  // namespace
