#pragma once
// Where recovery journals lie in the program's folder, and how one is put aside.
//
// One journal per data file, named after a hash of the file's path:
// "recovery_{16 hex}.journal"; a document without a file has "recovery_untitled.journal".
// A journal put aside keeps its hash and gains a time stamp, never replacing a file:
// "recovery_{YYYYMMDD_HHMMSS}_{16 hex}.journal", then "…_2.journal", "…_3.journal", ….
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace editing {

// How many names putting a journal aside tries.
inline constexpr int KEPT_JOURNAL_NAME_ATTEMPTS = 1000;

// The data file as journals name it: its absolute path with symbolic links followed,
// lexically normal, as UTF-8; on Windows with "\" and ASCII letters in lower case, as the
// system compares names. Two paths of one file give one key.
std::string journal_key(const std::filesystem::path& data_file);

// The name of the journal of the data file `key` (journal_key()); none: of a document
// without a file.
std::string journal_file_name(const std::optional<std::string>& key);

// The `attempt`th name (1 for the first) for the journal named `journal_name` put aside,
// its changes made at `stamp` (YYYYMMDD_HHMMSS).
std::string kept_journal_name(std::string_view journal_name, std::string_view stamp, int attempt);

// Moves the journal at `journal` to the first free kept_journal_name() beside it and
// returns its new path. Throws platform::FileError, "every name is taken" with the last
// name tried when every one is.
std::filesystem::path put_journal_aside(const std::filesystem::path& journal, std::string_view stamp);

}  // namespace editing
