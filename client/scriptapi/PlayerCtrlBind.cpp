/*
 * Forwards script calls to the player control module, casting unsigned script numbers to the
 * signed ones it takes and filling in the arguments a script cannot give: the attack extra, the
 * NPC of a sound and the weather of a scene switch. The bit operations go to static functions of
 * the module, so their result depends on the numbers alone and self stays unused.
 */
#include "client/scriptapi/PlayerCtrlBind.h"

#include "client/logic/control/SClientPlayerCtrMgr.h"

namespace
{
// A script's follow-attack carries no extra value for the module.
constexpr int32_t NO_ATTACK_EXTRA = -1;
// A script's sound belongs to no NPC of its choosing.
void* const NO_NPC = nullptr;
// A script's immediate scene switch brings no weather.
constexpr const char* NO_WEATHER = "";

// The 32 bits of `value` as the module's signed number.
int32_t ToCtrlInt(uint32_t value)
{
    // Keeps the bit pattern, so a script's 4294967295 reaches the module as -1.
    return static_cast<int32_t>(value);
}
} // namespace

void SClientPlayerCtrMgrScriptFollowAttack(SClientPlayerCtrMgr* self, uint32_t npcId,
                                           uint32_t skillId)
{
    self->FollowAttack(npcId, ToCtrlInt(skillId), NO_ATTACK_EXTRA);
}

void SClientPlayerCtrMgrScriptPlayAudio(SClientPlayerCtrMgr* self, uint32_t audioId, uint32_t a,
                                        uint32_t force, uint32_t c, uint32_t d)
{
    self->PlayAudio(ToCtrlInt(audioId), ToCtrlInt(a), ToCtrlInt(force), ToCtrlInt(c), ToCtrlInt(d),
                    NO_NPC);
}

void SClientPlayerCtrMgrScriptReqSwitchScene(SClientPlayerCtrMgr* self, const char* scene,
                                             uint32_t a, uint32_t b, uint32_t c)
{
    self->ReqSwitchScene(scene, ToCtrlInt(a), ToCtrlInt(b), ToCtrlInt(c), NO_WEATHER);
}

void SClientPlayerCtrMgrScriptChangeEffectProgress(SClientPlayerCtrMgr* self, uint32_t effectId,
                                                   float progress, uint32_t c)
{
    // The order differs from the script's: the module takes the second value before the progress,
    // the script passes it last.
    self->ChangeEffectProgress(effectId, ToCtrlInt(c), progress);
}

int32_t SClientPlayerCtrMgrScriptBitAnd(SClientPlayerCtrMgr*, int32_t a, int32_t b)
{
    return SClientPlayerCtrMgr::BitAnd(a, b);
}

int32_t SClientPlayerCtrMgrScriptBitOr(SClientPlayerCtrMgr*, int32_t a, int32_t b)
{
    return SClientPlayerCtrMgr::BitOr(a, b);
}

int32_t SClientPlayerCtrMgrScriptBitShiftLeft(SClientPlayerCtrMgr*, int32_t value, int32_t count)
{
    // The count goes on unchecked because the operation reduces it modulo 32 itself: a count of 33
    // shifts by 1.
    return SClientPlayerCtrMgr::BitShiftLeft(value, count);
}

int32_t SClientPlayerCtrMgrScriptBitShiftRight(SClientPlayerCtrMgr*, int32_t value, int32_t count)
{
    return SClientPlayerCtrMgr::BitShiftRight(value, count);
}

int32_t SClientPlayerCtrMgrScriptBitNot(SClientPlayerCtrMgr*, int32_t value)
{
    return SClientPlayerCtrMgr::BitNot(value);
}
