#include "platform/xml/XmlDocumentMemory.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

// Each block starts with its size and a mark telling it from one the C library gave out
// before installation; the caller's part follows, as aligned as malloc's own.
struct alignas(16) Header {
    std::uint64_t mark;
    std::size_t size;
};
constexpr std::uint64_t kMark = 0xf3a9c2e1'7b5d0896ULL;

// The kept block of this thread, freed when the thread ends.
struct KeptBlock {
    Header* block = nullptr;
    ~KeptBlock() {
        std::free(block);
        block = nullptr;
    }
};
thread_local KeptBlock kept;

Header* headerOf(void* p) { return static_cast<Header*>(p) - 1; }

void* allocate(std::size_t size) {
    if (kept.block && kept.block->size == size) {
        Header* h = kept.block;
        kept.block = nullptr;
        return h + 1;
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    *h = {kMark, size};
    return h + 1;
}

void deallocate(void* p) {
    if (!p) return;
    Header* h = headerOf(p);
    if (h->mark != kMark) {
        std::free(p);  // from before installation: the C library's own block
        return;
    }
    // The block freed last is kept: a document going and the next one coming ask for the same.
    if (kept.block) {
        kept.block->mark = 0;
        std::free(kept.block);
    }
    kept.block = h;
}

}  // namespace

void XmlDocumentMemory::install() {
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    (void)installed;
}
