// Tk's own dialogs, as X11 shows them, in Japanese: the real message box and file dialogs
// opened through tk::TkDialogs, their widgets read by walking the dialog's widget tree,
// then closed. Screenshots of a message box and of the open-file dialog are saved beside
// the test program and their paths printed.
#include <spawn.h>
#include <sys/wait.h>

#include <functional>
#include <iostream>
#include <sstream>

#include "../app_fixture.h"
#include "platform/program_dir.h"

extern char** environ;

namespace {

class TkDialogTest : public AppTest {
protected:
    // The window with the toolkit's own dialogs, not the test's.
    void start_with_toolkit_dialogs() {
        app = std::make_unique<App>(dir, nullptr);
        driver = std::make_unique<WindowDriver>(*app);
        wait_for_startup();
    }
    // The same, with the data file at `path` remembered, which the start loads.
    void start_with_toolkit_dialogs(const std::filesystem::path& data) {
        write_file("config.json", last_json_settings(data));
        start_with_toolkit_dialogs();
        settle();
    }
    // What the view has no word for: the dialogs' own widgets and their texts.
    tk::Interp& tk() { return view().toolkit(); }
    // Runs `show`, which opens a dialog and waits for its answer. Once the dialog is on
    // the screen, `inspect` gets its path name; the dialog is then closed with Escape
    // (its cancel button), whatever `inspect` found.
    void inspect_dialog(const std::function<void()>& show, const std::function<void(const std::string&)>& inspect) {
        inspect_when_shown(inspect);
        show();
    }
    // Arranges for `inspect` to run on the next dialog that appears other than `beneath`,
    // then closes it.
    void inspect_when_shown(const std::function<void(const std::string&)>& inspect, const std::string& beneath = "") {
        driver->later(50, [this, inspect, beneath] {
            const std::string dialog = shown_dialog();
            if (dialog.empty() || dialog == beneath) return inspect_when_shown(inspect, beneath);
            driver->update();
            inspect(dialog);
            driver->press_in(dialog, "Escape");
        });
    }
    // The button of `dialog` that shows `text`.
    std::string button(const std::string& dialog, const std::string& text) {
        for (const auto& [widget, shown] : shown_texts(dialog)) {
            if (shown == text && tk().call({"winfo", "class", widget}) == "TButton") return widget;
        }
        ADD_FAILURE() << "no button " << text;
        return dialog;
    }
    // The newest dialog on the screen: a window under "." or under another dialog.
    std::string shown_dialog() {
        const std::vector<std::string> windows = view().other_windows();
        return windows.empty() ? std::string() : windows.back();
    }
    std::vector<std::string> descendants(const std::string& widget) {
        std::vector<std::string> out;
        for (const std::string& child : tk().call_list({"winfo", "children", widget})) {
            out.push_back(child);
            for (const std::string& below : descendants(child)) out.push_back(below);
        }
        return out;
    }
    // What each widget of the dialog shows as its text (labels, buttons, menu buttons,
    // entries), in tree order, by widget path.
    std::vector<std::pair<std::string, std::string>> shown_texts(const std::string& dialog) {
        tk::Interp& tk = this->tk();
        std::vector<std::pair<std::string, std::string>> texts;
        for (const std::string& widget : descendants(dialog)) {
            const std::string kind = tk.call({"winfo", "class", widget});
            if (kind == "TEntry" || kind == "Entry") {
                texts.emplace_back(widget, tk.call({widget, "get"}));
                continue;
            }
            try {
                const std::string variable = tk.call({widget, "cget", "-textvariable"});
                texts.emplace_back(widget, variable.empty() ? tk.call({widget, "cget", "-text"})
                                                            : tk.call({"set", variable}));
            } catch (const tk::TclError&) {
                // No text: frames, canvases, scroll bars, menus.
            }
        }
        return texts;
    }
    // The file dialog's file name field, which has the focus when the dialog opens (the
    // list of files is an entry field as well).
    std::string file_name_field(const std::string& dialog) {
        const std::string field = view().focus();
        EXPECT_EQ(tk().call({"winfo", "toplevel", field}), dialog);
        EXPECT_EQ(tk().call({"winfo", "class", field}), "TEntry");
        return field;
    }
    // Every line of a message box's text that holds no path is as wide as the box lets
    // it be, so that Tk does not break it; a path may wrap. The box fits the screen.
    void expect_whole_lines(const std::string& dialog) {
        tk::Interp& tk = this->tk();
        const std::string message = dialog + ".msg";
        const std::string font = tk.call({"font", "actual", tk.call({message, "cget", "-font"})});
        const int room = std::stoi(tk.call({"winfo", "pixels", message, tk.call({message, "cget", "-wraplength"})}));
        std::istringstream lines(tk.call({message, "cget", "-text"}));
        for (std::string line; std::getline(lines, line);) {
            if (line.find('/') != std::string::npos) continue;
            EXPECT_LE(std::stoi(tk.call({"font", "measure", font, line})), room) << line;
        }
        EXPECT_LE(std::stoi(tk.call({"winfo", "reqwidth", dialog})), std::stoi(tk.call({"winfo", "screenwidth", "."})));
    }
    std::vector<std::string> texts_of(const std::string& dialog) {
        std::vector<std::string> out;
        for (const auto& [widget, text] : shown_texts(dialog)) {
            if (!text.empty()) out.push_back(text);
        }
        return out;
    }
    // Saves a picture of the dialog beside the test program and prints its path.
    void screenshot(const std::string& dialog, const std::string& name) {
        const std::filesystem::path folder = platform::executable_dir() / "dialog-screenshots";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / name).string();
        const std::string window = tk().call({"wm", "frame", dialog});
        const char* argv[] = {"import", "-window", window.c_str(), file.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::cout << "screenshot: " << file << std::endl;
    }
};

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Every text that Tk's message box and file dialogs look up, read from Tk's own library,
// has a Japanese translation where they look for it: typing mistakes in the catalog's
// texts (tkfbox.tcl has two spaces in one of them) would leave that text English.
TEST_F(TkDialogTest, EveryTextOfTheDialogsHasAJapaneseTranslation) {
    start();
    const std::vector<std::string> missing = tk().call_list({"apply", R"tcl({} {
        set keys {}
        foreach name {msgbox.tcl tkfbox.tcl} {
            set channel [open [file join $::tk_library $name]]
            set text [read $channel]
            close $channel
            foreach {- quoted} [regexp -all -inline {\[mc[\s\\]+"((?:[^"\\]|\\.)*)"} $text] {
                lappend keys [subst -nocommands -novariables $quoted]
            }
            # The message box's buttons: [mc $label] of these lists.
            foreach {- listed braced} [regexp -all -inline {set labels (?:\[list ([^\]]*)\]|\{([^\}]*)\})} $text] {
                lappend keys {*}$listed {*}$braced
            }
        }
        set missing {}
        foreach key [lsort -unique $keys] {
            if {$key ne "" && ![namespace inscope ::tk ::msgcat::mcexists -exactnamespace -exactlocale $key]} {
                lappend missing $key
            }
        }
        return $missing
    })tcl"});
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(tk().call({"::msgcat::mclocale"}), "ja");
}

