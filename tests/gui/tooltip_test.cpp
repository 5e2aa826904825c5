// Tooltips of the form fields and action widgets.
#include "app_fixture.h"

namespace {
int as_int(const std::string& s) { return std::stoi(s); }

struct Rect {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};
}  // namespace

class TooltipTest : public AppTest {
protected:
    tk::Interp& tk() { return app->toolkit(); }
    Rect rect_of(const std::string& widget) {
        return {as_int(tk().call({"winfo", "rootx", widget})), as_int(tk().call({"winfo", "rooty", widget})),
                as_int(tk().call({"winfo", "width", widget})), as_int(tk().call({"winfo", "height", widget}))};
    }
    bool tip_shown(const std::string& widget) { return tk().call({"winfo", "exists", widget + ".tooltip"}) == "1"; }
    // Every toplevel window but the main window, wherever it hangs in the widget tree.
    std::vector<std::string> other_toplevels(const std::string& parent = ".") {
        std::vector<std::string> found;
        for (const std::string& child : tk().call_list({"winfo", "children", parent})) {
            if (tk().call({"winfo", "class", child}) == "Toplevel") found.push_back(child);
            const std::vector<std::string> deeper = other_toplevels(child);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
        return found;
    }
    // Moves the X server's pointer to a point of `widget`, so that the pointer's enter and
    // leave events come from the server, as under a user's hand.
    void move_pointer(const std::string& widget, int x, int y) {
        tk().call({"event", "generate", widget, "<Motion>", "-warp", 1, "-x", x, "-y", y});
        wait(150);
    }
    std::pair<int, int> pointer() {
        const std::vector<std::string> xy = tk().call_list({"winfo", "pointerxy", "."});
        return {as_int(xy.at(0)), as_int(xy.at(1))};
    }
};

TEST_F(TooltipTest, TooltipsAppearOnlyAfterTheStartUpCompletion) {
    app = std::make_unique<App>(dir, &dialogs);
    // Lays the window out without running timers: a window that takes long to appear
    // (under wine) must not let the start-up completion run before the check.
    tk().call({"update", "idletasks"});
    tk().call({"event", "generate", app->btn_new, "<Enter>"});
    EXPECT_FALSE(tip_shown(app->btn_new));
    wait_for_startup();
    tk().call({"event", "generate", app->btn_new, "<Enter>"});
    tk().call({"update"});
    EXPECT_TRUE(tip_shown(app->btn_new));
}

TEST_F(TooltipTest, TwentyFiveWidgetsHaveTheirTextsInOrderAndNoOtherWidgetHasOne) {
    start();
    tk().call({"update"});
    const std::pair<std::string, std::string> expected[] = {
        {app->e_song_id, "曲ID（重複禁止）"},
        {app->e_title, "曲名（日本語名全角あり）"},
        {app->e_title_ascii, "セグ表示や検索用？半角で入力"},
        {app->e_genre, "ジャンル名"},
        {app->e_artist, "アーティスト名"},
        {app->e_font_idx, "フォントインデックス（標準0、0だと全角は文字化け）"},
        {app->e_game_version, "収録バージョン番号 0=1st,1=sbst,2以降はそのまま"},
        {app->e_volume, "音量（0-255?tarvelin参照）"},
        {app->e_bga_filename, "BGAファイル名（拡張子なしで記入,対応拡張子=wmv,mp4）"},
        {app->e_bga_delay, "BGA遅延（負数で早く再生,tarvelin参照）"},
        {app->level_entries[0].second, "SPB_level の難易度（0～12）"},
        {app->level_entries[1].second, "SPN_level の難易度（0～12）"},
        {app->level_entries[2].second, "SPH_level の難易度（0～12）"},
        {app->level_entries[3].second, "SPA_level の難易度（0～12）"},
        {app->level_entries[4].second, "SPL_level の難易度（0～12）"},
        {app->level_entries[5].second, "DPB_level の難易度（0～12）"},
        {app->level_entries[6].second, "DPN_level の難易度（0～12）"},
        {app->level_entries[7].second, "DPH_level の難易度（0～12）"},
        {app->level_entries[8].second, "DPA_level の難易度（0～12）"},
        {app->level_entries[9].second, "DPL_level の難易度（0～12）"},
        {app->btn_new, "新しい曲データを作成します（song_idは自動採番）"},
        {app->btn_delete, "選択中の曲データを削除します（確認ダイアログあり）"},
        {app->open_log_btn, "ログファイル(app.log)を開きます"},
        {app->frame_bms_drop, "ここに .bms / .bme / .bml をドラッグ＆ドロップして情報を読み込み"},
        {app->btn_sort_id, "曲ID順でJSONを並び替えます"},
    };
    ASSERT_EQ(app->tooltips_.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& [widget, text] = expected[i];
        SCOPED_TRACE(text);
        EXPECT_EQ(app->tooltips_[i]->widget, widget);
        tk().call({"event", "generate", widget, "<Enter>"});
        ASSERT_TRUE(tip_shown(widget));
        EXPECT_EQ(widget_text(widget + ".tooltip.text"), text);
        tk().call({"event", "generate", widget, "<Leave>"});
        EXPECT_FALSE(tip_shown(widget));
    }
    for (const std::string& widget : {app->btn_save_json, app->btn_open_json, std::string(".top.search"),
                                      std::string(".top.sort"), app->listbox, app->dnd_label, app->next_id_label,
                                      app->status_label}) {
        tk().call({"event", "generate", widget, "<Enter>"});
        tk().call({"update"});
        EXPECT_TRUE(other_toplevels().empty()) << widget;
    }
}

TEST_F(TooltipTest, TooltipShowsOnceJustBelowAButtonAndHides) {
    start();
    tk().call({"update"});
    const std::string tip = app->btn_sort_id + ".tooltip";
    tk().call({"event", "generate", app->btn_sort_id, "<Enter>"});
    tk().call({"event", "generate", app->btn_sort_id, "<Enter>"});
    tk().call({"update"});
    EXPECT_EQ(tk().call({"winfo", "children", app->btn_sort_id}), tip);
    EXPECT_EQ(widget_text(tip + ".text"), "曲ID順でJSONを並び替えます");
    EXPECT_EQ(tk().call({"wm", "overrideredirect", tip}), "1");
    const Rect button = rect_of(app->btn_sort_id);
    EXPECT_EQ(rect_of(tip).x, button.x + 25);
    EXPECT_EQ(rect_of(tip).y, button.y + button.height + 2);
    tk().call({"event", "generate", app->btn_sort_id, "<Leave>"});
    tk().call({"event", "generate", app->btn_sort_id, "<Leave>"});
    EXPECT_FALSE(tip_shown(app->btn_sort_id));
}

TEST_F(TooltipTest, FieldTooltipFollowsTheInsertionCursor) {
    start();
    const std::string field = app->level_entries.front().second;
    tk().call({"update"});
    tk().call({"event", "generate", field, "<Enter>"});
    tk().call({"update"});
    const int empty_x = rect_of(field + ".tooltip").x;
    tk().call({"event", "generate", field, "<Leave>"});
    app->form_var("SPB_level").set("123456");
    tk().call({field, "icursor", "end"});
    tk().call({"event", "generate", field, "<Enter>"});
    tk().call({"update"});
    EXPECT_GT(rect_of(field + ".tooltip").x, empty_x);
}

// Under a real pointer resting on a tall widget, the tooltip must not cover the pointer:
// a covering tooltip takes the pointer from the widget, hides, shows again, and takes
// the clicks meant for the widget.
TEST_F(TooltipTest, RestingPointerIsNeverCoveredAndClicksReachTheWidget) {
    start();
    tk().call({"update"});
    const struct {
        std::string widget;
        double x, y;  // the pointer's place, as fractions of the widget's size
    } spots[] = {
        {app->frame_bms_drop, 0.5, 0.5}, {app->frame_bms_drop, 0.2, 0.9}, {app->btn_new, 0.3, 0.85},
        {app->btn_delete, 0.3, 0.85},    {app->btn_sort_id, 0.3, 0.85},   {app->e_title, 0.1, 0.8},
        {app->open_log_btn, 0.5, 0.85},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.widget + " at " + std::to_string(spot.x) + "," + std::to_string(spot.y));
        move_pointer(app->listbox, 5, 5);
        const Rect widget = rect_of(spot.widget);
        move_pointer(spot.widget, static_cast<int>(widget.width * spot.x), static_cast<int>(widget.height * spot.y));
        ASSERT_TRUE(tip_shown(spot.widget));
        const std::string tip_id = tk().call({"winfo", "id", spot.widget + ".tooltip"});
        const auto [px, py] = pointer();
        EXPECT_FALSE(rect_of(spot.widget + ".tooltip").contains(px, py));
        EXPECT_EQ(tk().call({"winfo", "containing", px, py}), spot.widget);
        wait(300);  // a tooltip that flickers is destroyed and made anew meanwhile
        ASSERT_TRUE(tip_shown(spot.widget));
        EXPECT_EQ(tk().call({"winfo", "id", spot.widget + ".tooltip"}), tip_id);
    }

