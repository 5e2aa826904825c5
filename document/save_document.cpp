// The editor's Save, step by step as save_document.h lists the steps.
#include "document/save_document.h"

#include "document/backup_names.h"
#include "document/data_file.h"
#include "platform/file_identity.h"
#include "platform/file_save.h"
#include "platform/save_lock.h"
#include "platform/utf8_path.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace document {
namespace {

bool same_file(const std::optional<platform::FileIdentity>& a, const std::optional<platform::FileIdentity>& b) {
    return a && b && a->device == b->device && a->file == b->file;
}

class DocumentSave {
public:
    DocumentSave(const std::filesystem::path& path, const SaveOptions& options)
        : path_(path), target_(platform::saved_file(path)), options_(options) {}

    SaveResult run(const json::Value& data_ver, const std::vector<json::Value>& entries) {
        check_writable_entries(entries);
        hold_lock();
        if (options_.expected && compare_with_file(*options_.expected, target_) == FileSince::changed &&
            !ask(options_.questions.overwrite_changed_file)) {
            decline(SaveOutcome::kept_changed_file);
            return result_;
        }
        note_version();
        while (true) {
            platform::FileSaver file(target_);
            if (file.in_place()) {
                const std::optional<platform::FileIdentity> opened = version_;
                if (!ready_to_replace()) return result_;
                // Another file has taken the name meanwhile, or none has it: this saver
                // would write the file it opened, which the name no longer reaches.
                if (!same_file(opened, platform::file_identity(target_))) continue;
            }
            try {
                return write(file, data_ver, entries);
            } catch (const std::exception& error) {
                if (!file.target_changed()) throw;
                throw UnfinishedFileError(support::error_text(error) + "\n" +
                                          unfinished_file_message(whole_copy(), made_copy()));
            }
        }
    }

private:
    // Steps 5 to 8; in place, step 6 has been taken.
    SaveResult write(platform::FileSaver& file, const json::Value& data_ver, const std::vector<json::Value>& entries) {
        const WrittenContent written = write_document(file, data_ver, entries);
        if (!file.in_place() && !ready_to_replace()) return result_;
        for (auto appeared = platform::AppearedFile::keep; !file.commit(appeared);
             appeared = platform::AppearedFile::replace) {
            if (!ready_to_replace()) return result_;
        }
        if (file.in_place()) check_file_holds(target_, written);
        const std::int64_t taken_at = platform::file_time_now();
        if (const std::optional<platform::FileIdentity> identity = platform::file_identity(target_)) {
            result_.fingerprint = FileFingerprint{*identity, written.hash, taken_at};
        }
        result_.replaced_a_file = version_.has_value();
        return result_;
    }

    // Step 6; false when a question was answered No.
    bool ready_to_replace() {
        while (true) {
            if (!backed_up()) return decline(SaveOutcome::kept_file_without_backup);
            if (options_.before_final_check) options_.before_final_check();
            if (since_version() != FileSince::changed) return true;
            if (!ask(options_.questions.overwrite_changed_file)) return decline(SaveOutcome::kept_changed_file);
            hold_lock();
            note_version();
        }
    }

    // Steps 2 and 6b: the lock of the file that the path names now.
    void hold_lock() {
        if (!lock_.hold(target_, options_.lock_wait)) throw SaveBusyError(path_);
    }

    // Steps 4 and 6b: the version there now, and its backup started. Its identity is
    // taken before the copy reads it, as compare_with_copy() needs.
    void note_version() {
        version_taken_at_ = platform::file_time_now();
        version_ = platform::file_identity(target_);
        backup_.reset();
        result_.backup.reset();
        replace_without_backup_ = false;
        if (version_) backup_.emplace(target_);
    }

    // Step 6a: false when the version noted has no backup and is to stay.
    bool backed_up() {
        if (!version_ || replace_without_backup_) return true;
        result_.backup = backup_->finish();
        if (result_.backup) return true;
        replace_without_backup_ = ask(options_.questions.overwrite_without_backup);
        return replace_without_backup_;
    }