// The program's questions and errors as the toolkit's message box shows them: no line
// of their sentences is broken; a long path in an error wraps.
TEST_F(TkDialogTest, QuestionsAndErrorsBreakOnlyWhereTheirTextDoes) {
    // The data file lies deep in a folder that goes before the save.
    std::filesystem::path deep = "消えたフォルダ";
    for (int i = 0; i < 6; ++i) deep /= "とても深いフォルダの名前" + std::to_string(i);
    const auto data = write_file((deep / "music_data.json").string(),
                                 data_file_text({full_song(1000, "とても長い曲名のテスト用の曲（ロング・バージョン）")}));
    start_with_toolkit_dialogs(data);
    std::vector<std::string> messages;
    const auto record = [&](const std::string& dialog) {
        messages.push_back(tk().call({dialog + ".msg", "cget", "-text"}));
        expect_whole_lines(dialog);
    };
    inspect_dialog([&] { driver->click_button("曲データの削除"); }, record);  // answered no

    // A save into a folder that has gone: the error names the whole path.
    std::filesystem::remove_all(dir / "消えたフォルダ");
    inspect_dialog([&] { driver->save(); }, record);

    driver->click_button("新規楽曲追加");
    inspect_dialog([&] { driver->choose_menu("ファイル", "終了"); },
                   [&](const std::string& dialog) {
                       record(dialog);
                       screenshot(dialog, "message-box.png");
                   });  // answered cancel
    ASSERT_TRUE(view().is_open());

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "songID（1000）のデータを削除しますか？\n『とても長い曲名のテスト用の曲（ロング・バージョン）』");
    EXPECT_EQ(messages[1], "保存に失敗しました。\nNo such file or directory: " + data.string());
    EXPECT_EQ(messages[2], "保存されていない変更があります。保存しますか？");
}

