// SClientPlayerCtrMgr: the gotos the scripts start (to a point, a revive
// point, an instance entry, an NPC by template or function, a player, a team
// member, the instance guide) and how a map is left towards another one.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/base/math/SLogicDistance.h"

namespace
{
// NPC function bits.
constexpr int32_t NPC_FUNC_MAIL = 1;
constexpr int32_t NPC_FUNC_SMITH = 2;
constexpr int32_t NPC_FUNC_TRANSFER = 8;
// The `npcta_type` of a dialog NPC.
constexpr int32_t NPC_TYPE_DIALOG = 2;
// The template of the instance guide.
constexpr int32_t INSTANCE_GUIDE_TEMPLATE = 198;
// A spawn row of this object type is an NPC.
constexpr int32_t SPAWN_OBJ_NPC = 0;
// Map types: 0 an ordinary (field) map; an instance of type 1 is entered from its default map.
constexpr int32_t MAP_TYPE_FIELD = 0;
constexpr int32_t MAP_TYPE_DEFAULT_ENTER = 1;

// The arrival record of `id` and `text` (at most SCRIPT_SIZE - 1 bytes kept, terminated).
void MakeRecord(uint8_t* record, uint32_t id, const char* text)
{
    // The zero fill also ends the text, because strncpy writes no terminator when the text fills
    // its limit. A longer text is cut here, whereas CopyScript refuses one.
    std::memset(record, 0, SClientPlayerCtrMgr::RECORD_SIZE);
    std::memcpy(record, &id, sizeof(id));
    if (text)
        std::strncpy(reinterpret_cast<char*>(record + sizeof(id)), text,
                     SClientPlayerCtrMgr::SCRIPT_SIZE - 1);
}

int32_t DlgThreshold()
{
    // The same setting ArrivalThreshold uses for gotos that are not plain: a squared distance, or
    // -1 without settings.
    const SPlayerCfg* common = SPlayerComVar();
    return common ? common->GetInt(0, player_autorun_dlg_offsetdist) : -1;
}
} // namespace

int32_t SClientPlayerCtrMgr::AutoGoto(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t leave)
{
    SNpc* npc = OwnNpc();
    SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return 0;
    const char* own = map->GetCurResName();
    const char* shown = SGetRepresentScenceServices().GetCurSceneName();
    // The map's own name must match the scene on show, so no goto starts while the two differ. A
    // missing scene name counts as empty and so fails against a map that has a name.
    if (own[0] != '\0' && std::strcmp(own, shown ? shown : "") != 0)
        return 0;
    // With leave set, a goto to another map first looks whether the body already stands at the
    // exit, where walking there would change nothing.
    if (leave != 0 && npc->GetMapId() != mapId)
    {
        SLogicVectorBase exit{-1, -1, -1};
        char text[SCRIPT_SIZE] = {};
        if (PlanExit(static_cast<uint32_t>(mapId), &exit, text))
            std::memcpy(m_transferScript, text, sizeof(m_transferScript));
        const int32_t threshold = DlgThreshold();
        const SLogicVectorBase& pos = npc->GetPosition();
        const uint64_t distance =
            SLogicSquaredDelta(pos.x, exit.x) + SLogicSquaredDelta(pos.y, exit.y);
        // Both distances are squared and in the plane: with a threshold of 10000, a body 60 and 70
        // off the exit gives 8500 and counts as standing on it.
        if (threshold > 0 && distance < static_cast<uint64_t>(threshold))
        {
            // Standing on the exit already: the trap under the body fires again.
            npc->SetMapAreaId(0);
            npc->UpdateTrapArea(pos, pos, 0);
            // No goto was started, hence 0, although the trap has been set off; callers cannot
            // read this result as a plain failure.
            return 0;
        }
    }
    return AutoGotoCore(mapId, x, y, z, GOTO_PLAIN, nullptr);
}

