/*
 * Holds the statuses on one NPC: it filters and lists new ones, passes game events through them
 * and steps their lifetimes. A status marked as removed stays in the list, where the live walks
 * skip it, until a step drops the node and returns the record to the pool. Statuses may run
 * scripts that change the list in the middle of a walk, so such walks use cursors registered with
 * the list, and Drop moves them off a node before erasing it. Counters by event bit, kept in step
 * with the list, let most events return at once when no status listens.
 */
#include "client/logic/combat/SNpcStatusList.h"

#include <algorithm>

#include "client/logic/combat/SStatus.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/combat/SStatusPool.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

// AddStatus compares the override with the status's constant, while callers may pass the one of
// the NPC's interface. If the two differed, "keep" would be stored as a real lifetime.
static_assert(INpcStatusList::KEEP_PERSIST == SStatus::KEEP_PERSIST,
              "the NPC's lifetime override that keeps the template's is the status's");

namespace
{
// The time one TickStatuses call reports to a status. The list does not measure time itself, so
// the pace of the calls decides how fast lifetimes run.
constexpr int32_t STEP_MS = 1000;
// Only -1 means no bar; bar 0 is shown like the others.
constexpr int32_t NO_PROCESS_BAR = -1;

SSCRIPTOBJARG StatusArg(SStatus* status)
{
    return SSCRIPTOBJARG(status, "SStatus");
}

bool IsLive(const SStatus* status)
{
    return status->IsRemoved() == 0;
}

// The holder is the own player's NPC's target.
bool IsClientTarget(int32_t holder)
{
    SNpc* own = SStatusMgr::ClientNpc();
    SNpc* target = own ? own->GetTargetNpc() : nullptr;
    return target && target->GetPoolIndex() == holder;
}
} // namespace

// Cursors ---------------------------------------------------------------------------------

SNpcStatusList::SCursor::SCursor(SNpcStatusList* owner)
    : list(owner), pos(owner->m_statuses.begin())
{
    // The list keeps the cursor's address, so a cursor must stay where it was built and end before
    // the list does.
    list->m_cursors.push_back(this);
}

SNpcStatusList::SCursor::~SCursor()
{
    // Searched by address, so the right entry goes even when this is not the cursor registered
    // last.
    auto found = std::find(list->m_cursors.begin(), list->m_cursors.end(), this);
    if (found != list->m_cursors.end())
        list->m_cursors.erase(found);
}

// In a list A, B, C with the cursor on B, dropping B puts it on C and sets `moved`. The next
// Advance then only clears the flag, so C is visited and not skipped. At the end the position is
// not stepped any further.
void SNpcStatusList::SCursor::Advance()
{
    if (!moved && !AtEnd())
        ++pos;
    moved = false;
}

// Life ------------------------------------------------------------------------------------

SNpcStatusList::SNpcStatusList() : m_iterator(m_statuses.end())
{
}

SNpcStatusList::~SNpcStatusList()
{
    // The list goes with its NPC: a handle a script kept (npc:GetStatusList()) must not reach
    // freed memory.
    SClientForgetHandle(this, "SNpcStatusList");
}

// Expects an empty list: the counters are zeroed without looking at the nodes, and a status still
// listed would take them below zero when it is dropped.
void SNpcStatusList::Init(int32_t owner)
{
    m_owner = owner;
    m_iterator = m_statuses.end();
    std::fill(std::begin(m_counters), std::end(m_counters), 0);
}

void SNpcStatusList::Release()
{
    ClearAll();
}

// Drops the nodes without calling Remove on the statuses. The loop takes begin() anew each round
// because Drop erases the node it was given.
void SNpcStatusList::ClearAll()
{
    while (!m_statuses.empty())
        Drop(m_statuses.begin());
    m_iterator = m_statuses.end();
    std::fill(std::begin(m_counters), std::end(m_counters), 0);
}

// Makes a new record of the same template for each status, copies the state over and lists it
// through PushStatus, so neither the add filters nor the add notices run. A status for which no
// record can be created is left out.
void SNpcStatusList::CopyStatusesFrom(const SNpcStatusList& source)
{
    if (&source == this)
        return;
    ClearAll();
    // Neither the pool nor the copy runs a script, so the source cannot change under the walk.
    for (const SStatus* status : source.m_statuses)
    {
        SStatus* copy = SStatusMgr::CreateStatus(status->GetTempID(), 0);
        if (!copy)
            continue;
        copy->CopyFrom(*status);
        PushStatus(copy);
    }
}

