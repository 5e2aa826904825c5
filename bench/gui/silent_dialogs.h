#pragma once
// Modal dialogs that the benchmarks answer at once: the open dialog with the file they
// name, the others with nothing chosen or no (so that an Open drops unsaved changes).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/dialogs.h"

struct SilentDialogs : tk::Dialogs {
    // What the open dialog chooses; nothing while it is empty.
    std::string file_to_open;

    std::string open_file(const std::string&, const std::vector<tk::FileType>&,
                          const std::filesystem::path&) override {
        return file_to_open;
    }
    std::vector<std::string> open_files(const std::string&, const std::vector<tk::FileType>&,
                                        const std::filesystem::path&) override {
        return {};
    }
    std::string save_file(const std::string&, const std::string&, const std::vector<tk::FileType>&,
                          const std::filesystem::path&, const std::string&) override {
        return {};
    }
    void show_error(const std::string&, const std::string&) override {}
    void show_info(const std::string&, const std::string&) override {}
    bool ask_yes_no(const std::string&, const std::string&, tk::Answer) override { return false; }
    tk::Answer ask_yes_no_cancel(const std::string&, const std::string&) override { return tk::Answer::no; }
    // "保存しない" where it is an answer (the question about unsaved changes), else the last.
    std::size_t ask_choice(const std::string&, const std::string&, const std::vector<std::string>& buttons,
                           std::size_t) override {
        const auto drop = std::find(buttons.begin(), buttons.end(), "保存しない");
        return drop != buttons.end() ? static_cast<std::size_t>(drop - buttons.begin()) : buttons.size() - 1;
    }
};
