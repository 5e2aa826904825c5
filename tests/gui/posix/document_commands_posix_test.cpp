// Open and Save where X11 and Linux tell them apart: a folder that takes no new file (the
// immutable flag of Linux), and the toolkit's dialogs, which are Tk windows on X11 but the
// system's own dialogs on Windows, out of reach of Tk's bindings and of these tests.
#include <algorithm>
#include <fstream>
#include <functional>

#include "../document_fixture.h"
#include "read_only_folder.h"

using namespace document_test;

TEST_F(DocumentTest, SaveInAFolderThatTakesNoNewFileWritesTheFileInPlace) {
    start();
    const auto folder = dir / "locked";
    std::filesystem::create_directories(folder);
    data = folder / "music_data.json";
    std::ofstream(data) << THREE_SONGS;
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();
    settle();
    type_into(app->e_title, "!");
    {
        ReadOnlyFolder read_only(folder);
        if (!read_only.active()) GTEST_SKIP() << "cannot make a folder read-only here";
        app->cmd_save();
    }
    EXPECT_TRUE(dialogs.of_kind("error").empty());
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_TRUE(app->_dirty_flags.empty());
    EXPECT_EQ(count_messages("[ERROR] backup failed: "), 1u);  // the backup would be a new file
    EXPECT_EQ(count_messages("[ERROR] save failed: "), 0u);
    EXPECT_EQ(app->status_var.get(), "保存しました");
    EXPECT_EQ(backups_in(folder).size(), 0u);
}

// The toolkit's own dialogs are windows of the program too; Ctrl+S pressed in one of
// them must not save behind it.
TEST_F(DocumentTest, CtrlSSavesOnlyFromTheMainWindowNeverInsideADialog) {
    start();  // no document path: a save asks for one, which the fake dialogs record
    tk::Interp& tk = app->toolkit();
    tk::TkDialogs toolkit_dialogs(tk);
    const std::function<void()> open_dialog[] = {
        [&] { toolkit_dialogs.show_error("エラー", "message"); },
        [&] { toolkit_dialogs.open_file("title", {{"JSON", {"*.json"}}}); },
    };
    for (const auto& run_dialog : open_dialog) {
        // While the dialog waits for its answer: Ctrl+S in it, then Escape closes it.
        tk.after(200, [&] {
            const std::vector<std::string> windows = tk.call_list({"winfo", "children", "."});
            const auto dialog = std::find_if(windows.begin(), windows.end(), [&](const std::string& w) {
                return tk.call({"winfo", "class", w}) != "Menu" && tk.call({"winfo", "toplevel", w}) == w;
            });
            ASSERT_NE(dialog, windows.end());
            tk.call({"focus", "-force", *dialog});
            tk.call({"update"});
            tk.call({"event", "generate", tk.call({"focus"}), "<Control-s>"});
            tk.call({"event", "generate", tk.call({"focus"}), "<Escape>"});
        });
        run_dialog();
    }
    EXPECT_TRUE(dialogs.of_kind("save").empty());
    tk.call({"focus", "-force", app->e_title});
    tk.call({"update"});
    tk.call({"event", "generate", app->e_title, "<Control-s>"});
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
}