// Bit n of the event mask belongs to counter n: a mask of 5 changes counters 0 and 2. Adding and
// dropping must see the same mask, or a counter stays off zero or reaches it too early, so the
// mask must not change while the status is listed.
void SNpcStatusList::Count(const SStatus* status, int32_t delta)
{
    const uint32_t mask = status->GetEventMask();
    for (int32_t n = 0; n < COUNTER_COUNT; ++n)
    {
        if (mask & (1u << n))
            m_counters[n] += delta;
    }
}

// Takes the iterator by value. Callers pass a cursor's own position, which the loop below moves
// on; through a reference the erase would then hit the following node.
void SNpcStatusList::Drop(SNodes::iterator node)
{
    // Every walk standing on the node steps past it first: a script run from a walk may empty
    // the list under it.
    for (SCursor* cursor : m_cursors)
    {
        if (cursor->pos == node)
        {
            ++cursor->pos;
            cursor->moved = true;
        }
    }
    // Needs no flag like the cursors: NextIterator hands out the status it stands on and then
    // steps, so the following node is the right one to hand out next.
    if (m_iterator == node)
        ++m_iterator;
    // Read before the erase, which ends the node. The record itself must last until Count has read
    // its event mask, so it is released last.
    SStatus* status = *node;
    m_statuses.erase(node);
    Count(status, -1);
    SStatusPool::Get().Release(status);
}

int32_t SNpcStatusList::GetCounter(int32_t n) const
{
    return n >= 0 && n < COUNTER_COUNT ? m_counters[n] : 0;
}

// Walks -----------------------------------------------------------------------------------

template <class Test> SStatus* SNpcStatusList::FindLive(Test test) const
{
    // Walks without a registered cursor, so the test must not run a script or change the list.
    for (SStatus* status : m_statuses)
    {
        if (IsLive(status) && test(status))
            return status;
    }
    return nullptr;
}

// The action may run scripts. The cursor survives the loss of its node, and the status is not
// touched again after the action. A status appended meanwhile stands at the end and is reached by
// the same walk.
template <class Test, class Action> void SNpcStatusList::ForLive(Test test, Action action)
{
    for (SCursor cursor(this); !cursor.AtEnd(); cursor.Advance())
    {
        SStatus* status = *cursor.pos;
        if (IsLive(status) && test(status))
            action(status);
    }
}

// Passes the value from one live status to the next: if the first turns 100 into 80, the second is
// asked about 80. The counter only decides whether the walk runs at all; once it does, live
// statuses are asked whether or not they have the event bit. A value of 0 on entry is returned
// unasked, but one that becomes 0 on the way is still passed on.
template <class Ask> int32_t SNpcStatusList::Chain(int32_t counter, int32_t value, Ask ask)
{
    if (value == 0)
        return 0;
    if (m_counters[counter] == 0)
        return value;
    ForLive([](SStatus*) { return true; },
            [&value, &ask](SStatus* status) { value = ask(status, value); });
    return value;
}

// Adding ----------------------------------------------------------------------------------

uint32_t SNpcStatusList::AddStatus(int32_t launcher, int32_t templateId, int32_t a, int32_t b,
                                   int32_t value0, int32_t value1)
{
    return AddStatus(launcher, templateId, a, b, value0, value1, 0, 0, SStatus::KEEP_PERSIST,
                     nullptr);
}

