#pragma once
// The user's commands, each under one name with one entry point: the Tcl command
// "::editor::command::{name}", which the menus, the buttons and the keys run, and which
// tests run as they do.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/interp.h"

class Commands {
public:
    explicit Commands(tk::Interp& tk);

    // Defines command `name` (such as "save"); `action` runs whenever it is performed.
    void define(const std::string& name, std::function<void()> action);
    // The entry point of command `name`, for a widget's -command option.
    static std::string entry_point(std::string_view name);
    // Performs command `name` through its entry point.
    void perform(std::string_view name);
    // The names defined, in the order of their definition.
    const std::vector<std::string>& names() const { return names_; }

private:
    tk::Interp& tk_;
    std::vector<std::string> names_;
};
