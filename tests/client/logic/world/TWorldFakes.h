/*
 * Replaces the NPC, player, player control, missile, cut-scene, camera and scene modules by fakes
 * that a test can set up and read. A fake puts itself into SLogicEnv when constructed and gives
 * the slot up when destroyed. Calls that change something are mostly written to the journal, which
 * the fakes share so that the order across modules can be checked; the public fields hold the
 * answers a test prepares and the state the calls leave. The journal belongs to the test and must
 * outlive its use by the fakes. Creating and destroying NPCs goes through the real SLMapPool, so
 * creation fails without one.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/IMissleServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SDefPlayerRwder.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "tests/client/logic/support/TNoNpcServices.h"
#include "tests/client/logic/support/TNoPlayerServices.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"

// Recording fakes of the modules the maps call, writing one shared journal of
// calls as text ("Destroy 3", "PlaceAt 3 -1 -1 -1 0 0 1", ...). Each installs
// itself for its lifetime.

inline std::string TPosText(const SLogicVectorBase& pos)
{
    return std::to_string(pos.x) + " " + std::to_string(pos.y) + " " + std::to_string(pos.z);
}

// An NPC record of the fake NPC module.
struct TFakeNpc
{
    // Destroy clears this and keeps the record in `npcs`, so a test can still read what became of
    // the NPC.
    bool valid = true;
    bool clientPlayer = false;
    bool dead = false;
    int32_t kind = 1;
    int32_t serial = 0;
    int32_t templateId = 0;
    int32_t player = -1;
    // The map index and the cell index are stored through SetMapIndex and SetCellIndex and are -1
    // until then. TakeOut finds the map to leave by the map index.
    int32_t mapIndex = -1;
    int32_t cellIndex = -1;
    // The value of sync state 4, the one state the fake keeps.
    int32_t spawnState = -1;
    std::string group;
    int32_t templateFlags = 0;
    bool combatUnit = false;
    SLogicVectorBase pos{-1, -1, -1};
    SLogicVectorBase birth{-1, -1, -1};
    int32_t camp = 0;
    int32_t direction = -1;
    // The three create fields keep arguments of CreateNpcInMap; they stay 0 in a record made
    // through Add alone.
    int32_t createLevel = 0;
    int32_t createFlag = 0;
    int32_t createExtra = 0;
    // What the map geometry's queries of the NPC take.
    SNavContext* navContext = nullptr;
    int32_t markState = 0;
    int32_t funcMask = 0;
    int32_t height = 0;
};

// An NPC template of the fake NPC module.
struct TFakeNpcTemplate
{
    int32_t type = 1;
    int32_t specialFlag = 0;
    int32_t reviveFrames = 0;
    std::string introduce;
};

// The NPC module: records by pool index, templates by id. Creating an NPC
// enters it into its map through the map pool, destroying it takes it out, as
// the NPC set does.
class TFakeNpcServices : public TNoNpcServices
{
public:
    // A null journal is allowed here: Log then drops the lines, while the records are still kept
    // up to date.
    explicit TFakeNpcServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcServices = this;
    }
    ~TFakeNpcServices() override { SLogicEnv::Get().npcServices = nullptr; }
    // The destructor of a copy would clear the environment's pointer while the original is still
    // installed, so copying is ruled out.
    TFakeNpcServices(const TFakeNpcServices&) = delete;
    TFakeNpcServices& operator=(const TFakeNpcServices&) = delete;

    // A valid NPC in slot `index`, not yet in a map.
    TFakeNpc& Add(int32_t index, int32_t serial = 0, int32_t templateId = 0)
    {
        // A record already in the slot is reset to a fresh one at the same address. The returned
        // reference stays good while other slots are added, as a std::map does not move its
        // elements, and ends when the slot is erased.
        TFakeNpc& npc = npcs[index];
        npc = TFakeNpc();
        npc.serial = serial;
        npc.templateId = templateId;
        return npc;
    }

    // The record pointer the maps hand out for slot `index`.
    SNpc* Ptr(int32_t index) { return reinterpret_cast<SNpc*>(&npcs.at(index)); }

    SNpc* GetNpc(int32_t i) override
    {
        // The result is the address of a TFakeNpc under another type: good for comparing with Ptr
        // and for a test against null, but not for reading an SNpc through it. A destroyed NPC
        // gives null here, while Ptr still hands out its address and throws for a slot with no
        // record.
        TFakeNpc* npc = Find(i);
        return npc && npc->valid ? reinterpret_cast<SNpc*>(npc) : nullptr;
    }
    int32_t IsValid(int32_t i) override { return Find(i) && Find(i)->valid ? 1 : 0; }
    // From here on the queries by slot ask for the record and not for `valid`, so a destroyed NPC
    // still answers with its last state. Without a record the kind and the indices read -1, ids
    // and flags 0.
    int32_t IsClientPlayer(int32_t i) override { return Find(i) && Find(i)->clientPlayer; }
    int32_t IsDead(int32_t i) override { return Find(i) && Find(i)->dead; }
    int32_t GetKind(int32_t i) override { return Find(i) ? Find(i)->kind : -1; }
    int32_t GetSerialId(int32_t i) override { return Find(i) ? Find(i)->serial : 0; }
    int32_t GetTemplateId(int32_t i) override { return Find(i) ? Find(i)->templateId : 0; }
    int32_t GetPlayer(int32_t i) override { return Find(i) ? Find(i)->player : -1; }
    int32_t GetMapIndex(int32_t i) override { return Find(i) ? Find(i)->mapIndex : -1; }
    void SetMapIndex(int32_t i, int32_t map) override
    {
        // A slot with no record is left alone, here and in the other setters: writing through
        // npcs[i] would create a record, and a new record is valid.
        if (Find(i))
            Find(i)->mapIndex = map;
    }
    int32_t GetCellIndex(int32_t i) override { return Find(i) ? Find(i)->cellIndex : -1; }
    void SetCellIndex(int32_t i, int32_t cell) override
    {
        if (Find(i))
            Find(i)->cellIndex = cell;
    }
    int32_t GetSyncState(int32_t i, int32_t state) override
    {
        // Other states read -1, and SetSyncState drops them: after SetSyncState(3, 4, 7) on an
        // existing slot 3, state 4 reads 7 and state 5 reads -1.
        return Find(i) && state == 4 ? Find(i)->spawnState : -1;
    }
    void SetSyncState(int32_t i, int32_t state, int32_t value) override
    {
        if (Find(i) && state == 4)
            Find(i)->spawnState = value;
    }
    const char* GetSpawnGroupName(int32_t i) override
    {
        return Find(i) ? Find(i)->group.c_str() : "";
    }
    void SetSpawnGroupName(int32_t i, const char* name) override
    {
        if (Find(i))
            Find(i)->group = name ? name : "";
    }
    int32_t GetTemplateFlags(int32_t i) override { return Find(i) ? Find(i)->templateFlags : 0; }
    int32_t HasCombatUnit(int32_t i) override { return Find(i) && Find(i)->combatUnit; }
    SNavContext* GetNavContext(int32_t i) override
    {
        return Find(i) ? Find(i)->navContext : nullptr;
    }
    int32_t GetMarkState(int32_t i) override { return Find(i) ? Find(i)->markState : 0; }
    int32_t GetFuncMask(int32_t i) override { return Find(i) ? Find(i)->funcMask : 0; }
    void SetBirthPos(int32_t i, const SLogicVectorBase& pos) override
    {
        if (Find(i))
            Find(i)->birth = pos;
    }
    void SetCamp(int32_t i, int32_t camp) override
    {
        if (Find(i))
            Find(i)->camp = camp;
    }
    void PlaceAt(int32_t i, const SLogicVectorBase& pos, int32_t a, int32_t b, int32_t c) override
    {
        // The line is written before the slot is looked up, so a call for an unknown index shows
        // in the journal as well. Of the arguments the record keeps the position alone.
        Log("PlaceAt " + std::to_string(i) + " " + TPosText(pos) + " " + std::to_string(a) + " " +
            std::to_string(b) + " " + std::to_string(c));
        if (Find(i))
            Find(i)->pos = pos;
    }
    void PlaceAtOnEnter(int32_t i, const SLogicVectorBase& pos) override
    {
        Log("PlaceAtOnEnter " + std::to_string(i) + " " + TPosText(pos));
        if (Find(i))
            Find(i)->pos = pos;
    }
    // Journals and nothing more, like LeaveMap below: neither takes the NPC out of its map, which
    // is the part of TakeOut.
    void RefreshOnLeave(int32_t i) override { Log("RefreshOnLeave " + std::to_string(i)); }
    void LeaveMap(int32_t i) override { Log("LeaveMap " + std::to_string(i)); }
    void Turn(int32_t i, int32_t direction, int32_t mode, int32_t now, int32_t keep,
              int32_t c) override
    {
        Log("Turn " + std::to_string(i) + " " + std::to_string(direction) + " " +
            std::to_string(mode) + " " + std::to_string(now) + " " + std::to_string(keep) + " " +
            std::to_string(c));
        if (Find(i))
            Find(i)->direction = direction;
    }
    void SetVisible(int32_t i, int32_t a, int32_t b) override
    {
        Log("SetVisible " + std::to_string(i) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void PlayDeathEF(int32_t i) override { Log("PlayDeathEF " + std::to_string(i)); }
    void RepresentSetVisible(int32_t i, int32_t vote, int32_t show, int32_t immediate,
                             int32_t fadeMs) override
    {
        Log("Vote " + std::to_string(i) + " " + std::to_string(vote) + " " + std::to_string(show) +
            " " + std::to_string(immediate) + " " + std::to_string(fadeMs));
    }

    int32_t CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                           const SLogicVectorBase& pos, int32_t flag, int32_t direction,
                           int32_t extra) override
    {
        // Journaled and counted before anything can fail, so refused attempts show in the journal
        // and in createCalls too.
        Log("Create " + std::to_string(templateId) + " " + std::to_string(level) + " " +
            std::to_string(mapIndex) + " " + TPosText(pos) + " " + std::to_string(flag) + " " +
            std::to_string(direction) + " " + std::to_string(extra));
        ++createCalls;
        if (failCreate)
            return -1;
        SLMap* map =
            SLMapPool::GetInstance() ? SLMapPool::GetInstance()->GetElement(mapIndex) : nullptr;
        if (!map)
            return -1;
        const int32_t index = nextIndex++;
        // The record goes in before AddNpc, because a query or setter for the new index finds
        // nothing without it. With nextIndex at 100 the NPC gets slot 100 and serial 1100.
        // Position and direction are not stored here: the position goes to the map, and the
        // record's `pos` changes when PlaceAt or PlaceAtOnEnter is called.
        TFakeNpc& npc = Add(index, 1000 + index, templateId);
        npc.createLevel = level;
        npc.createFlag = flag;
        npc.createExtra = extra;
        if (!map->AddNpc(index, pos))
        {
            // A map that refuses the NPC leaves no record behind, but nextIndex has moved on, so
            // the next creation takes a new slot.
            npcs.erase(index);
            return -1;
        }
        return index;
    }
    void Destroy(int32_t i) override
    {
        Log("Destroy " + std::to_string(i));
        // The NPC leaves its map while it is still valid, so IsValid and GetNpc answer for it
        // during RmvNpc; the flag drops afterwards. An unknown slot is journaled and otherwise
        // ignored.
        TakeOut(i);
        if (Find(i))
            Find(i)->valid = false;
    }
    void RemoveScriptNpc(int32_t i) override
    {
        Log("RemoveScriptNpc " + std::to_string(i));
        // Out of the map but, unlike after Destroy, still valid.
        TakeOut(i);
    }
    int32_t FindNpcByTemplateID(int32_t templateId) override
    {
        // The records are walked in index order, so with several NPCs of one template the lowest
        // slot wins; destroyed ones are passed over.
        for (auto& [index, npc] : npcs)
        {
            if (npc.valid && npc.templateId == templateId)
                return index;
        }
        return -1;
    }
    int32_t CheckPlacement(int32_t templateId, int32_t, const SLogicVectorBase& centre,
                           SLogicVectorBase* candidate) override
    {
        // The journal shows the candidate as it came in. With placementShift 50 a candidate at z
        // 100 is journaled with 100 and leaves with 150, even when placementFails makes the answer
        // 0. The candidate must not be null.
        Log("CheckPlacement " + std::to_string(templateId) + " " + TPosText(centre) + " " +
            TPosText(*candidate));
        if (placementShift)
            candidate->z += placementShift;
        return placementFails ? 0 : 1;
    }
    int32_t GetTemplateCol39(int32_t t) override
    {
        // The count check comes first because templates[t] would insert a missing template, and
        // HasTemplate would then answer 1 for it.
        return templates.count(t) ? templates[t].reviveFrames : 0;
    }
    int32_t HasTemplate(int32_t t) override { return templates.count(t) ? 1 : 0; }
    int32_t GetTemplateType(int32_t t) override
    {
        return templates.count(t) ? templates[t].type : -1;
    }
    int32_t GetTemplateSpecialFlag(int32_t t) override
    {
        return templates.count(t) ? templates[t].specialFlag : 0;
    }
    const char* GetTemplateIntroduce(int32_t t) override
    {
        return templates.count(t) ? templates[t].introduce.c_str() : "";
    }
    void MarkMapReload() override { Log("MarkMapReload"); }
    SLogicVectorBase GetPos(int32_t i) override
    {
        return Find(i) ? Find(i)->pos : TNoNpcServices::GetPos(i);
    }
    int32_t FindNpcByID(uint32_t serial) override
    {
        for (const auto& npc : npcs)
        {
            // Serials are compared as unsigned numbers. A record added without a serial has 0, so
            // FindNpcByID(0) finds the lowest valid slot of that kind.
            if (npc.second.valid && uint32_t(npc.second.serial) == serial)
                return npc.first;
        }
        return -1;
    }
    int32_t GetH(int32_t i) override { return Find(i) ? Find(i)->height : 0; }
    void AddPendingDrop(int32_t i, uint32_t objectId) override
    {
        Log("AddPendingDrop " + std::to_string(i) + " " + std::to_string(objectId));
    }

    std::map<int32_t, TFakeNpc> npcs;
    std::map<int32_t, TFakeNpcTemplate> templates;
    // The slot of the next created NPC. Records a test adds by hand belong below it, since
    // CreateNpcInMap resets whatever sits in the slot it takes.
    int32_t nextIndex = 100;
    int32_t createCalls = 0;
    bool failCreate = false;
    bool placementFails = false;
    int32_t placementShift = 0;

private:
    TFakeNpc* Find(int32_t i)
    {
        // Uses find and not operator[], so asking about a slot does not create it.
        auto it = npcs.find(i);
        return it == npcs.end() ? nullptr : &it->second;
    }
    // What the NPC set does with an NPC it destroys or removes: it leaves its map.
    void TakeOut(int32_t i)
    {
        TFakeNpc* npc = Find(i);
        // Without a record, a map pool or a map at the record's index there is nothing to leave,
        // so Destroy also works in a bench that has no pool.
        if (!npc || !SLMapPool::GetInstance())
            return;
        if (SLMap* map = SLMapPool::GetInstance()->GetElement(npc->mapIndex))
            map->RmvNpc(i);
    }
    void Log(const std::string& line)
    {
        if (m_journal)
            m_journal->push_back(line);
    }

    std::vector<std::string>* m_journal;
};

// The player module: an own player with a last dialogue partner, the state
// the enter checks read (valid slots, NPC, fatigue, completed tasks) and the
// reward merge.
class TFakePlayerServices : public TNoPlayerServices
{
public:
    // The journal must be a live vector: unlike the NPC fake, this one writes to it without asking
    // for null.
    explicit TFakePlayerServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().playerServices = this;
    }
    ~TFakePlayerServices() override { SLogicEnv::Get().playerServices = nullptr; }

    int32_t GetClientPlayer() override { return clientPlayer; }
    // The record of the own player is `record`, a real player record its callers may use.
    SPlayer* GetPlayer(int32_t i) override
    {
        // A clientPlayer of -1 means no own player, and the test for i >= 0 keeps a query for -1
        // from matching it. GetProf, GetID and GetTeamId guard themselves the same way.
        return i >= 0 && i == clientPlayer ? &record : nullptr;
    }
    int32_t GetPoolIndex(const SPlayer* player) override
    {
        // The way back from GetPlayer: the own record gives clientPlayer, null or another record
        // gives -1.
        return player && player == &record ? clientPlayer : -1;
    }
    // Validity has its own list: setting clientPlayer makes no slot valid, so a test adds the
    // index to validPlayers as well.
    int32_t IsValid(int32_t i) override { return validPlayers.count(i) ? 1 : 0; }
    int32_t GetNpc(int32_t) override { return npc; }
    // The own player is of profession `prof`, series 0.
    int32_t GetProf(int32_t i) override { return i >= 0 && i == clientPlayer ? prof : -1; }
    int32_t GetTotalFatigue(int32_t player) override
    {
        // This query is journaled, as is the one for the task flag, so a test can tell which of
        // the two was asked and in what order.
        m_journal->push_back("GetTotalFatigue " + std::to_string(player));
        return fatigue;
    }
    int32_t GetTaskCompletedFlag(int32_t player, int32_t flagIndex) override
    {
        m_journal->push_back("TaskFlag " + std::to_string(player) + " " +
                             std::to_string(flagIndex));
        return completedFlags.count(flagIndex) ? 1 : 0;
    }
    int32_t GetLastDlger(int32_t) override { return lastDlger; }
    uint32_t GetID(int32_t i) override { return i >= 0 && i == clientPlayer ? roleId : 0; }
    void ReqInstStep(int32_t player, int32_t a, int32_t b) override
    {
        m_journal->push_back("ReqInstStep " + std::to_string(player) + " " + std::to_string(a) +
                             " " + std::to_string(b));
    }
    // Records the merge and adds the experience, enough to tell which record went where.
    void MergeRewardInfo(SDefPlayerRwder* into, const SDefPlayerRwder& from) override
    {
        // Writes the incoming experience and not the sum: merging 5 into 10 gives "Merge 5" and
        // leaves 15 in `into`.
        m_journal->push_back("Merge " + std::to_string(from.Exp));
        into->Exp += from.Exp;
    }

    uint32_t GetTeamId(int32_t i) override { return i >= 0 && i == clientPlayer ? teamId : 0; }

    int32_t clientPlayer = -1;
    uint32_t teamId = 0;
    int32_t lastDlger = -1;
    SPlayer record;
    std::set<int32_t> validPlayers;
    int32_t npc = -1;
    int32_t prof = 0;
    uint32_t roleId = 0;
    int32_t fatigue = 0;
    std::set<int32_t> completedFlags;

private:
    std::vector<std::string>* m_journal;
};

// The player control, the missile and the cut-scene modules.
class TFakePlayerCtrServices : public TNoPlayerCtrServices
{
public:
    explicit TFakePlayerCtrServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().playerCtrServices = this;
    }
    ~TFakePlayerCtrServices() override { SLogicEnv::Get().playerCtrServices = nullptr; }

    void PlayAudio(int32_t id, int32_t channel, int32_t a, int32_t b, int32_t c,
                   void* data) override
    {
        // The pointer is reduced to the word data or null, since an address would differ from run
        // to run. BeginSwitchScene does the same.
        m_journal->push_back("PlayAudio " + std::to_string(id) + " " + std::to_string(channel) +
                             " " + std::to_string(a) + " " + std::to_string(b) + " " +
                             std::to_string(c) + (data ? " data" : " null"));
    }
    void StopAudio(int32_t id) override { m_journal->push_back("StopAudio " + std::to_string(id)); }
    int32_t BeginSwitchScene(const char* name, void* data, int32_t a, int32_t b) override
    {
        m_journal->push_back(std::string("BeginSwitchScene ") + name +
                             (data ? " data " : " null ") + std::to_string(a) + " " +
                             std::to_string(b));
        return beginAnswer;
    }
    int32_t WaitLoadDone(int32_t a, int32_t b) override
    {
        m_journal->push_back("WaitLoadDone " + std::to_string(a) + " " + std::to_string(b));
        return waitAnswer;
    }

    // What BeginSwitchScene and WaitLoadDone answer: 0 a scene that cannot be opened, a wait the
    // client gave up.
    int32_t beginAnswer = 1;
    int32_t waitAnswer = 1;
    void PushDlySwitchScript(const char* script) override
    {
        m_journal->push_back(std::string("PushDlySwitchScript ") + script);
    }
    void HoldSwitchUntilConnected() override { m_journal->push_back("HoldSwitchUntilConnected"); }
    void ReqDlySwitchScene(const char* scene, int32_t a, int32_t b, int32_t c, const char* music,
                           int32_t d, int32_t e, const char* text, int32_t f) override
    {
        // The text stands in quotes so that an empty one remains visible in the line, as does the
        // effect of ReqSwitchScene.
        m_journal->push_back(std::string("ReqDlySwitchScene ") + scene + " " + std::to_string(a) +
                             " " + std::to_string(b) + " " + std::to_string(c) + " " + music + " " +
                             std::to_string(d) + " " + std::to_string(e) + " '" + text + "' " +
                             std::to_string(f));
    }
    void ResetState() override { m_journal->push_back("ResetState"); }
    int32_t GetMusicFlag() override { return musicFlag; }
    void OnFightChged() override { m_journal->push_back("OnFightChged"); }
    void Wait(int32_t ms) override { m_journal->push_back("Wait " + std::to_string(ms)); }
    void OnNoInterruptEnter() override { m_journal->push_back("OnNoInterruptEnter"); }
    void OnNoInterruptLeave() override { m_journal->push_back("OnNoInterruptLeave"); }
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override
    {
        // The prefix keeps this line apart from the SwitchMapMusic line that
        // TFakeRepresentScenceServices can write to the same journal.
        m_journal->push_back(std::string("Ctrl.SwitchMapMusic '") + name + "' " +
                             std::to_string(a) + " " + std::to_string(b));
    }
    void ReqSwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                        const char* effect) override
    {
        m_journal->push_back(std::string("ReqSwitchScene ") + scene + " " + std::to_string(a) +
                             " " + std::to_string(b) + " " + std::to_string(c) + " '" + effect +
                             "'");
    }
    void LoadCameraCurves() override { m_journal->push_back("LoadCameraCurves"); }
    // Adding 0.5 before the cut to an integer rounds a rate that is not negative, so a float just
    // under its thousandth does not lose one: 1.5 becomes 1500.5 and is written as 1500.
    void ApplyCurCameraSet(int32_t ms, float rate) override
    {
        // The rate in thousandths.
        m_journal->push_back("ApplyCurCameraSet " + std::to_string(ms) + " " +
                             std::to_string(static_cast<int32_t>(rate * 1000.0f + 0.5f)));
    }
    void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) override
    {
        // The progress stays out of the journal line and is kept as a float, so a test can compare
        // it with a tolerance. The entries are in the order of the ChangeEffectProgress lines, one
        // for each.
        effectProgress.push_back(progress);
        m_journal->push_back("ChangeEffectProgress " + std::to_string(effectId) + " " +
                             std::to_string(ms));
    }
    void OnUnctrl() override { m_journal->push_back("OnUnctrl"); }

    int32_t musicFlag = 0;
    std::vector<float> effectProgress; // the progress values of ChangeEffectProgress

private:
    std::vector<std::string>* m_journal;
};

// A missile record of the fake missile module, valid from the start and in no map.
struct TFakeMissile
{
    bool valid = true;
    int32_t mapIndex = -1;
    int32_t cellIndex = -1;
    SLogicVectorBase pos{0, 0, 0};
};

// The missile module on records by pool index. Queries do not add a record, but the setters add
// one for an unknown index, and it is valid at once: SetMapIndex(7, 2) alone makes IsValid(7)
// answer 1.
class TFakeMissleServices : public IMissleServices
{
public:
    explicit TFakeMissleServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().missleServices = this;
    }
    ~TFakeMissleServices() override { SLogicEnv::Get().missleServices = nullptr; }

    int32_t IsValid(int32_t i) override { return missiles.count(i) && missiles[i].valid; }
    int32_t GetMapIndex(int32_t i) override
    {
        return missiles.count(i) ? missiles[i].mapIndex : -1;
    }
    void SetMapIndex(int32_t i, int32_t map) override { missiles[i].mapIndex = map; }
    int32_t GetCellIndex(int32_t i) override
    {
        return missiles.count(i) ? missiles[i].cellIndex : -1;
    }
    void SetCellIndex(int32_t i, int32_t cell) override { missiles[i].cellIndex = cell; }
    void SetPos(int32_t i, int32_t x, int32_t y, int32_t z) override
    {
        missiles[i].pos = {x, y, z};
    }
    void DestroyMissle(int32_t i) override
    {
        // The record stays and IsValid does not change; the destruction shows in the journal
        // alone.
        m_journal->push_back("DestroyMissle " + std::to_string(i));
    }

    std::map<int32_t, TFakeMissile> missiles;

private:
    std::vector<std::string>* m_journal;
};

// The cut-scene module. Load, Play and Stop write to the journal and leave `loaded` and `playing`
// as they are, so a test sets these itself to have a cut-scene in progress. Unload is the one call
// that changes them: it clears `loaded`.
class TFakeMovieSceneServices : public IMovieSceneServices
{
public:
    explicit TFakeMovieSceneServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().movieSceneServices = this;
    }
    ~TFakeMovieSceneServices() override { SLogicEnv::Get().movieSceneServices = nullptr; }
    // The rest of the cut-scenes: none loaded or playing, no role found.
    int32_t GetCurMovieId() override { return 0; }
    SNpc* FindNpcRoleById(uint32_t) override { return nullptr; }
    int32_t GetMovieFlags(int32_t) override { return 0; }
    int32_t LoadFacing(int32_t, int32_t, const SLogicVectorBase&, int32_t) override { return 0; }
    SNpc* FindNpcRole(const char*) override { return nullptr; }
    int32_t FindNodeRole(const char*) override { return -1; }
    SMovieRole* FindRole(const char*) override { return nullptr; }
    int32_t IsCurLocal() override { return 0; }
    void MovieJump() override {}
    int32_t GetRoleFrame0(const char*, SMovieRoleFrame*) override { return 0; }
    void OnNpcFigureChged(int32_t, int32_t, int32_t) override {}

    int32_t Load(int32_t movieId, int32_t flag, const SLogicVectorBase& pos) override
    {
        m_journal->push_back("MovieLoad " + std::to_string(movieId) + " " + std::to_string(flag) +
                             " " + TPosText(pos));
        return 1;
    }
    void Play(int32_t flag) override { m_journal->push_back("MoviePlay " + std::to_string(flag)); }
    void Stop() override { m_journal->push_back("MovieStop"); }
    void Unload() override
    {
        m_journal->push_back("MovieUnload");
        loaded = 0;
    }
    int32_t IsLoaded() override { return loaded; }
    int32_t IsPlaying() override { return playing; }

    int32_t loaded = 0;
    int32_t playing = 0;

private:
    std::vector<std::string>* m_journal;
};

// The scene camera of a bench whose tests do not look at it: nothing moves, the rotation reads
// zeros, as with a camera without a facade.
class TFakeRepresentCameraServices : public TNoRepresentCameraServices
{
public:
    TFakeRepresentCameraServices() { SLogicEnv::Get().representCameraServices = this; }
    ~TFakeRepresentCameraServices() override
    {
        // Clears the slot only while it still holds this fake, so a camera service installed later
        // stays in place when this one dies.
        if (SLogicEnv::Get().representCameraServices == this)
            SLogicEnv::Get().representCameraServices = nullptr;
    }
};

// The representation scene: map music and weather.
class TFakeRepresentScenceServices : public TNoRepresentScenceServices
{
public:
    explicit TFakeRepresentScenceServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representScenceServices = this;
    }
    ~TFakeRepresentScenceServices() override { SLogicEnv::Get().representScenceServices = nullptr; }
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override
    {
        m_journal->push_back(std::string("SwitchMapMusic '") + name + "' " + std::to_string(a) +
                             " " + std::to_string(b));
    }
    void SetWeather(const char* name) override
    {
        m_journal->push_back(std::string("SetWeather ") + name);
    }
    void EnableMapMusic(int32_t on) override
    {
        m_journal->push_back("EnableMapMusic " + std::to_string(on));
    }
    void EnableFog(int32_t on) override { m_journal->push_back("EnableFog " + std::to_string(on)); }
    void EnableBlur(int32_t on) override
    {
        m_journal->push_back("EnableBlur " + std::to_string(on));
    }
    // The pointer leads into sceneName and may go stale when a test assigns a new name.
    const char* GetCurSceneName() override { return sceneName.c_str(); }

    std::string sceneName; // what GetCurSceneName answers

private:
    std::vector<std::string>* m_journal;
};
