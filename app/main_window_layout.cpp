// Menu and layout of the main window.
#include "app/app.h"
#include "editing/form_rules.h"
#include "editing/list_rules.h"
#include "toolkit/symbol_label.h"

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
              tk_.command([this](const auto&) { cmd_exit(); })});

    tk_.call({"menu", ".menubar.edit", "-tearoff", 0});
    tk_.call({".menubar", "add", "cascade", "-label", "編集", "-menu", ".menubar.edit"});
    tk_.call({".menubar.edit", "add", "command", "-label", "元に戻す", "-accelerator", "Ctrl+Z", "-state", "disabled",
              "-command", tk_.command([this](const auto&) { cmd_undo(); })});
    tk_.call({".menubar.edit", "add", "command", "-label", "やり直し", "-accelerator", "Ctrl+Y", "-state", "disabled",
              "-command", tk_.command([this](const auto&) { cmd_redo(); })});
    tk_.call({".", "configure", "-menu", ".menubar"});

    // The keys work whichever widget of the main window has the focus, the form's fields
    // and the search box included: an entry field has no undo of its own. With Caps Lock
    // the letters come as the other case; Shift+Ctrl+Z is redo as well.
    const std::pair<const char*, void (App::*)()> keys[] = {
        {"<Control-Key-s>", &App::cmd_save},      {"<Control-Lock-Key-S>", &App::cmd_save},
        {"<Control-Key-z>", &App::cmd_undo},
        {"<Control-Lock-Key-Z>", &App::cmd_undo}, {"<Control-Key-y>", &App::cmd_redo},
        {"<Control-Lock-Key-Y>", &App::cmd_redo}, {"<Control-Key-Z>", &App::cmd_redo},
        {"<Control-Lock-Key-z>", &App::cmd_redo},
    };
    for (const auto& [sequence, command] : keys) {
        tk_.bind("all", sequence, [this, command = command](const auto& args) { _shortcut(args.at(0), command); },
                 {"%W"});
    }
}

void App::_shortcut(const std::string& widget, void (App::*command)()) {
    // A dialog of the toolkit is a toplevel of its own and holds a grab while it is open.
    const bool in_main_window = tk_.call({"winfo", "toplevel", widget}) == ".";
    if (in_main_window && tk_.call({"grab", "current"}).empty()) (this->*command)();
}

// The status bar is packed before the main area, so that a short window takes its
// height from the main area and the status bar stays whole.
void App::_build_ui() {
    _build_top_bar();
    _build_status_bar();
    _build_main_area();
    tk_.after(200, [this] { _add_tooltips(); });
    _schedule_startup_prefetch();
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
    _build_list_pane(".main.list");
    tk_.call({".main", "add", ".main.list", "-weight", 1});

    tk_.call({"ttk::frame", ".main.right"});
    tk_.call({".main", "add", ".main.right", "-weight", 2});
    tk_.call({"ttk::frame", ".main.right.form"});
    tk_.call({"pack", ".main.right.form", "-side", "top", "-fill", "both"});
    _build_form(".main.right.form");
}

