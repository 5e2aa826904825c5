#pragma once
// The settings tests' program folder and file access, shared by the tests of every
// platform (settings_test.cpp) and those of POSIX only (posix/settings_posix_test.cpp).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_dir_test.h"

namespace settings_test {
class SettingsTest : public ProgramDirTest {
protected:
    void write_config(const std::string& text) { std::ofstream(dir_ / "config.json", std::ios::binary) << text; }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
}  // namespace settings_test
