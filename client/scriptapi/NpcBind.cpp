/*
 * Gives scripts a flat set of functions over an NPC, each routed to the NPC itself or to its
 * action part, status list or representation. Nothing is stored here; the state stays in those
 * objects. The work done on the way is small: range checks, tests reduced to 0 or 1, casts between
 * the script's unsigned numbers and the signed ones the NPC takes, and arguments dropped or
 * reordered. The special-action calls need the most care, as their script order differs from the
 * NPC's.
 */
#include "client/scriptapi/NpcBind.h"

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/npc/SNpc.h"

namespace
{
// The sync state that holds the current resource id.
constexpr int32_t SYNC_STATE_RESOURCE = 3;
// The represent id that names no target of an effect.
constexpr int32_t NO_TARGET = -1;
// What every script's special action passes as its first-play value.
constexpr int32_t SPECIAL_FIRST_PLAY = 1;
} // namespace

// `part` is signed and comes from the script, so both ends are checked before the lookup: -1 and
// FIGURE_COMMON_COUNT each answer 0 without reaching GetFigure.
int32_t SNpcScriptGetFigure(SNpc* self, int32_t part)
{
    // The NPC holds more figure slots than scripts may read.
    if (part < 0 || part >= SNpc::FIGURE_COMMON_COUNT)
        return 0;
    return static_cast<int32_t>(self->GetFigure(part));
}

int32_t SNpcScriptIsPlayer(SNpc* self)
{
    // The four type tests compare for equality, so an NPC of a kind outside them answers 0 to all
    // four.
    return self->GetKind() == npc_type_player ? 1 : 0;
}

int32_t SNpcScriptIsNormal(SNpc* self)
{
    return self->GetKind() == npc_type_normal ? 1 : 0;
}

int32_t SNpcScriptIsCreature(SNpc* self)
{
    return self->GetKind() == npc_type_creature ? 1 : 0;
}

int32_t SNpcScriptIsDialoger(SNpc* self)
{
    return self->GetKind() == npc_type_dialoger ? 1 : 0;
}

int32_t SNpcScriptGetPosX(SNpc* self)
{
    return self->GetPosition().x;
}

int32_t SNpcScriptGetPosY(SNpc* self)
{
    return self->GetPosition().y;
}

int32_t SNpcScriptGetPosZ(SNpc* self)
{
    return self->GetPosition().z;
}

SLogicVector SNpcScriptGetExportPos(SNpc* self)
{
    return SLogicVector(self->GetPosition());
}

int32_t SNpcScriptGetCurAct(SNpc* self)
{
    return self->GetAction().GetCurAct();
}

int32_t SNpcScriptIsCombating(SNpc* self)
{
    return self->GetCombatUnit() != nullptr ? 1 : 0;
}

void SNpcScriptCombatModManaV(SNpc* self, int32_t amount, SNpc* attacker, uint32_t a, int32_t,
                              int32_t)
{
    // The cast turns an `a` of 4294967295 into -1.
    self->CombatModManaV(amount, attacker, static_cast<int32_t>(a));
}

void SNpcScriptCombatModManaP(SNpc* self, int32_t percent, SNpc* attacker, uint32_t a, int32_t,
                              int32_t)
{
    self->CombatModManaP(percent, attacker, static_cast<int32_t>(a));
}

int32_t SNpcScriptIsReviving(SNpc* self)
{
    return self->GetAction().IsReviving();
}

uint32_t SNpcScriptGetCurResId(SNpc* self)
{
    return self->GetSyncState(SYNC_STATE_RESOURCE);
}

void SNpcScriptForceInterrupt(SNpc* self)
{
    self->GetAction().ForceInterrupt();
}

int32_t SNpcScriptIsEnableResPause(SNpc* self)
{
    // Only a count above 0 answers 1; a negative one would answer 0, unlike in
    // SNpcScriptIsNoDmgDead.
    return self->GetResPauseCount() > 0 ? 1 : 0;
}

void SNpcScriptSetHurtEndFrameByCur(SNpc* self, int32_t frames)
{
    self->GetAction().SetHurtEndFrameByCur(frames);
}

uint32_t SNpcScriptIsHaveStatusGroup(SNpc* self, uint32_t group)
{
    // The status list's answer is passed on through the cast alone, not reduced to 0 or 1 here;
    // the template query does the same.
    return static_cast<uint32_t>(
        self->GetStatusList().IsHaveStatusByGroupID(static_cast<int32_t>(group)));
}

void SNpcScriptClientCastEF(SNpc* self, uint32_t effect)
{
    self->GetRepresent().CastImdEF(static_cast<int32_t>(effect), NO_TARGET, 1);
}

uint32_t SNpcScriptIsHaveStatus(SNpc* self, uint32_t templateId)
{
    return static_cast<uint32_t>(
        self->GetStatusList().IsHaveStatusByTemplateID(static_cast<int32_t>(templateId)));
}

void SNpcScriptChkCancelSkill(SNpc* self)
{
    self->GetAction().ChkCancelSkill();
}

void SNpcScriptModValueBuffVal(SNpc* self, int32_t index, int32_t delta, uint32_t)
{
    self->ModValueBuffVal(index, delta);
}

