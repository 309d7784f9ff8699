#include "client/gameios/updater/SUpdatePlan.h"

#include <algorithm>

bool ComparePatchUp(const SInPakSelInfo& a, const SInPakSelInfo& b)
{
    if (a.FromVersion != b.FromVersion)
        return a.FromVersion < b.FromVersion;
    return b.ToVersion < a.ToVersion;
}

bool ComparePatchDown(const SInPakSelInfo& a, const SInPakSelInfo& b)
{
    if (a.FromVersion != b.FromVersion)
        return b.FromVersion < a.FromVersion;
    return a.ToVersion < b.ToVersion;
}

bool CompareUpdateOrder(const SUpdateFileInfo& a, const SUpdateFileInfo& b)
{
    const bool selfA = a.IsUpdateSelf != 0;
    const bool selfB = b.IsUpdateSelf != 0;
    if (selfA != selfB)
        return selfA;
    return a.UpdateWeight > b.UpdateWeight;
}

int32_t SelectPatchChain(std::vector<SInPakSelInfo>& candidates, const SVERSION& local,
                         const SVERSION& target)
{
    if (local == target)
        return 1;
    std::sort(candidates.begin(), candidates.end(),
              local < target ? ComparePatchUp : ComparePatchDown);
    int32_t found = 0;
    MarkPatchChain(candidates, local, target, 0, found);
    return found;
}

void MarkPatchChain(std::vector<SInPakSelInfo>& candidates, const SVERSION& current,
                    const SVERSION& target, size_t start, int32_t& found)
{
    if (found)
        return;
    if (current == target)
    {
        found = 1;
        return;
    }
    // Depth-first, on a stack of our own: the list decides how deep a chain
    // goes, and it must not decide the depth of the call stack. A walk looks
    // at the candidates from its start on; once it has met candidates of its
    // version, the first one of another version ends it (the sort keeps equal
    // from-versions together).
    struct Walk
    {
        SVERSION current;
        size_t next;
        bool matched;
        size_t tried; // the candidate whose chain is being searched, or none
    };
    const size_t none = candidates.size();
    // The search behind a candidate depends on nothing but the candidate (it
    // goes on from its to-version and the next position), so a candidate whose
    // search failed once is not searched again: without this a list of many
    // overlapping patches could take time exponential in its length.
    std::vector<bool> deadEnd(candidates.size(), false);
    std::vector<Walk> walks;
    walks.push_back(Walk{current, start, false, none});
    while (!walks.empty())
    {
        Walk& walk = walks.back();
        if (walk.tried != none)
        {
            // The search behind the tried candidate failed.
            candidates[walk.tried].Chosen = 0;
            deadEnd[walk.tried] = true;
            walk.tried = none;
        }
        bool descended = false;
        while (walk.next < candidates.size())
        {
            const size_t index = walk.next++;
            SInPakSelInfo& candidate = candidates[index];
            if (candidate.FromVersion != walk.current)
            {
                if (walk.matched)
                    break;
                continue;
            }
            walk.matched = true;
            if (deadEnd[index])
                continue;
            candidate.Chosen = 1;
            if (candidate.ToVersion == target)
            {
                found = 1;
                return;
            }
            walk.tried = index;
            const Walk deeper{candidate.ToVersion, index + 1, false, none};
            walks.push_back(deeper); // `walk` and `candidate` are not used after this
            descended = true;
            break;
        }
        if (!descended)
            walks.pop_back();
    }
}
