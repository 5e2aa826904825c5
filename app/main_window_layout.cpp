// Menu and layout of the main window.
#include "app/app.h"
#include "editing/form_rules.h"
#include "editing/list_rules.h"

namespace {
std::vector<tk::Obj> sort_box_values() {
    std::vector<tk::Obj> values;
    for (std::string_view mode : editing::SORT_BOX_VALUES) values.emplace_back(mode);
    return values;
}

tk::Obj pair(int a, int b) { return tk::Obj::list({a, b}); }
}  // namespace

void App::_build_menu() {
    tk_.call({"menu", ".menubar", "-tearoff", 0});
    tk_.call({"menu", ".menubar.file", "-tearoff", 0});
    tk_.call({".menubar", "add", "cascade", "-label", "ファイル", "-menu", ".menubar.file"});
    tk_.call({".menubar.file", "add", "command", "-label", "開く...", "-command",
              tk_.command([this](const auto&) { cmd_open(); })});
    const std::string save = tk_.command([this](const auto&) { cmd_save(); });
    tk_.call({".menubar.file", "add", "command", "-label", "保存", "-accelerator", "Ctrl+S", "-command", save});
    tk_.call({".menubar.file", "add", "separator"});
    tk_.call({".menubar.file", "add", "command", "-label", "終了", "-command",
              tk_.command([this](const auto&) { exit(); })});
    tk_.call({".", "configure", "-menu", ".menubar"});
    // Ctrl+S saves whichever widget has the focus.
    tk_.call({"bind", "all", "<Control-s>", save});
}

void App::_build_ui() {
    _build_top_bar();
    _build_main_area();
    _build_status_bar();
    tk_.after(200, [this] { _add_tooltips(); });
}

void App::_build_top_bar() {
    tk_.call({"ttk::frame", ".top"});
    tk_.call({"pack", ".top", "-side", "top", "-fill", "x", "-padx", 8, "-pady", 4});
    tk_.call({"ttk::label", ".top.sort_label", "-text", "並び替え"});
    tk_.call({"pack", ".top.sort_label", "-side", "left"});
    tk_.call({"ttk::combobox", ".top.sort", "-state", "readonly", "-width", 18, "-textvariable", sort_key.name(),
              "-values", tk::Obj::list(sort_box_values())});
    tk_.call({"pack", ".top.sort", "-side", "left", "-padx", 6});
    tk_.bind(".top.sort", "<<ComboboxSelected>>", [this](const auto&) { refresh_list(); });
    tk_.call({"ttk::label", ".top.search_label", "-text", "検索"});
    tk_.call({"pack", ".top.search_label", "-side", "left", "-padx", pair(16, 2)});
    tk_.call({"ttk::entry", ".top.search", "-textvariable", search_var.name(), "-width", 40});
    tk_.call({"pack", ".top.search", "-side", "left"});
    search_var.on_change([this] { refresh_list(); });
    btn_open_json = ".top.open";
    tk_.call({"ttk::button", btn_open_json, "-text", "JSONを開く...", "-command",
              tk_.command([this](const auto&) { cmd_open(); })});
    tk_.call({"pack", btn_open_json, "-side", "right"});
}

void App::_build_main_area() {
    tk_.call({"ttk::panedwindow", ".main", "-orient", "horizontal"});
    tk_.call({"pack", ".main", "-side", "top", "-fill", "both", "-expand", 1, "-padx", 8, "-pady", 4});

    tk_.call({"ttk::frame", ".main.list"});
    listbox = ".main.list.box";
    tk_.call({"listbox", listbox, "-width", 16, "-selectmode", "browse", "-activestyle", "none", "-font", _list_font(),
              "-yscrollcommand", tk::Obj::list({".main.list.scroll", "set"})});
    tk_.call({"ttk::scrollbar", ".main.list.scroll", "-orient", "vertical", "-command",
              tk::Obj::list({listbox, "yview"})});
    tk_.call({"pack", listbox, "-side", "left", "-fill", "both", "-expand", 1});
    tk_.call({"pack", ".main.list.scroll", "-side", "right", "-fill", "y"});
    tk_.bind(listbox, "<<ListboxSelect>>", [this](const auto&) { on_select(); });
    tk_.call({".main", "add", ".main.list", "-weight", 1});

    tk_.call({"ttk::frame", ".main.right"});
    tk_.call({".main", "add", ".main.right", "-weight", 2});
    tk_.call({"ttk::frame", ".main.right.form"});
    tk_.call({"pack", ".main.right.form", "-side", "top", "-fill", "both"});
    _build_form(".main.right.form");
}