// Runs the holder's in-filter and the launcher's out-filter, builds the status, checks its
// precondition, settles it against live statuses of the same group and then lists it. The id is
// returned only for a new status that is still there with a lifetime other than 0. A result of 0
// therefore does not mean that nothing happened: the add may have gone into the piles of an old
// status, which `out` then names.
uint32_t SNpcStatusList::AddStatus(int32_t launcher, int32_t templateId, int32_t a, int32_t b,
                                   int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                                   int32_t persistOverride, SStatus** out)
{
    // Cleared first, so the early returns below leave the caller with null and not with an old
    // pointer.
    if (out)
        *out = nullptr;
    SNpc* launcherNpc = SNpcPool::Get().GetValidNpc(launcher);
    const SStatusTemplateSet* templates = SGetStatusTemplateSet();
    if (!launcherNpc || !templates || !templates->HasTemplate(templateId))
        return 0;
    int32_t finalId = OnStatusIn(launcher, templateId);
    if (finalId <= 0)
        return 0;
    // The launcher may have gone with a script of the in-filter.
    launcherNpc = SNpcPool::Get().GetValidNpc(launcher);
    if (!launcherNpc)
        return 0;
    // The launcher's list gets the id the in-filter chose and may change it again, so the status
    // created can be of another template than the one asked for.
    finalId = launcherNpc->GetStatusList().OnStatusOut(m_owner, finalId);
    if (finalId <= 0)
        return 0;
    SStatus* status = SStatusMgr::CreateStatus(static_cast<uint32_t>(finalId), 0);
    if (!status)
        return 0;
    // Holder, launcher and values are set before PreCond and OnAdd, which may read them.
    status->SetHolder(m_owner);
    status->SetLauncherByIndex(launcher);
    status->SetIntVal(0, value0);
    status->SetIntVal(1, value1);
    status->SetIntVal(2, value2);
    status->SetIntVal(3, value3);
    if (persistOverride != SStatus::KEEP_PERSIST)
        status->SetPersist(persistOverride);

    // The rules come from the template asked for, not from the one the filters chose.
    using Col = SStatusTemplateSet;
    const int32_t group = templates->GetTemplateInt(templateId, Col::COL_GROUP);
    const int32_t level = templates->GetTemplateInt(templateId, Col::COL_LEVEL);
    const int32_t replace = templates->GetTemplateInt(templateId, Col::COL_REPLACE);
    const int32_t share = templates->GetTemplateInt(templateId, Col::COL_SHARE);
    // The status is not listed yet, so a refusal just gives the record back; there is no node to
    // drop and no counter to correct.
    if (templates->GetTemplateInt(templateId, Col::COL_PRECOND) != 0 &&
        status->PreCond(launcher, a, b) == 0)
    {
        SStatusPool::Get().Release(status);
        return 0;
    }
    // Settles the new status against the live ones of its group. A different template of higher
    // level refuses it: level 2 against 3 is turned down, while 3 against 3 removes the old one.
    // For the same template a set replace column removes the old status, otherwise share 0 adds to
    // its piles, and otherwise both stay side by side.
    for (SCursor cursor(this); !cursor.AtEnd(); cursor.Advance())
    {
        SStatus* old = *cursor.pos;
        if (!IsLive(old) || old->GetGroup() != group)
            continue;
        if (old->GetTempID() != static_cast<uint32_t>(finalId))
        {
            if (level < old->GetLevel())
            {
                SStatusPool::Get().Release(status);
                return 0;
            }
            old->Remove();
        }
        else if (replace != 0)
        {
            old->Remove();
        }
        else if (share == 0)
        {
            // The old status takes the add as a pile, so the new record is not needed and returns
            // to the pool.
            old->AddPile(launcher, a, b);
            SStatusPool::Get().Release(status);
            if (out)
                *out = old;
            return 0;
        }
    }
    // Listed and counted before OnAdd, so that code run from there already finds the status on its
    // holder.
    status->SetListed(1);
    m_statuses.push_back(status);
    Count(status, 1);
    // Kept from before OnAdd and the notices, whose scripts may drop the status. The record may
    // then carry another id or template, which the comparison below detects.
    const uint32_t id = status->GetID();
    status->OnAdd(launcher, a, b, 0);
    if (out)
        *out = status;
    RaiseAddNotices(status);
    // A status of lifetime 0 is applied and removed in the same call.
    if (status->GetID() != id || status->GetTempID() != static_cast<uint32_t>(finalId))
        return 0;
    if (status->GetPersist() != 0)
        return id;
    status->Remove();
    return 0;
}

// Lists a finished status without filters, OnAdd or notices. One that is already listed is
// refused, because a second node would release the same record twice. A refused status is not
// released here.
void SNpcStatusList::PushStatus(SStatus* status)
{
    const SStatusMgr* module = SGetStatusMgr();
    if (!status || status->IsListed() || (module && module->IsDescStatus(status)))
        return;
    status->SetListed(1);
    m_statuses.push_back(status);
    Count(status, 1);
}

// Notices ---------------------------------------------------------------------------------

