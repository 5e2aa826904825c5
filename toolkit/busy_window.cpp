// The busy window with Tk's "tk busy", the same on X11 and Windows.
#include "toolkit/busy_window.h"

#include <utility>

namespace tk {

BusyWindow::BusyWindow(Interp& tk, std::string window) : tk_(tk), window_(std::move(window)) {
    tk_.call({"tk", "busy", "hold", window_});
    // Redraws wait for idle time, which the work would not leave until it is done; the
    // round trip to the window system then sees them on the screen.
    tk_.call({"update", "idletasks"});
    tk_.await_window_system();
}

BusyWindow::~BusyWindow() {
    try {
        // Pointer input queued meanwhile went to the busy window and goes with it.
        tk_.call({"tk", "busy", "forget", window_});
    } catch (const TclError&) {
        // The window is gone: nothing is busy any more.
    }
}

}  // namespace tk
