/*
 * Keeps the client's player records in one shared pool and maps player ids to pool slots, so that
 * scripts and other modules reach a player by id, name or index. InitPool has to come before
 * Create, which takes a slot, attaches the player and then maps its id; Destroy unmaps first and
 * frees the slot last. Server messages enter through OnMsg, which picks a member function by the
 * first byte. The script-driven walk keeps its cursor in the same map that Destroy changes, so
 * entries have to leave through ErasePlayer.
 */
#include "client/logic/player/SPlayerSet.h"

#include <cstring>
#include <new>
#include <vector>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/creature/SPlayerLvSet.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/player/SPlayer.h"
#include "engine/base/core/SMtFLArray.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"

namespace
{

/// The player pool: the fixed pool of logic objects and which slot holds a constructed record.
struct SPlayerPool
{
    SMtFLArray<SPlayer> pool;
    // One byte per slot, 1 from Create until Destroy has run the destructor; GetPoolPlayer and
    // UnInitPool rely on it to touch only live records.
    std::vector<uint8_t> taken;
};

SPlayerPool& Pool()
{
    // Built on first use and shared by the static pool methods, so the pool does not belong to one
    // SPlayerSet object.
    static SPlayerPool pool;
    return pool;
}

/// Base attribute columns of the level row and the compound attributes they set, in order.
struct SBaseAttr
{
    int32_t attr;
    int32_t column;
};
// Attributes 7 and 8 have no entry, so ApplyPlayerBaseAttr never sets them.
constexpr SBaseAttr BASE_ATTRS[] = {
    {0, SPlayerLvCfg::COL_LIFEUPLIMIT},     {6, SPlayerLvCfg::COL_EXPLODERESIST},
    {5, SPlayerLvCfg::COL_EXPLODE},         {11, SPlayerLvCfg::COL_MINISTUN},
    {12, SPlayerLvCfg::COL_MINISTUNRESIST}, {1, SPlayerLvCfg::COL_ATTACK},
    {2, SPlayerLvCfg::COL_MAGATTACK},       {3, SPlayerLvCfg::COL_DEFENSE},
    {4, SPlayerLvCfg::COL_MAGDEFENSE},      {9, SPlayerLvCfg::COL_BREAK},
    {10, SPlayerLvCfg::COL_BREAK_RST},
};
} // namespace

// The cursor starts at the end, so NextIterator answers -1 when no walk was begun. m_players is
// declared before m_iterator and is therefore already constructed here.
SPlayerSet::SPlayerSet() : m_iterator(m_players.end())
{
    // The table is indexed by id minus 4, so message 10 sits in entry 6. Ids 6, 8, 9, 16, 17 and
    // 19 get no handler and their entries stay null.
    m_msgHandlers[4 - MSG_FIRST] = &SPlayerSet::OnMsgCreatePlayer;
    m_msgHandlers[5 - MSG_FIRST] = &SPlayerSet::OnMsgDataVersions;
    m_msgHandlers[7 - MSG_FIRST] = &SPlayerSet::OnMsgExp;
    m_msgHandlers[10 - MSG_FIRST] = &SPlayerSet::OnMsgAccount;
    m_msgHandlers[11 - MSG_FIRST] = &SPlayerSet::OnMsgExchangeSvr;
    m_msgHandlers[12 - MSG_FIRST] = &SPlayerSet::OnMsgSwitchMap;
    m_msgHandlers[13 - MSG_FIRST] = &SPlayerSet::OnMsgTimerUpdate;
    m_msgHandlers[14 - MSG_FIRST] = &SPlayerSet::OnMsgClearWorld;
    m_msgHandlers[15 - MSG_FIRST] = &SPlayerSet::OnMsgDelayedAction;
    m_msgHandlers[18 - MSG_FIRST] = &SPlayerSet::OnMsgSyncAttr;
    m_msgHandlers[20 - MSG_FIRST] = &SPlayerSet::OnMsgSelectTarget;
    m_msgHandlers[21 - MSG_FIRST] = &SPlayerSet::OnMsgWorldGiftLs;
    m_msgHandlers[22 - MSG_FIRST] = &SPlayerSet::OnMsgStartGame;
}

SPlayerSet::~SPlayerSet()
{
    // The composition root installs the set as the player services; a set that goes first
    // leaves none behind.
    if (SLogicEnv::Get().playerServices == static_cast<IPlayerServices*>(this))
        SLogicEnv::Get().playerServices = nullptr;
}

// The pool.

int32_t SPlayerSet::InitPool()
{
    SPlayerPool& pool = Pool();
    if (!pool.pool.Init(static_cast<int32_t>(sizeof(SPlayer)), POOL_SIZE))
        return 0;
    // Sized by the slot count the pool reports, not by POOL_SIZE, so that each index it hands out
    // has a mark.
    pool.taken.assign(static_cast<size_t>(pool.pool.GetSlotCount()), 0);
    return 1;
}