void SNpcStatusList::RaiseAddNotices(SStatus* status)
{
    SNpc* holder = SNpcPool::Get().GetValidNpc(m_owner);
    if (holder && holder->IsClientPlayer())
        SClientCallScript("OnStatusEvent", "SelfAdd", 0, StatusArg(status));
    if (IsClientTarget(m_owner))
        SClientCallScript("OnStatusEvent", "TargetAdd", 0, StatusArg(status));
    // Looked up again because the scripts called above may have released the holder.
    holder = SNpcPool::Get().GetValidNpc(m_owner);
    if (holder && holder->GetCombatUnit())
        SClientCallScript("OnStatusEvent", "CombatAdd", 0, StatusArg(status),
                          SSCRIPTOBJARG(holder->GetCombatUnit(), "SCombatUnit"));
    // The bar gets the status's total lifetime as its length.
    const int32_t bar = status->GetProcessBar();
    if (bar != NO_PROCESS_BAR)
        SClientCallScript("OnDlyAction", "New", 0, status->GetTotalPersist(), DLY_ACTION_BUFF, bar);
    SNpc* owner = SNpcPool::Get().GetNpc(m_owner);
    // The owner is part of the loop condition, so without a record no effect is asked for. Effect
    // ids of 0 or less are empty places.
    for (int32_t n = 0; n < SStatus::BODY_EF_COUNT && owner; ++n)
    {
        const int32_t effect = status->GetBodyEF(n);
        if (effect > 0)
            owner->GetRepresent().AddBodyEF(effect, 1, 1);
    }
}

// The counterpart of RaiseAddNotices. The scripts receive the status itself, so this has to run
// before the record returns to the pool.
void SNpcStatusList::RaiseRmvNotices(SStatus* status)
{
    SNpc* holder = SNpcPool::Get().GetValidNpc(m_owner);
    if (holder && holder->IsClientPlayer())
        SClientCallScript("OnStatusEvent", "SelfRmv", 0, StatusArg(status));
    if (status->GetProcessBar() != NO_PROCESS_BAR)
        SClientCallScript("OnDlyAction", "Cancel", 0, DLY_ACTION_BUFF);
    if (IsClientTarget(m_owner))
        SClientCallScript("OnStatusEvent", "TargetRmv", 0, StatusArg(status));
    holder = SNpcPool::Get().GetValidNpc(m_owner);
    if (holder && holder->GetCombatUnit())
        SClientCallScript("OnStatusEvent", "CombatDel", 0, StatusArg(status),
                          SSCRIPTOBJARG(holder->GetCombatUnit(), "SCombatUnit"));
    SNpc* owner = SNpcPool::Get().GetNpc(m_owner);
    for (int32_t n = 0; n < SStatus::BODY_EF_COUNT && owner; ++n)
    {
        const int32_t effect = status->GetBodyEF(n);
        if (effect > 0)
            owner->GetRepresent().RmvBodyEF(effect);
    }
}

// Removals --------------------------------------------------------------------------------

void SNpcStatusList::RmvStatusByID(uint32_t instanceId)
{
    // The search finds live statuses only, so removing the same id a second time does nothing.
    if (SStatus* status = FindStatusInstanceByID(instanceId))
        status->Remove();
}

void SNpcStatusList::RmvStatusByTemplateID(int32_t templateId)
{
    // Goes on after the first match, since a template that may be shared can be listed several
    // times.
    ForLive([templateId](SStatus* s)
            { return s->GetTempID() == static_cast<uint32_t>(templateId); },
            [](SStatus* s) { s->Remove(); });
}

void SNpcStatusList::RmvStatusByCate(int32_t category)
{
    ForLive([category](SStatus* s) { return s->IsCate(category) != 0; },
            [](SStatus* s) { s->Remove(); });
}

void SNpcStatusList::RmvAll()
{
    if (!m_statuses.empty() && IsLive(m_statuses.front()))
        m_statuses.front()->Remove();
}

void SNpcStatusList::DirectRmvAll()
{
    if (m_statuses.empty())
        return;
    // Registered before Remove runs, so a drop from inside sets `moved`. Without that test the
    // Drop below would take the node that followed.
    SCursor cursor(this);
    SStatus* status = *cursor.pos;
    if (IsLive(status))
        status->Remove();
    // The removal's scripts may have dropped the node already.
    if (!cursor.moved && !cursor.AtEnd())
        Drop(cursor.pos);
}

void SNpcStatusList::DecPileByID(uint32_t instanceId)
{
    if (SStatus* status = FindStatusInstanceByID(instanceId))
        status->DecPile();
}

void SNpcStatusList::DecPileByTemplateID(int32_t templateId)
{
    ForLive([templateId](SStatus* s)
            { return s->GetTempID() == static_cast<uint32_t>(templateId); },
            [](SStatus* s) { s->DecPile(); });
}

// Queries ---------------------------------------------------------------------------------

