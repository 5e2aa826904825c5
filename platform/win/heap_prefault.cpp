// Windows gives the heap its pages as they are touched; there is nothing to ask for ahead.
#include "platform/heap_prefault.h"

namespace platform {

HeapPrefault::HeapPrefault() = default;
HeapPrefault::~HeapPrefault() = default;
void HeapPrefault::keep_up() {}

}  // namespace platform
