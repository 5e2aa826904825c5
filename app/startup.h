#pragma once
// The start-up: the remembered data file read ahead while the window is first drawn, and
// the start-up completion 200 ms after the layout, which finishes the window (through
// `finish_window`: tooltips, the hint label's drop) and loads that file.
#include <functional>
#include <optional>

#include "app/file_commands.h"
#include "document/prepared_document.h"
#include "toolkit/interp.h"

class Startup {
public:
    Startup(tk::Interp& tk, FileCommands& files) : tk_(tk), files_(files) {}

    // The layout's last step: the completion in 200 ms, and the read ahead once the window
    // is on the screen.
    void schedule(std::function<void()> finish_window);

    // Reads the remembered data file, without a log line or a dialog: a failure leaves
    // nothing, and the completion reads and reports as ever. Does nothing the second time,
    // nor once the completion has run.
    void read_ahead();
    // Whether a document read ahead waits for the completion.
    bool has_read_ahead() const { return prepared_.has_value(); }

private:
    // Lets Tk draw the whole window, then starts the read.
    void finish_first_drawing();
    void complete();

    tk::Interp& tk_;
    FileCommands& files_;
    std::function<void()> finish_window_;
    std::optional<document::PreparedDocument> prepared_;
    bool read_ahead_over_ = false;
};
