// Replaces every global allocation function of the binary with one that
// counts and then hands over to the C library's own allocator. The C functions
// are replaced too, so that an allocation made inside a library the core calls
// is counted as well. Exported, so that the shared libraries bind to them.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "audio_thread_probe.h"

#define EXPORTED __attribute__((visibility("default")))

// The C library's allocator under its internal names, which stay reachable
// when malloc and friends are replaced.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Calls the internal name on purpose: plain malloc would resolve to the replacement below and
// recurse without end. The count comes first, so a request that fails is counted too.
void* allocate(std::size_t size)
{
    countAllocation(size);
    return __libc_malloc(size);
}

// Blocks from here and from allocate go back through the same __libc_free, which is why one
// release serves aligned and plain memory alike.
void* allocateAligned(std::size_t alignment, std::size_t size)
{
    countAllocation(size);
    return __libc_memalign(alignment, size);
}

void release(void* block)
{
    // Freeing null gives nothing back, so it must not show up as a free in the report.
    if (!block) return;
    countFree();
    __libc_free(block);
}

// Gets memory the way operator new must: it returns a block or throws, never null. An alignment of
// 0 means that none was asked for and selects the plain path. Each retry passes through the
// counting helpers again, so one new that fails once and then succeeds counts as two allocations.
void* allocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    for (;;) {
        // A zero size becomes 1 because malloc(0) may return null, which the loop would take for
        // exhausted memory.
        void* block = alignment ? allocateAligned(alignment, size ? size : 1) : allocate(size ? size : 1);
        if (block) return block;
        // Read again on every pass, since a handler may install another one or remove itself. The
        // loop ends when memory turns up, the handler throws or no handler is left.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Reuses the throwing path, so the new-handler gets its turn here as well. Catching everything
// matters: an exception leaving a noexcept function would end the program.
void* allocateOrNull(std::size_t size, std::size_t alignment = 0) noexcept
{
    try {
        return allocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

EXPORTED void* malloc(std::size_t size) noexcept { return allocate(size); }
EXPORTED void free(void* block) noexcept { release(block); }

EXPORTED void* calloc(std::size_t count, std::size_t size) noexcept
{
    // Recorded as one allocation of the whole product: calloc(4, 8) shows up as 32 bytes.
    countAllocation(count * size);
    return __libc_calloc(count, size);
}

EXPORTED void* realloc(void* block, std::size_t size) noexcept
{
    // Counted as a new allocation plus, for an existing block, a free, even if the library resizes
    // in place. realloc(nullptr, 64) is therefore one allocation and no free.
    countAllocation(size);
    if (block) countFree();
    return __libc_realloc(block, size);
}

EXPORTED void* memalign(std::size_t alignment, std::size_t size) noexcept { return allocateAligned(alignment, size); }
EXPORTED void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return allocateAligned(alignment, size);
}

EXPORTED int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    // A power of two shares no bit with its predecessor: 64 & 63 is 0 and passes, while 48 & 47 is
    // 32 and is refused. A refused request returns before anything is counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = allocateAligned(alignment, size);
    // Failure is reported through the return value, and the caller's pointer is left as it was.
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

}  // extern "C"

// Every form of new reaches the C library directly, not through the malloc above, so one new is
// counted once.
EXPORTED void* operator new(std::size_t size) { return allocateOrThrow(size); }
EXPORTED void* operator new[](std::size_t size) { return allocateOrThrow(size); }
EXPORTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
EXPORTED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
EXPORTED void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
EXPORTED void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, std::size_t(alignment));
}
EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, std::size_t(alignment));
}

// The size, alignment and nothrow arguments only select the overload; the block alone is enough to
// release it.
EXPORTED void operator delete(void* block) noexcept { release(block); }
EXPORTED void operator delete[](void* block) noexcept { release(block); }
EXPORTED void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
EXPORTED void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
EXPORTED void operator delete(void* block, std::size_t) noexcept { release(block); }
EXPORTED void operator delete[](void* block, std::size_t) noexcept { release(block); }
EXPORTED void operator delete(void* block, std::align_val_t) noexcept { release(block); }
EXPORTED void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
EXPORTED void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
EXPORTED void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
EXPORTED void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
EXPORTED void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
