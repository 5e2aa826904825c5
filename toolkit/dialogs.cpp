/*
 * Turns a question into one Tk command, which show() runs, and translates the text that comes
 * back: a path, a list of paths or the name of the pressed button. These calls block until the
 * user answers, and a TclError passes through to the caller. Only ask_choice goes another way, to
 * a window built from single widgets, whose answer is an index.
 */
#include "toolkit/dialogs.h"

#include "platform/utf8_path.h"
#include "toolkit/choice_dialog.h"
#include "toolkit/interp.h"
#include "toolkit/japanese_dialogs.h"

namespace tk {
namespace {
Obj file_types_list(const std::vector<FileType>& types) {
    std::vector<Obj> entries;
    for (const FileType& type : types) {
        std::vector<Obj> patterns(type.patterns.begin(), type.patterns.end());
        entries.push_back(Obj::list({Obj(type.name), Obj::list(patterns)}));
    }
    return Obj::list(entries);
}
}  // namespace

// The room is made first because the command returns only when its dialog has been closed.
std::string TkDialogs::show(std::initializer_list<Obj> words) {
    make_room_for_japanese_lines(interp_);
    return interp_.call(words);
}

std::string TkDialogs::open_file(const std::string& title, const std::vector<FileType>& types,
                                 const std::filesystem::path& folder) {
    return show({"tk_getOpenFile", "-parent", ".", "-title", title, "-filetypes", file_types_list(types),
                 "-initialdir", platform::utf8_from_path(folder)});
}

std::vector<std::string> TkDialogs::open_files(const std::string& title, const std::vector<FileType>& types,
                                               const std::filesystem::path& folder) {
    const std::string chosen = show({"tk_getOpenFile", "-parent", ".", "-title", title, "-filetypes",
                                     file_types_list(types), "-initialdir", platform::utf8_from_path(folder),
                                     "-multiple", 1});
    // With -multiple even a single path comes as a list, in braces if it holds a space, so it must
    // be split; the empty text of a cancelled dialog gives no elements.
    return interp_.split_list(chosen);
}

std::string TkDialogs::save_file(const std::string& title, const std::string& default_extension,
                                 const std::vector<FileType>& types, const std::filesystem::path& folder,
                                 const std::string& file_name) {
    return show({"tk_getSaveFile", "-parent", ".", "-title", title, "-defaultextension", default_extension,
                 "-filetypes", file_types_list(types), "-initialdir", platform::utf8_from_path(folder), "-initialfile",
                 file_name});
}

void TkDialogs::show_error(const std::string& title, const std::string& message) {
    show({"tk_messageBox", "-parent", ".", "-icon", "error", "-type", "ok", "-title", title, "-message", message});
}

void TkDialogs::show_info(const std::string& title, const std::string& message) {
    show({"tk_messageBox", "-parent", ".", "-icon", "info", "-type", "ok", "-title", title, "-message", message});
}

// Tk answers with the pressed button's name. Answer::cancel as the default selects yes, since this
// box has no cancel button.
bool TkDialogs::ask_yes_no(const std::string& title, const std::string& message, Answer default_answer) {
    return show({"tk_messageBox", "-parent", ".", "-icon", "question", "-type", "yesno", "-title", title,
                 "-message", message, "-default", default_answer == Answer::no ? "no" : "yes"}) == "yes";
}

Answer TkDialogs::ask_yes_no_cancel(const std::string& title, const std::string& message) {
    const std::string answer = show({"tk_messageBox", "-parent", ".", "-icon", "question", "-type", "yesnocancel",
                                     "-title", title, "-message", message});
    if (answer == "yes") return Answer::yes;
    if (answer == "no") return Answer::no;
    return Answer::cancel;
}

std::size_t TkDialogs::ask_choice(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, std::size_t default_button) {
    return ask_choice_in_dialog(interp_, title, message, buttons, default_button);
}

}  // namespace tk
