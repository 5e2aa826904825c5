#include "app/startup.h"

#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/settings.h"

namespace {
constexpr int COMPLETION_DELAY_MS = 200;
}  // namespace

void Startup::schedule(std::function<void()> finish_window) {
    finish_window_ = std::move(finish_window);
    tk_.after(COMPLETION_DELAY_MS, [this] { complete(); });
    // The read blocks the event loop for a moment, so it waits until the window is on the
    // screen and drawn whole. The first exposure of any part of the window (every widget
    // of it carries the tag ".") says that it is on the screen, on X11 and on Windows alike.
    tk_.bind(".", "<Expose>", [this](const auto&) {
        tk_.call({"bind", ".", "<Expose>", ""});
        tk_.after_idle([this] { finish_first_drawing(); });
    });
}

// Tk lays out and maps the widgets in idle calls; the window system then says which of
// them are exposed, and Tk redraws those in idle calls again. Reading in the first idle
// call after the exposure would leave most of the window blank until the read is done.
void Startup::finish_first_drawing() {
    tk_.call({"update", "idletasks"});
    tk_.await_window_system();
    // The exposures are now waiting, and the event loop handles them around this timer;
    // the idle call after it runs their redraws first (update idletasks) and then reads.
    tk_.after(0, [this] { tk_.after_idle([this] { read_ahead(); }); });
}

void Startup::read_ahead() {
    if (read_ahead_over_) return;
    read_ahead_over_ = true;
    tk_.call({"update", "idletasks"});
    if (const auto path = support::remembered_last_json_silently()) prepared_ = document::prepare_document(*path);
}

void Startup::complete() {
    // What was read ahead is this completion's alone, whatever happens here: every later
    // load reads its file.
    std::optional<document::PreparedDocument> prepared = std::exchange(prepared_, std::nullopt);
    read_ahead_over_ = true;
    if (finish_window_) finish_window_();
    if (const auto last = support::remembered_last_json()) {
        std::error_code ec;
        if (std::filesystem::exists(*last, ec)) {
            std::optional<document::ReadDocument> read;
            try {
                read = document::take_prepared_document(prepared, *last);
                if (!read) read = document::read_document(*last);
            } catch (const std::exception& e) {
                // Other failures of the start-up load are only shown; running out of
                // memory is worth a line in the log as well.
                if (support::is_out_of_memory(e)) support::log("[ERROR] open failed: " + support::error_text(e));
                loader_.offer_backup(*last, e);
            }
            if (read) loader_.load(*last, std::move(*read));
        }
    }
    if (loader_.done) loader_.done();
    support::log("[INFO] App started");
}
