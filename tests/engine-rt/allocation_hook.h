#pragma once

#include <cstddef>

// Counts heap allocations made by the current thread while armed.
namespace allocation_hook
{
void arm();
// Disarms and returns the number of allocations since arm().
std::size_t disarm();
} // namespace allocation_hook
