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

char* program_break() { return static_cast<char*>(::sbrk(0)); }  // no system call: glibc caches it

char* page_aligned_up(char* address) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<char*>((value + page - 1) & ~(page - 1));
}

}  // namespace

HeapPrefault::HeapPrefault()
    : advised_end_(program_break()), enabled_(advised_end_ != reinterpret_cast<char*>(-1)) {
    if (enabled_) ::mallopt(M_TOP_PAD, GROWTH_STEP);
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
