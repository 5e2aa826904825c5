// Tooltips of the form fields and action widgets.
#include <map>

#include "app_fixture.h"

class TooltipTest : public AppTest {
protected:
    bool tip_shown(const std::string& widget) { return view().tooltip_window(widget).has_value(); }
    ScreenRect tip_place(const std::string& widget) { return view().place_of(view().tooltip_window(widget).value()); }
    std::string button(std::string_view text) { return view().button(text); }
    // Starts with the real pointer resting on the list, which has no tooltip: where the
    // window happens to open under it, over a widget that has one, that tooltip would show.
    void start_with_the_pointer_on_the_list() {
        start();
        driver->move_pointer(view().list_box(), 5, 5);
        driver->update();
    }
};

TEST_F(TooltipTest, TooltipsAppearOnlyAfterTheStartUpCompletion) {
    create();
    // Lays the window out without running timers: a window that takes long to appear
    // (under wine) must not let the start-up completion run before the check.
    driver->draw_pending();
    const std::string new_button = button("新規楽曲追加");
    driver->pointer_enters(new_button);
    EXPECT_FALSE(tip_shown(new_button));
    wait_for_startup();
    driver->pointer_enters(new_button);
    driver->update();
    EXPECT_TRUE(tip_shown(new_button));
}

// Each of the 25 widgets shows its text while the pointer is over it, and no other
// widget of the window shows one.
TEST_F(TooltipTest, TwentyFiveWidgetsHaveTheirTextsAndNoOtherWidgetHasOne) {
    start_with_the_pointer_on_the_list();
    std::map<std::string, std::string> expected = {
        {view().field_widget("song_id"), "曲ID（重複禁止）"},
        {view().field_widget("title"), "曲名（日本語名全角あり）"},
        {view().field_widget("title_ascii"), "セグ表示や検索用？半角で入力"},
        {view().field_widget("genre"), "ジャンル名"},
        {view().field_widget("artist"), "アーティスト名"},
        {view().field_widget("font_idx"), "フォントインデックス（標準0、0だと全角は文字化け）"},
        {view().field_widget("game_version"), "収録バージョン番号 0=1st,1=sbst,2以降はそのまま"},
        {view().field_widget("volume"), "音量（0-255?tarvelin参照）"},
        {view().field_widget("bga_filename"), "BGAファイル名（拡張子なしで記入,対応拡張子=wmv,mp4）"},
        {view().field_widget("bga_delay"), "BGA遅延（負数で早く再生,tarvelin参照）"},
        {button("新規楽曲追加"), "新しい曲データを作成します（song_idは自動採番）"},
        {button("曲データの削除"), "選択中の曲データを削除します（確認ダイアログあり）"},
        {button("ログを開く"), "ログファイル(app.log)を開きます"},
        {view().drop_zone(), "ここに .bms / .bme / .bml をドラッグ＆ドロップして情報を読み込み"},
        {button("song_idで並び替え"), "曲ID順でJSONを並び替えます"},
    };
    for (const char* level : {"SPB_level", "SPN_level", "SPH_level", "SPA_level", "SPL_level", "DPB_level", "DPN_level",
                              "DPH_level", "DPA_level", "DPL_level"}) {
        expected[view().field_widget(level)] = std::string(level) + " の難易度（0～12）";
    }
    ASSERT_EQ(expected.size(), 25u);
    std::size_t with_tooltip = 0;
    for (const std::string& widget : view().widgets()) {
        SCOPED_TRACE(widget);
        driver->pointer_enters(widget);
        driver->update();
        const auto text = expected.find(widget);
        if (text == expected.end()) {
            EXPECT_EQ(view().other_windows(), std::vector<std::string>{});
        } else {
            ++with_tooltip;
            EXPECT_EQ(view().tooltip_text(widget), text->second);
        }
        driver->pointer_leaves(widget);
        EXPECT_FALSE(tip_shown(widget));
    }
    EXPECT_EQ(with_tooltip, expected.size());
}

TEST_F(TooltipTest, TooltipShowsOnceJustBelowAButtonAndHides) {
    start_with_the_pointer_on_the_list();
    const std::string sort = button("song_idで並び替え");
    driver->pointer_enters(sort);
    driver->pointer_enters(sort);
    driver->update();
    const std::vector<std::string> shown = view().other_windows();
    ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
    EXPECT_EQ(view().tooltip_window(sort), shown[0]);
    EXPECT_EQ(view().tooltip_text(sort), "曲ID順でJSONを並び替えます");
    EXPECT_EQ(view().toolkit().call({"wm", "overrideredirect", shown[0]}), "1");
    const ScreenRect at = view().place_of(sort);
    EXPECT_EQ(tip_place(sort).x, at.x + 25);
    EXPECT_EQ(tip_place(sort).y, at.y + at.height + 2);
    driver->pointer_leaves(sort);
    driver->pointer_leaves(sort);
    EXPECT_FALSE(tip_shown(sort));
}

