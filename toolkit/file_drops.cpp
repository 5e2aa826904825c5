#include "toolkit/file_drops.h"

#include <algorithm>

#include "platform/program_dir.h"
#include "platform/utf8_path.h"

namespace tk {
namespace {
// The tkdnd the program is written for. Older ones may load and register targets, yet
// take no drop: 2.6 (Debian 12's) looks for the target only one level of windows below
// the one that got the drop, which under the menu bar is the main window itself.
constexpr const char* TKDND_VERSION = "2.9";

// The program's own tkdnd lies in lib/ beside it (the build folder, the Windows
// package); that folder is searched before the system's, once.
void search_program_packages_first(tk::Interp& tk) {
    const std::string folder = platform::utf8_from_path(platform::executable_dir() / "lib");
    std::vector<std::string> auto_path = tk.call_list({"set", "auto_path"});
    if (std::find(auto_path.begin(), auto_path.end(), folder) != auto_path.end()) return;
    auto_path.insert(auto_path.begin(), folder);
    tk.set_variable("auto_path", tk::Obj::list(std::vector<tk::Obj>(auto_path.begin(), auto_path.end())));
}
}  // namespace

FileDrops::FileDrops(tk::Interp& tk, DropSupport support) : tk_(tk), support_(support) {
    available_ = !failure().has_value();
}

void FileDrops::require() {
    if (support_ == DropSupport::never) throw tk::TclError("can't find package tkdnd");
    search_program_packages_first(tk_);
    tk_.call({"package", "require", "tkdnd", TKDND_VERSION});
}

std::optional<std::string> FileDrops::failure() {
    try {
        require();
        return std::nullopt;
    } catch (const tk::TclError& e) {
        return std::string(e.what());
    }
}

// tkdnd hands the drop's paths as one text in Tcl's list syntax (%D).
void FileDrops::register_target(const std::string& widget,
                                std::function<void(const std::vector<std::string>& paths)> on_drop) {
    require();
    tk_.call({"tkdnd::drop_target", "register", widget, "DND_Files"});
    tk_.bind(widget, "<<Drop>>",
             [this, on_drop = std::move(on_drop)](const std::vector<std::string>& args) {
                 on_drop(tk_.split_list(args.at(0)));
             },
             {"%D"});
}

}  // namespace tk
