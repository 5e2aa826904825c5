#pragma once
// The start-up: the remembered data file read ahead while the window is first drawn, and
// the start-up completion 200 ms after the layout, which finishes the window (through
// `finish_window`: tooltips, the hint label's drop) and loads that file.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "document/prepared_document.h"
#include "toolkit/interp.h"

class Startup {
public:
    // How the completion loads the remembered file: `load` takes a document read whole,
    // `offer_backup` hears of one that failed to load (and says whether a backup went in
    // its place), and `done` runs after the remembered file was loaded or not.
    struct Loader {
        std::function<void(const std::filesystem::path&, document::ReadDocument)> load;
        std::function<bool(const std::filesystem::path&, const std::exception&)> offer_backup;
        std::function<void()> done;
    };
    Startup(tk::Interp& tk, Loader loader) : tk_(tk), loader_(std::move(loader)) {}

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
    Loader loader_;
    std::function<void()> finish_window_;
    std::optional<document::PreparedDocument> prepared_;
    bool read_ahead_over_ = false;
};
