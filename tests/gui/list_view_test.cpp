// The list box holds only the rows in view: scrolling, the keys, clicks and resizing
// must work across the whole list, through the real widgets.
#include <string>
#include <vector>

#include "app_fixture.h"

class ListViewTest : public AppTest {
protected:
    static constexpr std::size_t SONGS = 300;

    // SONGS songs, 1000 upwards, listed in that order.
    void open_long_list() {
        start();
        std::vector<std::string> songs;
        for (std::size_t i = 0; i < SONGS; ++i) {
            songs.push_back(R"({"song_id": )" + std::to_string(1000 + i) + R"(, "title": "song )" + std::to_string(i) +
                            "\"}");
        }
        const auto data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
        tk().call({"update"});
    }
    tk::Interp& tk() { return app->toolkit(); }
    // The rows the list box itself holds.
    std::vector<std::string> held() { return tk().call_list({app->listbox, "get", 0, "end"}); }
    std::size_t first() { return app->_first_row_in_view(); }
    // Rows the list box shows whole.
    std::size_t visible() { return app->list_view_.visible_rows(); }
    std::vector<double> scroll_bar() {
        std::vector<double> fractions;
        for (const std::string& f : tk().call_list({app->list_scroll_bar, "get"})) fractions.push_back(std::stod(f));
        return fractions;
    }
    void scroll_to_row(std::size_t row) {
        tk().call({tk().call({app->list_scroll_bar, "cget", "-command"}), "moveto",
                   static_cast<double>(row) / static_cast<double>(SONGS)});
    }
    void press(const std::string& key) {
        tk().call({"focus", "-force", app->listbox});
        tk().call({"update"});
        tk().call({"event", "generate", app->listbox, "<" + key + ">"});
    }
    // A press and release of the first button at `y` in `widget`, `x` pixels from its left.
    void click(const std::string& widget, int x, int y) {
        tk().call({"event", "generate", widget, "<ButtonPress-1>", "-x", x, "-y", y});
        tk().call({"event", "generate", widget, "<ButtonRelease-1>", "-x", x, "-y", y});
        tk().call({"update"});
    }
    // Height in the list box of the middle of held row `row`.
    int middle_of_held_row(std::size_t row) {
        const std::vector<std::string> box = tk().call_list({app->listbox, "bbox", static_cast<std::int64_t>(row)});
        EXPECT_EQ(box.size(), 4u);
        return box.size() == 4 ? std::stoi(box[1]) + std::stoi(box[3]) / 2 : 0;
    }
    // What the view and the list box must show whatever moved the view.
    void expect_view_consistent() {
        const std::vector<std::string> whole = rows();
        const std::vector<std::string> in_box = held();
        ASSERT_FALSE(whole.empty());
        ASSERT_LE(first() + in_box.size(), whole.size());
        EXPECT_EQ(in_box, std::vector<std::string>(whole.begin() + static_cast<std::ptrdiff_t>(first()),
                                                   whole.begin() + static_cast<std::ptrdiff_t>(first() + in_box.size())));
        const std::vector<double> fractions = scroll_bar();
        ASSERT_EQ(fractions.size(), 2u);
        const double total = static_cast<double>(whole.size());
        EXPECT_NEAR(fractions[0], static_cast<double>(first()) / total, 1e-6);
        EXPECT_NEAR(fractions[1], static_cast<double>(std::min(first() + visible(), whole.size())) / total, 1e-6);
        // The rows shown whole, and the one below them, which is shown in part.
        EXPECT_EQ(in_box.size(), std::min(visible() + 1, whole.size() - first()));
        const std::optional<std::size_t> selected = app->_selected_row();
        const bool selected_in_box = selected && *selected >= first() && *selected - first() < in_box.size();
        EXPECT_EQ(tk().call({app->listbox, "curselection"}),
                  selected_in_box ? std::to_string(*selected - first()) : std::string());
    }
    bool in_view(std::size_t row) { return row >= first() && row - first() < visible(); }
    // The state of a pointer crossing while the first button is held (Tk's Button1Mask):
    // "event generate" takes a crossing's modifiers only from -state.
    static constexpr int BUTTON_1_HELD = 256;
};

