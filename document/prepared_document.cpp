// Reading the data file ahead, and handing over what was read while the file is unchanged.
#include "document/prepared_document.h"

#include <utility>

namespace document {

std::optional<PreparedDocument> prepare_document(const std::filesystem::path& path) {
    // Taken before the read: a change during the read then shows as a change.
    const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
    if (!identity) return std::nullopt;
    PreparedDocument prepared{path, *identity, {}, nullptr};
    try {
        prepared.document = read_document(path);
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    return prepared;
}

std::optional<ReadDocument> take_prepared_document(std::optional<PreparedDocument>& prepared,
                                                   const std::filesystem::path& path) {
    std::optional<PreparedDocument> taken = std::exchange(prepared, std::nullopt);
    if (!taken || taken->path != path || platform::file_identity(path) != taken->identity) return std::nullopt;
    if (taken->failure) std::rethrow_exception(taken->failure);
    return std::move(taken->document);
}

}  // namespace document
