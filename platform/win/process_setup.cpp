// Windows' own error boxes stay away.
#include "platform/process_setup.h"

#include <windows.h>

namespace platform {

// A path on a drive without its disk (an empty card reader) would otherwise stop the
// program in a system message box until someone answers it; the open fails instead.
void prepare_process() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

}  // namespace platform
