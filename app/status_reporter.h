#pragma once
// What the window's parts tell the status line, the one place where commands say how they
// went. The parts know only this; the status line implements it.
#include <string>
#include <string_view>

#include "editing/form_session.h"

class StatusReporter {
public:
    virtual ~StatusReporter() = default;
    // Shows `text` (and logs it as "[STATUS] {text}").
    virtual void show(std::string_view text, editing::NoticeTopic topic = editing::NoticeTopic::general) = 0;
    // Shows a notice of the form session, unless it is meant only over another topic.
    virtual void show(const editing::Notice& notice) = 0;
    // What it shows, and the topic of that.
    virtual std::string text() const = 0;
    virtual editing::NoticeTopic topic() const = 0;
    // Shows `text` again without a log line: what a command showed while it worked (such
    // as "保存中…") is over, and the line returns to what it said before.
    virtual void restore(std::string_view text, editing::NoticeTopic topic) = 0;
};