TEST_F(ListViewTest, TheListBoxHoldsTheRowsInViewAndOneMore) {
    open_long_list();
    EXPECT_EQ(rows().size(), SONGS);
    const std::size_t held_rows = held().size();
    ASSERT_GE(held_rows, 5u);
    ASSERT_LT(held_rows, SONGS / 2);
    EXPECT_EQ(held_rows, visible() + 1);
    EXPECT_EQ(first(), 0u);
    expect_view_consistent();
    // The row at the list box's lowest pixel is the last one shown whole or the one
    // below it, which it shows in part.
    const int inset = std::stoi(tk().call({app->listbox, "cget", "-borderwidth"})) +
                      std::stoi(tk().call({app->listbox, "cget", "-highlightthickness"}));
    const int bottom = std::stoi(tk().call({"winfo", "height", app->listbox})) - inset - 1;
    const int at_bottom = std::stoi(tk().call({app->listbox, "nearest", bottom}));
    EXPECT_GE(at_bottom, static_cast<int>(held_rows) - 2);
    const std::vector<std::string> last_whole =
        tk().call_list({app->listbox, "bbox", static_cast<std::int64_t>(held_rows - 2)});
    ASSERT_EQ(last_whole.size(), 4u);
    EXPECT_LE(std::stoi(last_whole[1]) + std::stoi(last_whole[3]), bottom + 1);
}

// The scroll bar's command, as its arrows, its trough and its slider call it.
TEST_F(ListViewTest, TheScrollBarMovesTheViewThroughTheWholeList) {
    open_long_list();
    const std::size_t page = visible() - 1;
    const std::size_t last_first = SONGS - visible();
    const struct {
        std::vector<tk::Obj> command;
        std::size_t first;
    } cases[] = {
        {{"scroll", 1, "units"}, 1},
        {{"scroll", 1, "pages"}, 1 + page},
        {{"scroll", -1, "pages"}, 1},
        {{"scroll", -3, "units"}, 0},
        {{"moveto", 0.5}, SONGS / 2},
        {{"moveto", 1.0}, last_first},
        {{"scroll", 5, "units"}, last_first},
        {{"moveto", -0.2}, 0},
    };
    const std::string command = tk().call({app->list_scroll_bar, "cget", "-command"});
    for (const auto& c : cases) {
        std::vector<tk::Obj> words{command};
        words.insert(words.end(), c.command.begin(), c.command.end());
        tk().call(words);
        SCOPED_TRACE(tk::text_of(tk::Obj::list(c.command).get()));
        EXPECT_EQ(first(), c.first);
        expect_view_consistent();
    }
}

// Real presses on the scroll bar: its lower arrow, the trough below the slider, and a
// drag of the slider.
TEST_F(ListViewTest, ArrowTroughAndSliderOfTheScrollBar) {
    open_long_list();
    const std::string bar = app->list_scroll_bar;
    const int x = std::stoi(tk().call({"winfo", "width", bar})) / 2;
    const int height = std::stoi(tk().call({"winfo", "height", bar}));
    const auto lowest_part = [&](const std::string& part) {
        for (int y = height - 1; y >= 0; --y) {
            if (tk().call({bar, "identify", x, y}).ends_with(part)) return y;
        }
        ADD_FAILURE() << "no " << part;
        return 0;
    };
    click(bar, x, lowest_part("downarrow"));
    EXPECT_EQ(first(), 1u);
    click(bar, x, lowest_part("trough"));
    EXPECT_EQ(first(), visible());  // a page leaves one row of the previous view in sight
    expect_view_consistent();

    const int grab = lowest_part("thumb");
    tk().call({"event", "generate", bar, "<ButtonPress-1>", "-x", x, "-y", grab});
    tk().call({"event", "generate", bar, "<B1-Motion>", "-x", x, "-y", grab + height / 4});
    tk().call({"event", "generate", bar, "<ButtonRelease-1>", "-x", x, "-y", grab + height / 4});
    tk().call({"update"});
    EXPECT_GT(first(), SONGS / 8);
    expect_view_consistent();
}

