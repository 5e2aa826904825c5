#pragma once
// Backs the heap's growth with large pages while a large document is being built.
//
// Building a document of a hundred megabytes touches that much fresh memory, and a page
// fault per 4 KiB page costs far more than one per 2 MiB page. While an object of this
// class lives, the heap grows in large steps, and keep_up(), which the builder calls now
// and then, asks for large pages for whatever the heap has grown by since the last call.
// A thread of its own then faults those pages in ahead of the builder, so that the system
// clears them on another processor while the builder goes on.
// Linux with glibc only; elsewhere it does nothing.
#include <memory>

namespace platform {

class HeapPrefault {
public:
    HeapPrefault();
    HeapPrefault(const HeapPrefault&) = delete;
    HeapPrefault& operator=(const HeapPrefault&) = delete;
    ~HeapPrefault();
    void keep_up();

private:
    class Populator;

    char* advised_end_ = nullptr;
    bool enabled_ = false;
    std::unique_ptr<Populator> populator_;  // started at the heap's first growth
};

}  // namespace platform
