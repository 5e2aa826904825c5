#pragma once
// What the process sets up once at start, before it touches any file.
namespace platform {

// A write beyond the file-size limit (RLIMIT_FSIZE) must fail like any other write, with
// "File too large", so that the save reports it and removes its temporary file; by
// default the system ends the process instead (SIGXFSZ). Ignores that signal. On Windows,
// a file on a drive without its disk must fail to open like any other, rather than stop
// the program in a system message box: turns those boxes off.
void prepare_process();

}  // namespace platform