// Grid rows of the form: ten entry fields, a separator, ten levels, then the bars.
namespace {
constexpr int SEPARATOR_ROW = 10;
constexpr int BUTTON_BAR_ROW = 21;
constexpr int HINT_ROW = 22;
constexpr int NEXT_ID_ROW = 23;

const std::pair<std::string_view, std::string App::*> ENTRY_FIELD_WIDGETS[] = {
    {"song_id", &App::e_song_id},         {"title", &App::e_title},
    {"title_ascii", &App::e_title_ascii}, {"genre", &App::e_genre},
    {"artist", &App::e_artist},           {"font_idx", &App::e_font_idx},
    {"game_version", &App::e_game_version}, {"volume", &App::e_volume},
    {"bga_filename", &App::e_bga_filename}, {"bga_delay", &App::e_bga_delay},
};
}  // namespace

void App::_build_form(const std::string& form) {
    for (std::size_t i = 0; i < std::size(editing::FORM_FIELDS); ++i) {
        const editing::FormField& field = editing::FORM_FIELDS[i];
        const bool is_level = i >= editing::FIRST_LEVEL_FIELD;
        const int row = static_cast<int>(is_level ? i + 1 : i);
        const std::string widget = _add_labeled_entry(form, field.key, row, field.width);
        if (is_level) {
            level_entries.emplace_back(std::string(field.key), widget);
        } else {
            this->*ENTRY_FIELD_WIDGETS[i].second = widget;
        }
    }
    tk_.call({"ttk::separator", form + ".separator", "-orient", "horizontal"});
    tk_.call({"grid", form + ".separator", "-row", SEPARATOR_ROW, "-column", 0, "-columnspan", 4, "-sticky", "ew",
              "-pady", 6});

    _build_button_bar(form);

    dnd_label = form + ".dnd_hint";
    tk_.call({"ttk::label", dnd_label, "-text", "ここに .bms をドラッグ＆ドロップ可（tkdndがある場合）", "-foreground",
              "#666"});
    tk_.call({"grid", dnd_label, "-row", HINT_ROW, "-column", 0, "-columnspan", 4, "-sticky", "w", "-pady", 6});
    next_id_label = form + ".next_id";
    tk_.call({"ttk::label", next_id_label, "-text", "次の空き song_id: -"});
    tk_.call({"grid", next_id_label, "-row", NEXT_ID_ROW, "-column", 0, "-columnspan", 4, "-sticky", "w"});
}

void App::_build_button_bar(const std::string& form) {
    const std::string bar = form + ".buttons";
    tk_.call({"ttk::frame", bar});
    tk_.call({"grid", bar, "-row", BUTTON_BAR_ROW, "-column", 0, "-columnspan", 4, "-sticky", "ew", "-pady", 8});

    btn_new = bar + ".new";
    tk_.call({"ttk::button", btn_new, "-text", "新規楽曲追加", "-command", tk_.command([this](const auto&) { cmd_new(); })});
    tk_.call({"pack", btn_new, "-side", "left", "-padx", 4});
    btn_delete = bar + ".delete";
    tk_.call({"ttk::button", btn_delete, "-text", "曲データの削除", "-command",
              tk_.command([this](const auto&) { cmd_delete(); })});
    tk_.call({"pack", btn_delete, "-side", "left", "-padx", 4});

    frame_bms_drop = bar + ".bms_drop";
    tk_.call({"label", frame_bms_drop, "-text", "🎵 ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）",
              "-background", "#f0f0f0", "-relief", "ridge", "-width", 40, "-height", 4});
    tk_.call({"pack", frame_bms_drop, "-side", "left", "-padx", 16});
    tk_.bind(frame_bms_drop, "<Button-1>", [this](const auto&) { _bms_pick_file(); });
    _register_drop_zone();

    btn_sort_id = bar + ".sort_id";
    tk_.call({"ttk::button", btn_sort_id, "-text", "song_idで並び替え", "-command",
              tk_.command([this](const auto&) { cmd_sort_by_id(); })});
    tk_.call({"pack", btn_sort_id, "-side", "left", "-padx", 4});
    btn_save_json = bar + ".save";
    tk_.call({"ttk::button", btn_save_json, "-text", "JSONを保存", "-command",
              tk_.command([this](const auto&) { cmd_save(); })});
    tk_.call({"pack", btn_save_json, "-side", "left", "-padx", 4});
}

void App::_build_status_bar() {
    tk_.call({"ttk::frame", ".status"});
    tk_.call({"pack", ".status", "-side", "bottom", "-fill", "x"});
    status_label = ".status.text";
    tk_.call({"ttk::label", status_label, "-textvariable", status_var.name(), "-anchor", "w"});
    tk_.call({"pack", status_label, "-side", "left", "-padx", 8, "-pady", 4});
    open_log_btn = ".status.open_log";
    tk_.call({"ttk::button", open_log_btn, "-text", "ログを開く", "-command",
              tk_.command([this](const auto&) { open_log(); })});
    tk_.call({"pack", open_log_btn, "-side", "right", "-padx", 8});
}
