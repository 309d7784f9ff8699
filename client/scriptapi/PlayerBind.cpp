/*
 * Serves scripts that ask about the player, the experience table, the face table and the common
 * player values. Most wrappers cast and forward to the object they are given; the face lookups
 * share one range check, and the common values come from a global table that is fetched again on
 * each call. Nothing is cached here.
 */
#include "client/scriptapi/PlayerBind.h"

#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/creature/SPlayerFaceSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerExp.h"
#include "client/logic/player/SPlayerSet.h"

namespace
{
// The common player values live in section 0 of their table.
constexpr int32_t PLAYER_VAR_SECTION = 0;

// The low 32 bits of `value` as a signed number (no overflow on the way).
int32_t Low32AsInt(int64_t value)
{
    // Drops the high half: 4294967301 (2^32 + 5) gives 5, and 4294967295 gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// 1 when `face` names a row of the table (faces count from 1).
bool IsFace(const SPlayerFaceSet* self, uint32_t face)
{
    return face >= 1 && face <= static_cast<uint32_t>(self->GetRowNum());
}
} // namespace

int32_t SPlayerExpScriptGetSelLvMaxExp(SPlayerExp* self, int32_t level)
{
    return Low32AsInt(self->GetSelLvMaxExp(level));
}

uint32_t SPlayerScriptTrapTo(SPlayer* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                             int32_t e, int32_t, int32_t, int32_t, int32_t)
{
    return static_cast<uint32_t>(self->TrapTo(a, b, c, d, e));
}

void SPlayerScriptSetIB(SPlayer* self, int32_t value)
{
    self->ChgSyncAttr(SPlayer::ATTR_IB, static_cast<uint32_t>(value));
}

int32_t SPlayerSetScriptGetCommonCDTime(SPlayerSet* self, int32_t a, SRoleSkillSeries series)
{
    return self->GetCommonCDTime(a, series);
}

int32_t SPlayerFaceSetScriptGetFaceNum(const SPlayerFaceSet* self)
{
    return self->GetRowNum();
}

int32_t SPlayerFaceSetScriptIsValidFace(const SPlayerFaceSet* self, uint32_t face)
{
    return IsFace(self, face) ? 1 : 0;
}

const char* SPlayerFaceSetScriptGetFaceImage(const SPlayerFaceSet* self, uint32_t face)
{
    // The check has to come before the subtraction: face 0 would wrap to 4294967295 and become row
    // -1. Face 1 reads row 0.
    if (!IsFace(self, face))
        return "";
    return self->GetStr(static_cast<int32_t>(face - 1u), SPlayerFaceSet::COL_FACE_IMAGE);
}

int32_t SPlayerComVarScript(int32_t key)
{
    const SPlayerCfg* cfg = SPlayerComVar();
    // The table may be absent, so null is tested before the key range; the first key refused at
    // the top is playervar_num itself.
    if (cfg == nullptr || key < 0 || key >= playervar_num)
        return -1;
    return cfg->GetInt(PLAYER_VAR_SECTION, key);
}
