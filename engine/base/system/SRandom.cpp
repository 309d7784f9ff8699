#include "engine/base/system/SRandom.h"

#include <atomic>
#include <cstdlib>

namespace
{
// Set only by tests; read on every draw.
std::atomic<int32_t (*)()> g_testRandSource{nullptr};
} // namespace

int32_t SRand()
{
    int32_t (*source)() = g_testRandSource.load();
    if (source)
        return source();
    return std::rand();
}

void SRandSetTestSource(int32_t (*source)())
{
    g_testRandSource.store(source);
}
