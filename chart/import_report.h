#pragma once
// What the window says after reading a chart's header: the status line of either drop
// target, and what was wrong with one chart among several.
#include <filesystem>
#include <string>

#include "chart/bms_header.h"

namespace chart {

// The drop zone takes a chart by a drop or a click, the hint label by a drop.
enum class DropTarget { drop_zone, hint_label };

// The status line after `header`, read from `path`, went into the form. Fields are named
// in HEADER_FIELDS order: the words joined by "・" ("GENRE・ARTIST"), the form's names
// naturally ("タイトル、ジャンルとアーティスト"), taken fields on the hint label by "/".
// - The file could not be read (read_error; the error's text is in the log):
//   "BMSファイルを読めませんでした：{file_name}" on either target.
// - No value found: "BMSに TITLE・GENRE・ARTIST がないため、何も読み込みませんでした：{file_name}"
//   on the drop zone, "BMSに TITLE・GENRE・ARTIST がないため、何も取り込みませんでした" on the
//   hint label.
// - Otherwise "BMS情報を読み込みました（{encoding}）" on the drop zone and
//   "BMSから{taken fields}を取り込みました（{encoding}）" on the hint label, followed by
//   "。{fields}に読めない文字があります" when values hold characters that could not be
//   decoded, and "。{words} がないため、{fields}はそのままです" when values are missing;
//   the drop zone's ends in "：{file_name}".
// {file_name} is the last component of `path`.
std::string import_status(const BmsHeader& header, const std::filesystem::path& path, DropTarget target);

// What was wrong with a chart, for a list of several: "読めませんでした" when it could not
// be read; else "{fields}に読めない文字があります" and "{words} がありません", each when
// it applies, joined by "。"; empty when nothing was wrong.
std::string chart_problems(const BmsHeader& header);

}  // namespace chart
