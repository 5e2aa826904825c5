#pragma once
// Starting a program directly, without a shell, as a StartedProcess to watch.
#include <memory>
#include <string>
#include <vector>

#include "platform/started_process.h"

namespace platform {

// Starts `program`, looked up on the search path, with `arguments`. Its standard output
// is this process's; its standard error goes to an unnamed temporary file (kept for the
// ending), or, where none can be made, to this process's. Throws std::runtime_error
// "cannot start {program}: {reason}" when it cannot be started.
//
// The program is this process's child until it has ended: ending() also reaps it, so it
// must be asked until it gives an ending. A StartedProcess destroyed before then leaves the
// program running; the system reaps it once this process has ended.
std::unique_ptr<StartedProcess> spawn_process(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
