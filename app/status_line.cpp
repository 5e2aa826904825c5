/*
 * Changes the label through the Tcl variable it is bound to, and stores a topic beside each text
 * for the next notice to be checked against.
 */
#include "app/status_line.h"

#include "support/activity_log.h"

StatusLine::StatusLine(tk::Interp& tk, std::string widget) : widget_(std::move(widget)), text_(tk, "準備完了") {
    tk.call({"ttk::label", widget_, "-textvariable", text_.name(), "-anchor", "w"});
}

void StatusLine::show(std::string_view text, editing::NoticeTopic topic) {
    text_.set(text);
    topic_ = topic;
    support::log("[STATUS] " + std::string(text));
}

void StatusLine::show(const editing::Notice& notice) {
    // A notice without only_over replaces any text.
    if (notice.only_over && *notice.only_over != topic_) return;
    show(notice.text, notice.topic);
}

void StatusLine::restore(std::string_view text, editing::NoticeTopic topic) {
    text_.set(text);
    topic_ = topic;
}
