#pragma once
// A window made busy while a long command works in the event loop's thread: Tk's busy
// window covers it, showing the busy cursor and holding the pointer's input, and what the
// command changed before (such as its status line) is drawn before the work starts.
// Everything is released when the object goes, also when the work fails.
#include <string>

#include "toolkit/interp.h"

namespace tk {

class BusyWindow {
public:
    // Makes `window` busy, and draws it and the cursor on the screen now.
    explicit BusyWindow(Interp& tk, std::string window = ".");
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    Interp& tk_;
    std::string window_;
};

}  // namespace tk
