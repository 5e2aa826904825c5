#include "bench/heap_usage.h"

#include <malloc.h>

namespace bench {

// Arena bytes in use plus large blocks that malloc maps on their own.
std::size_t heap_in_use() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace bench