int32_t SClientPlayerCtrMgr::AutoGotoByPosId(int32_t mapId, int32_t reviveId)
{
    const SMapReviveCfg* points = SGetMapReviveCfg(mapId);
    SLogicVectorBase pos;
    if (!points || !points->GetPos(reviveId, &pos))
        return 0;
    // The last argument skips the exit check of AutoGoto; another map is still reached, as
    // planning the destination finds the exit.
    return AutoGoto(mapId, pos.x, pos.y, pos.z, 0);
}

int32_t SClientPlayerCtrMgr::AutoGotoInst(int32_t entryId)
{
    const SMapSet* maps = SGetMapSet();
    SMapTarget entry;
    if (!maps || !maps->GetMapEnterInfo(entryId, &entry))
        return 0;
    return AutoGoto(entry.mapId, entry.x, entry.y, entry.z, 0);
}

int32_t SClientPlayerCtrMgr::AutoGotoDoScript(int32_t mapId, int32_t x, int32_t y, int32_t z,
                                              int32_t kind, uint32_t id, const char* text)
{
    uint8_t record[RECORD_SIZE];
    // The text is used on arrival just for the NPC kind, where it runs as a script line; the other
    // kinds ignore it.
    MakeRecord(record, id, text);
    return AutoGotoCore(mapId, x, y, z, kind, record);
}

int32_t SClientPlayerCtrMgr::AutoFindTemplateNpc(int32_t templateId, const char* text)
{
    const SNpcSet* npcs = SGetNpcSet();
    SNpcTemplateRow row;
    SNpcTemplateTarget target;
    // Needs both a valid template row and a known place for it. That place may be on another map,
    // in which case the goto first leads to an exit.
    if (!npcs || !row.Fetch(templateId).IsValid() || !npcs->ChkTemplateTarget(templateId, &target))
        return 0;
    uint8_t record[RECORD_SIZE];
    MakeRecord(record, static_cast<uint32_t>(templateId), text);
    return AutoGotoCore(target.mapId, target.pos.x, target.pos.y, target.pos.z, GOTO_NPC, record);
}

int32_t SClientPlayerCtrMgr::AutoFindNpc(int32_t templateId, const char* text)
{
    return AutoFindTemplateNpc(templateId, text);
}

int32_t SClientPlayerCtrMgr::AutoRecvTask(int32_t templateId, uint32_t taskId)
{
    char text[64];
    // The line runs on arrival in place of the talk: task 57 gives
    // "Me:GetTask():AutoRecvTask(57)". With a ten-digit id it is 37 characters long, so it fits
    // the buffer.
    std::snprintf(text, sizeof(text), "Me:GetTask():AutoRecvTask(%u)", taskId);
    return AutoFindTemplateNpc(templateId, text);
}

int32_t SClientPlayerCtrMgr::AutoRwdTask(int32_t templateId, uint32_t taskId)
{
    char text[64];
    // Works like AutoRecvTask, with a line for the reward that runs once the body has reached the
    // NPC.
    std::snprintf(text, sizeof(text), "Me:GetTask():AutoRwdTask(%u)", taskId);
    return AutoFindTemplateNpc(templateId, text);
}

int32_t SClientPlayerCtrMgr::AutoFindByFunction(int32_t mask, int32_t mail)
{
    const SNpc* npc = OwnNpc();
    SLogicVectorBase pos;
    int32_t templateId = 0;
    if (!npc || !FindNpcByFunction(mask, &pos, &templateId))
        return 0;
    int32_t kind = GOTO_NPC;
    if (mail)
    {
        SNpcTemplateRow row;
        // A mail NPC of the dialog type is treated as an ordinary NPC, so arrival can open its
        // talk. Another type gets the mail kind, which has no arrival action and no camera point.
        kind = row.Fetch(templateId).GetInt(SNpcTemplateCol::NPCTA_TYPE) == NPC_TYPE_DIALOG
                   ? GOTO_NPC
                   : GOTO_MAIL;
    }
    uint8_t record[RECORD_SIZE];
    // The empty text makes the arrival of an NPC goto choose the talk instead of a script line.
    MakeRecord(record, static_cast<uint32_t>(templateId), "");
    return AutoGotoCore(npc->GetMapId(), pos.x, pos.y, pos.z, kind, record);
}