TEST_F(TooltipTest, FieldTooltipFollowsTheInsertionCursor) {
    start();
    const std::string field = view().field_widget("SPB_level");
    driver->update();
    driver->pointer_enters(field);
    driver->update();
    const int empty_x = tip_place(field).x;
    driver->pointer_leaves(field);
    driver->type("SPB_level", "123456");  // the insertion cursor at the end
    driver->pointer_enters(field);
    driver->update();
    EXPECT_GT(tip_place(field).x, empty_x);
}

// Under a real pointer resting on a tall widget, the tooltip must not cover the pointer:
// a covering tooltip takes the pointer from the widget, hides, shows again, and takes
// the clicks meant for the widget.
TEST_F(TooltipTest, RestingPointerIsNeverCoveredAndClicksReachTheWidget) {
    start();
    driver->update();
    const std::string list = view().list_box();
    const struct {
        std::string widget;
        double x, y;  // the pointer's place, as fractions of the widget's size
    } spots[] = {
        {view().drop_zone(), 0.5, 0.5},       {view().drop_zone(), 0.2, 0.9},
        {button("新規楽曲追加"), 0.3, 0.85},     {button("曲データの削除"), 0.3, 0.85},
        {button("song_idで並び替え"), 0.3, 0.85}, {view().field_widget("title"), 0.1, 0.8},
        {button("ログを開く"), 0.5, 0.85},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.widget + " at " + std::to_string(spot.x) + "," + std::to_string(spot.y));
        driver->move_pointer(list, 5, 5);
        const ScreenRect widget = view().place_of(spot.widget);
        driver->move_pointer(spot.widget, static_cast<int>(widget.width * spot.x),
                             static_cast<int>(widget.height * spot.y));
        ASSERT_TRUE(tip_shown(spot.widget));
        const std::string tip = view().tooltip_window(spot.widget).value();
        const std::string tip_id = view().toolkit().call({"winfo", "id", tip});
        const auto [px, py] = view().pointer_position();
        EXPECT_FALSE(tip_place(spot.widget).contains(px, py));
        EXPECT_EQ(view().widget_at(px, py), spot.widget);
        wait(300);  // a tooltip that flickers is destroyed and made anew meanwhile
        ASSERT_TRUE(tip_shown(spot.widget));
        EXPECT_EQ(view().toolkit().call({"winfo", "id", tip}), tip_id);
    }

    driver->move_pointer(list, 5, 5);
    const ScreenRect zone = view().place_of(view().drop_zone());
    driver->move_pointer(view().drop_zone(), zone.width / 2, zone.height / 2);
    const auto [px, py] = view().pointer_position();
    const std::string under_pointer = view().widget_at(px, py);
    const ScreenRect under = view().place_of(under_pointer);
    driver->click_at(under_pointer, px - under.x, py - under.y);
    const auto picks = dialogs.of_kind("open");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].title, "BMS / BME / BML を選択");
}

TEST_F(TooltipTest, AtTheBottomOfTheScreenTheTooltipOpensAboveItsWidget) {
    start();
    driver->update();
    const std::string log_button = button("ログを開く");
    const int screen_height = std::stoi(view().toolkit().call({"winfo", "screenheight", "."}));
    // Moves the window down until the log button touches the bottom of the screen.
    driver->move_window(0, 0);
    wait(100);
    const ScreenRect at_top = view().place_of(log_button);
    driver->move_window(0, screen_height - 1 - (at_top.y + at_top.height));
    wait(100);
    const ScreenRect moved = view().place_of(log_button);
    ASSERT_LE(moved.y + moved.height, screen_height);
    ASSERT_GT(moved.y + moved.height + 20, screen_height);
    driver->move_pointer(log_button, moved.width / 2, moved.height / 2);
    ASSERT_TRUE(tip_shown(log_button));
    const ScreenRect tip = tip_place(log_button);
    EXPECT_LE(tip.y + tip.height, moved.y);
    EXPECT_GE(tip.y, 0);
}
