#include "client/logic/core/SCastUtility.h"

int32_t SCastUtility::UCastI32(uint32_t n)
{
    // Two's complement spelt out: values from 2^31 on read negative.
    if (n <= 0x7FFFFFFFu)
        return static_cast<int32_t>(n);
    return static_cast<int32_t>(n - 0x80000000u) - 0x7FFFFFFF - 1;
}
