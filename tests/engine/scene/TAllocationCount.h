#pragma once

// The heap allocation count of a test program that links TAllocationCount.cpp, which replaces the
// global operator new and delete of that program to count every allocation.
#include <cstdint>

// The allocations counted so far.
int64_t TAllocationCount();