SStatus* SNpcStatusList::FindStatusInstanceByID(uint32_t instanceId) const
{
    return FindLive([instanceId](const SStatus* s) { return s->GetID() == instanceId; });
}

SStatus* SNpcStatusList::FindStatusByTpltID(int32_t templateId) const
{
    return FindLive([templateId](const SStatus* s)
                    { return s->GetTempID() == static_cast<uint32_t>(templateId); });
}

int32_t SNpcStatusList::IsHaveStatusByTemplateID(int32_t templateId) const
{
    return FindStatusByTpltID(templateId) ? 1 : 0;
}

int32_t SNpcStatusList::IsHaveStatusByGroupID(int32_t group) const
{
    return FindLive([group](const SStatus* s) { return s->GetGroup() == group; }) ? 1 : 0;
}

int32_t SNpcStatusList::IsHaveStatusByCate(int32_t category) const
{
    return FindLive([category](const SStatus* s) { return s->IsCate(category) != 0; }) ? 1 : 0;
}

int32_t SNpcStatusList::FilterStatusByTemplateId(int32_t templateId, int32_t value) const
{
    // Only the first live status of the template is looked at. A value of -1 accepts whatever it
    // holds; 7 requires its first value to be 7.
    const SStatus* status = FindStatusByTpltID(templateId);
    return status && (value == -1 || status->GetIntVal(0) == value) ? 1 : 0;
}

int32_t SNpcStatusList::FilterStatusyByTemplateIDUInt(int32_t templateId, uint32_t value) const
{
    const SStatus* status = FindStatusByTpltID(templateId);
    // Here 0 is the value that accepts everything, so a stored 0 cannot be asked for by itself.
    return status && (value == 0 || status->GetUIntVal(0) == value) ? 1 : 0;
}

// Adds up piles and not entries: two live statuses of the template with 3 and 2 piles give 5.
int32_t SNpcStatusList::GetStatusPileCount(int32_t templateId) const
{
    int32_t piles = 0;
    for (const SStatus* status : m_statuses)
    {
        if (IsLive(status) && status->GetTempID() == static_cast<uint32_t>(templateId))
            piles += status->GetCurPileCount();
    }
    return piles;
}

int32_t SNpcStatusList::GetStatusCateCount(int32_t category) const
{
    int32_t piles = 0;
    for (const SStatus* status : m_statuses)
    {
        if (status->IsCate(category))
            piles += status->GetCurPileCount();
    }
    return piles;
}

void SNpcStatusList::BeginInterator()
{
    m_iterator = m_statuses.begin();
}

SStatus* SNpcStatusList::NextIterator()
{
    if (m_iterator == m_statuses.end())
        return nullptr;
    SStatus* status = *m_iterator;
    // Stepped before the status is handed out, so the caller may have it dropped without losing
    // the position. The list has one such position, which nested script walks would share.
    ++m_iterator;
    return status;
}

// Event chains ----------------------------------------------------------------------------

int32_t SNpcStatusList::OnStatusIn(int32_t launcher, int32_t templateId)
{
    if (m_counters[SStatus::EV_STATUS_IN] == 0)
        return templateId;
    // Starts as the id asked for, which is the answer when the walk meets no live status.
    // Otherwise the last live status decides, and a 0 from one of them refuses the add at once.
    int32_t result = templateId;
    for (SCursor cursor(this); !cursor.AtEnd(); cursor.Advance())
    {
        SStatus* status = *cursor.pos;
        if (!IsLive(status))
            continue;
        // Every status sees the id that was asked for.
        result = status->OnStatusIn(launcher, templateId);
        if (result == 0)
            return 0;
    }
    return result;
}

int32_t SNpcStatusList::OnStatusOut(int32_t target, int32_t templateId)
{
    if (m_counters[SStatus::EV_STATUS_OUT] == 0)
        return templateId;
    // Unlike OnStatusIn, each live status gets the id the one before it returned, and a 0 does not
    // end the walk.
    int32_t result = templateId;
    ForLive([](SStatus*) { return true; },
            [&result, target](SStatus* s) { result = s->OnStatusOut(target, result); });
    return result;
}

int32_t SNpcStatusList::OnSkillIn(int32_t npcIndex, SSkill* skill)
{
    if (m_counters[SStatus::EV_SKILL_IN] == 0)
        return 1;
    // One refusal is enough, but the remaining statuses are still told of the skill.
    int32_t allowed = 1;
    ForLive([](SStatus*) { return true; },
            [&allowed, npcIndex, skill](SStatus* s)
            {
                if (s->OnSkillIn(npcIndex, skill) == 0)
                    allowed = 0;
            });
    return allowed;
}

