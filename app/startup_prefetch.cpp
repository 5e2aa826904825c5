// Reading the remembered data file while the start-up completion's timer waits.
#include "app/app.h"
#include "document/prepared_document.h"
#include "support/settings.h"

// The first exposure of any part of the window (every widget of it carries the tag ".")
// means the window is on the screen; on X11 and on Windows alike it comes once the
// window is mapped. The read waits for the idle time after it, when the exposures that
// came together have been handled.
void App::_schedule_startup_prefetch() {
    tk_.bind(".", "<Expose>", [this](const auto&) {
        tk_.call({"bind", ".", "<Expose>", ""});
        tk_.after_idle([this] { _prefetch_startup_document(); });
    });
}

void App::_prefetch_startup_document() {
    if (_startup_prefetch_over) return;
    _startup_prefetch_over = true;
    // Tk redraws exposed widgets in idle calls, some of them queued behind this one: they
    // run first, so that the whole window shows while the file is read.
    tk_.call({"update", "idletasks"});
    if (const auto path = support::remembered_last_json_silently()) _prepared_document = document::prepare_document(*path);
}
