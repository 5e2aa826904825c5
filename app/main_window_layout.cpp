// Menu, layout and tooltips of the main window.
#include "app/app.h"
#include "toolkit/symbol_label.h"

namespace {
// Inside the form's grid the button bar comes first, the hint under it and the row of ids last. If
// FIRST_FREE_ROW were 12, they would stand in rows 12, 13 and 14.
constexpr int HINT_ROW = EntryForm::FIRST_FREE_ROW + 1;
constexpr int NEXT_ID_ROW = EntryForm::FIRST_FREE_ROW + 2;
constexpr int BUTTON_BAR_ROW = EntryForm::FIRST_FREE_ROW;
constexpr int LAST_COLUMN = EntryForm::LAST_COLUMN;
}  // namespace

void App::build_menu() {
    // The accelerator is only text that Tk draws at the right of the item; it makes no key work.
    // The keys themselves are bound at the end of build_menu, so a changed shortcut has to be
    // changed in both places.
    const auto add = [&](const std::string& menu, const char* label, const char* command, const char* accelerator) {
        tk_.call({menu, "add", "command", "-label", label, "-accelerator", accelerator, "-command",
                  Commands::entry_point(command)});
    };
    // Without -tearoff 0, Tk puts a dashed entry at the top of the menu that detaches it into a
    // window of its own.
    tk_.call({"menu", ".menubar", "-tearoff", 0});
    tk_.call({"menu", ".menubar.file", "-tearoff", 0});
    tk_.call({".menubar", "add", "cascade", "-label", "ファイル", "-menu", ".menubar.file"});
    add(".menubar.file", "開く...", "open", "");
    add(".menubar.file", "保存", "save", "Ctrl+S");
    add(".menubar.file", "BMSから曲を追加…", "add_songs_from_charts", "");
    tk_.call({".menubar.file", "add", "separator"});
    add(".menubar.file", "終了", "exit", "");

    tk_.call({"menu", ".menubar.edit", "-tearoff", 0});
    tk_.call({".menubar", "add", "cascade", "-label", "編集", "-menu", ".menubar.edit"});
    add(".menubar.edit", "元に戻す", "undo", "Ctrl+Z");
    add(".menubar.edit", "やり直し", "redo", "Ctrl+Y");
    tk_.call({".menubar.edit", "add", "separator"});
    add(".menubar.edit", "問題の一覧", "problems", "");
    add(".menubar.edit", "変更の確認", "review", "");
    tk_.call({".", "configure", "-menu", ".menubar"});

    // The keys work whichever widget of the main window has the focus, the form's fields
    // and the search box included. With Caps Lock the letters come as the other case;
    // Shift+Ctrl+Z is redo as well.
    const std::pair<const char*, const char*> keys[] = {
        {"<Control-Key-s>", "save"},      {"<Control-Lock-Key-S>", "save"}, {"<Control-Key-z>", "undo"},
        {"<Control-Lock-Key-Z>", "undo"}, {"<Control-Key-y>", "redo"},      {"<Control-Lock-Key-Y>", "redo"},
        {"<Control-Key-Z>", "redo"},      {"<Control-Lock-Key-z>", "redo"},
    };
    // When several sequences fit one key press, Tk runs the most specific. With Caps Lock on,
    // Ctrl+Z arrives as "Z" and fits both Control-Key-Z (redo) and Control-Lock-Key-Z (undo); the
    // one naming Lock wins, so it undoes. Leaving out a Lock line would turn that undo into a
    // redo. The command's name is copied into the callback, which runs long after the loop;
    // args.at(0) is the path of the widget that had the key, from %W.
    for (const auto& [sequence, command] : keys) {
        tk_.bind("all", sequence, [this, command = std::string(command)](const auto& args) { shortcut(args.at(0), command); },
                 {"%W"});
    }
}

// The status bar is packed before the main area, so that a short window takes its
// height from the main area and the status bar stays whole.
void App::build_layout() {
    // The order also serves the objects: build_main_area packs the Open button that build_top_bar
    // makes, and hands on *status_, which is null until build_status_bar has run.
    build_top_bar();
    build_status_bar();
    build_main_area();
}

