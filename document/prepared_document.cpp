#include "document/prepared_document.h"

#include <utility>

#include "document/data_file.h"

namespace document {

std::optional<PreparedDocument> prepare_document(const std::filesystem::path& path) {
    // Taken before the read: a change during the read then shows as a change.
    const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
    if (!identity) return std::nullopt;
    try {
        return PreparedDocument{path, *identity, read_json(path)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<json::Object> take_prepared_document(std::optional<PreparedDocument>& prepared,
                                                   const std::filesystem::path& path) {
    std::optional<PreparedDocument> taken = std::exchange(prepared, std::nullopt);
    if (!taken || taken->path != path || platform::file_identity(path) != taken->identity) return std::nullopt;
    return std::move(taken->document);
}

}  // namespace document
