#pragma once
// The names that a FileCopy tries in its folder, in order: name_for(1), name_for(2), …
// (UTF-8 file names). The first one names the copy in its errors until it has a name.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/utf8_path.h"

namespace platform {

class CopyNames {
public:
    CopyNames(std::filesystem::path folder, std::function<std::string(int attempt)> name_for)
        : folder_(std::move(folder)), name_for_(std::move(name_for)), first_name_(name_for_(1)),
          first_path_(folder_ / path_from_utf8(first_name_)) {}

    // As given: empty for the current folder.
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& first_name() const { return first_name_; }
    const std::filesystem::path& first_path() const { return first_path_; }
    // The path of the `attempt`th name (1 for the first).
    std::filesystem::path path(int attempt) const {
        return attempt == 1 ? first_path_ : folder_ / path_from_utf8(name_for_(attempt));
    }

private:
    std::filesystem::path folder_;
    std::function<std::string(int attempt)> name_for_;
    std::string first_name_;
    std::filesystem::path first_path_;
};

}  // namespace platform
