// Program entry: the editor in the folder of its executable, no arguments read.
#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "platform/process_setup.h"
#include "platform/program_dir.h"
#include "support/activity_log.h"
#include "support/program_files.h"

int main() {
    platform::prepare_process();
    try {
        const std::filesystem::path base_dir = platform::executable_dir();
        support::set_program_dir(base_dir);
        App app(base_dir);
        app.run();
    } catch (const std::exception& e) {
        support::log(std::string("[FATAL] ") + e.what());
        std::cerr << "[FATAL] " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
