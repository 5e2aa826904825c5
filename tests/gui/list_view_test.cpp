// The list box holds only the rows in view: scrolling, the keys, clicks and resizing
// must work across the whole list, through the real widgets.
#include <functional>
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
        driver->update();
        list = view().list_box();
    }
    // For what the view has no word for: the list box's measures.
    tk::Interp& tk() { return view().toolkit(); }
    // The rows the list box itself holds.
    std::vector<std::string> held() { return view().rows_in_view(); }
    std::size_t first() { return view().first_row_in_view(); }
    // Rows the list box shows whole.
    std::size_t visible() { return view().visible_rows(); }
    // A key pressed in the list.
    void press(std::string_view keysym, int state = WindowDriver::NO_MODIFIER) {
        driver->press_in(list, keysym, state);
    }
    // Height in the list box of the middle of held row `row`.
    int middle_of_held_row(std::size_t row) { return driver->middle_of_held_row(row); }
    // What the view and the list box must show whatever moved the view.
    void expect_view_consistent() {
        const std::vector<std::string> whole = rows();
        const std::vector<std::string> in_box = held();
        ASSERT_FALSE(whole.empty());
        ASSERT_LE(first() + in_box.size(), whole.size());
        EXPECT_EQ(in_box, std::vector<std::string>(whole.begin() + static_cast<std::ptrdiff_t>(first()),
                                                   whole.begin() + static_cast<std::ptrdiff_t>(first() + in_box.size())));
        const auto [top, bottom] = view().scroll_bar_slider();
        const double total = static_cast<double>(whole.size());
        EXPECT_NEAR(top, static_cast<double>(first()) / total, 1e-6);
        EXPECT_NEAR(bottom, static_cast<double>(std::min(first() + visible(), whole.size())) / total, 1e-6);
        // The rows shown whole, and the one below them, which is shown in part.
        EXPECT_EQ(in_box.size(), std::min(visible() + 1, whole.size() - first()));
        const std::optional<std::size_t> selected = view().selected_row();
        const bool selected_in_box = selected && *selected >= first() && *selected - first() < in_box.size();
        EXPECT_EQ(view().selected_row_in_view(), selected_in_box ? std::optional(*selected - first()) : std::nullopt);
    }
    bool in_view(std::size_t row) { return row >= first() && row - first() < visible(); }

    std::string list;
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
    const int inset = std::stoi(tk().call({list, "cget", "-borderwidth"})) +
                      std::stoi(tk().call({list, "cget", "-highlightthickness"}));
    const int bottom = view().place_of(list).height - inset - 1;
    const int at_bottom = std::stoi(tk().call({list, "nearest", bottom}));
    EXPECT_GE(at_bottom, static_cast<int>(held_rows) - 2);
    const std::vector<std::string> last_whole = tk().call_list({list, "bbox", static_cast<std::int64_t>(held_rows - 2)});
    ASSERT_EQ(last_whole.size(), 4u);
    EXPECT_LE(std::stoi(last_whole[1]) + std::stoi(last_whole[3]), bottom + 1);
}