// Grid of the form: ten entry fields, a separator, the levels in two columns (single
// play left, double play right, which keeps the form short enough for the smallest
// window), then the bars. The entry fields span the three columns after their label,
// so that the level columns sit close together; the last column takes the extra width.
namespace {
constexpr int SEPARATOR_ROW = 10;
constexpr int FIRST_LEVEL_ROW = 11;
constexpr int LEVELS_PER_COLUMN = 5;
constexpr int BUTTON_BAR_ROW = 16;
constexpr int HINT_ROW = 17;
constexpr int NEXT_ID_ROW = 18;
constexpr int LAST_COLUMN = 3;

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
        if (i < editing::FIRST_LEVEL_FIELD) {
            const int row = static_cast<int>(i);
            this->*ENTRY_FIELD_WIDGETS[i].second = _add_labeled_entry(form, field.key, row, field.width, 0, LAST_COLUMN);
            continue;
        }
        const int level = static_cast<int>(i - editing::FIRST_LEVEL_FIELD);
        const int row = FIRST_LEVEL_ROW + level % LEVELS_PER_COLUMN;
        const int column = level < LEVELS_PER_COLUMN ? 0 : 2;
        level_entries.emplace_back(std::string(field.key), _add_labeled_entry(form, field.key, row, field.width, column));
    }
    tk_.call({"grid", "columnconfigure", form, LAST_COLUMN, "-weight", 1});
    tk_.call({"ttk::separator", form + ".separator", "-orient", "horizontal"});
    tk_.call({"grid", form + ".separator", "-row", SEPARATOR_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1,
              "-sticky", "ew", "-pady", 6});

    _define_field_marks();
    _build_button_bar(form);

    dnd_label = form + ".dnd_hint";
    tk_.call({"ttk::label", dnd_label, "-text", "ここに .bms をドラッグ＆ドロップ可（tkdndがある場合）", "-foreground",
              "#666"});
    tk_.call({"grid", dnd_label, "-row", HINT_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky", "w",
              "-pady", 6});
    next_id_label = form + ".next_id";
    tk_.call({"ttk::label", next_id_label, "-text", "次の空き song_id: -"});
    tk_.call({"grid", next_id_label, "-row", NEXT_ID_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky",
              "w"});
}

// The buttons stand in pairs beside the drop zone, as tall as it: New over Delete on its
// left, Sort over Save on its right. In one line they would not fit the smallest window.
void App::_build_button_bar(const std::string& form) {
    const std::string bar = form + ".buttons";
    tk_.call({"ttk::frame", bar});
    tk_.call({"grid", bar, "-row", BUTTON_BAR_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky", "ew",
              "-pady", 8});
    const auto place_button = [&](const std::string& button, int row, int column) {
        tk_.call({"grid", button, "-row", row, "-column", column, "-sticky", "ew", "-padx", 4});
    };

    btn_new = bar + ".new";
    tk_.call({"ttk::button", btn_new, "-text", "新規楽曲追加", "-command", tk_.command([this](const auto&) { cmd_new(); })});
    place_button(btn_new, 0, 0);
    btn_delete = bar + ".delete";
    tk_.call({"ttk::button", btn_delete, "-text", "曲データの削除", "-command",
              tk_.command([this](const auto&) { cmd_delete(); })});
    place_button(btn_delete, 1, 0);

    frame_bms_drop = bar + ".bms_drop";
    tk_.call({"label", frame_bms_drop, "-background", "#f0f0f0", "-relief", "ridge", "-width", 40, "-height", 4});
    tk::set_label_text(tk_, frame_bms_drop, "🎵 ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）");
    tk_.call({"grid", frame_bms_drop, "-row", 0, "-column", 1, "-rowspan", 2, "-padx", 16});
    tk_.bind(frame_bms_drop, "<Button-1>", [this](const auto&) { _bms_pick_file(); });
    _register_drop_zone();

    btn_sort_id = bar + ".sort_id";
    tk_.call({"ttk::button", btn_sort_id, "-text", "song_idで並び替え", "-command",
              tk_.command([this](const auto&) { cmd_sort_by_id(); })});
    place_button(btn_sort_id, 0, 2);
    btn_save_json = bar + ".save";
    tk_.call({"ttk::button", btn_save_json, "-text", "JSONを保存", "-command",
              tk_.command([this](const auto&) { cmd_save(); })});
    place_button(btn_save_json, 1, 2);
}

// The log button is packed first, so that a long status text is cut rather than it.
void App::_build_status_bar() {
    tk_.call({"ttk::frame", ".status"});
    tk_.call({"pack", ".status", "-side", "bottom", "-fill", "x"});
    status_label = ".status.text";
    tk_.call({"ttk::label", status_label, "-textvariable", status_var.name(), "-anchor", "w"});
    open_log_btn = ".status.open_log";
    tk_.call({"ttk::button", open_log_btn, "-text", "ログを開く", "-command",
              tk_.command([this](const auto&) { open_log(); })});
    tk_.call({"pack", open_log_btn, "-side", "right", "-padx", 8});
    tk_.call({"pack", status_label, "-side", "left", "-fill", "x", "-expand", 1, "-padx", 8, "-pady", 4});
}
