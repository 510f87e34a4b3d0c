#pragma once

#include <cstddef>

// How many times the program has called operator new so far; the benchmarks read it before and
// after a loop to show that a per-frame step allocates nothing.
long AllocationCount();
// The largest single request to operator new since the last ResetLargestAllocation; the PNG fuzz
// target reads it to see that a decode never allocates for more than its file could hold.
std::size_t LargestAllocation();
void ResetLargestAllocation();