TEST_F(ListViewTest, TheMouseWheelScrolls) {
    open_long_list();
    struct Step {
        std::vector<tk::Obj> event;
        std::size_t first;
    };
    // Windows and macOS send <MouseWheel>, a notch being 120; X11 presses buttons 4 and 5.
    std::vector<Step> steps = {
        {{"<MouseWheel>", "-delta", -120}, 4},
        {{"<MouseWheel>", "-delta", -240}, 12},
        {{"<MouseWheel>", "-delta", 120}, 8},
        {{"<MouseWheel>", "-delta", 1000}, 0},
    };
    if (tk().call({"tk", "windowingsystem"}) == "x11") {
        steps.push_back({{"<Button-5>"}, 5});
        steps.push_back({{"<Button-5>"}, 10});
        steps.push_back({{"<Button-4>"}, 5});
    }
    tk().call({"focus", "-force", app->listbox});  // Tk hands a wheel event to the focus
    tk().call({"update"});
    for (const Step& step : steps) {
        std::vector<tk::Obj> words{"event", "generate", app->listbox};
        words.insert(words.end(), step.event.begin(), step.event.end());
        tk().call(words);
        SCOPED_TRACE(tk::text_of(tk::Obj::list(step.event).get()));
        EXPECT_EQ(first(), step.first);
        expect_view_consistent();
    }
}

TEST_F(ListViewTest, ASelectedRowScrolledOutOfViewStaysSelected) {
    open_long_list();
    select_row(3);
    scroll_to_row(200);
    EXPECT_EQ(tk().call({app->listbox, "curselection"}), "");
    EXPECT_EQ(selected_row(), "3");
    EXPECT_EQ(app->selected_entry_index(), 3u);
    expect_view_consistent();
    type_into(app->e_title, "!");  // the first edit marks the selected row, out of view
    EXPECT_EQ(rows()[3], "1003  song 3 ●");
    select_row(3);
    scroll_to_row(0);
    EXPECT_EQ(tk().call({app->listbox, "curselection"}), "3");
    expect_view_consistent();
}

TEST_F(ListViewTest, KeysMoveTheSelectionThroughTheWholeListAndIntoView) {
    open_long_list();
    const std::size_t page = visible() - 1;
    const std::size_t last = SONGS - 1;
    const struct {
        std::size_t from;
        const char* key;
        std::size_t to;
    } cases[] = {
        {0, "Key-Down", 1},         {0, "Key-Up", 0},          {5, "Key-Up", 4},
        {last, "Key-Down", last},   {0, "Key-Next", page},     {150, "Key-Prior", 150 - page},
        {3, "Key-Prior", 0},        {last - 2, "Key-Next", last}, {100, "Key-Home", 0},
        {0, "Key-End", last},       {0, "Control-End", last},  {last, "Control-Home", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from));
        select_row(static_cast<int>(c.from));
        app->_show_row(c.from);
        scroll_to_row(c.from > 100 ? c.from - 100 : c.from + 100);  // the selection out of view
        testing::internal::CaptureStdout();
        press(c.key);
        // A key that stays on the current song's row raises no selection event.
        const bool moved = c.to != c.from;
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("on_select 呼ばれた") != std::string::npos, moved);
        EXPECT_EQ(selected_row(), std::to_string(c.to));
        EXPECT_EQ(app->_current_index, c.to);
        EXPECT_TRUE(in_view(c.to));
        expect_view_consistent();
    }
}

TEST_F(ListViewTest, AClickOrADragSelectsTheRowOfTheWholeListUnderThePointer) {
    open_long_list();
    scroll_to_row(100);
    click(app->listbox, 5, middle_of_held_row(2));
    EXPECT_EQ(selected_row(), "102");
    EXPECT_EQ(app->_current_index, 102u);
    EXPECT_EQ(app->form_var("title").get(), "song 102");
    EXPECT_EQ(tk().call({"focus"}), app->listbox);

    tk().call({"event", "generate", app->listbox, "<ButtonPress-1>", "-x", 5, "-y", middle_of_held_row(2)});
    tk().call({"event", "generate", app->listbox, "<B1-Motion>", "-x", 5, "-y", middle_of_held_row(4)});
    tk().call({"event", "generate", app->listbox, "<ButtonRelease-1>", "-x", 5, "-y", middle_of_held_row(4)});
    EXPECT_EQ(selected_row(), "104");
    EXPECT_EQ(app->_current_index, 104u);
    expect_view_consistent();
}