// The scroll bar's command, as its arrows, its trough and its slider call it.
TEST_F(ListViewTest, TheScrollBarMovesTheViewThroughTheWholeList) {
    open_long_list();
    const std::size_t page = visible() - 1;
    const std::size_t last_first = SONGS - visible();
    const struct {
        const char* name;
        std::function<void()> scroll;
        std::size_t first;
    } cases[] = {
        {"a row down", [this] { driver->scroll_list_by_rows(1); }, 1},
        {"a page down", [this] { driver->scroll_list_by_pages(1); }, 1 + page},
        {"a page up", [this] { driver->scroll_list_by_pages(-1); }, 1},
        {"three rows up", [this] { driver->scroll_list_by_rows(-3); }, 0},
        {"to the middle", [this] { driver->scroll_list_to(0.5); }, SONGS / 2},
        {"to the end", [this] { driver->scroll_list_to(1.0); }, last_first},
        {"five rows down at the end", [this] { driver->scroll_list_by_rows(5); }, last_first},
        {"before the start", [this] { driver->scroll_list_to(-0.2); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.scroll();
        EXPECT_EQ(first(), c.first);
        expect_view_consistent();
    }
}

// Real presses on the scroll bar: its lower arrow, the trough below the slider, and a
// drag of the slider.
TEST_F(ListViewTest, ArrowTroughAndSliderOfTheScrollBar) {
    open_long_list();
    const std::string bar = view().scroll_bar();
    const ScreenRect place = view().place_of(bar);
    const int x = place.width / 2;
    const auto lowest_part = [&](const std::string& part) {
        for (int y = place.height - 1; y >= 0; --y) {
            if (tk().call({bar, "identify", x, y}).ends_with(part)) return y;
        }
        ADD_FAILURE() << "no " << part;
        return 0;
    };
    driver->click_at(bar, x, lowest_part("downarrow"));
    EXPECT_EQ(first(), 1u);
    driver->click_at(bar, x, lowest_part("trough"));
    EXPECT_EQ(first(), visible());  // a page leaves one row of the previous view in sight
    expect_view_consistent();

    const int grab = lowest_part("thumb");
    driver->press_button_at(bar, x, grab);
    driver->drag_to(bar, x, grab + place.height / 4);
    driver->release_button_at(bar, x, grab + place.height / 4);
    driver->update();
    EXPECT_GT(first(), SONGS / 8);
    expect_view_consistent();
}

TEST_F(ListViewTest, TheMouseWheelScrolls) {
    open_long_list();
    struct Step {
        const char* name;
        std::function<void()> turn;
        std::size_t first;
    };
    // Windows and macOS send <MouseWheel>, a notch being 120; X11 presses buttons 4 and 5.
    std::vector<Step> steps = {
        {"a notch down", [this] { driver->turn_wheel(list, -120); }, 4},
        {"two notches down", [this] { driver->turn_wheel(list, -240); }, 12},
        {"a notch up", [this] { driver->turn_wheel(list, 120); }, 8},
        {"far up", [this] { driver->turn_wheel(list, 1000); }, 0},
    };
    if (tk().call({"tk", "windowingsystem"}) == "x11") {
        steps.push_back({"button 5", [this] { driver->press_wheel_button(list, 5); }, 5});
        steps.push_back({"button 5 again", [this] { driver->press_wheel_button(list, 5); }, 10});
        steps.push_back({"button 4", [this] { driver->press_wheel_button(list, 4); }, 5});
    }
    driver->focus(list);  // Tk hands a wheel event to the focus
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.turn();
        EXPECT_EQ(first(), step.first);
        expect_view_consistent();
    }
}

TEST_F(ListViewTest, ASelectedRowScrolledOutOfViewStaysSelected) {
    open_long_list();
    driver->click_row(3);
    driver->scroll_to_row(200);
    EXPECT_EQ(view().selected_row_in_view(), std::nullopt);
    EXPECT_EQ(selected_row(), "3");
    expect_view_consistent();
    const std::size_t first_before = view().first_row_in_view();
    driver->type("title", "!");  // the edit shows on the selected row, out of view
    EXPECT_EQ(rows()[3], "1003  song 3! ●");
    EXPECT_EQ(view().first_row_in_view(), first_before);  // typing never moves the list
    driver->click_row(3);
    driver->scroll_to_row(0);
    EXPECT_EQ(view().selected_row_in_view(), 3u);
    expect_view_consistent();
}

TEST_F(ListViewTest, KeysMoveTheSelectionThroughTheWholeListAndIntoView) {
    open_long_list();
    const std::size_t page = visible() - 1;
    const std::size_t last = SONGS - 1;
    constexpr int NONE = WindowDriver::NO_MODIFIER;
    constexpr int CONTROL = WindowDriver::CONTROL;
    const struct {
        std::size_t from;
        const char* key;
        int state;
        std::size_t to;
    } cases[] = {
        {0, "Down", NONE, 1},          {0, "Up", NONE, 0},           {5, "Up", NONE, 4},
        {last, "Down", NONE, last},    {0, "Next", NONE, page},      {150, "Prior", NONE, 150 - page},
        {3, "Prior", NONE, 0},         {last - 2, "Next", NONE, last}, {100, "Home", NONE, 0},
        {0, "End", NONE, last},        {0, "End", CONTROL, last},    {last, "Home", CONTROL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state == CONTROL ? "Control-" : "") + c.key + " from " + std::to_string(c.from));
        driver->click_row(c.from);
        driver->scroll_to_row(c.from > 100 ? c.from - 100 : c.from + 100);  // the selection out of view
        testing::internal::CaptureStdout();
        press(c.key, c.state);
        // A key that stays on the current song's row raises no selection event.
        const bool moved = c.to != c.from;
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("on_select 呼ばれた") != std::string::npos, moved);
        EXPECT_EQ(selected_row(), std::to_string(c.to));
        EXPECT_EQ(view().current_entry(), c.to);
        EXPECT_TRUE(in_view(c.to));
        expect_view_consistent();
    }
}

