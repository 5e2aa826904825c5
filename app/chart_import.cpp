/*
 * Turns chart paths from pick dialogs and drops into form values or new songs. A single chart has
 * its header parsed and its values imported into the form session; a group of charts is read into
 * entries that go to the model in one call. Both routes first remember a chart's folder for the
 * next dialog, and a run that gets to its end shows a status. Paths come from the toolkit as UTF-8
 * strings and are converted before a chart is read.
 */
#include "app/chart_import.h"

#include <algorithm>

#include "chart/bms_header.h"
#include "editing/songs_from_charts.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"

namespace {

const std::vector<tk::FileType> CHART_FILE_TYPES = {{"BMS/BME/BML", {"*.bms", "*.bme", "*.bml"}},
                                                    {"すべて", {"*.*"}}};
constexpr const char* ADD_SONGS_TITLE = "BMSから曲を追加";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower_suffix` is ASCII lower case; non-ASCII bytes of the path are compared as they are.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view lower_suffix) {
    // Without this check the subtraction below would wrap: for "a.b" and ".bms", 3 - 4 becomes a
    // huge offset and substr throws.
    if (text.size() < lower_suffix.size()) return false;
    // For "SONG.BMS" and ".bms" the tail starts at 8 - 4 = 4, and ".BMS" matches once lowered.
    const std::string_view tail = text.substr(text.size() - lower_suffix.size());
    return std::equal(tail.begin(), tail.end(), lower_suffix.begin(),
                      [](char a, char b) { return ascii_lower(a) == b; });
}

bool ends_in_one_of(std::string_view path, const std::vector<std::string>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& ext) { return ends_with_ignoring_ascii_case(path, ext); });
}

bool path_exists(const std::string& path) {
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // checked is passed over like a missing one.
    std::error_code ignored;
    return std::filesystem::exists(platform::path_from_utf8(path), ignored);
}

// Must stay above DROP_ZONE, which copies it: objects in one source file are initialized in the
// order of their definitions.
const std::vector<std::string> CHART_EXTENSIONS = {".bms", ".bme", ".bml"};

}  // namespace

const ChartImport::Target ChartImport::DROP_ZONE = {chart::DropTarget::drop_zone, CHART_EXTENSIONS, false, false};
const ChartImport::Target ChartImport::HINT_LABEL = {chart::DropTarget::hint_label, {".bms"}, true, true};

ChartImport::ChartImport(tk::Interp& tk, tk::Dialogs& dialogs, tk::FileDrops& drops, editing::EditModel& model,
                         editing::FormSession& session, StatusReporter& status)
    : tk_(tk), dialogs_(dialogs), drops_(drops), model_(model), session_(session), status_(status) {}

std::filesystem::path ChartImport::pick_folder() const {
    // The last chart's folder wins over the start folder; with neither, the path is empty.
    if (last_chart_folder_) return *last_chart_folder_;
    return start_folder_ ? start_folder_() : std::filesystem::path();
}

void ChartImport::set_up_drop_zone(const std::string& zone) {
    try {
        drops_.register_target(zone, [this](const std::vector<std::string>& paths) { drop_one(DROP_ZONE, paths); });
    } catch (const std::exception&) {
        // Without drop support the drop zone still opens the pick dialog on a click.
    }
}

void ChartImport::enable_hint_label(const std::string& label) {
    try {
        drops_.register_target(label, [this](const std::vector<std::string>& paths) { drop_one(HINT_LABEL, paths); });
        // Changed only once the registration has succeeded, so that the label never promises drops
        // it cannot take.
        tk_.call({label, "configure", "-text", "ここに .bms をドラッグ＆ドロップ（有効）"});
        support::log("[INFO] tkdnd: enabled");
    } catch (const std::exception&) {
        // The hint label keeps its first text, which says that dropping needs tkdnd.
    }
}

void ChartImport::set_up_song_list(const std::string& list_box) {
    try {
        drops_.register_target(list_box, [this](const std::vector<std::string>& paths) {
            std::vector<std::filesystem::path> charts;
            for (const std::string& path : paths) {
                if (ends_in_one_of(path, CHART_EXTENSIONS)) charts.push_back(platform::path_from_utf8(path));
            }
            // add_songs reads the first element, so a drop without a chart must stop here.
            if (!charts.empty()) add_songs(charts);
        });
    } catch (const std::exception&) {
        // Without drop support, charts are added through the menu.
    }
}

void ChartImport::pick_chart() {
    const std::string path = dialogs_.open_file("BMS / BME / BML を選択", CHART_FILE_TYPES, pick_folder());
    // A picked chart is handled as one dropped on the drop zone, so its missing values are not
    // logged.
    if (!path.empty()) import_into_form(DROP_ZONE, platform::path_from_utf8(path));
}

void ChartImport::drop_one(const Target& target, const std::vector<std::string>& paths) {
    // Of "a.txt", "b.BME" and "c.bms", the drop zone takes b.BME, while the hint label takes c.bms
    // if it exists. The extension is tested first, so the disk is asked only about names that
    // match.
    const auto chart = std::find_if(paths.begin(), paths.end(), [&](const std::string& path) {
        return ends_in_one_of(path, target.extensions) && (!target.must_exist || path_exists(path));
    });
    if (chart != paths.end()) import_into_form(target, platform::path_from_utf8(*chart));
}

// A chart that could not be read fills nothing: what was read before the failure may be
// only part of its header.
void ChartImport::import_into_form(const Target& target, const std::filesystem::path& path) {
    // Set before the chart is read, so the next dialog starts here even when reading fails.
    last_chart_folder_ = path.parent_path();
    const chart::BmsHeader header = chart::parse_bms_header(path);
    if (!header.read_error) {
        std::vector<std::pair<std::string, std::string>> values;
        // One title fills two fields. A value the header lacks is left out of the list, not passed
        // as empty text.
        if (header.title) {
            values.emplace_back("title", *header.title);
            values.emplace_back("title_ascii", *header.title);
        }
        if (header.genre) values.emplace_back("genre", *header.genre);
        if (header.artist) values.emplace_back("artist", *header.artist);
        session_.import(values);
        if (target.logs_missing_values) {
            for (const chart::HeaderField field : chart::HEADER_FIELDS) {
                if (!header.value(field)) {
                    support::log("[WARN] BMS " + std::string(chart::header_word(field)) +
                                 " not found: " + platform::display_path(path));
                }
            }
        }
    }
    // Runs after a failed read too, as the header carries the error.
    status_.show(chart::import_status(header, path, target.target));
}

void ChartImport::cmd_add_songs_from_charts() {
    const std::vector<std::string> chosen = dialogs_.open_files("BMS / BME / BML を選択（複数可）", CHART_FILE_TYPES,
                                                                pick_folder());
    std::vector<std::filesystem::path> charts;
    for (const std::string& path : chosen) charts.push_back(platform::path_from_utf8(path));
    if (!charts.empty()) add_songs(charts);
}

// What the form holds goes into its song first, so that Ctrl+Z takes the new songs back
// before it; a form that cannot be committed keeps the document as it is.
void ChartImport::add_songs(const std::vector<std::filesystem::path>& charts) {
    // Needs at least one chart. The folder is remembered even if the commit below is refused.
    last_chart_folder_ = charts.front().parent_path();
    if (!session_.commit_changes()) return;
    const std::vector<editing::ChartHeader> headers = editing::read_chart_headers(charts);
    // Asked for after the commit, so the fallback over the model's entries sees what the form has
    // just stored.
    const editing::SongsFromCharts songs =
        editing::songs_from_charts(headers, next_free_ ? next_free_() : document::next_free_song_id(model_.entries()));
    // Taken before the songs are added: with 10 entries, the first new one has index 10.
    const std::size_t first = model_.entries().size();
    // A copy is given away, because the step name, the status and the report still need the songs.
    std::vector<json::Value> entries = songs.entries;
    // The listener hears only of an addition the model accepted; the status and any report below
    // are shown either way.
    if (model_.add_entries(std::move(entries), editing::songs_added_step_name(songs)) && songs_added_)
        songs_added_(first);
    status_.show(editing::songs_added_status(songs));
    if (!songs.report.empty()) dialogs_.show_info(ADD_SONGS_TITLE, songs.report);
}