TEST_F(ListViewTest, TheViewFollowsTheWindowsHeight) {
    open_long_list();
    const std::size_t before = visible();
    scroll_to_row(SONGS);  // the end of the list
    EXPECT_EQ(first(), SONGS - before);
    tk().call({"wm", "geometry", ".", "1200x900"});
    tk().call({"update"});
    wait(100);
    const std::size_t after = visible();
    EXPECT_GT(after, before);
    EXPECT_EQ(first(), SONGS - after);  // a taller view still ends with the list
    expect_view_consistent();
}

TEST_F(ListViewTest, ARebuildDropsTheSelectionAndReturnsToTheTop) {
    open_long_list();
    scroll_to_row(200);
    select_row(210);
    app->search_var.set("song 2");
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(selected_row(), "");
    expect_view_consistent();
    settle();
    EXPECT_EQ(selected_row(), "0");
    EXPECT_EQ(app->form_var("title").get(), "song 2");
}

TEST_F(ListViewTest, NewSelectsTheNewLastRowAndShowsIt) {
    open_long_list();
    app->cmd_new();
    EXPECT_EQ(selected_row(), std::to_string(SONGS));
    EXPECT_EQ(rows().back(), std::to_string(1000 + SONGS) + "   ●");
    EXPECT_TRUE(in_view(SONGS));
    EXPECT_EQ(app->_current_index, SONGS);
    EXPECT_EQ(held().back(), rows().back());
}

// While the form cannot be committed, a key that would leave the song brings its row
// back into view, selected.
TEST_F(ListViewTest, AKeyThatMayNotLeaveTheSongShowsItsRowAgain) {
    open_long_list();
    select_row(50);
    app->_show_row(50);
    app->form_var("volume").set("abc");
    scroll_to_row(200);
    press("Key-Down");
    EXPECT_EQ(app->_current_index, 50u);
    EXPECT_EQ(selected_row(), "50");
    EXPECT_TRUE(in_view(50));
    expect_view_consistent();
}

