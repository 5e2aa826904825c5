#pragma once
// Modal dialogs that the benchmarks answer at once: nothing chosen, no, cancel.
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/dialogs.h"

struct SilentDialogs : tk::Dialogs {
    std::string open_file(const std::string&, const std::vector<tk::FileType>&,
                          const std::filesystem::path&) override {
        return {};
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
    tk::Answer ask_yes_no_cancel(const std::string&, const std::string&) override { return tk::Answer::cancel; }
    std::size_t ask_choice(const std::string&, const std::string&, const std::vector<std::string>& buttons,
                           std::size_t) override {
        return buttons.size() - 1;
    }
};