void App::build_top_bar() {
    tk_.call({"ttk::frame", ".top"});
    tk_.call({"pack", ".top", "-side", "top", "-fill", "x", "-padx", 8, "-pady", 4});
    // The button is only created here and stays unseen until build_main_area packs it.
    open_button_ = ".top.open";
    tk_.call({"ttk::button", open_button_, "-text", "JSONを開く...", "-command", Commands::entry_point("open")});
}

void App::build_main_area() {
    tk_.call({"ttk::panedwindow", ".main", "-orient", "horizontal"});
    tk_.call({"pack", ".main", "-side", "top", "-fill", "both", "-expand", 1, "-padx", 8, "-pady", 4});
    tk_.call({"ttk::frame", ".main.list"});
    // The weights share out a change of width: when the window grows by 90 pixels, the list takes
    // 30 and the right side 60.
    tk_.call({".main", "add", ".main.list", "-weight", 1});
    tk_.call({"ttk::frame", ".main.right"});
    tk_.call({".main", "add", ".main.right", "-weight", 2});
    const std::string form = ".main.right.form";
    tk_.call({"ttk::frame", form});
    tk_.call({"pack", form, "-side", "top", "-fill", "both"});

    // The next-id label and the problem count stand side by side under the form.
    const std::string ids = form + ".ids";
    tk_.call({"ttk::frame", ids});
    // The frames .main.list, .top and ids exist by now, because Tk refuses to create a widget
    // whose parent is missing.
    list_ = std::make_unique<ListPane>(tk_, model_, ListPane::Places{".main.list", ".top", ids + ".next_id"});
    // The top bar's Open button stands at its right, after the list's boxes.
    tk_.call({"pack", open_button_, "-side", "right"});
    form_ = std::make_unique<EntryForm>(tk_, session_, form);
    files_ = std::make_unique<FileCommands>(tk_, dialogs_, model_, session_, *status_);
    charts_ = std::make_unique<ChartImport>(tk_, dialogs_, drops_, model_, session_, *status_);
    // The callbacks reach files_ through this at the time they are called, not when they are made.
    // The document read is moved on into load_json, so it is handed over once.
    startup_ = std::make_unique<Startup>(
        tk_, Startup::Loader{[this](const std::filesystem::path& path, document::ReadDocument read) {
                                 files_->load_json(path, std::move(read));
                             },
                             [this](const std::filesystem::path& path, const std::exception& error) {
                                 return files_->offer_backup_of(path, error);
                             },
                             [this] { after_startup_load(); }});
    // Has to follow the making of charts_, which build_button_bar uses to set up the drop zone.
    build_button_bar(form);

    hint_label_ = form + ".dnd_hint";
    tk_.call({"ttk::label", hint_label_, "-text", "ここに .bms をドラッグ＆ドロップ可（tkdndがある場合）", "-foreground",
              "#666"});
    tk_.call({"grid", hint_label_, "-row", HINT_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky", "w",
              "-pady", 6});
    // The constructor creates the button inside ids, so it must run before the button is packed
    // below.
    problems_ = std::make_unique<ProblemsWindow>(tk_, model_, ids + ".problems");
    tk_.call({"pack", list_->next_id_label(), "-side", "left"});
    tk_.call({"pack", problems_->button(), "-side", "left", "-padx", 16});
    // The form's children are placed by grid and those of ids by pack. Tk does not let both manage
    // the children of one parent, which is why the label and the button have a frame of their own.
    tk_.call({"grid", ids, "-row", NEXT_ID_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky", "w"});
    review_ = std::make_unique<ReviewWindow>(tk_, model_);
}

// The buttons stand in pairs beside the drop zone, as tall as it: New over Delete on its
// left, Sort over Save on its right. In one line they would not fit the smallest window.
void App::build_button_bar(const std::string& form) {
    const std::string bar = form + ".buttons";
    tk_.call({"ttk::frame", bar});
    tk_.call({"grid", bar, "-row", BUTTON_BAR_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1, "-sticky", "ew",
              "-pady", 6});
    // Writes the new widget's path into the member passed as `widget`; attach_tooltips finds the
    // button by it later.
    const auto add_button = [&](std::string& widget, const char* name, const char* text, const char* command, int row,
                                int column) {
        widget = bar + "." + name;
        tk_.call({"ttk::button", widget, "-text", text, "-command", Commands::entry_point(command)});
        tk_.call({"grid", widget, "-row", row, "-column", column, "-sticky", "ew", "-padx", 4});
    };
    add_button(new_button_, "new", "新規楽曲追加", "new", 0, 0);
    add_button(delete_button_, "delete", "曲データの削除", "delete", 1, 0);

    drop_zone_ = bar + ".bms_drop";
    // For a label showing text, -width counts characters and -height counts lines, not pixels.
    tk_.call({"label", drop_zone_, "-background", "#f0f0f0", "-relief", "ridge", "-width", 40, "-height", 4});
    tk::set_label_text(tk_, drop_zone_, "🎵 ここに .bms / .bme / .bml をドラッグ＆ドロップ\n（またはクリックで選択）");
    tk_.call({"grid", drop_zone_, "-row", 0, "-column", 1, "-rowspan", 2, "-padx", 16});
    // A plain label has no -command, so the click is bound as an event.
    tk_.call({"bind", drop_zone_, "<Button-1>", Commands::entry_point("pick_chart")});
    charts_->set_up_drop_zone(drop_zone_);

    add_button(sort_button_, "sort_id", "song_idで並び替え", "sort_by_id", 0, 2);
    add_button(save_button_, "save", "JSONを保存", "save", 1, 2);
}

// The log button is packed first, so that a long status text is cut rather than it.
void App::build_status_bar() {
    tk_.call({"ttk::frame", ".status"});
    tk_.call({"pack", ".status", "-side", "bottom", "-fill", "x"});
    status_ = std::make_unique<StatusLine>(tk_, ".status.text");
    // The log button keeps a reference to the status line, so status_ is created first.
    log_button_ = std::make_unique<LogButton>(tk_, *status_, ".status.open_log");
    // Replaces the command that LogButton's constructor set, which calls open_log directly, so
    // that a click goes through the command entry point like the other buttons.
    tk_.call({log_button_->widget(), "configure", "-command", Commands::entry_point("open_log")});
    tk_.call({"pack", log_button_->widget(), "-side", "right", "-padx", 8});
    tk_.call({"pack", status_->widget(), "-side", "left", "-fill", "x", "-expand", 1, "-padx", 8, "-pady", 4});
}

// Needs the finished layout: it dereferences form_ and log_button_ and reads the widget paths that
// build_button_bar stored.
void App::attach_tooltips() {
    create_tooltip_font(tk_);
    const std::pair<const char*, const char*> field_texts[] = {
        {"song_id", "曲ID（重複禁止）"},
        {"title", "曲名（日本語名全角あり）"},
        {"title_ascii", "セグ表示や検索用？半角で入力"},
        {"genre", "ジャンル名"},
        {"artist", "アーティスト名"},
        {"font_idx", "フォントインデックス（標準0、0だと全角は文字化け）"},
        {"game_version", "収録バージョン番号 0=1st,1=sbst,2以降はそのまま"},
        {"volume", "音量（0-255?tarvelin参照）"},
        {"bga_filename", "BGAファイル名（拡張子なしで記入,対応拡張子=wmv,mp4）"},
        {"bga_delay", "BGA遅延（負数で早く再生,tarvelin参照）"},
    };
    for (const auto& [key, text] : field_texts) {
        tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, form_->field(key), text));
    }
    // Takes the fields from FIRST_LEVEL_FIELD to the end of the table, so the level fields have to
    // stand last in FORM_FIELDS. One appended there gets its tooltip without a change here.
    for (std::size_t i = editing::FIRST_LEVEL_FIELD; i < std::size(editing::FORM_FIELDS); ++i) {
        const std::string key(editing::FORM_FIELDS[i].key);
        tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, form_->field(key), key + " の難易度（0～12）"));
    }
    // Holds pointers to the stored paths, not copies; widget() returns a reference to the button's
    // own member, so its address stays valid through the loop.
    const std::pair<const std::string*, const char*> action_texts[] = {
        {&new_button_, "新しい曲データを作成します（song_idは自動採番）"},
        {&delete_button_, "選択中の曲データを削除します（確認ダイアログあり）"},
        {&log_button_->widget(), "ログファイル(app.log)を開きます"},
        {&drop_zone_, "ここに .bms / .bme / .bml をドラッグ＆ドロップして情報を読み込み"},
        {&sort_button_, "曲ID順でJSONを並び替えます"},
    };
    for (const auto& [widget, text] : action_texts) {
        tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, *widget, text));
    }
}
