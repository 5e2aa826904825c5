#pragma once
// The editor's Save: the document written over its data file so that no version of the
// file is replaced that is neither in a backup nor asked about. The steps, in order, and
// what happens when one fails:
//
// 1. The entries are checked (check_writable_entries). Fails with document_text()'s error before
//    anything is touched.
// 2. The save lock of the file is taken (platform/save_lock.h): a save of the same file
//    by another window of this program is waited for, up to SaveOptions::lock_wait; after
//    that the save fails with SaveBusyError and nothing is touched. The lock is held to
//    the end of the save, so what another window wrote is seen by step 3.
// 3. When `expected`, what was last read or written here, is given and the file has
//    changed since (compare_with_file), overwrite_changed_file is asked. On No nothing is
//    touched: SaveOutcome::kept_changed_file.
// 4. The version there now is noted, its identity taken, and its backup started (Backup:
//    beside the file that the save writes, a symbolic link's target, or in the program's
//    folder).
// 5. The text is written (write_document): for a replace into the new file, which waits
//    beside the data file; in place (platform/file_save.h) only after step 6, and when by
//    then another file has the name (or none has), step 5 begins again for the file
//    there now, in place or not as it decides anew. A failure before the first write in
//    place leaves the data file as it was.
// 6. Right before the content takes the file's place (the rename, or the first write in
//    place):
//    a. the backup is finished; when no copy could be made anywhere,
//       overwrite_without_backup is asked. On No nothing of the data file is touched:
//       SaveOutcome::kept_file_without_backup.
//    b. the file is compared once more with the version of step 4: with its backup where
//       there is one (compare_with_copy), else by its identity. When it has changed
//       meanwhile (another program wrote, replaced or created it), overwrite_changed_file
//       is asked again (No: SaveOutcome::kept_changed_file, nothing touched); on Yes the
//       lock moves to the file there now (waited for as in step 2), its version is
//       backed up as in step 4, and step 6 begins again.
// 7. Commit. A new file is only created, never put over a file that appeared under its
//    name since step 6 (platform::AppearedFile::keep): such a file goes through step 6
//    and the commit then replaces it. A failure of a replace leaves the data file whole.
// 8. In place, the file is read whole and must hold exactly what was written
//    (check_file_holds).
//
// Not seen: another program that writes the file in the moment between step 6b and the
// commit; in place, one that writes into it while the text is written, which step 8
// then reports.
//
// A write in place that fails after its first write (steps 5 to 8) throws
// UnfinishedFileError: the file is left unfinished, and the error says where its old
// content is. Other failures throw the step's error: platform::FileError,
// json::DecodeError or json::ParseError (the read-back of step 5), SaveBusyError.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/backup.h"
#include "document/file_fingerprint.h"
#include "json/value.h"

namespace document {

// How long a save waits for another window's save of the same file: longer than saving
// the largest documents takes, short enough when that save waits for an answer.
inline constexpr std::chrono::milliseconds SAVE_LOCK_WAIT{10000};

// What a save asks its user; an empty function answers No.
struct SaveQuestions {
    // The file at the path has changed since it was last read or written here (or while
    // this save ran): true to overwrite it, its present version backed up first
    // (changed_file_question).
    std::function<bool(const std::filesystem::path& path)> overwrite_changed_file;
    // The file at the path exists, but no backup of it can be made anywhere: true to
    // replace it all the same (NO_BACKUP_QUESTION; No should be the default answer).
    std::function<bool(const std::filesystem::path& path)> overwrite_without_backup;
};

struct SaveOptions {
    // The file as it was last read or written here; none when there is nothing to compare
    // with, such as a path just chosen in the save dialog, which asked itself.
    std::optional<FileFingerprint> expected;
    SaveQuestions questions;
    std::chrono::milliseconds lock_wait = SAVE_LOCK_WAIT;
    // Called right before each comparison of step 6b, with the new content ready: where a
    // test acts as another program would at that moment. Empty in the editor.
    std::function<void()> before_final_check;
};

enum class SaveOutcome {
    saved,
    kept_changed_file,         // overwrite_changed_file answered No
    kept_file_without_backup,  // overwrite_without_backup answered No
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::saved;
    // Saved: whether a file was replaced (or rewritten in place), and its backup: the last
    // one made, which holds the version replaced; none when no copy could be made.
    bool replaced_a_file = false;
    std::optional<MadeBackup> backup;
    // Saved: the file as written; none when its identity could not be had afterwards.
    std::optional<FileFingerprint> fingerprint;
};

// The error of a save that waited in vain for another window's save of the same file.
class SaveBusyError : public std::runtime_error {
public:
    explicit SaveBusyError(const std::filesystem::path& path);
};

// The error of a write in place that failed after it had begun to change the file: the
// write's error, then unfinished_file_message().
class UnfinishedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saves the document over `path` by the steps above.
SaveResult save_document(const std::filesystem::path& path, const json::Value& data_ver,
                         const std::vector<json::Value>& entries, const SaveOptions& options);

// "{path} は読み込んだ後に別のプログラムで変更されています。上書きしますか？（上書きの前に今のファイルのバックアップを作ります）"
std::string changed_file_question(const std::filesystem::path& path);

inline constexpr const char* NO_BACKUP_QUESTION = "バックアップを作成できません。それでも上書きしますか？";

// The status line after a save of `path` that did not throw: "保存しました", with where
// the backup went when that is not beside `path`, or that none could be made; or why
// nothing was saved.
std::string save_status_text(const SaveResult& result, const std::filesystem::path& path);

// The line added to the error of a write in place that failed after the file was
// emptied: where the old content is, `whole_copy`, the newest copy that reads as a data
// document; without one, that none does, and where `copy`, the copy of the file made for
// this write, is, when one was made.
std::string unfinished_file_message(const std::optional<std::filesystem::path>& whole_copy,
                                    const std::optional<std::filesystem::path>& copy);

}  // namespace document
