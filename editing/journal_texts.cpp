// The recovery journal's texts.
#include "editing/journal_texts.h"

#include "platform/utf8_path.h"

namespace editing {
namespace {

// "{n} 件、YYYY-MM-DD HH:MM": the seconds tell the user nothing here.
std::string count_and_time(const FoundJournal& found) {
    const std::string& time = found.last_change_time;
    // A full "YYYY-MM-DD HH:MM:SS" has 19 characters, and its first 16 end with the minutes. A
    // time of another length is shown as it stands rather than cut in the wrong place.
    return std::to_string(found.changes) + " 件、" + (time.size() == 19 ? time.substr(0, 16) : time);
}

}  // namespace

std::string restore_question(const FoundJournal& found) {
    const char* what =
        found.untitled ? "前回ファイルに保存されなかった新しい曲リストの変更" : "前回保存されなかった変更";
    return std::string(what) + "（" + count_and_time(found) + "）を復元しますか？";
}

std::string unrestorable_question(const FoundJournal& found, const std::filesystem::path& data_file) {
    return "前回保存されなかった変更（" + count_and_time(found) + "）がありますが、" +
           platform::display_path(data_file) +
           " はその後に変更されているため復元できません。変更の記録を別の名前で残しますか？（「いいえ」で記録を削除します）";
}

std::string restored_status(const ReplayResult& result) {
    if (result.replayed == result.total) {
        return "前回保存されなかった変更を復元しました（" + std::to_string(result.replayed) + " 件）";
    }
    // Replaying stops at the first step that does not fit, so that step is number `replayed` + 1:
    // with a total of 5 and 3 replayed, the text says 3 of 5 were restored and names the 4th as
    // the first that cannot be.
    std::string text = "前回保存されなかった変更 " + std::to_string(result.total) + " 件のうち " +
                       std::to_string(result.replayed) + " 件を復元しました。" + std::to_string(result.replayed + 1) +
                       " 件目からは曲リストに合わないため復元できません";
    // `kept_aside` may hold no path; it is tested before it is dereferenced, and without a path
    // the text ends with no brackets.
    if (result.kept_aside) text += "（記録は " + platform::display_path(*result.kept_aside) + " に保存しました）";
    return text;
}

std::string kept_aside_status(const std::filesystem::path& kept) {
    return "変更の記録を " + platform::display_path(kept) + " に保存しました";
}

std::string unreadable_journal_status(const std::filesystem::path& kept) {
    return "このバージョンでは読めない変更の記録を " + platform::display_path(kept) + " に移しました";
}

std::string journal_failure_log_line(const std::string& error) { return "[WARN] recovery journal failed: " + error; }

}  // namespace editing
