// The main window's wiring and the commands that span its parts.
#include "app/app.h"

#include <algorithm>

#include "editing/text_form.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"
#include "toolkit/japanese_dialogs.h"

namespace {
constexpr const char* EDIT_MENU = ".menubar.edit";
constexpr int UNDO_ITEM = 0;
constexpr int REDO_ITEM = 1;
}  // namespace

App::App(const std::filesystem::path& base_dir, tk::Dialogs* answering_dialogs, DropSupport drop_support)
    : own_dialogs_(answering_dialogs ? nullptr : std::make_unique<tk::TkDialogs>(tk_)),
      dialogs_(answering_dialogs ? *answering_dialogs : *own_dialogs_,
               [this] {
                   if (recovery_) recovery_->flush();
               }),
      drops_(tk_, drop_support),
      session_(model_),
      commands_(tk_) {
    support::set_program_dir(base_dir);
    // The whole interface is Japanese, so are the toolkit's own dialogs.
    tk::use_japanese_dialogs(tk_);
    tk_.call({"wm", "geometry", ".", "1200x720"});
    tk_.call({"wm", "minsize", ".", 1000, 640});
    tk_.call({"wm", "protocol", ".", "WM_DELETE_WINDOW", Commands::entry_point("exit")});

    build_layout();
    recovery_ = std::make_unique<Recovery>(tk_, model_, dialogs_, *status_, base_dir);
    define_commands();
    build_menu();
    wire_parts();
    update_history_views();
    startup_->schedule([this] { finish_window(); });
    if (!drops_.available()) report_drop_support();
}

App::~App() {
    // The widgets go while the handlers bound to them can still reach a whole App.
    if (tk_.main_window_exists()) {
        try {
            tk_.call({"destroy", "."});
        } catch (const tk::TclError&) {
            // The interpreter tears the rest down.
        }
    }
}

void App::run() { tk_.main_loop(); }

void App::report_drop_support() {
    if (const auto error = drops_.failure()) {
        support::log("[WARN] tkdnd: drag-and-drop binding not available: " + *error);
    } else {
        support::log("[INFO] tkdnd: drag-and-drop support is active");
    }
}

void App::define_commands() {
    commands_.define("open", [this] { files_->cmd_open(); });
    commands_.define("save", [this] { files_->cmd_save(); });
    commands_.define("exit", [this] { files_->cmd_exit(); });
    commands_.define("undo", [this] { cmd_undo(); });
    commands_.define("redo", [this] { cmd_redo(); });
    commands_.define("new", [this] { cmd_new(); });
    commands_.define("delete", [this] { cmd_delete(); });
    commands_.define("sort_by_id", [this] { cmd_sort_by_id(); });
    commands_.define("pick_chart", [this] { charts_->pick_chart(); });
    commands_.define("add_songs_from_charts", [this] { charts_->cmd_add_songs_from_charts(); });
    commands_.define("open_log", [this] { log_button_->open_log(); });
    commands_.define("problems", [this] { problems_->open(); });
    commands_.define("review", [this] { review_->open(files_->json_path()); });
}

// The parts talk through the model's notifications and the few callbacks filled in here.
void App::wire_parts() {
    session_.set_shared_song_id_check([this](std::size_t entry) { return list_->shares_song_id(entry); });
    session_.set_listed_check([this](std::size_t entry) { return list_->is_listed(entry); });
    session_.on_notice([this](const editing::Notice& notice) { status_->show(notice); });
    session_.on_form_changed([this] { form_->show_session(); });
    list_->on_choose([this](std::size_t entry) { return session_.select(entry); });
    // After the list and the form have followed a change: the title and the menu, and a
    // review that is open shows what a save would change now that one was made.
    model_.listen([this](const editing::ModelEvent& event) {
        update_history_views();
        if (event.kind == editing::ModelEvent::Kind::saved && review_->is_open()) review_->open(files_->json_path());
    });
    files_->on_review([this] { review_->open(files_->json_path()); });
    files_->on_loaded([this](const std::filesystem::path& path, const std::optional<document::FileFingerprint>& read) {
        recovery_->loaded(path, read);
    });
    files_->on_saved([this](const std::filesystem::path& path, const std::optional<document::FileFingerprint>& written) {
        recovery_->saved(path, written);
    });
    files_->on_exit([this] { recovery_->discard(); });
    review_->set_save_command(Commands::entry_point("save"));
    problems_->on_go_to([this](std::size_t entry, const std::string& key) { go_to_problem(entry, key); });
    files_->on_path_changed([this] { update_history_views(); });
    files_->set_load_note([this]() -> std::string {
        const std::size_t shared = list_->shared_song_id_count();
        if (shared == 0) return {};
        return "（" + std::to_string(shared) + " 個の song_id が複数の曲で使われています）";
    });
    charts_->set_start_folder([this] { return files_->data_file_folder(); });
    charts_->set_next_free_id([this] { return list_->next_free_song_id(); });
    charts_->on_songs_added([this](std::size_t first) {
        if (list_->is_listed(first) && session_.select(first)) list_->show_entry(first);
    });
    charts_->set_up_song_list(list_->list_box());
}

