// Adding songs from 100 chart files, as a drop of 100 charts on the song list does:
// reading each chart's header from the disk and making the song entries.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scratch_folder.h"
#include "editing/songs_from_charts.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t CHART_COUNT = 100;

// Shift_JIS as Windows writes it.
constexpr std::array<const char*, 4> TITLES = {
    "\x91\x93\x82\xA2\x95\x97",                                          // 蒼い風
    "\xFB\xFC\x8B\xB4\x82\xCC\x87\x40\x94\xD4\x96\xDA \x87\x55",        // 髙橋の①番目 Ⅱ
    "\x83\x7B\x81\x5B\x83\x4A\x83\x8B\x81\x60Remix\x81\x60",            // ボーカル〜Remix〜
    "Starlight Express",
};
constexpr std::array<const char*, 3> GENRES = {"TRANCE", "\x83\x65\x83\x4E\x83\x6D", "\xC3\xB8\xC9"};  // テクノ, ﾃｸﾉ
constexpr std::array<const char*, 3> ARTISTS = {"\xFB\xFC\x8B\xB4 \xFA\xB1\x8E\x71", "DJ Someone",  // 髙橋 﨑子
                                                "\x83\x7B\x81\x5B"};                               // ボー

// A chart of about 80 KB laid out as charts are: the header, a list of sounds, then the
// note data. Every tenth chart has no #GENRE, so that all its header lines are read.
std::string chart_text(std::size_t number) {
    std::string text = "*---------------------- HEADER FIELD\r\n\r\n#PLAYER 1\r\n";
    if (number % 10 != 9) text += std::string("#GENRE ") + GENRES[number % GENRES.size()] + "\r\n";
    text += std::string("#TITLE ") + TITLES[number % TITLES.size()] + " " + std::to_string(number) + "\r\n";
    text += std::string("#ARTIST ") + ARTISTS[number % ARTISTS.size()] + "\r\n";
    text += "#BPM 150\r\n#PLAYLEVEL 7\r\n#RANK 2\r\n#TOTAL 300\r\n#STAGEFILE stage.bmp\r\n\r\n";
    constexpr std::string_view BASE_36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t sound = 1; sound <= 600; ++sound) {
        const std::string id{BASE_36[sound / 36], BASE_36[sound % 36]};
        text += "#WAV" + id + " sound_" + std::to_string(sound) + ".wav\r\n";
    }
    text += "\r\n*---------------------- MAIN DATA FIELD\r\n\r\n";
    for (int measure = 0; measure < 1000; ++measure) {
        const std::string bar = std::to_string(1000 + measure).substr(1);
        text += "#" + bar + "11:0101000001000100\r\n#" + bar + "12:00010001000100010001000100010001\r\n";
    }
    return text;
}

const std::vector<fs::path>& chart_files() {
    static const bench::ScratchFolder folder("chart_import_bench");  // removed when the program ends
    static const std::vector<fs::path> paths = [] {
        std::vector<fs::path> written;
        for (std::size_t number = 0; number < CHART_COUNT; ++number) {
            written.push_back(folder.path() / ("chart_" + std::to_string(number) + ".bms"));
            std::ofstream(written.back(), std::ios::binary) << chart_text(number);
        }
        return written;
    }();
    return paths;
}

void BM_SongsFromChartFiles(benchmark::State& state) {
    const std::vector<fs::path>& paths = chart_files();
    std::size_t songs_made = 0;
    for (auto _ : state) {
        const std::vector<editing::ChartHeader> charts = editing::read_chart_headers(paths);
        const editing::SongsFromCharts songs = editing::songs_from_charts(charts, document::SongId(1000));
        songs_made = songs.entries.size();
        benchmark::DoNotOptimize(songs.entries.data());
    }
    state.counters["charts"] = static_cast<double>(paths.size());
    state.counters["songs"] = static_cast<double>(songs_made);
}

}  // namespace

BENCHMARK(BM_SongsFromChartFiles)->Unit(benchmark::kMillisecond);
