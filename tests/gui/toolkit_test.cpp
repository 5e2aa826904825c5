// The toolkit layer against a real Tcl/Tk interpreter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/utf8_path.h"
#include "temp_folder.h"
#include "toolkit/interp.h"
#include "toolkit/symbol_label.h"
#include "toolkit/text_value.h"

// The text holds a command substitution, a variable reference and an unmatched brace and quote, so
// joining the words into one script would run or misparse it. `set` with one argument reads the
// variable back, which shows that the text arrived unchanged.
TEST(Toolkit, DataIsPassedAsWordsAndNeverEvaluated) {
    tk::Interp tk;
    const std::string hostile = "[exec touch pwned_by_test] $env(HOME) {\"";
    tk.call({"set", "::probe", hostile});
    EXPECT_EQ(tk.call({"set", "::probe"}), hostile);
    EXPECT_FALSE(std::filesystem::exists("pwned_by_test"));
    // Braces and the backslash each keep a space inside an element, so the three elements are "a",
    // "b c" and "d e".
    EXPECT_EQ(tk.split_list("a {b c} d\\ e"), (std::vector<std::string>{"a", "b c", "d e"}));
}

TEST(Toolkit, TclErrorsBecomeExceptionsWithTclsMessage) {
    tk::Interp tk;
    try {
        tk.call({"no_such_command", "x"});
        // Without this, a call that returned normally would let the test pass with nothing
        // checked.
        FAIL();
    } catch (const tk::TclError& e) {
        EXPECT_STREQ(e.what(), "invalid command name \"no_such_command\"");
    }
}

TEST(Toolkit, CommandsReceiveArgumentsAndReportExceptionsAsTclErrors) {
    tk::Interp tk;
    std::vector<std::string> received;
    // The lambda holds `received` by reference, so the vector must outlive every call of the
    // command.
    const std::string ok = tk.command([&](const auto& args) { received = args; });
    // The explicit length 3 keeps the zero byte; built from the literal alone, the string would
    // end after "a".
    tk.call({ok, "🎵", std::string("a\0b", 3)});
    EXPECT_EQ(received, (std::vector<std::string>{"🎵", std::string("a\0b", 3)}));
    const std::string failing = tk.command([](const auto&) { throw std::runtime_error("失敗した"); });
    // The inner catch checks the message and rethrows, so that the outer macro still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                tk.call({failing});
            } catch (const tk::TclError& e) {
                EXPECT_STREQ(e.what(), "失敗した");
                throw;
            }
        },
        tk::TclError);
}

TEST(Toolkit, TextValueNotifiesEveryWriteAndNormalisesWhatItReads) {
    tk::Interp tk;
    tk::TextValue value(tk, "start");
    int changes = 0;
    value.on_change([&] { ++changes; });
    value.set("😀");
    // Writing the same text again still counts: two writes give 2 changes, so notification follows
    // writes, not differences.
    value.set("😀");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(value.get(), "😀");
    tk.call({"ttk::entry", ".e", "-textvariable", value.name()});
    // The entry is tied to the variable by name, so its own edit is the third write, made without
    // `set`.
    tk.call({".e", "insert", "end", "x"});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(value.get(), "😀x");
    EXPECT_EQ(tk.call({".e", "get"}), "😀x");
}

TEST(Toolkit, ErrorsEscapingTimersGoToStandardErrorAndTheLoopGoesOn) {
    tk::Interp tk;
    bool later_ran = false;
    // This timer is due before the one at 5 ms, so `later_ran` shows that the loop survived the
    // exception.
    tk.after(1, [] { throw std::runtime_error("timer broke"); });
    tk.after(5, [&] { later_ran = true; });
    testing::internal::CaptureStderr();
    tk.run_events_for(60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("timer broke"), std::string::npos);
    EXPECT_TRUE(later_ran);
}

