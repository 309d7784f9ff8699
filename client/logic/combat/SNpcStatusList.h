#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "client/logic/npc/INpcStatusList.h"

class SDmgPreData;
class SNpc;
class SSkill;
class SStatus;

/// The statuses placed on one NPC, in the order they were added: the list
/// decides whether a new status is accepted, piled onto an old one or
/// replaces statuses of its group; it steps its statuses once a second and
/// drops the removed ones; it answers the scripts' questions and hands the
/// NPC's combat and map events on to each status. The list owns its statuses:
/// dropping one gives it back to the status pool. Removing a status only marks
/// it; a removed status stays on the list (seen only by the iteration and
/// GetStatusCateCount) until the next step or a direct removal drops it.
///
/// Scripts run from inside the list's walks may add and remove statuses, and
/// even empty the list: every walk keeps its place in a cursor that an erase
/// moves past the erased node. Owned by its SNpc through INpcStatusList; main thread only.
class SNpcStatusList final : public INpcStatusList
{
public:
    using SNodes = std::list<SStatus*>;
    /// One per event bit of the status template's mask.
    static constexpr int32_t COUNTER_COUNT = 17;
    /// The delayed-action group of status bars.
    static constexpr int32_t DLY_ACTION_BUFF = 2;

    SNpcStatusList();
    /// Frees the nodes; the statuses are the release's business.
    ~SNpcStatusList() override;
    SNpcStatusList(const SNpcStatusList&) = delete;
    SNpcStatusList& operator=(const SNpcStatusList&) = delete;

    SNpcStatusList& Full() override { return *this; }

    /// Binds the list to the NPC of `owner`: the iterator reset, the counters zeroed.
    void Init(int32_t owner);
    /// Gives every status back to the pool without any event and empties the list.
    void Release();
    int32_t GetOwner() const { return m_owner; }

    // Script-facing.
    /// Adds a status by the rules of adding (values 2 and 3 zero, the template's lifetime);
    /// the new instance id, or 0.
    uint32_t AddStatus(int32_t launcher, int32_t templateId, int32_t a = 0, int32_t b = 0,
                       int32_t value0 = 0, int32_t value1 = 0);
    /// Appends `status` as it is and counts its event bits; no event. Null, a status already on
    /// a list and the module's description status are refused (each would be released twice).
    void PushStatus(SStatus* status);
    /// Gives every status back to the pool without events, empties the list, zeroes the
    /// counters.
    void ClearAll();
    void RmvStatusByID(uint32_t instanceId);
    void RmvStatusByTemplateID(int32_t templateId);
    void RmvStatusByCate(int32_t category);
    /// Removes the first status of the list when it is live; the others stay.
    void RmvAll();
    /// Takes only the first status of the list: removed (with its events) when live, then
    /// dropped at once.
    void DirectRmvAll();
    void DecPileByID(uint32_t instanceId);
    void DecPileByTemplateID(int32_t templateId);
    SStatus* FindStatusInstanceByID(uint32_t instanceId) const;
    /// The first (oldest) live status of the template, null when none.
    SStatus* FindStatusByTpltID(int32_t templateId) const;
    int32_t IsHaveStatusByTemplateID(int32_t templateId) const;
    int32_t IsHaveStatusByGroupID(int32_t group) const;
    int32_t IsHaveStatusByCate(int32_t category) const;
    /// 1 when a live status of the template exists and `value` is -1 or its value 0 equals it.
    int32_t FilterStatusByTemplateId(int32_t templateId, int32_t value) const;
    /// As FilterStatusByTemplateId with 0 matching all and value 0 read unsigned.
    int32_t FilterStatusyByTemplateIDUInt(int32_t templateId, uint32_t value) const;
    int32_t GetStatusPileCount(int32_t templateId) const;
    /// The piles of every status of the category on the list, removed ones included.
    int32_t GetStatusCateCount(int32_t category) const;
    void BeginInterator();
    /// The status at the iterator (removed ones too), which then advances; null at the end.
    SStatus* NextIterator();

    // Event chains.
    int32_t OnStatusIn(int32_t launcher, int32_t templateId);
    int32_t OnStatusOut(int32_t target, int32_t templateId);
    int32_t OnSkillIn(int32_t npcIndex, SSkill* skill);
    /// Gives every live status `value` and returns it unchanged.
    int32_t OnSkillOut(int32_t npcIndex, int32_t value);
    void OnDotIn(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b);
    void OnDotOut(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b);
    int32_t OnBloodDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c);
    int32_t OnManaDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c);
    int32_t OnCommonFilter(int32_t a, int32_t value, uint32_t c);
    /// OnDeathIn on every live status; those whose template has `status_dead` are removed.
    void OnDeathIn(int32_t npcIndex);
    void OnDeathOut(int32_t npcIndex);
    void OnChgMap();
    void OnChgMapDone();
    void OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text, SNpc* npc);

    // Engine side.
    /// The full form of adding: values 0 to 3, a lifetime override (-2 keeps the template's)
    /// and an optional out-parameter that receives the new or piled status.
    uint32_t AddStatus(int32_t launcher, int32_t templateId, int32_t a, int32_t b, int32_t value0,
                       int32_t value1, int32_t value2, int32_t value3, int32_t persistOverride,
                       SStatus** out) override;
    /// Empties the list (ClearAll), then pushes a copy of each status of `source` in order,
    /// removed ones too: a status of the same template with a new instance id from the pool,
    /// filled by SStatus::CopyFrom; no event. A status the pool cannot make is left out. The
    /// list itself as `source` changes nothing.
    void CopyStatusesFrom(const SNpcStatusList& source);
    /// The per-second step: live statuses stepped with 1000 ms, removed ones dropped.
    void TickStatuses();
    /// The UI, delayed-action, combat and body-effect notices of an added status.
    void RaiseAddNotices(SStatus* status);
    /// The same notices of a removal.
    void RaiseRmvNotices(SStatus* status);
    /// Counter `n`, 0 for another n.
    int32_t GetCounter(int32_t n) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_statuses.size()); }

private:
    /// A walk's place in the list; an erase moves it past the erased node and sets `moved`.
    struct SCursor
    {
        explicit SCursor(SNpcStatusList* list);
        ~SCursor();
        SCursor(const SCursor&) = delete;
        SCursor& operator=(const SCursor&) = delete;
        bool AtEnd() const { return pos == list->m_statuses.end(); }
        /// Steps on unless an erase has done so since the last call.
        void Advance();

        SNpcStatusList* list;
        SNodes::iterator pos;
        bool moved = false;
    };

    void Count(const SStatus* status, int32_t delta);
    /// Unlinks the node (moving every cursor past it), uncounts the status and gives it back.
    void Drop(SNodes::iterator node);
    /// The first live status for which `test` holds, null when none.
    template <class Test> SStatus* FindLive(Test test) const;
    /// Calls `action` with every live status for which `test` holds, in order.
    template <class Test, class Action> void ForLive(Test test, Action action);
    /// The damage and filter chains: `ask` with the value left by the status before.
    template <class Ask> int32_t Chain(int32_t counter, int32_t value, Ask ask);

    int32_t m_owner = -1;
    SNodes m_statuses;
    SNodes::iterator m_iterator;
    std::vector<SCursor*> m_cursors;
    int32_t m_counters[COUNTER_COUNT] = {};
    bool m_stepping = false;
};
