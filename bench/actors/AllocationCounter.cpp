#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<long> allocations{0};
std::atomic<std::size_t> largest{0};

} // namespace

long AllocationCount()
{
    return allocations.load();
}

std::size_t LargestAllocation()
{
    return largest.load();
}

void ResetLargestAllocation()
{
    largest = 0;
}

void* operator new(const std::size_t size)
{
    ++allocations;
    std::size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size))
    {
        // seen now holds what another thread put there; try again against it.
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

// libFuzzer allocates without exceptions; this form must come from here too, or the sanitizer's own
// would hand out memory that the delete below frees as if it were ours.
void* operator new(const std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}
