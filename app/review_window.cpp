/*
 * Compares the document with its file, writes the result as plain text, and shows that text in a
 * read-only Tk text widget. review_text and open share a layout that must change in both together:
 * the summary comes first, and four leading spaces mark a detail line. The text is complete before
 * the window is touched, and a window that is already open is refilled, not rebuilt. window_
 * doubles as the open flag, so build_window sets it and close clears it.
 */
#include "app/review_window.h"

#include "document/data_file.h"
#include "editing/save_review.h"
#include "platform/utf8_path.h"
#include "support/error_text.h"
#include "toolkit/busy_window.h"

namespace {
constexpr const char* WINDOW = ".review";
constexpr const char* HEADING_TAG = "heading";
constexpr const char* SUMMARY_TAG = "summary";
}  // namespace

void ReviewWindow::open(const std::optional<std::filesystem::path>& path) {
    std::string text;
    {
        const tk::BusyWindow busy(tk_);
        text = review_text(path);
    }
    if (!is_open()) build_window();
    // A disabled text widget ignores insert and delete from the program too, so it is made normal
    // while it is filled.
    tk_.call({text_, "configure", "-state", "normal"});
    tk_.call({text_, "delete", "1.0", "end"});
    // The first line is the summary; headings of songs stand out.
    std::size_t line = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's size: for "ab\ncd" the second pass
        // takes 3 to 5, sets start to 6 and the loop ends.
        if (end == std::string::npos) end = text.size();
        const std::string content = text.substr(start, end - start);
        const bool heading = !content.starts_with("    ");
        const char* tag = line == 1 ? SUMMARY_TAG : (heading ? HEADING_TAG : "");
        tk_.call({text_, "insert", "end", content + "\n", tag});
        ++line;
        start = end + 1;
    }
    tk_.call({text_, "configure", "-state", "disabled"});
    tk_.call({"raise", window_});
    tk_.call({"focus", text_});
}

std::string ReviewWindow::review_text(const std::optional<std::filesystem::path>& path) const {
    json::Object file;
    std::string against = "（ファイルはまだありません）";
    if (path) {
        std::error_code ec;
        if (std::filesystem::exists(*path, ec)) {
            try {
                file = document::read_json(*path);
                against = platform::display_path(*path);
            } catch (const std::exception& e) {
                // Returns here because going on with the empty object would list every song as
                // added.
                return "ファイルを読めないため、比べられません：" + platform::display_path(*path) + "\n" +
                       support::error_text(e) + "\n";
            }
        }
    }
    const editing::SaveReview review = editing::review_save(file, model_.data_ver(), model_.entries());
    std::string text = editing::summary_text(review) + "（" + against + " と比べて）\n";
    for (const editing::ValueChange& member : review.file_members) text += "    " + editing::value_line_text(member) + "\n";
    for (const editing::SongChange& song : review.songs) {
        text += editing::heading_text(song) + "\n";
        for (const editing::ValueChange& value : song.values) text += "    " + editing::value_line_text(value) + "\n";
        if (song.keys_reordered) text += "    " + std::string(editing::KEYS_REORDERED_TEXT) + "\n";
    }
    return text;
}

void ReviewWindow::build_window() {
    window_ = WINDOW;
    tk_.call({"toplevel", window_});
    tk_.call({"wm", "title", window_, "変更の確認"});
    tk_.call({"wm", "transient", window_, "."});
    tk_.call({"wm", "geometry", window_, "760x480"});
    // The title bar's close button goes through close() so that window_ is cleared; Tk's own
    // handling would destroy the window and leave is_open() true.
    tk_.call({"wm", "protocol", window_, "WM_DELETE_WINDOW", tk_.command([this](const auto&) { close(); })});
    const std::string buttons = window_ + ".buttons";
    tk_.call({"ttk::frame", buttons});
    // Packed before the text, so the buttons keep their space when the window gets small.
    tk_.call({"pack", buttons, "-side", "bottom", "-fill", "x", "-padx", 8, "-pady", 6});
    tk_.call({"ttk::button", buttons + ".close", "-text", "閉じる", "-command",
              tk_.command([this](const auto&) { close(); })});
    tk_.call({"pack", buttons + ".close", "-side", "right", "-padx", 4});
    // The command is read while the window is built: one set later reaches the button when the
    // window is next built.
    tk_.call({"ttk::button", buttons + ".save", "-text", "保存", "-command", save_command_});
    tk_.call({"pack", buttons + ".save", "-side", "right", "-padx", 4});
    text_ = window_ + ".text";
    const std::string scroll = window_ + ".scroll";
    tk_.call({"text", text_, "-wrap", "word", "-yscrollcommand", tk::Obj::list({scroll, "set"}), "-state", "disabled",
              "-padx", 6, "-pady", 4});
    tk_.call({"ttk::scrollbar", scroll, "-orient", "vertical", "-command", tk::Obj::list({text_, "yview"})});
    tk_.call({"pack", scroll, "-side", "right", "-fill", "y"});
    tk_.call({"pack", text_, "-side", "left", "-fill", "both", "-expand", 1});
    tk_.call({text_, "tag", "configure", SUMMARY_TAG, "-foreground", "#003080"});
    tk_.call({text_, "tag", "configure", HEADING_TAG, "-foreground", "#603000"});
}

void ReviewWindow::close() {
    if (!is_open()) return;
    tk_.call({"destroy", window_});
    window_.clear();
}
