// Tooltips of the form fields and action widgets.
#include "app_fixture.h"

namespace {
int as_int(const std::string& s) { return std::stoi(s); }
}  // namespace

TEST_F(AppTest, TooltipsAppearOnlyAfterTheStartUpCompletion) {
    app = std::make_unique<App>(dir, &dialogs);
    tk::Interp& tk = app->toolkit();
    tk.call({"update"});
    tk.call({"event", "generate", app->btn_new, "<Enter>"});
    EXPECT_EQ(tk.call({"winfo", "exists", app->btn_new + ".tooltip"}), "0");
    wait_for_startup();
    tk.call({"event", "generate", app->btn_new, "<Enter>"});
    tk.call({"update"});
    EXPECT_EQ(tk.call({"winfo", "exists", app->btn_new + ".tooltip"}), "1");
}

TEST_F(AppTest, TooltipShowsOnceBelowRightOfAButtonAndHides) {
    start();
    tk::Interp& tk = app->toolkit();
    tk.call({"update"});
    const std::string tip = app->btn_sort_id + ".tooltip";
    tk.call({"event", "generate", app->btn_sort_id, "<Enter>"});
    tk.call({"event", "generate", app->btn_sort_id, "<Enter>"});
    tk.call({"update"});
    EXPECT_EQ(tk.call({"winfo", "children", app->btn_sort_id}), tip);
    EXPECT_EQ(widget_text(tip + ".text"), "曲ID順でJSONを並び替えます");
    EXPECT_EQ(as_int(tk.call({"winfo", "rootx", tip})), as_int(tk.call({"winfo", "rootx", app->btn_sort_id})) + 25);
    EXPECT_EQ(as_int(tk.call({"winfo", "rooty", tip})), as_int(tk.call({"winfo", "rooty", app->btn_sort_id})) + 20);
    tk.call({"event", "generate", app->btn_sort_id, "<Leave>"});
    tk.call({"event", "generate", app->btn_sort_id, "<Leave>"});
    EXPECT_EQ(tk.call({"winfo", "exists", tip}), "0");
}

TEST_F(AppTest, FieldTooltipFollowsTheInsertionCursor) {
    start();
    tk::Interp& tk = app->toolkit();
    const std::string field = app->level_entries.front().second;
    tk.call({"update"});
    tk.call({"event", "generate", field, "<Enter>"});
    tk.call({"update"});
    const int empty_x = as_int(tk.call({"winfo", "rootx", field + ".tooltip"}));
    EXPECT_EQ(widget_text(field + ".tooltip.text"), "SPB_level の難易度（0～12）");
    tk.call({"event", "generate", field, "<Leave>"});
    app->form_var("SPB_level").set("123456");
    tk.call({field, "icursor", "end"});
    tk.call({"event", "generate", field, "<Enter>"});
    tk.call({"update"});
    EXPECT_GT(as_int(tk.call({"winfo", "rootx", field + ".tooltip"})), empty_x);
}