TEST_F(TkDialogTest, MessageBoxesSpeakJapanese) {
    start();
    tk::TkDialogs toolkit_dialogs(tk());
    const struct {
        const char* kind;
        std::function<void()> show;
        std::vector<std::string> buttons;
    } cases[] = {
        {"error", [&] { toolkit_dialogs.show_error("エラー", "保存に失敗しました。\nNo space left on device"); },
         {"OK"}},
        {"yes/no", [&] { toolkit_dialogs.ask_yes_no("確認", "削除しますか？"); }, {"はい(Y)", "いいえ(N)"}},
        {"yes/no/cancel", [&] { toolkit_dialogs.ask_yes_no_cancel("確認", "保存しますか？"); },
         {"はい(Y)", "いいえ(N)", "キャンセル(C)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> buttons;
        inspect_dialog(c.show, [&](const std::string& dialog) {
            for (const auto& [widget, text] : shown_texts(dialog)) {
                if (tk().call({"winfo", "class", widget}) == "TButton") buttons.push_back(text);
            }
        });
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST_F(TkDialogTest, OpenDialogSpeaksJapaneseAndStartsInTheDataFilesFolder) {
    const auto data = write_file("曲データ/music_data.json", data_file_text({full_song(1000, "一曲目")}));
    write_file("曲データ/譜面フォルダ/曲その一.bms", "#TITLE A\n");
    write_file("曲データ/テスト用の曲リスト.json", "{}");
    start_with_toolkit_dialogs(data);
    std::vector<std::string> texts, warning;
    inspect_dialog([&] { driver->click_button("JSONを開く..."); },
                   [&](const std::string& dialog) {
                       texts = texts_of(dialog);
                       EXPECT_EQ(tk().call({"wm", "title", dialog}), "music_data.json を選択");
                       screenshot(dialog, "open-file-dialog.png");
                       // A name that is not there: the dialog's own warning.
                       driver->type_into(file_name_field(dialog), "ない.json");
                       inspect_when_shown(
                           [&](const std::string& box) {
                               warning = texts_of(box);
                               expect_whole_lines(box);
                           },
                           dialog);
                       driver->click(button(dialog, "開く(O)"));
                   });
    for (const char* text : {"フォルダー(D):", "ファイル名(N):", "ファイルの種類(T):", "開く(O)", "キャンセル(C)"}) {
        EXPECT_TRUE(contains(texts, text)) << text;
    }
    EXPECT_TRUE(contains(texts, data.parent_path().string())) << "the folder shown";
    EXPECT_EQ(warning, (std::vector<std::string>{"次のファイルはありません。\n" + (data.parent_path() / "ない.json").string(),
                                                 "OK"}));
}

// Save as proposes the data file's name in the program's folder; choosing a file that is
// there already asks, in Japanese, whether to overwrite it, with the path on a line of
// its own.
TEST_F(TkDialogTest, SaveDialogSpeaksJapaneseAndAsksBeforeOverwriting) {
    start_with_toolkit_dialogs();
    const auto existing = write_file("music_data.json", "{}");
    std::vector<std::string> texts, question;
    inspect_dialog([&] { driver->save(); },
                   [&](const std::string& dialog) {
                       texts = texts_of(dialog);
                       inspect_when_shown(
                           [&](const std::string& asking) {
                               question = texts_of(asking);
                               expect_whole_lines(asking);
                           },
                           dialog);
                       driver->click(button(dialog, "保存(S)"));
                   });
    for (const char* text : {"ファイル名(N):", "保存(S)", "キャンセル(C)", "music_data.json"}) {
        EXPECT_TRUE(contains(texts, text)) << text;
    }
    EXPECT_TRUE(contains(texts, dir.string())) << "the folder shown";
    EXPECT_EQ(question, (std::vector<std::string>{"次のファイルは既にあります。上書きしますか？\n" + existing.string(),
                                                  "はい(Y)", "いいえ(N)"}));
    EXPECT_EQ(view().document_path(), std::nullopt) << "not overwritten, then cancelled";
}