TEST_F(ListViewTest, AClickOrADragSelectsTheRowOfTheWholeListUnderThePointer) {
    open_long_list();
    driver->scroll_to_row(100);
    driver->click_at(list, 5, middle_of_held_row(2));
    EXPECT_EQ(selected_row(), "102");
    EXPECT_EQ(view().current_entry(), 102u);
    EXPECT_EQ(view().field("title"), "song 102");
    EXPECT_EQ(view().focus(), list);

    driver->press_button_at(list, 5, middle_of_held_row(2));
    driver->drag_to(list, 5, middle_of_held_row(4));
    driver->release_button_at(list, 5, middle_of_held_row(4));
    EXPECT_EQ(selected_row(), "104");
    EXPECT_EQ(view().current_entry(), 104u);
    expect_view_consistent();
}

TEST_F(ListViewTest, TheViewFollowsTheWindowsHeight) {
    open_long_list();
    const std::size_t before = visible();
    driver->scroll_to_row(SONGS);  // the end of the list
    EXPECT_EQ(first(), SONGS - before);
    driver->resize_window(1200, 900);
    wait(100);
    const std::size_t after = visible();
    EXPECT_GT(after, before);
    EXPECT_EQ(first(), SONGS - after);  // a taller view still ends with the list
    expect_view_consistent();
}

TEST_F(ListViewTest, ARebuildDropsTheSelectionAndReturnsToTheTop) {
    open_long_list();
    driver->scroll_to_row(200);
    driver->click_row(210);
    driver->search("song 2");
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(selected_row(), "");
    expect_view_consistent();
    settle();
    EXPECT_EQ(selected_row(), "0");
    EXPECT_EQ(view().field("title"), "song 2");
}

TEST_F(ListViewTest, NewSelectsTheNewLastRowAndShowsIt) {
    open_long_list();
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(selected_row(), std::to_string(SONGS));
    EXPECT_EQ(rows().back(), std::to_string(1000 + SONGS) + "   ●");
    EXPECT_TRUE(in_view(SONGS));
    EXPECT_EQ(view().current_entry(), SONGS);
    EXPECT_EQ(held().back(), rows().back());
}

// While the form cannot be committed, a key that would leave the song brings its row
// back into view, selected.
TEST_F(ListViewTest, AKeyThatMayNotLeaveTheSongShowsItsRowAgain) {
    open_long_list();
    driver->click_row(50);
    driver->replace("volume", "abc");
    driver->scroll_to_row(200);
    press("Down");
    EXPECT_EQ(view().current_entry(), 50u);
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
    constexpr int NONE = WindowDriver::NO_MODIFIER;
    constexpr int CONTROL = WindowDriver::CONTROL;
    const struct {
        const char* key;
        int state;
        std::size_t row;  // the current song's, where the key lands
    } cases[] = {
        {"Home", NONE, 0},   {"Home", CONTROL, 0},   {"Prior", NONE, 0}, {"Up", NONE, 0},
        {"End", NONE, last}, {"End", CONTROL, last}, {"Next", NONE, last}, {"Down", NONE, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state == CONTROL ? "Control-" : "") + c.key);
        driver->click_row(c.row);
        driver->replace("volume", "abc");
        driver->type("title", "x");  // the commit fails: the form holds blocked typed text
        const std::string title = "song " + std::to_string(c.row) + "x";
        ASSERT_EQ(view().status(), "入力エラー：volume は整数で入力してください");
        const std::size_t commits = count_messages("[AUTO]");
        const std::size_t statuses = count_messages("[STATUS]");

        press(c.key, c.state);
        EXPECT_EQ(selected_row(), std::to_string(c.row));
        EXPECT_TRUE(in_view(c.row));
        EXPECT_EQ(view().current_entry(), c.row);
        EXPECT_EQ(view().field("title"), title);
        EXPECT_EQ(view().field("volume"), "abc");
        EXPECT_EQ(stored(c.row, "title"), "song " + std::to_string(c.row));
        EXPECT_EQ(count_messages("[AUTO]"), commits);
        EXPECT_EQ(count_messages("[STATUS]"), statuses);
        EXPECT_EQ(view().status(), "入力エラー：volume は整数で入力してください");

        // The click on the row throws the typed text away, which is no correction.
        driver->click_row(c.row);
        EXPECT_EQ(view().field("title"), "song " + std::to_string(c.row));
        EXPECT_EQ(view().field("volume"), "100");
        EXPECT_EQ(view().field_mark("volume"), FieldMark::none);
        EXPECT_EQ(view().status(), "入力を取り消しました");
        EXPECT_EQ(count_messages("[STATUS] 入力エラーは解消されました"), 0u);
    }
}

