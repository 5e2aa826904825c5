// Filling the form's title, genre and artist from a BMS chart: picked with a click on
// the drop zone, dropped on the drop zone, or dropped on the hint label.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "chart/bms_header.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"

namespace {

const std::vector<tk::FileType> CHART_FILE_TYPES = {{"BMS/BME/BML", {"*.bms", "*.bme", "*.bml"}},
                                                    {"すべて", {"*.*"}}};
constexpr std::array<std::string_view, 3> CHART_EXTENSIONS = {".bms", ".bme", ".bml"};
constexpr std::string_view HINT_LABEL_EXTENSION = ".bms";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower_suffix` is ASCII lower case; non-ASCII bytes of the path are compared as they are.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view lower_suffix) {
    if (text.size() < lower_suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - lower_suffix.size());
    return std::equal(tail.begin(), tail.end(), lower_suffix.begin(),
                      [](char a, char b) { return ascii_lower(a) == b; });
}

bool has_chart_extension(std::string_view path) {
    return std::any_of(CHART_EXTENSIONS.begin(), CHART_EXTENSIONS.end(),
                       [&](std::string_view ext) { return ends_with_ignoring_ascii_case(path, ext); });
}

bool path_exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(platform::path_from_utf8(path), ignored);
}

// Loads tkdnd and makes `widget` accept dropped files; `on_drop` receives the drop's
// data, the paths in Tcl list syntax. Throws tk::TclError when tkdnd is missing.
void register_file_drop(App& app, const std::string& widget, std::function<void(const std::string&)> on_drop) {
    app._require_tkdnd();
    tk::Interp& tk = app.toolkit();
    tk.call({"tkdnd::drop_target", "register", widget, "DND_Files"});
    const auto handler = [on_drop = std::move(on_drop)](const std::vector<std::string>& args) { on_drop(args.at(0)); };
    tk.bind(widget, "<<Drop>>", handler, {"%D"});
}

// The encoding the chart was read in, as both status lines name it: "（UTF-8）".
std::string encoding_note(const chart::BmsHeader& header) {
    return "（" + std::string(chart::encoding_name(header.encoding)) + "）";
}

}  // namespace

void App::_register_drop_zone() {
    try {
        register_file_drop(*this, frame_bms_drop, [this](const std::string& data) { _bms_handle_drop(data); });
    } catch (const std::exception&) {
        // Without drop support the drop zone still opens the pick dialog on a click.
    }
}

void App::_bms_pick_file() {
    const std::string path =
        dialogs->open_file("BMS / BME / BML を選択", CHART_FILE_TYPES, _last_chart_folder.value_or(_data_file_folder()));
    if (!path.empty()) _bms_apply_file(platform::path_from_utf8(path));
}

void App::_bms_handle_drop(const std::string& data) {
    const std::vector<std::string> paths = tk_.split_list(data);
    const auto chart =
        std::find_if(paths.begin(), paths.end(), [](const std::string& p) { return has_chart_extension(p); });
    if (chart != paths.end()) _bms_apply_file(platform::path_from_utf8(*chart));
}

// The fields are set in the order title, title_ascii, genre, artist, each as an edit of
// that field.
void App::_import_into_form(const chart::BmsHeader& header,
                            const std::function<void(std::string_view field)>& on_missing) {
    model_.end_run();
    import_commits_ = editing::CommitKind{"chart import " + std::to_string(++imports_), "BMSの取り込み"};
    if (header.title) {
        form_var("title").set(*header.title);
        form_var("title_ascii").set(*header.title);
    } else {
        on_missing("TITLE");
    }
    if (header.genre) {
        form_var("genre").set(*header.genre);
    } else {
        on_missing("GENRE");
    }
    if (header.artist) {
        form_var("artist").set(*header.artist);
    } else {
        on_missing("ARTIST");
    }
    import_commits_.reset();
    model_.end_run();
}

void App::_bms_apply_file(const std::filesystem::path& path) {
    _last_chart_folder = path.parent_path();
    const chart::BmsHeader header = chart::parse_bms_header(path);
    _import_into_form(header, [](std::string_view) {});
    status("BMS情報を読み込みました" + encoding_note(header) + "：" + platform::utf8_from_path(path.filename()));
}

void App::enable_dnd_if_possible() {
    try {
        register_file_drop(*this, dnd_label, [this](const std::string& data) { on_drop_files(data); });
        tk_.call({dnd_label, "configure", "-text", "ここに .bms をドラッグ＆ドロップ（有効）"});
        support::log("[INFO] tkdnd: enabled");
    } catch (const std::exception&) {
        // The hint label keeps its first text, which says that dropping needs tkdnd.
    }
}

void App::on_drop_files(const std::string& data) {
    const std::vector<std::string> paths = tk_.split_list(data);
    const auto chart = std::find_if(paths.begin(), paths.end(), [](const std::string& p) {
        return ends_with_ignoring_ascii_case(p, HINT_LABEL_EXTENSION) && path_exists(p);
    });
    if (chart != paths.end()) apply_bms(platform::path_from_utf8(*chart));
}

void App::apply_bms(const std::filesystem::path& path) {
    _last_chart_folder = path.parent_path();
    const chart::BmsHeader header = chart::parse_bms_header(path);
    _import_into_form(header, [&](std::string_view field) {
        support::log("[WARN] BMS " + std::string(field) + " not found: " + platform::display_path(path));
    });
    status("BMSからタイトル/ジャンル/アーティストを取り込みました" + encoding_note(header));
}
