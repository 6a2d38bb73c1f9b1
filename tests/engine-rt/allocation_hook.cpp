/*
 * Takes over the C allocation functions and the global new and delete operators, and forwards them
 * to glibc's own __libc_ entry points. Each allocating call first passes through note(), which
 * counts it only while the calling thread is armed. Calling the __libc_ functions directly keeps
 * the replaced malloc from calling itself, and keeps one operator new from being counted twice.
 * Releases are not counted.
 */
#include "allocation_hook.h"

#include <cstdlib>
#include <new>

extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);
}

namespace
{
// Per thread, so allocations on other threads never reach the count of the thread that called
// arm().
thread_local bool armed = false;
thread_local std::size_t count = 0;

void note()
{
    if (armed)
        ++count;
}

void* allocate(std::size_t size)
{
    note();
    // A request for 0 bytes becomes 1, because operator new must return a non-null pointer on
    // success while malloc(0) may return null.
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    note();
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace allocation_hook
{
void arm()
{
    // Starts from zero each time, so a second arm() discards what was counted before.
    count = 0;
    armed = true;
}

std::size_t disarm()
{
    armed = false;
    return count;
}
} // namespace allocation_hook

extern "C"
{
    void* malloc(std::size_t size)
    {
        note();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t n, std::size_t size)
    {
        note();
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        note();
        return __libc_realloc(p, size);
    }
    void free(void* p)
    {
        __libc_free(p);
    }
}

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Counted even if the allocation then fails; failure is returned as null, not thrown.
    note();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    // glibc's free also takes blocks from memalign, so aligned and plain deletes share one path.
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}
