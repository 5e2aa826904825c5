#include "platform/heap_prefault.h"

#include <cstddef>  // also defines __GLIBC__ where the C library is glibc
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace {

// Each step of the heap's growth spans many whole large pages.
constexpr int GROWTH_STEP = 64 << 20;
// glibc's own step, restored afterwards.
constexpr int DEFAULT_GROWTH_STEP = 128 << 10;
// Setting the growth step also ends, for good, glibc's own raising of the size from which
// a block gets a mapping of its own, and of the free space at the top that it keeps. These
// are the values that it would reach: large temporary buffers keep coming from the heap's
// warm pages instead of from new mappings whose every page faults in anew.
constexpr int MAPPING_THRESHOLD = 32 << 20;
constexpr int KEPT_TOP = 64 << 20;

char* program_break() { return static_cast<char*>(::sbrk(0)); }  // no system call: glibc caches it

char* page_aligned_up(char* address) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<char*>((value + page - 1) & ~(page - 1));
}

}  // namespace

HeapPrefault::HeapPrefault()
    : advised_end_(program_break()), enabled_(advised_end_ != reinterpret_cast<char*>(-1)) {
    if (!enabled_) return;
    ::mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD);
    ::mallopt(M_TRIM_THRESHOLD, KEPT_TOP);
    ::mallopt(M_TOP_PAD, GROWTH_STEP);
}

HeapPrefault::~HeapPrefault() {
    if (enabled_) ::mallopt(M_TOP_PAD, DEFAULT_GROWTH_STEP);
}

void HeapPrefault::keep_up() {
    if (!enabled_) return;
    char* const end = program_break();
    if (end > advised_end_) {
        char* const start = page_aligned_up(advised_end_);
        // Refused (large pages switched off): the pages fault in one by one, as without.
        if (end > start) ::madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE);
    }
    advised_end_ = end;  // also when the heap shrank
}

#else

HeapPrefault::HeapPrefault() = default;
HeapPrefault::~HeapPrefault() = default;
void HeapPrefault::keep_up() {}

#endif

}  // namespace platform
