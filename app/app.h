#pragma once
// The main window: it owns the edit model (the document and its history), the form
// session, and the parts of the window, each of which owns its widgets and their state;
// it lays them out, names the user's commands, and wires the parts together.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/chart_import.h"
#include "app/commands.h"
#include "app/entry_form.h"
#include "app/file_commands.h"
#include "toolkit/file_drops.h"
#include "app/list_pane.h"
#include "app/log_button.h"
#include "app/problems_window.h"
#include "app/recovery.h"
#include "app/review_window.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/tooltip.h"
#include "app/window_view.h"
#include "editing/edit_model.h"
#include "editing/form_session.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"

inline constexpr const char* APP_TITLE = "ぽるてりか";

using tk::DropSupport;

class App {
public:
    // Creates the root window in `base_dir`'s program context (log and settings live
    // there), lays it out and schedules the start-up completion. `dialogs` answers the
    // modal dialogs; without one the toolkit's own dialogs are used.
    explicit App(const std::filesystem::path& base_dir, tk::Dialogs* dialogs = nullptr,
                 DropSupport drop_support = DropSupport::when_available);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the event loop until the window is destroyed.
    void run();
    // What the window shows, as its user reads it.
    WindowView view() { return WindowView(*this); }
    tk::Interp& toolkit() { return tk_; }

private:
    friend class WindowView;

    void build_menu();
    void build_layout();
    void build_top_bar();
    void build_main_area();
    void build_button_bar(const std::string& form);
    void build_status_bar();
    void define_commands();
    void wire_parts();
    void report_drop_support();
    // The start-up completion's part of the window: tooltips, the hint label's drop.
    void finish_window();
    // The start-up completion loaded the remembered file, or none: a document without a
    // file may have left a journal.
    void after_startup_load();
    void attach_tooltips();

    // ---- commands ----
    void cmd_new();
    void cmd_delete();
    void cmd_sort_by_id();
    void cmd_undo();
    void cmd_redo();
    // The keys of the menus (Ctrl+S, Ctrl+Z, Ctrl+Y) work only in the main window, never
    // inside one of the toolkit's dialogs; `widget` is the widget that received the key.
    void shortcut(const std::string& widget, const std::string& command);
    // Shows the song the form went to after an undo or a redo, in view.
    void show_current_song();
    // Goes to the field `key` of the song of entry `entry`, as a row of the problem list
    // asks: listed (the search emptied when it hides the song), chosen, the field focused.
    void go_to_problem(std::size_t entry, const std::string& key);

    // Redraws what shows the history and the file: the 編集 menu's undo and redo entries
    // and the window title ("{file name} - ぽるてりか", with "● " in front while the
    // document has unsaved changes).
    void update_history_views();

    tk::Interp tk_;
    std::unique_ptr<tk::Dialogs> own_dialogs_;
    // The window's dialogs, each question preceded by writing out the recovery journal.
    FlushingDialogs dialogs_;
    tk::FileDrops drops_;
    editing::EditModel model_;
    editing::FormSession session_;
    Commands commands_;
    std::unique_ptr<StatusLine> status_;
    std::unique_ptr<LogButton> log_button_;
    std::unique_ptr<ListPane> list_;
    std::unique_ptr<EntryForm> form_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ChartImport> charts_;
    std::unique_ptr<Startup> startup_;
    std::unique_ptr<ProblemsWindow> problems_;
    std::unique_ptr<ReviewWindow> review_;
    std::unique_ptr<Recovery> recovery_;
    std::vector<std::unique_ptr<TooltipHelper>> tooltips_;

    // Widgets the main window places itself.
    std::string open_button_, new_button_, delete_button_, sort_button_, save_button_, drop_zone_, hint_label_;
    std::string shown_title_;
};
