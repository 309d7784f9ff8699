#pragma once

#include <cstdint>

// Atomic helpers on plain 32- and 64-bit words. Reference counts, object ids
// and the lock-free structures rest on them; every access of a word that is
// changed through them must go through them as well.

/// Atomic +1; returns the new value.
int32_t SAtomicIncrement(int32_t* address);
/// Atomic -1; returns the new value.
int32_t SAtomicDecrement(int32_t* address);
/// Adds delta; returns the value before the addition.
int32_t SAtomicExchangeAdd(int32_t* address, int32_t delta);
/// Subtracts amount; returns the value before the subtraction.
int32_t SAtomicExchangeSub(int32_t* address, int32_t amount);
/// Stores newValue when the word holds expected; 1 when it did, else 0.
int32_t SAtomicCompareAndSwap(int32_t* address, int32_t newValue, int32_t expected);
/// 64-bit compare-and-swap; 1 when the word was replaced, else 0.
int32_t SAtomicCompareAndSwap64(int64_t* address, int64_t newValue, int64_t expected);
/// Atomic read of a word written through these helpers.
int32_t SAtomicLoad(const int32_t* address);
