// SClientPlayerCtrMgr: the automatic acts. An act keeps the own body at a
// target: following an NPC or a player, walking up to an NPC to talk, going
// for a world object, or holding an attack set up for a target.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjSet.h"
#include "engine/base/math/SLogicDistance.h"

namespace
{
// Following stops this close (squared) to the target.
constexpr uint64_t FOLLOW_NEAR_SQ = 40000;
// A world object closer than this (squared, 3-D) is in reach.
constexpr uint64_t PICKUP_REACH_SQ = 262144;
// The body stops this far short of an NPC or player it walks up to.
constexpr int32_t APPROACH_SHORTEN = 276;
// The cast checks of an attack set up to follow a target.
constexpr int32_t FOLLOW_ATTACK_CHECKS = 3;

// Height counts here, unlike in the goto's plane distance: a point 300 off on each axis gives
// 270000 and is out of pickup reach, though 180000 in the plane would be within it.
uint64_t DistSq3(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredDelta(a.x, b.x) + SLogicSquaredDelta(a.y, b.y) +
           SLogicSquaredDelta(a.z, b.z);
}

void ShowCastError(int32_t code)
{
    if (SSkillMgr* skills = SGetSkillMgr())
        skills->ShowCastError(code);
}
} // namespace

void SClientPlayerCtrMgr::FollowNpc(uint32_t serial)
{
    const SNpc* npc = OwnNpc();
    if (!npc || npc->IsDead())
        return;
    // Clears the old act before the new one is written. Whether the serial still names an NPC is
    // left to StepFollowNpc, which ends the act if it does not.
    StopAutoAct();
    m_actKind = ACT_FOLLOW_NPC;
    m_actTarget = static_cast<int32_t>(serial);
}

void SClientPlayerCtrMgr::PickupObject(uint32_t objectId)
{
    const SNpc* npc = OwnNpc();
    // Refused while the body is busy and for id 0. The object is not looked up here; StepPickup
    // does that at each step.
    if (!npc || npc->IsActionBusy() || objectId == 0)
        return;
    m_actKind = ACT_PICKUP;
    m_actTarget = static_cast<int32_t>(objectId);
}

void SClientPlayerCtrMgr::FollowAttack(uint32_t serial, int32_t skillId, int32_t extra)
{
    SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    if (!npc || npc->IsDead() || !npcs)
        return;
    // A serial of 0 means the target of the attack already being followed. It is read here, before
    // StopAutoAct further down clears it.
    if (serial == 0)
        serial = m_actKind == ACT_FOLLOW_ATTACK ? static_cast<uint32_t>(m_actTarget) : 0;
    SNpc* target = npcs->FindNpcByID(serial);
    if (!target)
        return;
    const SSkill* skill = npc->GetSkillList().FindSkill(skillId);
    if (!skill)
        return;
    int32_t cast[4] = {};
    const int32_t resolved =
        skill->CalcCastTarget(npc, target, nullptr, &cast[0], &cast[1], &cast[2], &cast[3]);
    // 0 lets the attack go on, 1 refuses it silently, and other values are error codes shown to
    // the player. The same reading applies to the CanCast result below.
    if (resolved != 0)
    {
        if (resolved != 1)
            ShowCastError(resolved);
        return;
    }
    const int32_t checked = npc->GetSkillList().CanCast(skillId, cast[0], target->GetPoolIndex(), 0,
                                                        FOLLOW_ATTACK_CHECKS, nullptr, nullptr);
    if (checked == 1)
        return;
    if (checked != 0)
    {
        ShowCastError(checked);
        return;
    }
    // Reached after all checks have passed, so a refused attack leaves the current act as it was.
    StopAutoAct();
    m_actKind = ACT_FOLLOW_ATTACK;
    m_attackCast[0] = skillId;
    // Slot 0 holds the skill id, so the four cast values go to slots 1 to 4.
    for (int32_t i = 0; i < 4; ++i)
        m_attackCast[i + 1] = cast[i];
    // Taken from the NPC found, as the act steps look their target up by serial.
    m_actTarget = static_cast<int32_t>(target->GetSerial());
    m_attackExtra = extra;
}

// The act steps -----------------------------------------------------------------------------

void SClientPlayerCtrMgr::AutoActStep()
{
    // Each step method finds its target again by id instead of keeping a pointer, since an NPC or
    // object may be gone since the last step.
    switch (m_actKind)
    {
    case ACT_FOLLOW_NPC:
        StepFollowNpc();
        break;
    case ACT_TALK:
        StepTalk();
        break;
    case ACT_PICKUP:
        StepPickup();
        break;
    case ACT_FOLLOW_PLAYER:
        StepFollowPlayer();
        break;
    default:
        // Follow and attack holds its target for the cast; nothing moves here.
        break;
    }
}

