#pragma once
// A test whose program directory (activity log, settings file) is a fresh temporary
// folder, removed again afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_files.h"
#include "temp_folder.h"

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_folder("editor_test");
        support::set_program_dir(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};