int32_t SClientPlayerCtrMgr::AutoFindRepair()
{
    return AutoFindByFunction(NPC_FUNC_SMITH, 0);
}

int32_t SClientPlayerCtrMgr::AutoFindMail()
{
    return AutoFindByFunction(NPC_FUNC_MAIL, 1);
}

int32_t SClientPlayerCtrMgr::AutoFindPlayer(uint32_t playerId)
{
    const SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    const SNpc* other = npcs ? npcs->FindPlayerNpc(playerId) : nullptr;
    if (!npc || !other)
        return 0;
    uint8_t record[RECORD_SIZE];
    MakeRecord(record, playerId, "");
    // The position is read once, at the call, so the goto leads to where the player stood and does
    // not follow later moves.
    const SLogicVectorBase& pos = other->GetPosition();
    return AutoGotoCore(npc->GetMapId(), pos.x, pos.y, pos.z, GOTO_PLAYER, record);
}

int32_t SClientPlayerCtrMgr::AutoFollowTeamMemb(uint32_t playerId)
{
    SNpc* npc = OwnNpc();
    SClientTeamMgr* team = SGetTeamMgr();
    // Works from the team data, not from a visible body, so the member may be far off or on
    // another map.
    const SClientTeamMemberInfo* member = team ? team->FindMember(playerId) : nullptr;
    if (!npc || !member)
        return 0;
    npc->TurnTo(member->Pos, SNpc::ROT_CHG_SYNC, 0);
    uint8_t record[RECORD_SIZE];
    MakeRecord(record, playerId, "");
    // Called again during the walk, this keeps the running goto while the member has moved less
    // than 100 on both axes. On arrival the follow act takes over.
    return AutoGotoCore(member->MapId, member->Pos.x, member->Pos.y, member->Pos.z,
                        GOTO_TEAM_MEMBER, record);
}

void SClientPlayerCtrMgr::InstProcess()
{
    SPlayer* player = SGetClientPlayer();
    const SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    const SNpc* guide = npcs ? npcs->FindNpcByTemplateID(INSTANCE_GUIDE_TEMPLATE) : nullptr;
    const SMapSet* maps = SGetMapSet();
    SLMap* map = maps ? maps->GetClientMap() : nullptr;
    // The guide has to be present among the client's NPCs, and nothing happens while the map is in
    // combat.
    if (!player || !npc || !guide || !map || IsClientMapInCombat())
        return;
    const int32_t threshold = DlgThreshold();
    // Near enough, the request goes out at once; it is the same one the goto makes on arrival.
    // With missing settings the threshold is -1, which no squared distance is below, so the body
    // walks.
    if (npc->GetDistSqToNpc(guide->GetPoolIndex()) < static_cast<int64_t>(threshold))
    {
        player->ReqInstStep(0);
        return;
    }
    const SLogicVectorBase& pos = guide->GetPosition();
    AutoGotoCore(map->GetTemplateID(), pos.x, pos.y, pos.z, GOTO_INSTANCE, nullptr);
}

// Leaving a map ---------------------------------------------------------------------------

