#pragma once
// In-process tests of the main window: a real Tk window (under Xvfb) in a temporary
// program directory, with modal dialogs answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "json/text.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"
#include "temp_folder.h"
#include "tests/window/window_driver.h"
#include "toolkit/dialogs.h"

// The answers of the question about unsaved changes, by their place.
struct UnsavedAnswer {
    static constexpr std::size_t save = 0;
    static constexpr std::size_t drop = 1;
    static constexpr std::size_t review = 2;
    static constexpr std::size_t cancel = 3;
};
// The answers of the question about a file that another program changed.
struct ChangedFileAnswer {
    static constexpr std::size_t overwrite = 0;
    static constexpr std::size_t review = 1;
    static constexpr std::size_t cancel = 2;
};

struct FakeDialogs : tk::Dialogs {
    struct Call {
        std::string kind;
        std::string title;
        std::string text;  // message, or the default extension of a save dialog
        std::vector<tk::FileType> types;
        std::filesystem::path folder;  // where a file dialog starts
        std::string file_name;         // the name a save dialog proposes
        tk::Answer default_answer = tk::Answer::yes;  // of a yes/no question
        std::vector<std::string> buttons;             // of a question with answers of its own
    };
    std::deque<std::string> open_answers;
    std::deque<std::vector<std::string>> open_several_answers;
    std::deque<std::string> save_answers;
    std::deque<bool> yes_no_answers;
    std::deque<tk::Answer> yes_no_cancel_answers;  // "no" when none is left
    // When none is left: "保存しない" where it is an answer (the question about unsaved
    // changes goes on without saving, as a "no"), else the last answer (nothing done).
    std::deque<std::size_t> choice_answers;
    std::vector<Call> calls;

    std::string open_file(const std::string& title, const std::vector<tk::FileType>& types,
                          const std::filesystem::path& folder) override {
        calls.push_back({"open", title, "", types, folder, "", tk::Answer::yes, {}});
        return pop(open_answers, std::string());
    }
    std::vector<std::string> open_files(const std::string& title, const std::vector<tk::FileType>& types,
                                        const std::filesystem::path& folder) override {
        calls.push_back({"open several", title, "", types, folder, "", tk::Answer::yes, {}});
        return pop(open_several_answers, std::vector<std::string>());
    }
    std::string save_file(const std::string& title, const std::string& extension,
                          const std::vector<tk::FileType>& types, const std::filesystem::path& folder,
                          const std::string& file_name) override {
        calls.push_back({"save", title, extension, types, folder, file_name, tk::Answer::yes, {}});
        return pop(save_answers, std::string());
    }
    void show_error(const std::string& title, const std::string& message) override {
        calls.push_back({"error", title, message, {}, {}, {}, tk::Answer::yes, {}});
    }
    using tk::Dialogs::ask_yes_no;
    void show_info(const std::string& title, const std::string& message) override {
        calls.push_back({"info", title, message, {}, {}, {}, tk::Answer::yes, {}});
    }
    bool ask_yes_no(const std::string& title, const std::string& message, tk::Answer default_answer) override {
        calls.push_back({"yesno", title, message, {}, {}, {}, default_answer, {}});
        return pop(yes_no_answers, false);
    }
    tk::Answer ask_yes_no_cancel(const std::string& title, const std::string& message) override {
        calls.push_back({"yesnocancel", title, message, {}, {}, {}, tk::Answer::yes, {}});
        return pop(yes_no_cancel_answers, tk::Answer::no);
    }
    std::size_t ask_choice(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, std::size_t) override {
        calls.push_back({"choice", title, message, {}, {}, {}, tk::Answer::yes, buttons});
        const auto drop = std::find(buttons.begin(), buttons.end(), "保存しない");
        return pop(choice_answers, static_cast<std::size_t>(drop != buttons.end() ? drop - buttons.begin()
                                                                                   : buttons.size() - 1));
    }
    std::vector<Call> of_kind(const std::string& kind) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.kind == kind) out.push_back(c);
        }
        return out;
    }

private:
    template <typename T>
    static T pop(std::deque<T>& answers, T fallback) {
        if (answers.empty()) return fallback;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_folder("editor_gui");
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        std::filesystem::remove_all(dir);
    }

    // Creates the window, as the program's start does, without letting any event run.
    void create(DropSupport drop_support = DropSupport::when_available) { create_in(dir, drop_support); }
    // The same with `program_dir` as the program's folder.
    void create_in(const std::filesystem::path& program_dir, DropSupport drop_support = DropSupport::when_available) {
        app = std::make_unique<App>(program_dir, &dialogs, drop_support);
        driver = std::make_unique<WindowDriver>(*app);
    }
    // Creates the window and lets the start-up completion (200 ms) run.
    void start() {
        create();
        wait_for_startup();
    }
    // Closes the window at once, asking nothing, and forgets it.
    void destroy() {
        driver.reset();
        app.reset();
    }
    void wait_for_startup() { driver->wait_for_startup(); }
    void wait(int ms) { driver->wait(ms); }
    // Lets the deferred first-row selection (100 ms) fire.
    void settle() { driver->settle(); }

    std::filesystem::path write_file(const std::string& name, const std::string& content) {
        const std::filesystem::path path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The activity log's messages, without their time stamps.
    std::vector<std::string> log_messages() const {
        std::vector<std::string> out;
        std::istringstream in(read_file(dir / "app.log"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();  // the CR of a CR LF line end
            out.push_back(line.size() > 20 ? line.substr(20) : line);
        }
        return out;
    }
    // `path` as a JSON string, as the settings file holds it.
    static std::string json_text(const std::filesystem::path& path) {
        return json::serialize_one_line(json::Value(platform::utf8_from_path(path)));
    }
    // The settings file that remembers only `path`, with the platform's line ends.
    static std::string last_json_settings(const std::filesystem::path& path) {
        return platform::to_platform_line_endings("{\n  \"last_json\": " + json_text(path) + "\n}");
    }
    std::size_t count_messages(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& m : log_messages()) n += m.rfind(prefix, 0) == 0;
        return n;
    }
    // The rows of the whole list; the list box holds only those in view.
    std::vector<std::string> rows() { return view().rows(); }
    // The selected row of the whole list in decimal, or the empty text when none is.
    std::string selected_row() {
        const std::optional<std::size_t> row = view().selected_row();
        return row ? std::to_string(*row) : std::string();
    }
    // Opens a data file with the Open command, as a user who picks it in the dialog, and
    // lets the first row be selected.
    void open_data_file(const std::filesystem::path& path) {
        choose_to_open(path);
        settle();
    }
    // Chooses "開く..." with the open dialog answering `path`.
    void choose_to_open(const std::filesystem::path& path) {
        dialogs.open_answers.push_back(platform::utf8_from_path(path));
        driver->choose_menu("ファイル", "開く...");
    }
    // The value of `key` in entry `index` of the document in its text form, "<missing>"
    // when the entry has no such key.
    std::string stored(std::size_t index, std::string_view key);

    std::filesystem::path dir;
    FakeDialogs dialogs;
    std::unique_ptr<App> app;
    // Acts on the window as its user does; view() reads what it shows.
    std::unique_ptr<WindowDriver> driver;
    WindowView view() { return driver->view(); }
};

// A data file with the given entries (JSON objects as text), data_ver 32.
std::string data_file_text(const std::vector<std::string>& entries);

// A complete song entry as JSON text: every known key at its default, then `extra`.
std::string full_song(std::int64_t song_id, const std::string& title,
                      const std::vector<std::pair<std::string, json::Value>>& extra = {});