void SPlayerSet::UnInitPool()
{
    SPlayerPool& pool = Pool();
    // The destructors run by hand while the pool memory still exists; slots without a mark hold no
    // player to destroy.
    for (size_t i = 0; i < pool.taken.size(); ++i)
    {
        if (pool.taken[i])
            pool.pool.GetElement(static_cast<int32_t>(i))->~SPlayer();
    }
    pool.taken.clear();
    pool.pool.Destroy();
}

int32_t SPlayerSet::GetPoolUsedCount()
{
    return Pool().pool.GetUsedCount();
}

SPlayer* SPlayerSet::GetPoolPlayer(int32_t index)
{
    SPlayerPool& pool = Pool();
    if (index < 0 || static_cast<size_t>(index) >= pool.taken.size() || !pool.taken[index])
        return nullptr;
    return pool.pool.GetElement(index);
}

SPlayer* SPlayerSet::LivePlayer(int32_t poolIndex)
{
    SPlayer* player = GetPoolPlayer(poolIndex);
    return player != nullptr && player->IsValid() ? player : nullptr;
}

// The module.

int32_t SPlayerSet::Init()
{
    // The tick's phase class.
    constexpr int32_t TICK_PHASE = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    // The set is published before ReloadScripts so that the preload script can already use
    // G_PlayerSet; SetTop then restores the script stack whether or not publishing worked.
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SPlayerSet")) && // this
                              env->SetGlobalByPath("G_PlayerSet");                  //
    env->SetTop(top);
    if (!published || !ReloadScripts())
        return 0;
    if (!SRegTimeTrigger(STTL_1FPS, &SPlayerSet::TimeTrigger1FPSInvoker, this, TICK_PHASE))
        return 0;
    ResetSvrValues();
    return 1;
}

void SPlayerSet::UnInit()
{
    // Nothing to undo: the composition root removes the set's services.
}

uint32_t SPlayerSet::DumpMemory(SOutput* stream)
{
    if (stream)
        stream->WriteText("SPlayerSet:").WriteUInt32(0).EndLine(0);
    return 0;
}

int32_t SPlayerSet::ReloadScripts()
{
    const char* const PRELOAD_SCRIPT = "./scripts/player/tvk_preload_c.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    return env != nullptr && env->DoFile(PRELOAD_SCRIPT) ? 1 : 0;
}

SPlayerSet::MsgHandler SPlayerSet::GetMsgHandler(int32_t id) const
{
    // The range test guards the table index: ids 4 to 22 map to entries 0 to 18.
    if (id < MSG_FIRST || id > MSG_LAST)
        return nullptr;
    return m_msgHandlers[id - MSG_FIRST];
}

void SPlayerSet::OnMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    // The handler receives the whole message with its id byte. Only an empty message is refused
    // here, so a handler has to check the length it needs.
    if (MsgHandler handler = GetMsgHandler(message[0]))
        (this->*handler)(message, length);
}

void SPlayerSet::ResetSvrValues()
{
    m_svrTime = 0;
    m_svrTimeAt = 0;
    SSetPlayerSetSvrTime(0);
    for (uint32_t& version : m_dataVersions)
        version = 0;
}

void SPlayerSet::OnExit()
{
    // With a single pool slot the first entry is the only one. Destroy takes the pool index, which
    // is the mapped value, not the id.
    if (!m_players.empty())
        Destroy(m_players.begin()->second);
    SGetRepresentCameraServices().ClearTarget();
    ResetSvrValues();
    SClientCallScript("G_PlayerSet", "OnExit", 1);
    PublishMe(nullptr);
}

void SPlayerSet::PublishMe(SPlayer* player)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    const int32_t top = env->GetTop();
    // The modification mode is open only around the write of the global and is closed again even
    // when the push failed.
    env->SetGlobalModiMode(1);
    const int32_t pushed = player != nullptr
                               ? env->PushObject(SSCRIPTOBJARG(player, "SPlayer")) // Me
                               : env->PushNil();                                   // nil
    if (pushed)
        env->SetGlobalByPath("Me"); // (popped)
    env->SetTop(top);
    env->SetGlobalModiMode(0);
}

void SPlayerSet::TimeTrigger1FPS()
{
    // A script may destroy the player from its tick: the walk takes the next entry first.
    for (auto entry = m_players.begin(); entry != m_players.end();)
    {
        const int32_t index = entry->second;
        ++entry;
        // Looked up again by index, so an entry whose slot holds no valid player is passed over.
        if (SPlayer* player = LivePlayer(index))
            player->TimeTrigger1FPS();
    }
    SClientCallScript("G_PlayerSet", "TimeTrigger1FPS", 1);
}

void SPlayerSet::TimeTrigger1FPSInvoker(void* object)
{
    static_cast<SPlayerSet*>(object)->TimeTrigger1FPS();
}

