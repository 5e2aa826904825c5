#pragma once
// "変更の確認": what Save would change in the data file, from what the file holds on disk
// now to what the document holds: the songs added, deleted and changed, each changed song
// with its keys' old and new values, the count at the top, and a button that saves.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "editing/edit_model.h"
#include "toolkit/interp.h"

class ReviewWindow {
public:
    ReviewWindow(tk::Interp& tk, const editing::EditModel& model) : tk_(tk), model_(model) {}
    ReviewWindow(const ReviewWindow&) = delete;
    ReviewWindow& operator=(const ReviewWindow&) = delete;

    // The command that the window's save button runs.
    void set_save_command(std::string command) { save_command_ = std::move(command); }

    // Opens the window (or shows it anew) for the document against the file at `path`,
    // read now; none or a file that does not exist: every song is added. A file that
    // cannot be read is said in the window, which then lists nothing.
    void open(const std::optional<std::filesystem::path>& path);
    void close();
    bool is_open() const { return !window_.empty(); }
    const std::string& window() const { return window_; }
    // The text the window shows: the summary, then each song's heading and lines.
    const std::string& text_widget() const { return text_; }

private:
    void build_window();
    // The text of the review of the document against `path`.
    std::string review_text(const std::optional<std::filesystem::path>& path) const;

    tk::Interp& tk_;
    const editing::EditModel& model_;
    std::string save_command_;
    std::string window_, text_;
};