// With typed text that cannot be committed, a key that lands on the current song's row
// selects it again and nothing more: the form keeps what was typed, nothing is committed,
// and the input error stays said. Only a click on that row throws the typed text away.
TEST_F(ListViewTest, AKeyLandingOnTheCurrentRowKeepsTypedTextThatIsBlocked) {
    open_long_list();
    const std::size_t last = SONGS - 1;
    const struct {
        const char* key;
        std::size_t row;  // the current song's, where the key lands
    } cases[] = {
        {"Key-Home", 0},  {"Control-Home", 0}, {"Key-Prior", 0},   {"Key-Up", 0},
        {"Key-End", last}, {"Control-End", last}, {"Key-Next", last}, {"Key-Down", last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        select_row(static_cast<int>(c.row));
        app->_show_row(c.row);
        app->form_var("volume").set("abc");
        type_into(app->e_title, "x");  // the commit fails: the form holds blocked typed text
        const std::string title = "song " + std::to_string(c.row) + "x";
        ASSERT_EQ(app->status_var.get(), "入力エラー：volume は整数で入力してください");
        const std::size_t commits = count_messages("[AUTO]");
        const std::size_t statuses = count_messages("[STATUS]");

        press(c.key);
        EXPECT_EQ(selected_row(), std::to_string(c.row));
        EXPECT_TRUE(in_view(c.row));
        EXPECT_EQ(app->_current_index, c.row);
        EXPECT_EQ(app->form_var("title").get(), title);
        EXPECT_EQ(app->form_var("volume").get(), "abc");
        EXPECT_EQ(app->model().entries()[c.row].as_object().find("title")->as_string(), "song " + std::to_string(c.row));
        EXPECT_EQ(count_messages("[AUTO]"), commits);
        EXPECT_EQ(count_messages("[STATUS]"), statuses);
        EXPECT_EQ(app->status_var.get(), "入力エラー：volume は整数で入力してください");

        // The click on the row throws the typed text away, which is no correction.
        click(app->listbox, 5, middle_of_held_row(c.row - first()));
        EXPECT_EQ(app->form_var("title").get(), "song " + std::to_string(c.row));
        EXPECT_EQ(app->form_var("volume").get(), "100");
        EXPECT_FALSE(app->_form_problem);
        EXPECT_EQ(app->status_var.get(), "入力を取り消しました");
        EXPECT_EQ(count_messages("[STATUS] 入力エラーは解消されました"), 0u);
    }
}

// A drag past the top or the bottom edge of the list box scrolls the list a row at a time
// and the selection follows, until the pointer comes back or the button is released.
TEST_F(ListViewTest, ADragPastAnEdgeKeepsScrollingUntilThePointerReturnsOrTheButtonIsReleased) {
    open_long_list();
    const int height = std::stoi(tk().call({"winfo", "height", app->listbox}));
    const struct {
        const char* name;
        int outside_y;
        int direction;
        const char* stop;
    } cases[] = {
        {"below the bottom, back in", height + 20, 1, "<Enter>"},
        {"above the top, released", -20, -1, "<ButtonRelease-1>"},
        {"below the bottom, released", height + 20, 1, "<ButtonRelease-1>"},
        {"above the top, back in", -20, -1, "<Enter>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll_to_row(100);
        const int inside = middle_of_held_row(3);
        tk().call({"event", "generate", app->listbox, "<ButtonPress-1>", "-x", 5, "-y", inside});
        tk().call({"event", "generate", app->listbox, "<B1-Motion>", "-x", 5, "-y", c.outside_y});
        tk().call({"event", "generate", app->listbox, "<Leave>", "-x", 5, "-y", c.outside_y, "-state", BUTTON_1_HELD});
        // The stop comes from a timer: where drawing is slower than the scan's steps (wine),
        // waiting for every due event would otherwise scroll on to the end of the list.
        std::size_t scrolled_to = 0;
        tk().after(500, [&] {
            scrolled_to = first();
            tk().call({"event", "generate", app->listbox, c.stop, "-x", 5, "-y", inside, "-state", BUTTON_1_HELD});
            if (std::string(c.stop) == "<Enter>") {
                tk().call({"event", "generate", app->listbox, "<ButtonRelease-1>", "-x", 5, "-y", inside});
            }
        });
        wait(800);
        EXPECT_GE((static_cast<long>(scrolled_to) - 100) * c.direction, 2);
        EXPECT_EQ(first(), scrolled_to);
        // The row at the edge the pointer left by is selected, and current.
        const std::size_t edge_row = c.direction > 0 ? first() + held().size() - 1 : first();
        EXPECT_EQ(selected_row(), std::to_string(edge_row));
        EXPECT_EQ(app->_current_index, edge_row);
        expect_view_consistent();
    }
}

// With typed text that cannot be committed, a drag out of the list box cannot take the
// selection anywhere: the list stops scrolling and shows the current song's row.
TEST_F(ListViewTest, ADragPastAnEdgeStopsWhereTheFormMayNotLeaveTheSong) {
    open_long_list();
    select_row(50);
    app->_show_row(50);
    app->form_var("volume").set("abc");
    type_into(app->e_title, "x");
    app->_show_row(50);
    const int height = std::stoi(tk().call({"winfo", "height", app->listbox}));
    tk().call({"event", "generate", app->listbox, "<ButtonPress-1>", "-x", 5, "-y", middle_of_held_row(1)});
    tk().call({"event", "generate", app->listbox, "<Leave>", "-x", 5, "-y", height + 20, "-state", BUTTON_1_HELD});
    wait(300);
    const std::size_t stopped_at = first();
    wait(300);
    EXPECT_EQ(first(), stopped_at);
    EXPECT_EQ(app->_current_index, 50u);
    EXPECT_EQ(selected_row(), "50");
    EXPECT_TRUE(in_view(50));
    EXPECT_EQ(app->form_var("title").get(), "song 50x");
    tk().call({"event", "generate", app->listbox, "<ButtonRelease-1>", "-x", 5, "-y", height + 20});
}
