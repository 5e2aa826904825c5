#pragma once
// The status line: the one place where commands say how they went. It owns its text and
// knows the topic of what it shows, so that a later message can replace only a message of
// its own topic (an input error that goes away says so only where it was said).
#include <string>
#include <string_view>

#include "app/status_reporter.h"
#include "editing/form_session.h"
#include "toolkit/interp.h"
#include "toolkit/text_value.h"

class StatusLine : public StatusReporter {
public:
    // Creates the label `widget`, showing "準備完了".
    StatusLine(tk::Interp& tk, std::string widget);

    const std::string& widget() const { return widget_; }
    std::string text() const override { return text_.get(); }
    editing::NoticeTopic topic() const override { return topic_; }
    void show(std::string_view text, editing::NoticeTopic topic = editing::NoticeTopic::general) override;
    void show(const editing::Notice& notice) override;
    void restore(std::string_view text, editing::NoticeTopic topic) override;

private:
    std::string widget_;
    tk::TextValue text_;
    editing::NoticeTopic topic_ = editing::NoticeTopic::general;
};
