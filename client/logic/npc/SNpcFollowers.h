#pragma once

#include <cstdint>
#include <list>
#include <vector>

/// An NPC that follows its leader, kept by the leader.
struct SNpcFollower
{
    uint32_t removed = 0;
    int32_t npcIndex = -1;
    uint32_t serial = 0;
};

/// The followers a leading NPC keeps, in the order they joined, and the mark of a walk over
/// them: a chain of followers that leads back to an NPC that is walking its followers stops
/// there instead of moving without end. Nodes may name NPCs that left or were released; the
/// leader resolves and prunes them. Logic thread only.
class SNpcFollowers
{
public:
    const std::list<SNpcFollower>& GetList() const { return m_list; }
    std::list<SNpcFollower>& GetList() { return m_list; }
    bool IsEmpty() const { return m_list.empty(); }
    /// 1 while a walk over the followers runs.
    uint32_t IsWalking() const { return m_walking; }

    /// Adds the NPC of `npcIndex` and `serial` unless a node not removed already names the
    /// serial.
    void Add(int32_t npcIndex, uint32_t serial)
    {
        for (const SNpcFollower& node : m_list)
        {
            if (node.removed == 0 && node.serial == serial)
                return;
        }
        m_list.push_back(SNpcFollower{0, npcIndex, serial});
    }
    /// Drops every node that names the NPC of `npcIndex` and `serial`.
    void Remove(int32_t npcIndex, uint32_t serial)
    {
        m_list.remove_if([npcIndex, serial](const SNpcFollower& node)
                         { return node.npcIndex == npcIndex && node.serial == serial; });
    }
    void Clear() { m_list.clear(); }

    /// Calls `visit` on each node of a copy of the list (a visit runs hooks that may change
    /// the list) with the walk mark set, until `visit` answers false.
    template <class Visit> void Walk(Visit visit)
    {
        m_walking = 1;
        const std::vector<SNpcFollower> nodes(m_list.begin(), m_list.end());
        for (const SNpcFollower& node : nodes)
        {
            if (!visit(node))
                break;
        }
        m_walking = 0;
    }
    /// Drops every node `stale` answers true for.
    template <class Stale> void Prune(Stale stale) { m_list.remove_if(stale); }

private:
    std::list<SNpcFollower> m_list;
    uint32_t m_walking = 0;
};
