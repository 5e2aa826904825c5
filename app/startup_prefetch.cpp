// Reading the remembered data file while the start-up completion's timer waits.
#include "app/app.h"
#include "document/prepared_document.h"
#include "support/settings.h"

// The read blocks the event loop for a moment, so it waits until the window is on the
// screen and drawn whole. The first exposure of any part of the window (every widget of
// it carries the tag ".") says that it is on the screen, on X11 and on Windows alike.
void App::_schedule_startup_prefetch() {
    tk_.bind(".", "<Expose>", [this](const auto&) {
        tk_.call({"bind", ".", "<Expose>", ""});
        tk_.after_idle([this] { _finish_first_drawing(); });
    });
}

// Tk lays out and maps the widgets in idle calls; the window system then says which of
// them are exposed, and Tk redraws those in idle calls again. Reading in the first idle
// call after the exposure would leave most of the window blank until the read is done.
void App::_finish_first_drawing() {
    tk_.call({"update", "idletasks"});
    tk_.await_window_system();
    // The exposures are now waiting, and the event loop handles them around this timer;
    // the idle call after it runs their redraws first (update idletasks) and then reads.
    tk_.after(0, [this] { tk_.after_idle([this] { _prefetch_startup_document(); }); });
}

void App::_prefetch_startup_document() {
    if (_startup_prefetch_over) return;
    _startup_prefetch_over = true;
    tk_.call({"update", "idletasks"});
    if (const auto path = support::remembered_last_json_silently()) _prepared_document = document::prepare_document(*path);
}