const char* SNpcScriptGetSpawnGroupName(SNpc* self)
{
    // The text is not copied: the pointer holds only while the string behind it lives unchanged,
    // so a caller that keeps the name must copy it.
    return self->GetSpawnGroupName().c_str();
}

// The action part gets 0 as its third argument, whatever height the script gave.
void SNpcScriptRunTo(SNpc* self, int32_t x, int32_t y, double, int32_t mode, uint32_t word)
{
    // The height is checked as a number by the binding but the run is on the plane.
    self->GetAction().RunTo(x, y, 0, mode, static_cast<int32_t>(word));
}

void SNpcScriptStopPauseAction(SNpc* self)
{
    self->GetAction().StopPauseAction();
}

int32_t SNpcScriptIsNoDmgDead(SNpc* self)
{
    // Tests for any non-zero count, so a negative one would answer 1 too.
    return self->GetNoDmgDeadCount() != 0 ? 1 : 0;
}

uint32_t SNpcScriptClientAddBodyEF(SNpc* self, uint32_t effect)
{
    // The unsigned cast is what makes a handle of -1 reach the script as 4294967295.
    return static_cast<uint32_t>(
        self->GetRepresent().AddBodyEF(static_cast<int32_t>(effect), 1, 1));
}

void SNpcScriptClientRmvBodyEF(SNpc* self, uint32_t effect)
{
    self->GetRepresent().RmvBodyEF(static_cast<int32_t>(effect));
}

void SNpcScriptStartSpecial(SNpc* self, uint32_t action, int32_t mode, uint32_t a, int32_t,
                            uint32_t c, int32_t d, int32_t direction, uint32_t e,
                            uint32_t stopFirst)
{
    // The NPC takes `direction` before `d`, and `d` before `c`. With a=1, b=2, c=3, d=4,
    // direction=5, e=6 and stopFirst=0, the numbers after `mode` are 1, 5, 4, 3, 6,
    // SPECIAL_FIRST_PLAY, 0. Most of them are plain int32_t, so a swapped pair would still
    // compile.
    self->StartSpecial(static_cast<int32_t>(action), mode, static_cast<int32_t>(a), direction, d,
                       static_cast<int32_t>(c), static_cast<int32_t>(e), SPECIAL_FIRST_PLAY,
                       static_cast<int32_t>(stopFirst));
}

void SNpcScriptStartSpecialToNpc(SNpc* self, SNpc* target, uint32_t action, int32_t mode,
                                 uint32_t a, int32_t b, uint32_t c, int32_t d, int32_t direction,
                                 uint32_t e)
{
    // The NPC's own form needs a target; without one the given direction holds.
    if (!target)
    {
        // This goes through the script form, with its script order, so that the reordering is done
        // in one place. The closing 0 is `stopFirst`, matching the last argument of the call with
        // a target below.
        SNpcScriptStartSpecial(self, action, mode, a, b, c, d, direction, e, 0);
        return;
    }
    // `direction` is left out, as the target decides the facing. `d` again goes before `c`: a=1,
    // c=3, d=4, e=6 arrive as 1, 4, 3, 6.
    self->StartSpecialToNpc(target, static_cast<int32_t>(action), mode, static_cast<int32_t>(a), d,
                            static_cast<int32_t>(c), static_cast<int32_t>(e), SPECIAL_FIRST_PLAY,
                            0);
}

void SNpcScriptClientEndNormalActLoop(SNpc* self)
{
    self->GetAction().ClientEndNormalActLoop();
}

int32_t SNpcScriptCastSkill(SNpc* self, uint32_t skill, int32_t a, int32_t b, int32_t c)
{
    // The action part's result goes back to the script as it is, so its meaning is set by
    // CastSkill.
    return self->GetAction().CastSkill(static_cast<int32_t>(skill), a, b, c);
}

uint32_t SNpcScriptGetCurCastSkillID(SNpc* self)
{
    return static_cast<uint32_t>(self->GetAction().GetCurCastSkillID());
}

int32_t SNpcScriptGetCurCastSkillFrame(SNpc* self)
{
    return self->GetAction().GetCurCastSkillFrame();
}

uint32_t SNpcScriptShowCuboidEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                                    int32_t e, int32_t f, int32_t g, int32_t)
{
    // `d` to `g` are already signed and pass without a cast, so negative values reach the NPC
    // unchanged.
    return static_cast<uint32_t>(self->ShowCuboidEdUnit(
        static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c), d, e, f, g));
}

uint32_t SNpcScriptShowFanCylinderEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                                         int32_t e, int32_t f, int32_t g, int32_t)
{
    return static_cast<uint32_t>(self->ShowFanCylinderEdUnit(
        static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c), d, e, f, g));
}

uint32_t SNpcScriptShowFanrRangeFanRingEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c,
                                              uint32_t d, int32_t e, int32_t f, int32_t g, int32_t,
                                              int32_t)
{
    // Here `d` is unsigned as well and needs a cast, unlike in the two shapes above, and two
    // trailing numbers are dropped instead of one.
    return static_cast<uint32_t>(self->ShowFanrRangeFanRingEdUnit(
        static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c),
        static_cast<int32_t>(d), e, f, g));
}
