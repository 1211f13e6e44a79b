#include "platform/xml/XmlDocumentMemory.h"

#include <malloc.h>

#include <pugixml.hpp>

#include <cstdlib>

namespace {

// Blocks larger than this go back at once: only a document's pages are worth keeping.
constexpr std::size_t kMostKept = 1024 * 1024;

// The kept block of this thread, freed when the thread ends.
struct KeptBlock {
    void* block = nullptr;
    ~KeptBlock() {
        std::free(block);
        block = nullptr;
    }
};
thread_local KeptBlock kept;

// The kept block when it holds `size` bytes without wasting more than as much again.
void* allocate(std::size_t size) {
    if (kept.block) {
        const std::size_t room = malloc_usable_size(kept.block);
        if (room >= size && room / 2 <= size) {
            void* block = kept.block;
            kept.block = nullptr;
            return block;
        }
    }
    return std::malloc(size);
}

// The block freed last is kept: a document going and the next one coming ask for the same.
void deallocate(void* block) {
    if (!block) return;
    if (malloc_usable_size(block) > kMostKept) {
        std::free(block);
        return;
    }
    std::free(kept.block);
    kept.block = block;
}

}  // namespace

void XmlDocumentMemory::install() {
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    (void)installed;
}
