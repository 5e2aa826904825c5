// Large pages for the heap's growth while a document is built, faulted in ahead of the
// builder on a thread of its own; Linux with glibc only.
#include "platform/heap_prefault.h"

#include <cstddef>  // also defines __GLIBC__ where the C library is glibc
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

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

// Linux 5.14 and later; the C library's headers may be older.
#ifdef MADV_POPULATE_WRITE
constexpr int POPULATE_WRITE = MADV_POPULATE_WRITE;
#else
constexpr int POPULATE_WRITE = 23;
#endif
// The populating thread asks for this much at a time, so that it stops soon when told to.
constexpr std::size_t POPULATE_STEP = 2 << 20;

char* page_aligned_up(char* address) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<char*>((value + page - 1) & ~(page - 1));
}

}  // namespace

// Faults in the pages of the heap's new growth, from its start on, as a write would, but
// without writing: their contents, which the heap may hand out and fill meanwhile, stay
// as they are. Where the builder reaches a page first, the two faults meet and one waits
// for the other. A range that the heap has given back meanwhile is no longer mapped and
// fails on its own; older systems without the request fail on the first range, and the
// thread then waits idle.
class HeapPrefault::Populator {
public:
    Populator() : thread_([this] { run(); }) {}
    Populator(const Populator&) = delete;
    Populator& operator=(const Populator&) = delete;

    ~Populator() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void populate(char* start, char* end) {
        {
            std::lock_guard lock(mutex_);
            if (next_ == end_) {
                next_ = start;
                end_ = end;
            } else {
                next_ = std::min(next_, start);
                end_ = std::max(end_, end);
            }
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || (supported_ && next_ != end_); });
            if (stopping_) return;
            char* const start = next_;
            const std::size_t length = std::min(static_cast<std::size_t>(end_ - start), POPULATE_STEP);
            next_ = start + length;
            lock.unlock();
            const bool refused = ::madvise(start, length, POPULATE_WRITE) != 0 && errno == EINVAL;
            lock.lock();
            if (refused) supported_ = false;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    char* next_ = nullptr;  // the range still to fault in: [next_, end_)
    char* end_ = nullptr;
    bool supported_ = true;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above is set
};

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
        if (end > start) {
            // Refused (large pages switched off): the pages fault in one by one, as without.
            ::madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE);
            if (!populator_) {
                // Without a thread to be had, the builder faults the pages in itself.
                try {
                    populator_ = std::make_unique<Populator>();
                } catch (const std::system_error&) {
                }
            }
            if (populator_) populator_->populate(start, end);
        }
    }
    advised_end_ = end;  // also when the heap shrank
}

#else

class HeapPrefault::Populator {};

HeapPrefault::HeapPrefault() = default;
HeapPrefault::~HeapPrefault() = default;
void HeapPrefault::keep_up() {}

#endif

}  // namespace platform