int32_t SClientPlayerCtrMgr::PlanExit(uint32_t targetMapId, SLogicVectorBase* exit, char* text)
{
    SPlayer* player = SGetClientPlayer();
    const SNpc* npc = OwnNpc();
    SLMap* map = npc ? npc->GetMap() : nullptr;
    const SMapSet* maps = SGetMapSet();
    if (!player || !map || !maps)
        return 0;
    // Emptied early, so an exit found without a transfer NPC comes back with no line to run and
    // the body just walks to the point.
    text[0] = '\0';
    const uint32_t current = static_cast<uint32_t>(map->GetTemplateID());
    uint32_t target = targetMapId;
    STabConfigRow row;
    const bool hasRow = SGetMapTemplateRow(&row, static_cast<int32_t>(target)) != 0;
    // Without a template row the type is -1, which matches neither of the two types asked for
    // below.
    const int32_t type = hasRow ? row.GetInt(SMapTemplateCol::MAP_TYPE) : -1;
    if (hasRow && row.GetInt(SMapTemplateCol::MAP_ISINSTANCE) != 0 &&
        type == MAP_TYPE_DEFAULT_ENTER)
    {
        const int32_t enterMap = row.GetInt(SMapTemplateCol::MAP_DEFENTER_MAP_ID);
        const int32_t enterPos = row.GetInt(SMapTemplateCol::MAP_DEFENTER_MAP_POS);
        // Both the entry map and its point must be given; otherwise the general search further
        // down goes on.
        if (enterMap != 0 && enterPos != 0)
        {
            // Already on the entry map, the entry point itself is the exit to walk to. From any
            // other map a transfer is requested instead, and the 0 tells the caller that there is
            // no point to walk to.
            if (static_cast<uint32_t>(enterMap) == current)
                return map->GetRevivePos(enterPos, exit) ? 1 : 0;
            player->ReqTrans(static_cast<uint32_t>(enterMap), 0);
            return 0;
        }
    }
    if (hasRow && type == MAP_TYPE_FIELD)
    {
        // A field map is asked for directly, so the searches below serve targets that are not
        // field maps or have no template row.
        player->ReqTrans(target, 0);
        return 0;
    }
    const SMapTarget here{static_cast<int32_t>(current), npc->GetPosition().x, npc->GetPosition().y,
                          npc->GetPosition().z};
    if (maps->FindEntryTowards(here, target, exit))
        return 1;
    // The transfer line has to name a map one can be sent to, so a target that is not a field map
    // is replaced by the map it is entered from.
    if (maps->GetMapType(static_cast<int32_t>(target)) != MAP_TYPE_FIELD)
        target = static_cast<uint32_t>(maps->GetMapEnterMapId(static_cast<int32_t>(target)));
    int32_t transferTemplate = 0;
    if (FindNpcByFunction(NPC_FUNC_TRANSFER, exit, &transferTemplate))
    {
        // For target 12 the line is "Me:ReqTrans(12)". AutoRunStep runs it once the body has come
        // to the transfer NPC, whose position is now the exit.
        std::snprintf(text, SCRIPT_SIZE, "Me:ReqTrans(%u)\n", target);
        return 1;
    }
    // The last search starts from the map first asked for, not from the replacement made above. It
    // works on a local copy, so the caller does not see a changed id.
    uint32_t resolved = targetMapId;
    return maps->FindFieldExit(here, &resolved, exit) ? 1 : 0;
}

int32_t SClientPlayerCtrMgr::FindNpcByFunction(int32_t mask, SLogicVectorBase* pos,
                                               int32_t* templateId)
{
    const SNpcSet* npcs = SGetNpcSet();
    // An NPC present now is preferred, as its position is the real one; the spawn table tells
    // where one should stand when none is.
    if (const SNpc* live = npcs ? npcs->FindNpcByFunctionType(mask) : nullptr)
    {
        *pos = live->GetPosition();
        *templateId = live->GetTemplateId();
        return 1;
    }
    const SMapSet* maps = SGetMapSet();
    const SLMap* map = maps ? maps->GetClientMap() : nullptr;
    const SMapSpawnCfg* spawns = map ? SGetMapSpawnCfg(map->GetTemplateID()) : nullptr;
    if (!spawns)
        return 0;
    // Rows count from 1 and the last one is included. The first match in table order wins, with no
    // look at which is nearest.
    for (int32_t row = 1; row <= spawns->GetRowNum(); ++row)
    {
        if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_OBJ_NPC)
            continue;
        const int32_t id = spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID);
        SNpcTemplateRow npcRow;
        // One shared bit is enough: a function value of 10 matches mask 8 but not mask 1. An id
        // without a valid template is passed over.
        if (!npcRow.Fetch(id).IsValid() ||
            (npcRow.GetInt(SNpcTemplateCol::NPCTA_FUNCTION) & mask) == 0)
            continue;
        *pos = SLogicVectorBase{spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                                spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z)};
        *templateId = id;
        return 1;
    }
    // Nothing found leaves both outputs untouched, so PlanExit can go on with its own exit value.
    return 0;
}
