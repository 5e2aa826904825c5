#pragma once
// The status bar's "ログを開く": the activity log shown by the desktop, and a word in the
// status line when it cannot be.
#include <filesystem>
#include <memory>
#include <string>

#include "app/status_reporter.h"
#include "platform/started_process.h"
#include "toolkit/interp.h"

class LogButton {
public:
    // Creates the button `widget`.
    LogButton(tk::Interp& tk, StatusReporter& status, std::string widget);

    const std::string& widget() const { return widget_; }
    // Shows the log in the platform's viewer.
    void open_log();

private:
    // Asks the opener how it ended, from a timer, `polls` times asked before.
    void watch(std::shared_ptr<platform::StartedProcess> opener, const std::filesystem::path& log, int polls);
    void report_not_shown(const std::filesystem::path& log, const std::string& why);

    tk::Interp& tk_;
    StatusReporter& status_;
    std::string widget_;
};
