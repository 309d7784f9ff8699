#pragma once

#include <cstdint>

// The logic's random numbers: one linear congruential step (seed * 214013 +
// 2531011 modulo 2^32, then bits 16 to 30 as r, 0 to 32,767) on the shared
// seed or on a seed of the caller or of the core's script-owned table. Every
// client steps the same way, so equal seeds give equal sequences. Logic
// thread only; the seeds are plain variables.

/// A seed that an engine object keeps (its combat's or map's draws). Scripts receive a reference
/// to one from one binding and hand it to another; the signed seeds of the map module are the
/// same 32 bits.
typedef uint32_t SlPSeed;

/// The most seeds a script-owned table may hold.
constexpr int32_t MAX_RANDOM_SEED_NUM = 65536;

/// 0 for n = 0 without a step; else one step of the shared seed and (r * n) / 32768, truncated
/// toward zero (0 to n - 1 for n > 0, n + 1 to 0 for n < 0).
int32_t SLogicRand(int32_t n);
/// SLogicRand on the caller's seed variable; a null seed uses the shared seed.
int32_t SLogicRandBySeed(int32_t n, int32_t* seed);
/// One step of the shared seed; 1 when (r * 100) >> 15 is below p, else 0 (always 0 for p <= 0).
int32_t SLogicRandPercent(int32_t p);
/// 1 at once without a step for p = 100; otherwise SLogicRandPercent.
int32_t SLogicRandPercentRaw(int32_t p);
/// Sets the shared seed.
void SSetCurSeed(uint32_t seed);
/// The shared seed.
uint32_t SGetCurSeed();
/// Frees the core's script-owned seed table and makes a new one of n seeds, each 0. For n < 0 or
/// n > MAX_RANDOM_SEED_NUM no table is made: the old one is freed and the count becomes 0.
void SCreateRandomSeed(int32_t n);
/// Frees the script-owned seed table; its count stays, the table is absent.
void SDestroyRandomSeed();
/// Sets seed i of the script-owned table; nothing when there is no table or i is out of range.
void SSetRandomSeed(int32_t i, int32_t seed);
/// SLogicRandBySeed on seed i of the script-owned table; on the shared seed when there is no
/// table or i is out of range.
int32_t SLogicRandBySeedIdx(int32_t n, int32_t i);
