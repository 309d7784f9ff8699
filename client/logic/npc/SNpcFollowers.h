#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/base/math/SLogicVectorBase.h"

class SNpc;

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
/// leader's walks skip and prune them. The walks reach each follower through its public
/// operations only (its serial, its leader reference, its walk mark, its position and its move
/// within its map). Logic thread only.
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

    /// Moves every follower of `leader` (whose followers these are) by the offset `delta`
    /// through its map's 3-D move test, placed over 136 ms; stale nodes are dropped. Nothing
    /// while a walk runs: a chain of followers that leads back here would move without end.
    void MoveAll(const SNpc& leader, const SLogicVectorBase& delta);
    /// Turns every follower of `leader` around the leader's position by `angle`, moved as in
    /// MoveAll; stale nodes are dropped.
    void TurnAll(const SNpc& leader, int32_t angle);
    /// The follower a node names while it still names `leader` as its leader, else null.
    static SNpc* Resolve(const SNpc& leader, const SNpcFollower& node);

private:
    /// Walk, then the pruning, both ended by a release of `leader` during the walk.
    template <class Move> void WalkAndPrune(const SNpc& leader, Move move);

    std::list<SNpcFollower> m_list;
    uint32_t m_walking = 0;
};
