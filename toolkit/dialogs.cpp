#include "toolkit/dialogs.h"

#include "platform/utf8_path.h"
#include "toolkit/interp.h"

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

std::string TkDialogs::open_file(const std::string& title, const std::vector<FileType>& types,
                                 const std::filesystem::path& folder) {
    return interp_.call({"tk_getOpenFile", "-parent", ".", "-title", title, "-filetypes", file_types_list(types),
                         "-initialdir", platform::utf8_from_path(folder)});
}

std::string TkDialogs::save_file(const std::string& title, const std::string& default_extension,
                                 const std::vector<FileType>& types, const std::filesystem::path& folder,
                                 const std::string& file_name) {
    return interp_.call({"tk_getSaveFile", "-parent", ".", "-title", title, "-defaultextension", default_extension,
                         "-filetypes", file_types_list(types), "-initialdir", platform::utf8_from_path(folder),
                         "-initialfile", file_name});
}

void TkDialogs::show_error(const std::string& title, const std::string& message) {
    interp_.call({"tk_messageBox", "-parent", ".", "-icon", "error", "-type", "ok", "-title", title, "-message",
                  message});
}

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& message) {
    return interp_.call({"tk_messageBox", "-parent", ".", "-icon", "question", "-type", "yesno", "-title", title,
                         "-message", message}) == "yes";
}

Answer TkDialogs::ask_yes_no_cancel(const std::string& title, const std::string& message) {
    const std::string answer = interp_.call({"tk_messageBox", "-parent", ".", "-icon", "question", "-type",
                                             "yesnocancel", "-title", title, "-message", message});
    if (answer == "yes") return Answer::yes;
    if (answer == "no") return Answer::no;
    return Answer::cancel;
}

}  // namespace tk
