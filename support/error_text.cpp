#include "support/error_text.h"

#include <new>
#include <stdexcept>

namespace support {

bool is_out_of_memory(const std::exception& error) {
    return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
           dynamic_cast<const std::length_error*>(&error) != nullptr;
}

std::string error_text(const std::exception& error) {
    return is_out_of_memory(error) ? OUT_OF_MEMORY_TEXT : error.what();
}

}  // namespace support
