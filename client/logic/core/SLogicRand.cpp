#include "client/logic/core/SLogicRand.h"

#include <cstdlib>
#include <new>

#include "client/logic/core/SClientCoreValues.h"

namespace
{
// The process generator's first number until start stage 1 reseeds it from
// the frame's time.
uint32_t g_logicSeed = static_cast<uint32_t>(std::rand());

// Steps the seed and returns r, bits 16 to 30 of the new seed.
int32_t Step(uint32_t& seed)
{
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) & 0x7FFF);
}

int32_t Scale(int32_t r, int32_t n)
{
    return static_cast<int32_t>(static_cast<int64_t>(r) * n / 32768);
}

int32_t RandOn(int32_t n, uint32_t& seed)
{
    if (n == 0)
        return 0;
    return Scale(Step(seed), n);
}
} // namespace

int32_t SLogicRand(int32_t n)
{
    return RandOn(n, g_logicSeed);
}

int32_t SLogicRandBySeed(int32_t n, int32_t* seed)
{
    if (!seed)
        return RandOn(n, g_logicSeed);
    // Script seeds are signed; the step works on the same 32 bits unsigned.
    uint32_t bits = static_cast<uint32_t>(*seed);
    int32_t result = RandOn(n, bits);
    *seed = static_cast<int32_t>(bits);
    return result;
}

int32_t SLogicRandPercent(int32_t p)
{
    int32_t r = Step(g_logicSeed);
    return ((r * 100) >> 15) < p ? 1 : 0;
}

int32_t SLogicRandPercentRaw(int32_t p)
{
    if (p == 100)
        return 1;
    return SLogicRandPercent(p);
}

void SSetCurSeed(uint32_t seed)
{
    g_logicSeed = seed;
}

uint32_t SGetCurSeed()
{
    return g_logicSeed;
}

void SCreateRandomSeed(int32_t n)
{
    // A count no table can have (or one a script could use to take gigabytes) leaves none.
    if (n < 0 || n > MAX_RANDOM_SEED_NUM)
    {
        delete[] SGetRandomSeeds();
        SSetRandomSeeds(nullptr, 0);
        return;
    }
    int32_t* seeds = new (std::nothrow) int32_t[n > 0 ? n : 1]();
    if (!seeds)
        return;
    delete[] SGetRandomSeeds();
    SSetRandomSeeds(seeds, n);
}

void SDestroyRandomSeed()
{
    delete[] SGetRandomSeeds();
    SSetRandomSeeds(nullptr, SGetRandomSeedCount());
}

void SSetRandomSeed(int32_t i, int32_t seed)
{
    int32_t* seeds = SGetRandomSeeds();
    if (seeds && i >= 0 && i < SGetRandomSeedCount())
        seeds[i] = seed;
}

int32_t SLogicRandBySeedIdx(int32_t n, int32_t i)
{
    int32_t* seeds = SGetRandomSeeds();
    // The count outlives a freed table: without the table the shared seed
    // serves, never the freed memory.
    if (seeds && i >= 0 && i < SGetRandomSeedCount())
        return SLogicRandBySeed(n, &seeds[i]);
    return SLogicRandBySeed(n, nullptr);
}