void App::finish_window() {
    attach_tooltips();
    charts_->enable_hint_label(hint_label_);
}

void App::after_startup_load() {
    if (!files_->json_path()) recovery_->started_without_file();
}

// ---- commands that span the parts ----

void App::cmd_new() {
    // What the form holds goes into the current song first, so that the history shows
    // that commit before the new song, and Ctrl+Z takes back the new song first.
    if (!session_.commit_changes()) return;
    model_.add_new_entry(list_->next_free_song_id());
    const std::size_t entry = model_.entries().size() - 1;
    if (list_->is_listed(entry) && session_.select(entry)) list_->show_entry(entry);
    status_->show("新規曲を追加しました（未保存）");
}

void App::cmd_delete() {
    const std::optional<std::size_t> selected = list_->selected_entry();
    const std::optional<std::size_t> row = list_->selected_row();
    if (!selected || !row) return;
    const json::Object& entry = model_.entries()[*selected].as_object();
    const json::Value* song_id = entry.find("song_id");
    const std::string question =
        "songID（" + support::value_excerpt(editing::text_form(song_id ? *song_id : json::Value())) +
        "）のデータを削除しますか？\n『" + support::value_excerpt(editing::text_form_of_member(entry, "title")) + "』";
    if (!dialogs_.ask_yes_no("確認", question)) return;
    model_.delete_entry(*selected);
    // The row that took the deleted song's place becomes current.
    list_->choose_row(*row);
    status_->show("1曲を削除しました");
}

void App::cmd_sort_by_id() {
    if (!session_.commit_changes()) return;
    try {
        model_.sort_by_song_id();
        list_->show_entry(session_.current());
        status_->show("song_idで並び替えました");
        support::log("[INFO] sort by song_id");
    } catch (const std::exception& e) {
        support::log("[ERROR] sort_by_id failed: " + support::error_text(e));
        dialogs_.show_error("エラー", "並び替えに失敗しました。\n" + support::error_text(e));
    }
}

// In the search box the keys first take back, or bring again, what was typed there.
void App::cmd_undo() {
    if (tk_.call({"focus"}) == list_->search_box() && list_->undo_search()) return;
    session_.undo();
    show_current_song();
}

void App::cmd_redo() {
    if (tk_.call({"focus"}) == list_->search_box() && list_->redo_search()) return;
    session_.redo();
    show_current_song();
}

void App::show_current_song() { list_->show_entry(session_.current()); }

void App::go_to_problem(std::size_t entry, const std::string& key) {
    if (entry >= model_.entries().size()) return;
    if (!list_->is_listed(entry)) list_->clear_search();
    if (!session_.select(entry)) {
        show_current_song();
        return;
    }
    list_->show_entry(entry);
    tk_.call({"focus", "-force", "."});
    const bool form_field = std::any_of(std::begin(editing::FORM_FIELDS), std::end(editing::FORM_FIELDS),
                                        [&](const editing::FormField& field) { return field.key == key; });
    if (form_field)
        form_->focus(key);
    else
        tk_.call({"focus", list_->list_box()});
}

void App::shortcut(const std::string& widget, const std::string& command) {
    // A dialog of the toolkit is a toplevel of its own and holds a grab while it is open.
    const bool in_main_window = tk_.call({"winfo", "toplevel", widget}) == ".";
    if (in_main_window && tk_.call({"grab", "current"}).empty()) commands_.perform(command);
}

void App::update_history_views() {
    const auto name_step = [&](int item, const std::string& action, const std::string& step) {
        tk_.call({EDIT_MENU, "entryconfigure", item, "-label", step.empty() ? action : action + ": " + step, "-state",
                  step.empty() ? "disabled" : "normal"});
    };
    name_step(UNDO_ITEM, "元に戻す", model_.undo_label());
    name_step(REDO_ITEM, "やり直し", model_.redo_label());

    std::string title = model_.is_modified() ? "● " : "";
    if (files_->json_path()) title += platform::utf8_from_path(files_->json_path()->filename()) + " - ";
    title += APP_TITLE;
    if (title == shown_title_) return;
    tk_.call({"wm", "title", ".", title});
    shown_title_ = std::move(title);
}
