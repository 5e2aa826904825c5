#pragma once
// Faults in the heap's new pages in bulk while a large document is being built.
//
// Building a document of hundreds of megabytes touches that much fresh memory, and a
// page fault per 4 KiB page costs far more than asking the kernel to populate every page
// that the heap has just grown by in one call. The builder calls keep_up() now and then;
// it populates whatever the program break moved past since the last call.
// Linux only; elsewhere it does nothing.

namespace platform {

class HeapPrefault {
public:
    HeapPrefault();
    void keep_up();

private:
    char* populated_end_ = nullptr;
    bool enabled_ = false;
};

}  // namespace platform
