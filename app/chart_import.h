#pragma once
// Charts into the document: a chart's title, genre and artist into the form (picked with
// a click on the drop zone, dropped on the drop zone, or dropped on the hint label), and
// several charts as new songs (picked from the ファイル menu, or dropped on the song list).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/file_drops.h"
#include "app/status_reporter.h"
#include "chart/import_report.h"
#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/form_session.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"

class ChartImport {
public:
    ChartImport(tk::Interp& tk, tk::Dialogs& dialogs, tk::FileDrops& drops, editing::EditModel& model,
                editing::FormSession& session, StatusReporter& status);

    // Where the pick dialogs start before any chart was picked or dropped.
    void set_start_folder(std::function<std::filesystem::path()> folder) { start_folder_ = std::move(folder); }
    // The next free song id, for songs added from charts.
    void set_next_free_id(std::function<document::SongId()> next_free) { next_free_ = std::move(next_free); }
    // Hears of songs added from charts: the entry of the first one.
    void on_songs_added(std::function<void(std::size_t first_entry)> listener) { songs_added_ = std::move(listener); }

    // The drop zone takes the first chart of a drop, when tkdnd loads; a click on it picks
    // a chart (pick_chart) in any case.
    void set_up_drop_zone(const std::string& zone);
    // The hint label takes drops of .bms charts when tkdnd loads, and then says so.
    void enable_hint_label(const std::string& label);
    // The song list takes drops of several charts, each a new song.
    void set_up_song_list(const std::string& list_box);

    // "BMSから曲を追加…": several charts picked in one dialog, each a new song.
    void cmd_add_songs_from_charts();
    // The click on the drop zone.
    void pick_chart();

private:
    // What tells the two drop targets of one chart apart.
    struct Target {
        chart::DropTarget target;
        std::vector<std::string> extensions;  // lower case; the first path that ends in one is taken
        bool must_exist;                      // paths of files that do not exist are passed over
        bool logs_missing_values;             // "[WARN] BMS {WORD} not found: {path}" for each
    };
    static const Target DROP_ZONE;
    static const Target HINT_LABEL;

    void drop_one(const Target& target, const std::vector<std::string>& paths);
    void import_into_form(const Target& target, const std::filesystem::path& path);
    void add_songs(const std::vector<std::filesystem::path>& charts);
    std::filesystem::path pick_folder() const;

    tk::Interp& tk_;
    tk::Dialogs& dialogs_;
    tk::FileDrops& drops_;
    editing::EditModel& model_;
    editing::FormSession& session_;
    StatusReporter& status_;
    std::function<std::filesystem::path()> start_folder_;
    std::function<document::SongId()> next_free_;
    std::function<void(std::size_t)> songs_added_;
    // The folder of the last chart picked or dropped, where the pick dialogs start.
    std::optional<std::filesystem::path> last_chart_folder_;
};