    // Step 6b: compared with its backup where it has one, else by identity.
    FileSince since_version() const {
        if (result_.backup) return compare_with_copy(*version_, version_taken_at_, result_.backup->path, target_);
        const std::optional<platform::FileIdentity> now = platform::file_identity(target_);
        if (!now) return FileSince::missing;
        return now == version_ ? FileSince::unchanged : FileSince::changed;
    }

    bool ask(const std::function<bool(const std::filesystem::path&)>& question) const {
        return question && question(path_);
    }

    // The file stays as it is, for `why`: false, for ready_to_replace().
    bool decline(SaveOutcome why) {
        result_.outcome = why;
        return false;
    }

    std::optional<std::filesystem::path> made_copy() const {
        return result_.backup ? std::optional(result_.backup->path) : std::nullopt;
    }

    // The copy that holds the data file's old content whole: this save's backup when it
    // reads as a data document; else, as an earlier save left the file unfinished, the
    // newest backup that does.
    std::optional<std::filesystem::path> whole_copy() const {
        const std::optional<std::filesystem::path> made = made_copy();
        if (made && reads_as_data_document(*made)) return made;
        for (const BackupFile& backup : backups_newest_first(target_, support::program_dir())) {
            if (backup.path != made && reads_as_data_document(backup.path)) return backup.path;
        }
        return std::nullopt;
    }

    const std::filesystem::path path_;    // as the user named it: the questions name it
    const std::filesystem::path target_;  // the file written, with symbolic links followed
    const SaveOptions& options_;
    platform::SaveLock lock_;
    std::optional<platform::FileIdentity> version_;  // none: no file was there
    std::int64_t version_taken_at_ = 0;
    std::optional<Backup> backup_;  // of version_
    bool replace_without_backup_ = false;
    SaveResult result_;
};

}  // namespace

SaveBusyError::SaveBusyError(const std::filesystem::path& path)
    : std::runtime_error(platform::display_path(path) +
                         " はこのプログラムの別のウィンドウが保存中です。その保存が終わってから、もう一度保存してください。") {}

SaveResult save_document(const std::filesystem::path& path, const json::Value& data_ver,
                         const std::vector<json::Value>& entries, const SaveOptions& options) {
    return DocumentSave(path, options).run(data_ver, entries);
}

std::string changed_file_question(const std::filesystem::path& path) {
    return platform::display_path(path) +
           " は読み込んだ後に別のプログラムで変更されています。上書きしますか？（上書きの前に今のファイルのバックアップを作ります）";
}

std::string save_status_text(const SaveResult& result, const std::filesystem::path& path) {
    switch (result.outcome) {
        case SaveOutcome::kept_changed_file:
            return "保存しませんでした。" + platform::display_path(path) + " は別のプログラムで変更されています";
        case SaveOutcome::kept_file_without_backup:
            return "保存しませんでした。" + platform::display_path(path) + " のバックアップを作成できません";
        case SaveOutcome::saved:
            break;
    }
    if (!result.replaced_a_file) return "保存しました";
    if (!result.backup) return "保存しました（バックアップは作成できませんでした）";
    const std::string backup = platform::display_path(result.backup->path);
    if (result.backup->in_program_folder) {
        return "保存しました（データファイルのフォルダーにバックアップを作成できないため、" + backup + " に作成しました）";
    }
    // Beside the file that a symbolic link names, where the user may not look for it.
    if (result.backup->path.parent_path().lexically_normal() != path.parent_path().lexically_normal()) {
        return "保存しました（バックアップ: " + backup + "）";
    }
    return "保存しました";
}

std::string unfinished_file_message(const std::optional<std::filesystem::path>& whole_copy,
                                    const std::optional<std::filesystem::path>& copy) {
    const std::string start = "ファイルは書きかけのままです。";
    if (whole_copy) return start + "元の内容は " + platform::display_path(*whole_copy) + " にあります。";
    if (copy) {
        return start + "読み込めるバックアップはありません（書き込む前のファイルのコピー: " +
               platform::display_path(*copy) + "）。";
    }
    return start + "読み込めるバックアップはありません。";
}

}  // namespace document
