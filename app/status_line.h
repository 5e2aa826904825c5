#pragma once
// The status line: the one place where commands say how they went. It owns its text and
// knows the topic of what it shows, so that a later message can replace only a message of
// its own topic (an input error that goes away says so only where it was said).
#include <string>
#include <string_view>

#include "editing/form_session.h"
#include "toolkit/interp.h"
#include "toolkit/text_value.h"

class StatusLine {
public:
    // Creates the label `widget`, showing "準備完了".
    StatusLine(tk::Interp& tk, std::string widget);

    const std::string& widget() const { return widget_; }
    std::string text() const { return text_.get(); }
    editing::NoticeTopic topic() const { return topic_; }

    // Shows `text` and logs it as "[STATUS] {text}".
    void show(std::string_view text, editing::NoticeTopic topic = editing::NoticeTopic::general);
    // Shows a notice of the form session, unless it is meant only over another topic.
    void show(const editing::Notice& notice);
    // Shows `text` again without a log line: what a command showed while it worked (such
    // as "保存中…") is over, and the line returns to what it said before.
    void restore(std::string_view text, editing::NoticeTopic topic);

private:
    std::string widget_;
    tk::TextValue text_;
    editing::NoticeTopic topic_ = editing::NoticeTopic::general;
};