// The statuses are only notified; the value comes back unchanged.
int32_t SNpcStatusList::OnSkillOut(int32_t npcIndex, int32_t value)
{
    if (m_counters[SStatus::EV_SKILL_OUT] != 0)
        ForLive([](SStatus*) { return true; },
                [npcIndex, value](SStatus* s) { s->OnSkillOut(npcIndex, value); });
    return value;
}

void SNpcStatusList::OnDotIn(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b)
{
    // The statuses get the same record in list order, so what one writes into it is seen by the
    // next.
    if (m_counters[SStatus::EV_DOT_IN] != 0)
        ForLive([](SStatus*) { return true; },
                [=](SStatus* s) { s->OnDotIn(npcIndex, record, a, b); });
}

void SNpcStatusList::OnDotOut(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b)
{
    if (m_counters[SStatus::EV_DOT_OUT] != 0)
        ForLive([](SStatus*) { return true; },
                [=](SStatus* s) { s->OnDotOut(npcIndex, record, a, b); });
}

int32_t SNpcStatusList::OnBloodDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c)
{
    return Chain(SStatus::EV_BLOOD_DMG_IN, value,
                 [=](SStatus* s, int32_t v) { return s->OnBloodDmgIn(npcIndex, v, b, c); });
}

int32_t SNpcStatusList::OnManaDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c)
{
    return Chain(SStatus::EV_MANA_DMG_IN, value,
                 [=](SStatus* s, int32_t v) { return s->OnManaDmgIn(npcIndex, v, b, c); });
}

int32_t SNpcStatusList::OnCommonFilter(int32_t a, int32_t value, uint32_t c)
{
    return Chain(SStatus::EV_FILTER, value,
                 [=](SStatus* s, int32_t v) { return s->OnFilter(a, v, c); });
}

void SNpcStatusList::OnDeathIn(int32_t npcIndex)
{
    // Has no counter test in front: the dead flag has to be checked also on statuses that do not
    // listen for deaths.
    for (SCursor cursor(this); !cursor.AtEnd(); cursor.Advance())
    {
        SStatus* status = *cursor.pos;
        if (!IsLive(status))
            continue;
        status->OnDeathIn(npcIndex);
        // A status dropped by its own script is no longer this walk's.
        if (!cursor.moved && status->GetDeadFlag() != 0)
            status->Remove();
    }
}

void SNpcStatusList::OnDeathOut(int32_t npcIndex)
{
    if (m_counters[SStatus::EV_DEATH_OUT] != 0)
        ForLive([](SStatus*) { return true; }, [npcIndex](SStatus* s) { s->OnDeathOut(npcIndex); });
}

void SNpcStatusList::OnChgMap()
{
    if (m_counters[SStatus::EV_CHG_MAP] != 0)
        ForLive([](SStatus*) { return true; }, [](SStatus* s) { s->OnChgMap(); });
}

void SNpcStatusList::OnChgMapDone()
{
    if (m_counters[SStatus::EV_CHG_MAP_DONE] != 0)
        ForLive([](SStatus*) { return true; }, [](SStatus* s) { s->OnChgMapDone(); });
}

void SNpcStatusList::OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text, SNpc* npc)
{
    if (m_counters[SStatus::EV_COMMON] != 0)
        ForLive([](SStatus*) { return true; },
                [=](SStatus* s) { s->OnCommonEvent(a, b, c, text, npc); });
}

// Step ------------------------------------------------------------------------------------

void SNpcStatusList::TickStatuses()
{
    // A step started by a script of this step would walk the same nodes twice.
    if (m_stepping)
        return;
    // Held for the whole walk and cleared only at its end, so a nested call returns at once.
    m_stepping = true;
    // The loop header has no step because the two branches move on differently. A status that is
    // marked as removed during its own Step is passed here and dropped by the next call.
    for (SCursor cursor(this); !cursor.AtEnd();)
    {
        SStatus* status = *cursor.pos;
        if (IsLive(status))
        {
            status->Step(STEP_MS);
            cursor.Advance();
        }
        else
        {
            Drop(cursor.pos);
            // Drop has already put this cursor on the following node and set the flag. Left set,
            // it would make the next Advance stay there, and that status would be stepped twice in
            // one call.
            cursor.moved = false;
        }
    }
    m_stepping = false;
}
