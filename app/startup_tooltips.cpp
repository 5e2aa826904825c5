// The tooltips that the start-up completion attaches, each widget once.
#include "app/app.h"

void App::_attach_tooltips() {
    // `font create` fails on a name that exists, so this method can run once per interpreter.
    create_tooltip_font(tk_);
    // The table points at the members that hold the widget paths, so the widgets must have been
    // created by now.
    const std::pair<const std::string*, const char*> texts[] = {
        {&e_song_id, "曲ID（重複禁止）"},
        {&e_title, "曲名（日本語名全角あり）"},
        {&e_title_ascii, "セグ表示や検索用？半角で入力"},
        {&e_genre, "ジャンル名"},
        {&e_artist, "アーティスト名"},
        {&e_font_idx, "フォントインデックス（標準0、0だと全角は文字化け）"},
        {&e_game_version, "収録バージョン番号 0=1st,1=sbst,2以降はそのまま"},
        {&e_volume, "音量（0-255?tarvelin参照）"},
        {&e_bga_filename, "BGAファイル名（拡張子なしで記入,対応拡張子=wmv,mp4）"},
        {&e_bga_delay, "BGA遅延（負数で早く再生,tarvelin参照）"},
    };
    // Each helper's bindings capture its own address. Holding it by unique_ptr keeps that address
    // fixed while the vector grows, and tooltips_ must keep the helper for as long as its widget
    // can raise events.
    for (const auto& [widget, text] : texts) tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, *widget, text));
    for (const auto& [key, widget] : level_entries) {
        tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, widget, key + " の難易度（0～12）"));
    }
    const std::pair<const std::string*, const char*> action_texts[] = {
        {&btn_new, "新しい曲データを作成します（song_idは自動採番）"},
        {&btn_delete, "選択中の曲データを削除します（確認ダイアログあり）"},
        {&open_log_btn, "ログファイル(app.log)を開きます"},
        {&frame_bms_drop, "ここに .bms / .bme / .bml をドラッグ＆ドロップして情報を読み込み"},
        {&btn_sort_id, "曲ID順でJSONを並び替えます"},
    };
    for (const auto& [widget, text] : action_texts) {
        tooltips_.push_back(std::make_unique<TooltipHelper>(tk_, *widget, text));
    }
}
