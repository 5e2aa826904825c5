/*
 * Ignores one signal process-wide; programs started later inherit that.
 */
#include "platform/process_setup.h"

#include <csignal>

namespace platform {

void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