void SClientPlayerCtrMgr::StepFollowNpc()
{
    SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    const SNpc* target = npcs ? npcs->FindNpcByID(static_cast<uint32_t>(m_actTarget)) : nullptr;
    // A target that is gone ends the act, so the body does not stay bound to a serial that finds
    // nobody.
    if (!npc || !target)
    {
        StopAutoAct();
        return;
    }
    npc->TurnTo(target->GetPosition(), SNpc::ROT_CHG_SYNC, 0);
    // The limit is 200 units squared. Being near halts the body but keeps the act, so it sets off
    // again when the target walks away.
    if (npc->GetDistSqToNpc(target->GetPoolIndex()) <= static_cast<int64_t>(FOLLOW_NEAR_SQ))
        StopTheRun();
    else
        StepTowards(target->GetPosition(), APPROACH_SHORTEN);
}

void SClientPlayerCtrMgr::StepTalk()
{
    SPlayer* player = SGetClientPlayer();
    SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    const SNpc* target = npcs ? npcs->FindNpcByID(static_cast<uint32_t>(m_actTarget)) : nullptr;
    if (!player || !npc || !target)
    {
        StopAutoAct();
        return;
    }
    // The NPC's own talk radius decides, not a fixed distance. Outside it the body keeps walking,
    // one order per step.
    if (!target->IsPlayerInRadius(player->GetIndex()))
    {
        StepTowards(target->GetPosition(), APPROACH_SHORTEN);
        return;
    }
    StopTheRun();
    // A busy body keeps the act, and the next step tries again instead of asking for the dialog
    // during an action.
    if (npc->IsActionBusy())
        return;
    player->ReqDialog(target->GetPoolIndex());
    // Ends the act once the dialog is asked for, so later steps do not ask again.
    StopAutoAct();
}

void SClientPlayerCtrMgr::StepPickup()
{
    SPlayer* player = SGetClientPlayer();
    const SNpc* npc = OwnNpc();
    const SObjSet* objects = SGetObjSet();
    if (!player || !npc || !objects)
        return;
    const uint32_t id = static_cast<uint32_t>(m_actTarget);
    const int32_t index = objects->FindIdxById(id);
    const SObj* object = index >= 0 ? objects->FindObjByID(id) : nullptr;
    // A missing object does nothing and leaves the act set; the next step looks again.
    if (!object)
        return;
    const SLogicVectorBase pos = object->GetPos();
    // In reach means closer than 512 units with height included. The act is not ended here, so a
    // later step that still finds the object in reach tries the pickup again.
    if (DistSq3(npc->GetPosition(), pos) >= PICKUP_REACH_SQ)
        StepTowards(pos, 0);
    else
        player->OnPickUpObj(index);
}

void SClientPlayerCtrMgr::StepFollowPlayer()
{
    SNpc* npc = OwnNpc();
    if (!npc || !npc->GetMap())
        return;
    const uint32_t playerId = static_cast<uint32_t>(m_actTarget);
    const SNpcSet* npcs = SGetNpcSet();
    SLogicVectorBase point;
    // The player's body, if present on this client, gives the position. Otherwise the team data
    // stands in, which also covers a member on another map.
    if (const SNpc* other = npcs ? npcs->FindPlayerNpc(playerId) : nullptr)
    {
        point = other->GetPosition();
    }
    else
    {
        SClientTeamMgr* team = SGetTeamMgr();
        const SClientTeamMemberInfo* member = team ? team->FindMember(playerId) : nullptr;
        if (!member)
            return;
        if (member->MapId != npc->GetMapId())
        {
            // The walk to another map is a goto of its own. Starting it ends this act, and
            // RunArrivalAction sets the follow act up again on arrival.
            AutoFollowTeamMemb(playerId);
            return;
        }
        point = member->Pos;
    }
    npc->TurnTo(point, SNpc::ROT_CHG_SYNC, 0);
    // Within 200 units the body waits. Farther off it steps straight towards the player while the
    // path follower has a valid target, and otherwise falls back to a planned goto, which works
    // for team members.
    if (DistSq3(npc->GetPosition(), point) <= FOLLOW_NEAR_SQ)
        StopTheRun();
    else if (m_pathFollower.IsTargetValid())
        StepTowards(point, APPROACH_SHORTEN);
    else
        AutoFollowTeamMemb(playerId);
}
