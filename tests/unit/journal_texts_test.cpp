// The recovery journal's questions, status lines and log line, and how its records are
// framed in its file.
#include "editing/journal_texts.h"

#include <gtest/gtest.h>

#include "editing/journal_framing.h"
#include "platform/utf8_path.h"

namespace {

namespace fs = std::filesystem;
using editing::FoundJournal;
using editing::ReplayResult;

// The time carries seconds, but the expected texts stop at the minute: "2026-12-17 23:38:44" has
// to show as "2026-12-17 23:38". The path set here appears in none of the expected texts.
FoundJournal found(std::size_t changes, bool untitled = false) {
    FoundJournal journal;
    journal.state = FoundJournal::State::restorable;
    journal.path = fs::path("prog") / "recovery_0123456789abcdef.journal";
    journal.untitled = untitled;
    journal.changes = changes;
    journal.last_change_time = "2026-12-17 23:38:44";
    return journal;
}

// Leaving out `kept` stands for a replay with no journal set aside; the status then ends without
// the note in parentheses that names the kept file. With 4 of 12 replayed, the first change that
// failed is number 5, one past the count.
ReplayResult replayed(std::size_t replayed, std::size_t total, std::optional<fs::path> kept = std::nullopt) {
    ReplayResult result;
    result.replayed = replayed;
    result.total = total;
    result.kept_aside = std::move(kept);
    return result;
}

TEST(JournalTexts, SayWhatWasFoundAndWhatWasDone) {
    // The file name is not ASCII, so it is built from UTF-8 explicitly. The expected texts take
    // both paths through display_path, which keeps them independent of the platform's path
    // separator.
    const fs::path data_file = fs::path("data") / platform::path_from_utf8("曲.json");
    const fs::path kept = fs::path("prog") / "recovery_20261217_233844_0123456789abcdef.journal";
    const std::string shown_data_file = platform::display_path(data_file);
    const std::string shown_kept = platform::display_path(kept);
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {editing::restore_question(found(12)), "前回保存されなかった変更（12 件、2026-12-17 23:38）を復元しますか？"},
        {editing::restore_question(found(1, true)),
         "前回ファイルに保存されなかった新しい曲リストの変更（1 件、2026-12-17 23:38）を復元しますか？"},
        {editing::unrestorable_question(found(3), data_file),
         "前回保存されなかった変更（3 件、2026-12-17 23:38）がありますが、" + shown_data_file +
             " はその後に変更されているため復元できません。変更の記録を別の名前で残しますか？（「いいえ」で記録を削除します）"},
        {editing::restored_status(replayed(12, 12)), "前回保存されなかった変更を復元しました（12 件）"},
        {editing::restored_status(replayed(4, 12, kept)),
         "前回保存されなかった変更 12 件のうち 4 件を復元しました。5 件目からは曲リストに合わないため復元できません（記録は " +
             shown_kept + " に保存しました）"},
        {editing::restored_status(replayed(0, 2)),
         "前回保存されなかった変更 2 件のうち 0 件を復元しました。1 件目からは曲リストに合わないため復元できません"},
        {editing::kept_aside_status(kept), "変更の記録を " + shown_kept + " に保存しました"},
        {editing::unreadable_journal_status(kept),
         "このバージョンでは読めない変更の記録を " + shown_kept + " に移しました"},
        {editing::journal_failure_log_line("No space left on device: /prog/recovery_1.journal"),
         "[WARN] recovery journal failed: No space left on device: /prog/recovery_1.journal"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// A record is the text's length in decimal, a space, 16 hash digits, a space, the text and a line
// break. The length counts the text alone.
TEST(JournalFraming, ARecordIsItsLengthItsHashAndItsText) {
    const std::string record = editing::framed_record("{\"a\": 1}");
    // For the 8-byte text this is 2 + 16 + 1 + 8 + 1 = 28 bytes.
    ASSERT_EQ(record.size(), std::string("8 ").size() + 16 + 1 + 8 + 1);
    EXPECT_TRUE(record.starts_with("8 "));
    EXPECT_TRUE(record.ends_with(" {\"a\": 1}\n"));

    const std::string two = record + editing::framed_record("[]");
    // `records` is how many intact records are read before the first damage, and `whole` says
    // whether they account for all the bytes. An empty file therefore counts as whole with no
    // records, while two records without the final line break give one record and a file that is
    // not whole. The hash row relies on the layout: the hash fills offsets 2 to 17, so the splice
    // leaves the length, the separator and the text as they were.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t records;
        bool whole;
    } cases[] = {
        {"nothing", "", 0, true},
        {"two records", two, 2, true},
        {"the last one's line break missing", two.substr(0, two.size() - 1), 1, false},
        {"its text longer than said", record + "3" + editing::framed_record("[]").substr(1), 1, false},
        {"a length with a leading zero", "0" + record, 0, false},
        {"a length of no digits", " " + record, 0, false},
        {"another text's hash", record.substr(0, 2) + editing::hex_digits(1) + record.substr(18), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const editing::RecordScan scan = editing::scan_records(c.bytes);
        EXPECT_EQ(scan.records.size(), c.records);
        EXPECT_EQ(scan.whole_file, c.whole);
    }
    // A scanned record gives its text without the framing.
    EXPECT_EQ(editing::scan_records(two).records[1].text, "[]");
    // `framed` is the full original bytes, line break included, so a record can be compared or
    // written again without framing it anew.
    EXPECT_EQ(editing::scan_records(two).records[0].framed, record);
}

}  // namespace