    move_pointer(app->listbox, 5, 5);
    const Rect zone = rect_of(app->frame_bms_drop);
    move_pointer(app->frame_bms_drop, zone.width / 2, zone.height / 2);
    const auto [px, py] = pointer();
    const std::string under_pointer = tk().call({"winfo", "containing", px, py});
    tk().call({"event", "generate", under_pointer, "<ButtonPress-1>"});
    tk().call({"event", "generate", under_pointer, "<ButtonRelease-1>"});
    const auto picks = dialogs.of_kind("open");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].title, "BMS / BME / BML を選択");
}

TEST_F(TooltipTest, AtTheBottomOfTheScreenTheTooltipOpensAboveItsWidget) {
    start();
    tk().call({"update"});
    const int screen_height = as_int(tk().call({"winfo", "screenheight", "."}));
    // Moves the window down until the log button touches the bottom of the screen.
    tk().call({"wm", "geometry", ".", "+0+0"});
    wait(100);
    const Rect at_top = rect_of(app->open_log_btn);
    tk().call({"wm", "geometry", ".", "+0+" + std::to_string(screen_height - 1 - (at_top.y + at_top.height))});
    wait(100);
    const Rect moved = rect_of(app->open_log_btn);
    ASSERT_LE(moved.y + moved.height, screen_height);
    ASSERT_GT(moved.y + moved.height + 20, screen_height);
    move_pointer(app->open_log_btn, moved.width / 2, moved.height / 2);
    ASSERT_TRUE(tip_shown(app->open_log_btn));
    const Rect tip = rect_of(app->open_log_btn + ".tooltip");
    EXPECT_LE(tip.y + tip.height, moved.y);
    EXPECT_GE(tip.y, 0);
}
