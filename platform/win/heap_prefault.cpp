// Windows commits the heap's pages as it needs them; there is nothing to back ahead.
#include "platform/heap_prefault.h"

namespace platform {

class HeapPrefault::Populator {};

HeapPrefault::HeapPrefault() = default;
HeapPrefault::~HeapPrefault() = default;
void HeapPrefault::keep_up() {}

}  // namespace platform
