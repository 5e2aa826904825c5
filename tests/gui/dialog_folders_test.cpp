// Where the file dialogs start: Open and Save as in the data file's folder, else in the
// program's; the chart dialog in the folder of the last chart picked or dropped, else
// where Open starts.
#include "app_fixture.h"

TEST_F(AppTest, FileDialogsStartBesideTheFilesInUse) {
    start();
    // Each dialog is cancelled, unless an answer is queued; `kind`'s last one started in?
    const auto folder_of_last = [&](const std::string& kind) { return dialogs.of_kind(kind).back().folder; };
    const auto open_starts_in = [&] {
        driver->choose_menu("ファイル", "開く...");
        return folder_of_last("open");
    };
    const auto chart_dialog_starts_in = [&] {
        driver->click(view().drop_zone());
        return folder_of_last("open");
    };

    EXPECT_EQ(open_starts_in(), dir);
    EXPECT_EQ(chart_dialog_starts_in(), dir);
    driver->save();
    ASSERT_EQ(dialogs.of_kind("save").size(), 1u);
    EXPECT_EQ(dialogs.of_kind("save")[0].folder, dir);
    EXPECT_EQ(dialogs.of_kind("save")[0].file_name, "music_data.json");

    const auto data = write_file("data/music_data.json", data_file_text({full_song(1000, "一曲目")}));
    choose_to_open(data);
    ASSERT_EQ(view().document_path(), data);
    EXPECT_EQ(open_starts_in(), data.parent_path());
    EXPECT_EQ(chart_dialog_starts_in(), data.parent_path());

    const auto picked = write_file("picked_charts/picked.bms", "#TITLE A\n");
    dialogs.open_answers.push_back(picked.string());
    driver->click(view().drop_zone());
    EXPECT_EQ(chart_dialog_starts_in(), picked.parent_path());
    EXPECT_EQ(open_starts_in(), data.parent_path());

    const auto dropped = write_file("dropped_charts/dropped.bms", "#TITLE B\n");
    driver->drop_files(view().hint_label(), {platform::utf8_from_path(dropped)});
    EXPECT_EQ(view().field("title"), "B");
    EXPECT_EQ(chart_dialog_starts_in(), dropped.parent_path());
}
