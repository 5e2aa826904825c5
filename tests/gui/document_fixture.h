#pragma once
// The Open and Save tests' window with a document of three songs, shared by the tests of
// every platform (document_commands_test.cpp) and those of POSIX only
// (posix/document_commands_posix_test.cpp).
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace document_test {
inline const std::string THREE_SONGS = data_file_text({full_song(1000, "一曲目", {{"extra", json::Array{1, 2}}}),
                                                       full_song(1001, "二曲目"), full_song(1002, "三曲目")});

inline bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The backups of the data file `stem`.json in `folder`: beside the file they are named
// "{stem}_backup_…", in the program's folder "{stem}_{hash of the file's folder}_backup_…".
inline std::vector<std::filesystem::path> backups_in(const std::filesystem::path& folder,
                                                     const std::string& stem = "music_data") {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (starts_with(name, stem + "_") && name.find("_backup_") != std::string::npos) found.push_back(e.path());
    }
    return found;
}

class DocumentTest : public AppTest {
protected:
    // Starts the editor with THREE_SONGS open and its first row current.
    void open_three_songs() {
        start();
        data = write_file("music_data.json", THREE_SONGS);
        open_data_file(data);
    }
    bool window_open() { return view().is_open(); }
    std::size_t questions() { return dialogs.of_kind("choice").size(); }
    std::filesystem::path data;
};

}  // namespace document_test
