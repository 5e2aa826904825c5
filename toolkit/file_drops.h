#pragma once
// Files dropped from the desktop, through tkdnd: whether the window has it, and widgets
// made drop targets for file lists.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/interp.h"

namespace tk {

// Whether the window may use tkdnd. Only tests ask for `never`, to see the window as it
// is where tkdnd is not installed.
enum class DropSupport { when_available, never };

class FileDrops {
public:
    FileDrops(Interp& tk, DropSupport support);

    // Whether tkdnd was loaded along with the window.
    bool available() const { return available_; }
    // Loads tkdnd into the interpreter (once); throws tk::TclError when it cannot be
    // loaded, with Tk's words.
    void require();
    // The error text when tkdnd cannot be loaded; none when it can.
    std::optional<std::string> failure();
    // Makes `widget` take dropped files: `on_drop` receives their paths. Throws
    // tk::TclError when tkdnd is missing.
    void register_target(const std::string& widget, std::function<void(const std::vector<std::string>& paths)> on_drop);

private:
    Interp& tk_;
    DropSupport support_;
    bool available_ = false;
};

}  // namespace tk
