/*
 * Wraps the compiler's __atomic builtins so that one word is changed or read in a single
 * sequentially consistent step. The exchange functions loop on compare-and-swap and return the old
 * value; increment and decrement return the new one.
 */
#include "engine/base/core/SAtomic.h"

int32_t SAtomicIncrement(int32_t* address)
{
    return __atomic_add_fetch(address, 1, __ATOMIC_SEQ_CST);
}

int32_t SAtomicDecrement(int32_t* address)
{
    return __atomic_sub_fetch(address, 1, __ATOMIC_SEQ_CST);
}

int32_t SAtomicExchangeAdd(int32_t* address, int32_t delta)
{
    int32_t old = __atomic_load_n(address, __ATOMIC_RELAXED);
    // A weak swap may fail although the word still equals `old`; the loop absorbs that. With 5 in
    // the word and delta 3 it stores 8 and returns 5.
    while (!__atomic_compare_exchange_n(address, &old, old + delta, true, __ATOMIC_SEQ_CST,
                                        __ATOMIC_RELAXED))
    {
        // `old` now holds the current value; try again with it.
    }
    return old;
}

int32_t SAtomicExchangeSub(int32_t* address, int32_t amount)
{
    int32_t old = __atomic_load_n(address, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(address, &old, old - amount, true, __ATOMIC_SEQ_CST,
                                        __ATOMIC_RELAXED))
    {
    }
    return old;
}

int32_t SAtomicCompareAndSwap(int32_t* address, int32_t newValue, int32_t expected)
{
    // The strong form is needed because nothing retries here. The value found lands in the
    // by-value `expected`, so the caller does not see it.
    return __atomic_compare_exchange_n(address, &expected, newValue, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST)
               ? 1
               : 0;
}

int32_t SAtomicCompareAndSwap64(int64_t* address, int64_t newValue, int64_t expected)
{
    return __atomic_compare_exchange_n(address, &expected, newValue, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST)
               ? 1
               : 0;
}

int32_t SAtomicLoad(const int32_t* address)
{
    return __atomic_load_n(address, __ATOMIC_SEQ_CST);
}
