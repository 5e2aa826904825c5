#pragma once
// A fresh folder in the system's temporary folder, for tests on every platform.
#include <filesystem>
#include <random>
#include <string>

// Creates and returns a folder "{prefix}_{random number}" that did not exist before.
inline std::filesystem::path make_temp_folder(const std::string& prefix) {
    std::random_device random;
    while (true) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) return folder;
    }
}
