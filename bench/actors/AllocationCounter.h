#pragma once

// How many times the program has called operator new so far; the benchmarks read it before and
// after a loop to show that a per-frame step allocates nothing.
long AllocationCount();
