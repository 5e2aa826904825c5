#include "platform/heap_prefault.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace platform {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)

namespace {

char* program_break() { return static_cast<char*>(::sbrk(0)); }  // no system call: glibc caches it

char* page_aligned_up(char* address) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<char*>((value + page - 1) & ~(page - 1));
}

}  // namespace

HeapPrefault::HeapPrefault() : populated_end_(program_break()), enabled_(populated_end_ != reinterpret_cast<char*>(-1)) {}

void HeapPrefault::keep_up() {
    if (!enabled_) return;
    char* const end = program_break();
    if (end > populated_end_) {
        char* const start = page_aligned_up(populated_end_);
        // A kernel without MADV_POPULATE_WRITE refuses it: then pages fault in one by one.
        if (end > start && ::madvise(start, static_cast<std::size_t>(end - start), MADV_POPULATE_WRITE) != 0) {
            enabled_ = false;
        }
    }
    populated_end_ = end;  // also when the heap shrank
}

#else

HeapPrefault::HeapPrefault() = default;
void HeapPrefault::keep_up() {}

#endif

}  // namespace platform
