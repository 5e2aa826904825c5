// Windows gives a large allocation pages as it is touched; there is no hint to give.
#include "platform/read_buffer.h"

namespace platform {

void prepare_read_buffer(std::string&) {}

}  // namespace platform
