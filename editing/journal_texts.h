#pragma once
// What the window says about a recovery journal: its questions at start-up, its status
// lines, and the log line of a journal that cannot be written.
#include <filesystem>
#include <string>

#include "editing/journal_recovery.h"

namespace editing {

// Of a restorable journal: "前回保存されなかった変更（{n} 件、{YYYY-MM-DD HH:MM}）を復元しますか？";
// of a document without a file, "前回ファイルに保存されなかった新しい曲リストの変更（…）を復元しますか？".
// Yes: RecoveryJournal::restore(); No: keep_journal_aside().
std::string restore_question(const FoundJournal& found);

// Of a journal whose data file has changed since:
// "前回保存されなかった変更（{n} 件、{date time}）がありますが、{file} はその後に変更されているため
// 復元できません。変更の記録を別の名前で残しますか？（「いいえ」で記録を削除します）".
// Yes: keep_journal_aside(); No: remove_journal().
std::string unrestorable_question(const FoundJournal& found, const std::filesystem::path& data_file);

// After restore(): "前回保存されなかった変更を復元しました（{n} 件）", or when it stopped early
// "前回保存されなかった変更 {total} 件のうち {replayed} 件を復元しました。{replayed + 1} 件目からは
// 曲リストに合わないため復元できません（記録は {path} に保存しました）" (the part in brackets when it
// was put aside).
std::string restored_status(const ReplayResult& result);

// After keep_journal_aside(): "変更の記録を {path} に保存しました".
std::string kept_aside_status(const std::filesystem::path& kept);

// After keep_journal_aside() of an unreadable journal, which is put aside without a
// question: "このバージョンでは読めない変更の記録を {path} に移しました".
std::string unreadable_journal_status(const std::filesystem::path& kept);

// When flush() or putting a journal aside fails: "[WARN] recovery journal failed: {error}".
std::string journal_failure_log_line(const std::string& error);

}  // namespace editing
