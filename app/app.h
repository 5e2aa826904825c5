#pragma once
// The main window: owner of the document, the editing state and the widgets.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tooltip.h"
#include "app/window_view.h"
#include "chart/bms_header.h"
#include "document/data_file.h"
#include "document/prepared_document.h"
#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/form_rules.h"
#include "editing/list_rules.h"
#include "editing/list_view.h"
#include "json/value.h"
#include "platform/started_process.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"
#include "toolkit/text_value.h"

inline constexpr const char* APP_TITLE = "ぽるてりか";

// Whether the window may use tkdnd. Only tests ask for `never`, to see the window as it
// is where tkdnd is not installed.
enum class DropSupport { when_available, never };

// A form field whose text cannot be committed, and what is wrong with it.
struct FormProblem {
    std::string key;
    std::string message;
    // Whether the form holds text that the user typed (or a chart import put there), which
    // a failing commit would lose: only then does the problem keep the form on its song.
    // Otherwise it is a value read from the file, which the entry keeps as it is.
    bool blocks = false;
    // Whether the failing field still shows the value read from the file.
    bool value_from_file = false;
    bool operator==(const FormProblem&) const = default;

    // The message, then in brackets where the value came from when the user did not
    // type it, and `then`.
    std::string explanation(std::string_view then = {}) const;
};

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
    // Destroys the window at once.
    void exit();
    // Closes the window, after asking about unsaved changes (menu "終了", close button).
    void cmd_exit();
    tk::Interp& toolkit() { return tk_; }
    // What the window shows, as its user reads it.
    WindowView view() { return WindowView(*this); }

    // ---- document commands ----
    void cmd_open();
    // Loads the data file at `path`; `already_read` is the document to load as its own,
    // with the fingerprint of the file as it stands, when the caller holds one (read ahead,
    // or a backup put in place of a file that does not load).
    void load_json(const std::filesystem::path& path,
                   std::optional<document::ReadDocument> already_read = std::nullopt);
    // After `path` failed to load with `error`: offers its newest backup that reads, else
    // shows the error. True when the backup was loaded in its place.
    bool _offer_backup_of(const std::filesystem::path& path, const std::exception& error);
    void cmd_save();
    void status(std::string_view text);
    // Save; true when the document was written.
    bool _save_document();
    // Before the document is dropped (exit, Open): when something is not saved, asks
    // whether to save it. True when the caller may go on.
    bool _may_drop_changes();
    // The keys of the menus (Ctrl+S, Ctrl+Z, Ctrl+Y) work only in the main window, never
    // inside one of the toolkit's dialogs; `widget` is the widget that received the key.
    void _shortcut(const std::string& widget, void (App::*command)());

    // ---- undo and redo ----
    void cmd_undo();
    void cmd_redo();
    // Redraws what shows the history, after every change of the document or its history:
    // the 編集 menu's entries and the window title.
    void _history_changed();
    // Shows the document after an undo or a redo: the entry it changed becomes current,
    // selected and in view where the search shows it; `done` says what happened.
    void _show_history_move(const editing::HistoryMove& move, std::string_view done);
    // Ctrl+Z while the form shows what the current entry does not hold (a numeric edit not
    // committed yet, typed text that cannot be committed): the form is filled from the
    // entry again. True when there was such text to take back.
    bool _take_back_uncommitted_input();
    // The window title: "{file name} - ぽるてりか", with "● " in front while the document
    // has unsaved changes.
    void _update_window_title();
    // The status line after a commit that set members the form does not show (`keys`) to
    // their fixed values.
    void _report_fixed_values(std::size_t index, const std::vector<std::string>& keys);
    // Where Open and Save as start: the data file's folder, else the program's.
    std::filesystem::path _data_file_folder() const;

    // ---- entry list ----
    void refresh_list(bool preserve_selection = false);
    void update_next_id_label();
    // Tells the list's caches what a change of the document did to the entries.
    void _follow_change(const editing::DocumentChange& change);
    // Works out what a search needs of every entry while the event loop has nothing else
    // to do, a few milliseconds at a time, so that no keystroke waits for all of it.
    void _prepare_search_later();
    void _prepare_search_for_a_while();

    // ---- entry form ----
    void on_select();
    void fill_form(const json::Object& entry);
    json::Object collect_form();
    // Commits the form into entry `idx`, else into the selected row's entry, else into the
    // current entry; `kind` says how the commit joins the history.
    void auto_save_current(std::optional<std::size_t> idx = std::nullopt, const editing::CommitKind& kind = {});
    // The change notification of the text field `key`.
    void _on_var_changed(std::string_view key);
    // Validates the form without committing it and shows the outcome on the fields.
    void _check_form();
    // The problem that `error`, a failed collection of the form, is for the user.
    FormProblem _form_problem_of(const editing::FormError& error);
    // Whether a field shows other than fill_form put there.
    bool _form_was_typed_into();
    // Marks the field of `problem` (and unmarks the previous one), with a status line.
    void _show_form_problem(std::optional<FormProblem> problem);
    // Unmarks the field of the problem, if any, without a status line.
    void _clear_form_problem();
    // The looks of a field whose typed text cannot be committed, and of a field that warns
    // about its value (a value read from the file, a shared song id).
    void _define_field_marks();
    // True when the form holds typed text that cannot be committed into the current entry;
    // the status line then says so, and the caller keeps that entry current.
    bool _form_blocks_leaving();
    // True when a field shows other than the current entry holds: an edit of a numeric
    // field not committed yet, or text that cannot be committed.
    bool _form_differs_from_current_entry();
    // Marks the song_id field with the warning mark of a stored value while entry `index`
    // shares its song id with another entry, which nothing blocks; `say_so` says it in the
    // status line as well.
    void _mark_shared_song_id(std::size_t index, bool say_so);
    // Selects the current entry's row again, without a selection event.
    void _reselect_current_row();

    // ---- entry commands ----
    void cmd_new();
    void cmd_delete();
    void cmd_sort_by_id();

    // ---- document and editing state ----
    // The document (data_ver, entries), its unsaved marks (_dirty_flags) and its history
    // belong to the edit model, which makes every change of them; the App asks it for
    // changes and redraws from what it reports.
    const editing::EditModel& model() const { return model_; }
    std::optional<std::filesystem::path> json_path;
    // What the file at json_path held when it was last read or written here; none when
    // nothing was (a new path, or a fingerprint that could not be taken).
    std::optional<document::FileFingerprint> _file_fingerprint;
    std::vector<std::size_t> filtered_indices;
    bool _autosave_enabled = true;
    std::optional<std::size_t> _current_index;
    // The form's field that cannot be committed, while there is one.
    std::optional<FormProblem> _form_problem;
    // The texts fill_form put into the fields, in form order; none before the first fill
    // and after a load.
    std::vector<std::string> _filled_texts;
    bool tk_dnd_available = false;
    DropSupport drop_support_;

    tk::Interp tk_;
    std::unique_ptr<tk::Dialogs> own_dialogs_;
    tk::Dialogs* dialogs;
    tk::TextValue sort_key;
    tk::TextValue search_var;
    tk::TextValue status_var;

    // ---- widgets (Tk path names) ----
    std::string listbox;
    std::string e_song_id, e_title, e_title_ascii, e_genre, e_artist, e_font_idx, e_game_version, e_volume,
        e_bga_filename, e_bga_delay;
    std::vector<std::pair<std::string, std::string>> level_entries;  // level key → field
    std::string btn_open_json, btn_new, btn_delete, btn_sort_id, btn_save_json, open_log_btn;
    std::string frame_bms_drop, dnd_label, next_id_label, status_label;

    // The form's text value of `key` (the value named var_{key}), and its entry field.
    tk::TextValue& form_var(std::string_view key);
    const std::string& form_entry(std::string_view key) const;
    // The entry index of the selected row of the list, if a row is selected.
    std::optional<std::size_t> selected_entry_index();
    // The selected row of the whole list, if any, and the texts of all its rows: the list
    // box itself holds only the rows in view.
    std::optional<std::size_t> _selected_row() const { return selected_row_; }
    std::vector<std::string> _list_rows() const;
    // The first row of the whole list that the list box shows.
    std::size_t _first_row_in_view() const { return list_view_.first(); }

    // ---- layout and start-up ----
    void _build_menu();
    void _build_ui();
    void _build_top_bar();
    void _build_main_area();
    void _build_form(const std::string& parent);
    void _build_button_bar(const std::string& parent);
    void _build_status_bar();
    void _report_drop_support();
    void _add_tooltips();
    // The start-up completion waits on a timer while the event loop is idle; that time
    // reads the remembered data file, once the window has been drawn.
    void _schedule_startup_prefetch();
    // Lets Tk draw the whole window, then starts the read.
    void _finish_first_drawing();
    // Reads the remembered data file into _prepared_document, without a log line or a
    // dialog: a failure leaves nothing, and the completion reads and reports as ever.
    // Does nothing the second time, nor once the completion has run.
    void _prefetch_startup_document();
    void _attach_tooltips();
    void _clear_list();
    void _show_rows(std::vector<tk::Obj> rows);
    tk::Obj _list_font();
    // The list pane: the list box, holding the rows in view, and the scroll bar that
    // stands for the whole list.
    void _build_list_pane(const std::string& parent);
    void _bind_list_events();
    // Puts the rows in view into the list box, marks the selected one when it is among
    // them, and sets the scroll bar.
    void _show_list_view();
    void _update_scroll_bar();
    // The scroll bar's command: "moveto fraction", or "scroll n units|pages".
    void _scroll_list(const std::vector<std::string>& args);
    void _scroll_list_by(std::int64_t rows);
    // Scrolls the list as little as it takes to show `row` of the whole list.
    void _show_row(std::size_t row);
    // Fits the view to the list box's height.
    void _fit_list_view();
    // The row of the whole list at height `y` in the list box, if it holds a row.
    std::optional<std::size_t> _row_at(int y);
    void _click_list(int y);
    void _drag_in_list(int y);
    // A drag that left the list box above or below it at height `y`: the list scrolls a
    // row at a time, and the selection follows, until the pointer comes back or the button
    // is released.
    void _drag_out_of_list(int y);
    void _end_list_scan();
    void _scan_list();
    void _wheel_in_list(int delta);
    void _press_list_key(editing::ListKey key);
    // Moves the selection to `row` for a key or a drag. The current song's row is only
    // marked selected, without a selection event, which would fill the form anew.
    void _move_selection_to(std::size_t row);
    // Marks `row` as selected without a selection event; nothing is selected for
    // std::nullopt, or for a row that the list does not have.
    void _set_selected_row(std::optional<std::size_t> row);
    // A form row: the label in `column`, the field in the `span` grid columns after it.
    std::string _add_labeled_entry(const std::string& parent, std::string_view label, int row, int width = 20,
                                   int column = 0, int span = 1);
    void _select_first_row_later();
    // Selects `row` of the whole list as a click does: the selection event is handled
    // before this returns. For std::nullopt, or a row that the list does not have, it
    // selects nothing and still raises the event, as Tk's list box does on an empty list.
    void _select_row(std::optional<std::size_t> row);
    void open_log();
    // Asks the opener how it ended, from a timer, `polls` times asked before.
    void _watch_log_opener(std::shared_ptr<platform::StartedProcess> opener, const std::filesystem::path& log,
                           int polls);
    void _report_log_not_shown(const std::filesystem::path& log, const std::string& why);

    // ---- chart header import ----
    // Loads tkdnd into the interpreter; throws tk::TclError when it cannot be loaded.
    void _require_tkdnd();
    void _register_drop_zone();
    void _bms_pick_file();
    void _bms_handle_drop(const std::string& data);
    void _bms_apply_file(const std::filesystem::path& path);
    void enable_dnd_if_possible();
    void on_drop_files(const std::string& data);
    void apply_bms(const std::filesystem::path& path);
    // Puts a chart's header into the form, each value as an edit of its field, all of
    // them one step of the history; `on_missing` hears of each value the chart lacks.
    void _import_into_form(const chart::BmsHeader& header,
                           const std::function<void(std::string_view field)>& on_missing);
    // The folder of the last chart picked or dropped, where the pick dialog starts.
    std::optional<std::filesystem::path> _last_chart_folder;

    editing::EditModel model_;
    // How the form's text changes join the history while a chart import fills the form:
    // as one step. Otherwise a run of typing into one field is one step.
    std::optional<editing::CommitKind> import_commits_;
    std::uint64_t imports_ = 0;
    // A song id whose row the next rebuild marks although the history does not mark it
    // yet: the first keystroke marks its row before its commit.
    std::optional<document::SongId> _mark_ahead;
    std::string shown_title_;
    std::vector<std::pair<std::string, std::unique_ptr<tk::TextValue>>> form_vars_;
    std::vector<std::pair<std::string, std::string>> form_entries_;  // key → entry field
    // What the list keeps of each entry until it changes: the facts of the rules, and
    // the text of the entry's row without the unsaved mark, as handed to the list box
    // (the only copy of it that is kept).
    editing::EntryListCache list_cache_;
    std::vector<std::optional<tk::Obj>> unmarked_rows_;
    // Entries before this one have what a search needs worked out.
    std::size_t search_prepared_up_to_ = 0;
    bool search_preparation_scheduled_ = false;
    // The rows of the whole list, as the last rebuild worked them out.
    std::vector<tk::Obj> list_rows_;
    // The rows the list box holds, as they were handed to it.
    std::vector<tk::Obj> rows_in_list_box_;
    editing::ListView list_view_;
    std::optional<std::size_t> selected_row_;
    // The row the keys move from when no row is selected: the last one selected.
    std::size_t active_row_ = 0;
    // The row a drag with the pointer last selected, so that it asks only once per row.
    std::optional<std::size_t> dragged_row_;
    // The pointer's height while a drag is outside the list box, and whether the next
    // step of its scrolling is scheduled.
    std::optional<int> drag_outside_y_;
    bool list_scan_scheduled_ = false;
    // The list box's row height and the space around its rows, in pixels.
    int list_row_height_ = 1;
    int list_inset_ = 0;
    std::string list_scroll_bar;
    std::vector<std::unique_ptr<TooltipHelper>> tooltips_;
    // Read ahead for the start-up completion, which takes it whether it uses it or not.
    std::optional<document::PreparedDocument> _prepared_document;
    bool _startup_prefetch_over = false;
};
