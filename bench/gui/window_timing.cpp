// The whole file at a glance and many charts at once, as a user meets them in the editor's
// window on a copy of a data file: each command chosen from its menu, timed until what it
// changed is drawn.
//
//   window_timing DATA_FILE ROUNDS OUT_FILE
//
// ROUNDS times each: "問題の一覧" opened (and closed again, untimed); "変更の確認" after
// another program changed 1,000 songs of the file; "BMSから曲を追加…" with 100 charts (taken
// back with Ctrl+Z, untimed). Writes JSON to OUT_FILE:
// {"problems": [ms, ...], "review": [ms, ...], "charts": [ms, ...]}. Needs a display.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/gui/opened_editor.h"
#include "document/data_file.h"
#include "platform/utf8_path.h"
#include "tests/window/window_driver.h"

namespace {

constexpr int PAUSE_MS = 150;
constexpr std::size_t CHANGED_SONGS = 1000;
constexpr std::size_t CHARTS = 100;

// Also answers the dialog that picks several charts.
struct ChartDialogs : SilentDialogs {
    std::vector<std::string> charts;
    std::vector<std::string> open_files(const std::string&, const std::vector<tk::FileType>&,
                                        const std::filesystem::path&) override {
        return charts;
    }
};

double drawn_after_ms(WindowDriver& driver, const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    act();
    driver.draw_pending();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The file as another program leaves it: every CHANGED_SONGS-th song of the first ones
// with another title.
void change_songs_on_disk(const std::filesystem::path& file) {
    json::Object document = document::read_json(file);
    std::vector<json::Value>& entries = document.find("data")->as_array();
    const std::size_t step = std::max<std::size_t>(1, entries.size() / CHANGED_SONGS);
    for (std::size_t i = 0; i < entries.size(); i += step) {
        entries[i].as_object().set("title", "changed elsewhere " + std::to_string(i));
    }
    document::write_json(file, *document.find("data_ver"), entries);
}

std::vector<std::string> write_charts(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> charts;
    for (std::size_t i = 0; i < CHARTS; ++i) {
        const std::filesystem::path chart = folder / ("chart" + std::to_string(i) + ".bms");
        std::ofstream(chart, std::ios::binary) << "#TITLE Chart " << i << "\r\n#GENRE Genre\r\n#ARTIST Artist\r\n"
                                               << "#BPM 150\r\n#00111:01010101\r\n";
        charts.push_back(platform::utf8_from_path(chart));
    }
    return charts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: window_timing DATA_FILE ROUNDS OUT_FILE\n";
        return 2;
    }
    const int rounds = std::stoi(argv[2]);
    char pattern[] = "/tmp/window_timing_XXXXXX";
    const std::filesystem::path program_dir = mkdtemp(pattern);
    const std::filesystem::path data = program_dir / "music_data.json";
    std::filesystem::copy_file(argv[1], data);
    std::vector<double> problems, review, charts;
    {
        ChartDialogs dialogs;
        dialogs.charts = write_charts(program_dir / "charts");
        OpenedEditor editor(program_dir, dialogs, data, PAUSE_MS);
        WindowDriver& driver = editor.driver();
        const WindowView view = driver.view();

        for (int round = 0; round < rounds; ++round) {
            problems.push_back(drawn_after_ms(driver, [&] { driver.choose_menu("編集", "問題の一覧"); }));
            driver.close_window(view.problem_window());
            driver.wait(PAUSE_MS);
        }
        change_songs_on_disk(data);
        for (int round = 0; round < rounds; ++round) {
            review.push_back(drawn_after_ms(driver, [&] { driver.choose_menu("編集", "変更の確認"); }));
            driver.close_window(view.review_window());
            driver.wait(PAUSE_MS);
        }
        for (int round = 0; round < rounds; ++round) {
            charts.push_back(drawn_after_ms(driver, [&] { driver.choose_menu("ファイル", "BMSから曲を追加…"); }));
            driver.focus(view.list_box());
            driver.undo();
            driver.wait(PAUSE_MS);
        }
    }
    std::filesystem::remove_all(program_dir);
    std::ofstream out(argv[3]);
    out << '{';
    write_list(out, "problems", problems);
    out << ", ";
    write_list(out, "review", review);
    out << ", ";
    write_list(out, "charts", charts);
    out << "}\n";
}
