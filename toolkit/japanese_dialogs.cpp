// Tk's own dialog texts filed in Japanese, and the message box's room for a Japanese line.
#include "toolkit/japanese_dialogs.h"

#include <string>

namespace tk {
namespace {

struct Translation {
    const char* tk_text;  // exactly as Tk's library spells it, "%1$s" being a path
    const char* japanese;
};

// Every text of Tk 8.6's msgbox.tcl and tkfbox.tcl. "&" marks the letter that Alt with
// that key invokes; Japanese puts it in brackets after the word, as Windows does. A text
// with a path puts the path on a line of its own, so that a long path wraps there and no
// word of the sentence is broken with it.
constexpr Translation JAPANESE_TEXTS[] = {
    // Message box buttons.
    {"&OK", "OK"},
    {"&Cancel", "キャンセル(&C)"},
    {"&Yes", "はい(&Y)"},
    {"&No", "いいえ(&N)"},
    {"&Abort", "中止(&A)"},
    {"&Retry", "再試行(&R)"},
    {"&Ignore", "無視(&I)"},
    // File dialogs: titles, labels and buttons.
    {"Open", "開く"},
    {"Save As", "名前を付けて保存"},
    {"&Directory:", "フォルダー(&D):"},
    {"File &name:", "ファイル名(&N):"},
    {"File &names:", "ファイル名(&N):"},
    {"Files of &type:", "ファイルの種類(&T):"},
    {"&Selection:", "選択(&S):"},
    {"Show &Hidden Files and Directories", "隠しファイルとフォルダーを表示(&H)"},
    {"Show &Hidden Directories", "隠しフォルダーを表示(&H)"},
    {"&Open", "開く(&O)"},
    {"&Save", "保存(&S)"},
    // File dialogs: their question and errors. tkfbox.tcl has two spaces before "does".
    {"File \"%1$s\" already exists.\nDo you want to overwrite it?", "次のファイルは既にあります。上書きしますか？\n%1$s"},
    {"File \"%1$s\"  does not exist.", "次のファイルはありません。\n%1$s"},
    {"Directory \"%1$s\" does not exist.", "次のフォルダーはありません。\n%1$s"},
    {"Cannot change to the directory \"%1$s\".\nPermission denied.",
     "次のフォルダーを開けません（アクセス権がありません）。\n%1$s"},
    {"Invalid file name \"%1$s\".", "ファイル名が正しくありません。\n%1$s"},
};

// A full-width character as wide as most: the room is counted in these.
constexpr const char* FULL_WIDTH_CHARACTER = "あ";

}  // namespace

void use_japanese_dialogs(Interp& interp) {
    // mcset files a text under the namespace it is called in, and the dialogs look theirs
    // up from ::tk and the namespaces inside it.
    for (const Translation& text : JAPANESE_TEXTS) {
        interp.call({"namespace", "inscope", "::tk", "::msgcat::mcset", "ja", text.tk_text, text.japanese});
    }
    interp.call({"::msgcat::mclocale", "ja"});
}

std::string japanese_message_line_width(Interp& interp) {
    std::string line;
    for (int i = 0; i < MESSAGE_LINE_CHARACTERS; ++i) line += FULL_WIDTH_CHARACTER;
    return interp.call({"font", "measure", "TkCaptionFont", line});
}

void make_room_for_japanese_lines(Interp& interp) {
    // Tk's message box sets its text's wrap length through the option database at a low
    // priority (3 inches, about 18 Japanese characters), which breaks Japanese questions
    // in the middle of a word: Tk breaks a line at spaces only, or else where it is full.
    const std::string width = japanese_message_line_width(interp);
    interp.call({"option", "add", "*Dialog.msg.wrapLength", width, "startupFile"});
    interp.call({"option", "add", "*Dialog.dtl.wrapLength", width, "startupFile"});
}

}  // namespace tk
