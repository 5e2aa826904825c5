#pragma once
// New songs from the headers of several charts, and what the window says about them.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "chart/bms_header.h"
#include "document/song_id.h"
#include "json/value.h"

namespace editing {

// One chart and what its header reader gave.
struct ChartHeader {
    std::filesystem::path path;
    chart::BmsHeader header;
};

// Reads the header of each chart (chart::parse_bms_header), in the order given.
std::vector<ChartHeader> read_chart_headers(std::span<const std::filesystem::path> paths);

struct SongsFromCharts {
    // One per chart that could be read, in the order of the charts, under consecutive song
    // ids: the default entry, as New makes it, with title, title_ascii (the title), genre
    // and artist from the header where it has them.
    std::vector<json::Value> entries;
    std::size_t lacking_a_field = 0;            // entries from charts without a value
    std::size_t with_unreadable_characters = 0;  // entries with characters that could not be decoded
    std::size_t unreadable_charts = 0;           // charts skipped because they could not be read
    // One line "{file_name}：{chart::chart_problems}" for each chart that lacked a value,
    // held unreadable characters or could not be read, in the order of the charts; empty
    // when there are none.
    std::string report;
};

// The songs for `charts`; the first takes `first_id` (the next free song id).
SongsFromCharts songs_from_charts(std::span<const ChartHeader> charts, const document::SongId& first_id);

// The status line: "BMSから {n} 曲を追加しました", followed by
// "（項目が欠けたもの {n} 件、読めない文字を含むもの {n} 件）" as far as there are such
// entries, and "。読めなかった {n} 件は追加していません" when charts were skipped. When no
// entry was made: "読めるBMSがなかったため、曲を追加しませんでした", with the skipped count
// "（読めなかったもの {n} 件）" when there is one.
std::string songs_added_status(const SongsFromCharts& songs);

// The name of the undo step that adds the entries: "BMSから {n} 曲を追加".
std::string songs_added_step_name(const SongsFromCharts& songs);

}  // namespace editing
