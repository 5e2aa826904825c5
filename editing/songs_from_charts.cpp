// Song entries made from chart headers, with the texts that report them.
#include "editing/songs_from_charts.h"

#include <algorithm>

#include "chart/import_report.h"
#include "document/song_entry.h"
#include "platform/utf8_path.h"

namespace editing {
namespace {

bool has_unreadable_characters(const chart::BmsHeader& header) {
    return std::any_of(chart::HEADER_FIELDS.begin(), chart::HEADER_FIELDS.end(),
                       [&](chart::HeaderField field) { return header.has_unreadable_characters(field); });
}

json::Value entry_from(const chart::BmsHeader& header, const document::SongId& id) {
    json::Object entry = document::default_entry();
    entry.set("song_id", id.to_json());
    if (header.title) {
        entry.set("title", *header.title);
        entry.set("title_ascii", *header.title);
    }
    if (header.genre) entry.set("genre", *header.genre);
    if (header.artist) entry.set("artist", *header.artist);
    return json::Value(std::move(entry));
}

}  // namespace

std::vector<ChartHeader> read_chart_headers(std::span<const std::filesystem::path> paths) {
    std::vector<ChartHeader> charts;
    charts.reserve(paths.size());
    for (const std::filesystem::path& path : paths) charts.push_back({path, chart::parse_bms_header(path)});
    return charts;
}

SongsFromCharts songs_from_charts(std::span<const ChartHeader> charts, const document::SongId& first_id) {
    SongsFromCharts songs;
    document::SongId id = first_id;
    for (const ChartHeader& chart : charts) {
        if (const std::string problems = chart::chart_problems(chart.header); !problems.empty()) {
            if (!songs.report.empty()) songs.report += "\n";
            songs.report += platform::utf8_from_path(chart.path.filename()) + "：" + problems;
        }
        if (chart.header.read_error) {
            ++songs.unreadable_charts;
            continue;
        }
        songs.entries.push_back(entry_from(chart.header, id));
        id = id.next();
        if (!chart.header.complete()) ++songs.lacking_a_field;
        if (has_unreadable_characters(chart.header)) ++songs.with_unreadable_characters;
    }
    return songs;
}

std::string songs_added_status(const SongsFromCharts& songs) {
    const std::string skipped = std::to_string(songs.unreadable_charts);
    if (songs.entries.empty()) {
        const std::string text = "読めるBMSがなかったため、曲を追加しませんでした";
        return songs.unreadable_charts == 0 ? text : text + "（読めなかったもの " + skipped + " 件）";
    }
    std::string text = "BMSから " + std::to_string(songs.entries.size()) + " 曲を追加しました";
    std::string counts;
    const auto add_count = [&](std::size_t count, const char* what) {
        if (count == 0) return;
        if (!counts.empty()) counts += "、";
        counts += std::string(what) + " " + std::to_string(count) + " 件";
    };
    add_count(songs.lacking_a_field, "項目が欠けたもの");
    add_count(songs.with_unreadable_characters, "読めない文字を含むもの");
    if (!counts.empty()) text += "（" + counts + "）";
    if (songs.unreadable_charts > 0) text += "。読めなかった " + skipped + " 件は追加していません";
    return text;
}

std::string songs_added_step_name(const SongsFromCharts& songs) {
    return "BMSから " + std::to_string(songs.entries.size()) + " 曲を追加";
}

}  // namespace editing
