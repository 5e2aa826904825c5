#pragma once
// Modal dialogs that the benchmarks answer at once: the open dialog with the file they
// name, the others with nothing chosen or no (so that an Open drops unsaved changes).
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
    std::string save_file(const std::string&, const std::string&, const std::vector<tk::FileType>&,
                          const std::filesystem::path&, const std::string&) override {
        return {};
    }
    void show_error(const std::string&, const std::string&) override {}
    bool ask_yes_no(const std::string&, const std::string&, tk::Answer) override { return false; }
    tk::Answer ask_yes_no_cancel(const std::string&, const std::string&) override { return tk::Answer::no; }
};
