/*
 * Registers each action as a Tcl command in one namespace and performs it by calling that command,
 * so code and widgets take the same path.
 */
#include "app/commands.h"

namespace {
constexpr const char* COMMAND_NAMESPACE = "::editor::command";
}  // namespace

Commands::Commands(tk::Interp& tk) : tk_(tk) { tk_.call({"namespace", "eval", COMMAND_NAMESPACE, ""}); }

std::string Commands::entry_point(std::string_view name) { return std::string(COMMAND_NAMESPACE) + "::" + std::string(name); }

void Commands::define(const std::string& name, std::function<void()> action) {
    // Arguments that Tcl passes along are ignored.
    tk_.command(entry_point(name), [action = std::move(action)](const auto&) { action(); });
    names_.push_back(name);
}

void Commands::perform(std::string_view name) { tk_.call({entry_point(name)}); }