// Players.

SPlayer* SPlayerSet::FindPlayer(uint32_t id) const
{
    auto found = m_players.find(id);
    // A mapped id can still give null when its slot is not live; FindPlayerIdx returns the index
    // without that check.
    return found != m_players.end() ? LivePlayer(found->second) : nullptr;
}

SPlayer* SPlayerSet::FindPlayerByName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    for (const auto& entry : m_players)
    {
        SPlayer* player = LivePlayer(entry.second);
        if (player != nullptr && std::strcmp(player->GetName(), name) == 0)
            return player;
    }
    return nullptr;
}

int32_t SPlayerSet::FindPlayerIdx(uint32_t id) const
{
    auto found = m_players.find(id);
    return found != m_players.end() ? found->second : -1;
}

int32_t SPlayerSet::Create(uint32_t id, const char* name, const SLUUID* record)
{
    if (id == 0 || name == nullptr || name[0] == '\0' || m_players.count(id) != 0)
        return 0;
    SPlayerPool& pool = Pool();
    const int32_t index = pool.pool.Require();
    // While the one slot is taken, a second id ends here with nothing changed.
    if (index < 0)
        return 0;
    if (static_cast<size_t>(index) >= pool.taken.size())
        pool.taken.resize(static_cast<size_t>(index) + 1, 0);
    pool.taken[static_cast<size_t>(index)] = 1;
    SPlayer* player = pool.pool.GetElement(index);
    // The slot is marked before the attach and the id mapped after it, so during AttachWorld
    // GetPoolPlayer finds the record while FindPlayer does not.
    player->AttachWorld(id, name, record, index);
    m_players[id] = index;
    return 1;
}

void SPlayerSet::Destroy(int32_t poolIndex)
{
    SPlayer* player = LivePlayer(poolIndex);
    if (player == nullptr)
        return;
    // A player no longer in the map is being destroyed already (a detach script that destroys
    // it again): the second call leaves it to the first.
    auto entry = m_players.find(player->GetID());
    if (entry == m_players.end() || entry->second != poolIndex)
        return;
    // The entry goes first, which is what stops a nested Destroy. The slot stays marked through
    // DettachWorld so that lookups by index still work there, and it is freed only after the
    // destructor.
    ErasePlayer(entry);
    player->DettachWorld();
    player->~SPlayer();
    SPlayerPool& pool = Pool();
    pool.taken[static_cast<size_t>(poolIndex)] = 0;
    pool.pool.FreeIndex(poolIndex);
}

void SPlayerSet::ErasePlayer(PlayerMap::iterator entry)
{
    // Erasing a map entry invalidates iterators to it, so a cursor on that entry has to step off
    // first. The flag records the step: with A under the cursor and B next, destroying A leaves
    // the cursor on B.
    if (m_iterator == entry)
    {
        ++m_iterator;
        m_iteratorAdvanced = true;
    }
    m_players.erase(entry);
}

int32_t SPlayerSet::BeginInterator()
{
    m_iterator = m_players.begin();
    // Drops a step left over from an earlier walk, which would make NextIterator return the first
    // player twice.
    m_iteratorAdvanced = false;
    return m_iterator != m_players.end() ? m_iterator->second : -1;
}

int32_t SPlayerSet::NextIterator()
{
    // The erase already moved the cursor to the next player; stepping again would skip it, so the
    // flag is used up instead.
    if (m_iteratorAdvanced)
        m_iteratorAdvanced = false;
    else if (m_iterator != m_players.end())
        ++m_iterator;
    return m_iterator != m_players.end() ? m_iterator->second : -1;
}

void SPlayerSet::ApplyPlayerBaseAttr(SNpc* npc, int32_t, int32_t)
{
    if (npc == nullptr)
        return;
    const STabConfigRow row =
        SGetPlayerLvRow(npc->GetProfession(), 0, static_cast<int32_t>(npc->GetLevel()));
    // A level without a row leaves the NPC's attributes as they are.
    if (!row.IsValid())
        return;
    for (const SBaseAttr& base : BASE_ATTRS)
        npc->SetCompoundAttr(base.attr, 0, row.GetInt(base.column));
}

int32_t SPlayerSet::GetCurDataVersion(int32_t slot) const
{
    if (slot < 0 || slot >= DATA_VERSION_COUNT)
        return 0;
    // Only the low half is reported: 0x00030012 gives 18.
    return static_cast<int32_t>(m_dataVersions[slot] & 0xFFFFu);
}

uint32_t SPlayerSet::GetSvrUnixTimeStamp() const
{
    if (m_svrTime == 0)
        return SUnixTimeStamp();
    // Only whole seconds are added: a stored time of 1000 read 2999 ms after its receipt gives
    // 1002.
    return m_svrTime + (SGetMilliSecondes() - m_svrTimeAt) / 1000u;
}
