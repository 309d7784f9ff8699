#pragma once

#include <cstdint>

struct SDefPlayerRwder;

/// Combining of reward records (the map module adds an NPC's or a result's
/// reward to an instance's). Logic thread only.
class SRewardInfo
{
public:
    /// Adds the six totals of `other` to `into` (wrapping in 32 bits), then each of the first
    /// min(count, MAX_ITEMS) pairs of `other`: a pair whose id `into` holds adds its count
    /// there; else it is appended while `into` holds fewer than MAX_ITEMS pairs, and dropped
    /// once it is full. Counts outside 0 .. MAX_ITEMS on either side are read as the nearest
    /// bound.
    static void Merge(SDefPlayerRwder* into, const SDefPlayerRwder& other);
};
