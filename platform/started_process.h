#pragma once
// A program that this one started and does not wait for: how it ended, asked without
// blocking, so that the window can watch it from a timer.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// At most this much of what a program writes to its standard error is kept.
inline constexpr std::size_t KEPT_ERROR_OUTPUT_BYTES = 4096;

struct ProcessEnding {
    // It ended with an exit status other than 0 or by a signal. False also when how it
    // ended cannot be known.
    bool failed = false;
    // How it ended, in the system's words: "xdg-open ended with exit status 3",
    // "xdg-open ended by signal 9".
    std::string account;
    // The start of what it wrote to its standard error, the bytes as they were written
    // (at most KEPT_ERROR_OUTPUT_BYTES); empty when it wrote nothing.
    std::string error_output;
};

class StartedProcess {
public:
    virtual ~StartedProcess() = default;
    // How the program ended, once it has, and the same again at every later call;
    // nothing while it runs. Never blocks, never throws.
    virtual std::optional<ProcessEnding> ending() = 0;
};

}  // namespace platform
