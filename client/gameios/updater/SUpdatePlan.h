#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/gameios/updater/SUpdateList.h"
#include "engine/base/system/SVERSION.h"

// The orders and the patch-chain search of the update plan. Any thread may
// call these, on data of its own.

/// One candidate of the patch-chain search.
struct SInPakSelInfo
{
    /// The candidate inner entry; borrowed.
    SUpdateFileInfo* FileInfo = nullptr;
    SVERSION FromVersion{0, 0, 0, 0};
    SVERSION ToVersion{0, 0, 0, 0};
    /// 1 when the candidate belongs to the chosen chain.
    int32_t Chosen = 0;
};

/// Upgrade order: FromVersion ascending, then ToVersion descending (the farthest step first).
bool ComparePatchUp(const SInPakSelInfo& a, const SInPakSelInfo& b);
/// Downgrade order: FromVersion descending, then ToVersion ascending.
bool ComparePatchDown(const SInPakSelInfo& a, const SInPakSelInfo& b);
/// Order of the update list: self-update entries first, then the higher UpdateWeight first.
bool CompareUpdateOrder(const SUpdateFileInfo& a, const SUpdateFileInfo& b);

/// Sorts the candidates for the way from `local` to `target` and marks (Chosen 1) the first
/// chain of patches leading there; 1 when there is one (also when local equals target, with
/// nothing chosen), else 0 with nothing chosen.
int32_t SelectPatchChain(std::vector<SInPakSelInfo>& candidates, const SVERSION& local,
                         const SVERSION& target);
/// The depth-first search over sorted candidates from `start` on: the candidates of the first
/// chain from `current` to `target` get Chosen 1 and `found` becomes 1. Nothing happens when
/// `found` is 1 already.
void MarkPatchChain(std::vector<SInPakSelInfo>& candidates, const SVERSION& current,
                    const SVERSION& target, size_t start, int32_t& found);