TEST(Toolkit, IdleCallsRunOnceWhenTheLoopIsIdleAndGoWithTheInterpreter) {
    int runs = 0;
    {
        tk::Interp tk;
        tk.after_idle([&] { ++runs; });
        EXPECT_EQ(runs, 0);
        tk.call({"update", "idletasks"});
        EXPECT_EQ(runs, 1);
        tk.run_events_for(10);
        EXPECT_EQ(runs, 1);
    }
    {
        tk::Interp tk;
        // The interpreter goes at the end of this scope with the call still pending; `runs` lives
        // outside, so a late call would be counted.
        tk.after_idle([&] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
}

TEST(Toolkit, ErrorsEscapingBindingsAreReportedInTheBackground) {
    tk::Interp tk;
    tk.call({"frame", ".f", "-width", 10, "-height", 10});
    tk.call({"pack", ".f"});
    tk.call({"update"});
    // Tk replaces %W with the path of the widget that got the event, which makes the message "bad
    // .f".
    tk.bind(".f", "<<Poke>>", [](const auto& args) { throw std::runtime_error("bad " + args.at(0)); }, {"%W"});
    testing::internal::CaptureStderr();
    tk.call({"event", "generate", ".f", "<<Poke>>"});
    // Background errors are reported from the event loop, so it must run before the captured text
    // is read.
    tk.run_events_for(30);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bad .f"), std::string::npos);
}

TEST(Toolkit, FileNamesAreUtf8WhateverTheLocale) {
    const std::filesystem::path dir = make_temp_folder("toolkit_names");
    const std::filesystem::path file = dir / "曲データ 🎵.json";
    std::ofstream(file) << "{}";
    tk::Interp tk;
    EXPECT_EQ(tk.call({"file", "exists", platform::utf8_from_path(file)}), "1");
    // `glob` returns a Tcl list, and the file name contains a space; read as a list it stays one
    // element.
    const std::vector<std::string> found = tk.call_list({"glob", "-directory", platform::utf8_from_path(dir), "*.json"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(platform::path_from_utf8(found[0]), file);  // Tcl may join with "/" where Windows writes "\"
    std::filesystem::remove_all(dir);
}

// A leading symbol shown as a picture: the rest of the text beside it, the label as
// large as the text alone would make it; texts the pictures do not serve stay whole.
TEST(Toolkit, LeadingSymbolIsShownAsAPictureBesideTheRestOfTheText) {
    tk::Interp tk;
    const std::string rest = "ここに .bms をドロップ\n（またはクリック）";
    // The reference label: same width, height and full text, but no picture, for comparing the
    // requested sizes.
    tk.call({"label", ".text", "-width", 40, "-height", 4, "-text", "🎵 " + rest});
    tk.call({"label", ".picture", "-width", 40, "-height", 4});
    tk::show_text_with_symbol_picture(tk, ".picture", "🎵 " + rest);
    EXPECT_EQ(tk.call({".picture", "cget", "-text"}), rest);
    EXPECT_EQ(tk.call({".picture", "cget", "-compound"}), "left");
    const std::string image = tk.call({".picture", "cget", "-image"});
    // Stops here on an empty name, because the image commands below would raise a Tcl error for
    // it.
    ASSERT_NE(image, "");
    EXPECT_EQ(tk.call({"image", "type", image}), "photo");
    const int picture_height = std::stoi(tk.call({"image", "height", image}));
    const std::string font = tk.call({".picture", "cget", "-font"});
    const int ascent = std::stoi(tk.call({"font", "metrics", font, "-ascent"}));
    EXPECT_LE(std::abs(picture_height - ascent), 4) << picture_height << " beside an ascent of " << ascent;
    // Tk counts a label's -width and -height in characters and lines for text, but in pixels once
    // it shows an image. Left at 40 and 4, they would ask for 40 by 4 pixels.
    EXPECT_EQ(tk.call({"winfo", "reqwidth", ".picture"}), tk.call({"winfo", "reqwidth", ".text"}));
    EXPECT_EQ(tk.call({"winfo", "reqheight", ".picture"}), tk.call({"winfo", "reqheight", ".text"}));
    // Set again, the size stays.
    tk::show_text_with_symbol_picture(tk, ".picture", "🎵 " + rest);
    // By the second call the width already counts pixels; converting it again as characters would
    // make the label far wider than `.text`.
    EXPECT_EQ(tk.call({"winfo", "reqwidth", ".picture"}), tk.call({"winfo", "reqwidth", ".text"}));
    // Too narrow for the picture and the rest, the label is widened to hold them.
    tk.call({"label", ".narrow", "-width", 5, "-height", 2});
    tk::show_text_with_symbol_picture(tk, ".narrow", "🎵 " + rest);
    // A lower bound: it measures only the last line of the text and leaves out borders and
    // padding.
    const int needed = std::stoi(tk.call({"image", "width", image})) +
                       std::stoi(tk.call({"font", "measure", font, "（またはクリック）"}));
    EXPECT_GE(std::stoi(tk.call({"winfo", "reqwidth", ".narrow"})), needed);

    // In turn: no symbol, another symbol in front, the symbol not in front, and the symbol without
    // a space after it.
    const std::string unchanged[] = {"no symbol", "🎶 no picture of this one", "a 🎵 inside", "🎵x"};
    for (const std::string& text : unchanged) {
        tk.call({"label", ".plain", "-width", 10});
        tk::show_text_with_symbol_picture(tk, ".plain", text);
        EXPECT_EQ(tk.call({".plain", "cget", "-text"}), text);
        EXPECT_EQ(tk.call({".plain", "cget", "-image"}), "");
        // The next round creates `.plain` again, and Tk refuses a path that is already in use.
        tk.call({"destroy", ".plain"});
    }
}