// A drag past the top or the bottom edge of the list box scrolls the list a row at a time
// and the selection follows, until the pointer comes back or the button is released.
TEST_F(ListViewTest, ADragPastAnEdgeKeepsScrollingUntilThePointerReturnsOrTheButtonIsReleased) {
    open_long_list();
    const int height = view().place_of(list).height;
    const struct {
        const char* name;
        int outside_y;
        int direction;
        bool back_in;  // else released outside
    } cases[] = {
        {"below the bottom, back in", height + 20, 1, true},
        {"above the top, released", -20, -1, false},
        {"below the bottom, released", height + 20, 1, false},
        {"above the top, back in", -20, -1, true},
    };
    using Button1 = WindowDriver::Button1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->scroll_to_row(100);
        const int inside = middle_of_held_row(3);
        driver->press_button_at(list, 5, inside);
        driver->drag_to(list, 5, c.outside_y);
        driver->pointer_leaves(list, 5, c.outside_y, Button1::held);
        // The stop comes from a timer: where drawing is slower than the scan's steps (wine),
        // waiting for every due event would otherwise scroll on to the end of the list.
        std::size_t scrolled_to = 0;
        driver->later(500, [&] {
            scrolled_to = first();
            if (c.back_in) driver->pointer_enters(list, 5, inside, Button1::held);
            driver->release_button_at(list, 5, inside);
        });
        wait(800);
        EXPECT_GE((static_cast<long>(scrolled_to) - 100) * c.direction, 2);
        EXPECT_EQ(first(), scrolled_to);
        // The row at the edge the pointer left by is selected, and current.
        const std::size_t edge_row = c.direction > 0 ? first() + held().size() - 1 : first();
        EXPECT_EQ(selected_row(), std::to_string(edge_row));
        EXPECT_EQ(view().current_entry(), edge_row);
        expect_view_consistent();
    }
}

// With typed text that cannot be committed, a drag out of the list box cannot take the
// selection anywhere: the list stops scrolling and shows the current song's row.
TEST_F(ListViewTest, ADragPastAnEdgeStopsWhereTheFormMayNotLeaveTheSong) {
    open_long_list();
    driver->click_row(50);
    driver->replace("volume", "abc");
    driver->type("title", "x");
    driver->scroll_to_row(50);  // the first keystroke's rebuild returned to the top
    const int height = view().place_of(list).height;
    driver->press_button_at(list, 5, middle_of_held_row(1));
    driver->pointer_leaves(list, 5, height + 20, WindowDriver::Button1::held);
    wait(300);
    const std::size_t stopped_at = first();
    wait(300);
    EXPECT_EQ(first(), stopped_at);
    EXPECT_EQ(view().current_entry(), 50u);
    EXPECT_EQ(selected_row(), "50");
    EXPECT_TRUE(in_view(50));
    EXPECT_EQ(view().field("title"), "song 50x");
    driver->release_button_at(list, 5, height + 20);
}
