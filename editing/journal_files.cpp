// The names of recovery journals, and putting one aside.
#include "editing/journal_files.h"

#include <system_error>

#include "document/content_hash.h"
#include "editing/journal_framing.h"
#include "platform/file_error.h"
#include "platform/file_save.h"
#include "platform/move_without_replacing.h"
#include "platform/utf8_path.h"

namespace editing {
namespace {

constexpr std::string_view PREFIX = "recovery_";
constexpr std::string_view EXTENSION = ".journal";
constexpr std::string_view UNTITLED = "untitled";

}  // namespace

// Brings different spellings of one path to the same key: links followed, made absolute, dots
// removed and, on Windows, letters lowered, so that C:\Songs\..\Data.bin gives c:\data.bin.
std::string journal_key(const std::filesystem::path& data_file) {
    std::filesystem::path file = data_file;
    try {
        file = platform::saved_file(data_file);
    } catch (const platform::FileError&) {
        // A loop of links: the path as given names the journal.
    }
    std::error_code error;
    // The overload with an error code does not throw for a failed lookup; the path then stays as
    // it is.
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (!error) file = absolute;
    std::string key = platform::utf8_from_path(file.lexically_normal().make_preferred());
#ifdef _WIN32
    // Only ASCII letters are lowered. The bytes of other characters in UTF-8 lie outside A to Z
    // and stay intact.
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
#endif
    return key;
}

std::string journal_file_name(const std::optional<std::string>& key) {
    std::string name(PREFIX);
    if (key) {
        document::ContentHash hash;
        hash.add(*key);
        name += hex_digits(hash.value());
    } else {
        name += UNTITLED;
    }
    name += EXTENSION;
    return name;
}

std::string kept_journal_name(std::string_view journal_name, std::string_view stamp, int attempt) {
    std::string_view tag = journal_name;
    // Stripped so that the new name does not carry them twice: recovery_untitled.journal with
    // stamp S becomes recovery_S_untitled.journal, and on attempt 2 recovery_S_untitled_2.journal.
    if (tag.starts_with(PREFIX)) tag.remove_prefix(PREFIX.size());
    if (tag.ends_with(EXTENSION)) tag.remove_suffix(EXTENSION.size());
    std::string name(PREFIX);
    name += stamp;
    name += '_';
    name += tag;
    if (attempt > 1) {
        name += '_';
        name += std::to_string(attempt);
    }
    name += EXTENSION;
    return name;
}

std::filesystem::path put_journal_aside(const std::filesystem::path& journal, std::string_view stamp) {
    const std::string name = platform::utf8_from_path(journal.filename());
    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= KEPT_JOURNAL_NAME_ATTEMPTS; ++attempt) {
        candidate = journal.parent_path() / platform::path_from_utf8(kept_journal_name(name, stamp, attempt));
        // The move itself finds out whether the name is free, so there is no gap between a check
        // and the move in which another file could take it.
        if (platform::move_without_replacing(journal, candidate)) return candidate;
    }
    // Names the last candidate tried; the journal has not been moved.
    platform::throw_file_error("every name is taken", candidate);
}

}  // namespace editing
