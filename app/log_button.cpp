#include "app/log_button.h"

#include "platform/opener.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace {

// An opener that finds no program for the file, or one that needs a terminal, gives up
// within moments: its failure is reported when it ends within the first
// OPENER_WATCHED_POLLS polls (3 s). A later ending is that of the viewer it ran, which
// has shown the log; it is only reaped, asked for less often.
constexpr int OPENER_POLL_MS = 100;
constexpr int OPENER_WATCHED_POLLS = 30;
constexpr int OPENER_REAP_POLL_MS = 1000;

}  // namespace

LogButton::LogButton(tk::Interp& tk, StatusReporter& status, std::string widget)
    : tk_(tk), status_(status), widget_(std::move(widget)) {
    tk_.call({"ttk::button", widget_, "-text", "ログを開く", "-command", tk_.command([this](const auto&) { open_log(); })});
}

// The log's viewer runs on its own. When none could be started, or the opener gave up,
// the status line says where the log is, so that the user can open it by hand, and the
// log says why.
void LogButton::open_log() {
    try {
        const std::filesystem::path log = support::log_file();
        platform::OpenRequest request = platform::open_with_associated_app(log);
        if (request.failure) {
            report_not_shown(log, *request.failure);
        } else if (request.opener) {
            watch(std::move(request.opener), log, 0);
        }
    } catch (const std::exception& e) {
        // The status line could not be set: the button stays as it was.
        support::log("[ERROR] open log failed: " + support::error_text(e));
    }
}

void LogButton::watch(std::shared_ptr<platform::StartedProcess> opener, const std::filesystem::path& log, int polls) {
    const bool watched = polls < OPENER_WATCHED_POLLS;
    tk_.after(watched ? OPENER_POLL_MS : OPENER_REAP_POLL_MS, [this, opener, log, polls, watched] {
        const std::optional<platform::ProcessEnding> ending = opener->ending();
        if (!ending) {
            watch(opener, log, polls + 1);
        } else if (ending->failed && watched) {
            const std::string output = support::one_line_excerpt(ending->error_output);
            report_not_shown(log, ending->account + (output.empty() ? "" : ": " + output));
        }
    });
}

void LogButton::report_not_shown(const std::filesystem::path& log, const std::string& why) {
    support::log("[ERROR] open log failed: " + why);
    status_.show("ログを開けませんでした: " + platform::display_path(log));
}
