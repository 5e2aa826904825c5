#pragma once
// A data file read ahead of the load that wants it, and whether it is still the file's
// content when that load comes.
#include <exception>
#include <filesystem>
#include <optional>

#include "document/data_file.h"
#include "platform/file_identity.h"

namespace document {

struct PreparedDocument {
    std::filesystem::path path;
    platform::FileIdentity identity;  // taken before the read
    ReadDocument document;            // as read_document returned it, when the read succeeded
    std::exception_ptr failure;       // what read_document threw, when it failed
};

// Reads the data file at `path` as read_document does, its identity taken first. A read
// that fails keeps its error, so that the load that wants the file need not read it
// again; nothing is reported here. None when the file's identity cannot be had.
std::optional<PreparedDocument> prepare_document(const std::filesystem::path& path);

// The prepared document, with the fingerprint of the file it was read from, when it was
// read from `path` and the file's identity (symbolic links followed) is still the one
// taken before that read; when that read failed, its error is thrown instead. None when
// there is nothing prepared for the file as it is now. `prepared` is empty afterwards
// either way, so that a stale document is freed before the file is read again.
std::optional<ReadDocument> take_prepared_document(std::optional<PreparedDocument>& prepared,
                                                   const std::filesystem::path& path);

}  // namespace document
