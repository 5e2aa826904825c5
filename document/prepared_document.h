#pragma once
// A data file read ahead of the load that wants it, and whether it is still the file's
// content when that load comes.
#include <filesystem>
#include <optional>

#include "json/value.h"
#include "platform/file_identity.h"

namespace document {

struct PreparedDocument {
    std::filesystem::path path;
    platform::FileIdentity identity;  // taken before the read
    json::Object document;            // as read_json returned it
};

// Reads the data file at `path` as read_json does, its identity taken first. None when
// the file cannot be read or is no data document; nothing is reported, since the load
// that wants it reads the file again and reports that.
std::optional<PreparedDocument> prepare_document(const std::filesystem::path& path);

// The prepared document, when it was read from `path` and the file's identity is still
// the one taken before that read. `prepared` is empty afterwards either way, so that a
// stale document is freed before the file is read again.
std::optional<json::Object> take_prepared_document(std::optional<PreparedDocument>& prepared,
                                                   const std::filesystem::path& path);

}  // namespace document
