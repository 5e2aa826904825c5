#pragma once
// What the fuzz targets share: a check that ends the run as a finding, and a scratch
// folder for targets whose subject reads a file.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/program_files.h"

// A failed check is a finding: libFuzzer saves the input that caused it.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

// A temporary folder, removed at exit, that is also the program's folder (so that the
// activity log lines of the subject land there), and one file in it that each input is
// written to.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) {
        std::string pattern = "/tmp/editor_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        path_ = dir_ / name;
        std::ofstream(path_, std::ios::binary).flush();
        support::set_program_dir(dir_);
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's content; gives its path. The bytes are written over the old
    // ones and the file then cut to their length: emptying the file first would cost
    // milliseconds on a file system that discards freed blocks at once (ext4 "discard").
    const std::filesystem::path& write(std::string_view bytes) const {
        std::fstream out(path_, std::ios::in | std::ios::out | std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        FUZZ_CHECK(out.good());
        std::filesystem::resize_file(path_, bytes.size());
        return path_;
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

inline std::string_view bytes_of(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
