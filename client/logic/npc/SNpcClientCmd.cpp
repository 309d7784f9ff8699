// The client-side commands of SNpc: what scripts and cut-scenes make an NPC
// do or show without the server, the thin switches of its representation and
// the screen direction of the own player's casts.

#include "client/logic/npc/SNpc.h"

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapGeometry.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr uint32_t BODY_CYLINDER = 5;
constexpr int32_t FULL_ALPHA = 100;
constexpr int32_t MODEL_PART_FACING = 1;
constexpr float SOUND_SCALE_MS = 1000.0f;
constexpr int32_t FULL_PITCH = 0xFFFF;
// A run's speed percent without a time limit, and the scale of its timed speed.
constexpr int32_t RUN_SPEED_PERCENT = 100;
constexpr int64_t TIMED_SPEED_SCALE = 100000;
// Larger offsets are cut so that the sum of their squares fits 64 bits.
constexpr int64_t MAX_RUN_OFFSET = int64_t(1) << 30;

// The subtraction runs in 64 bits, since two 32-bit coordinates can differ by more than 32 bits
// hold: 2000000000 from -2000000000 gives 4000000000, cut to 1073741824. Three squares of at most
// 2^60 then stay below 2^63.
int64_t RunOffset(int32_t to, int32_t from)
{
    const int64_t d = static_cast<int64_t>(to) - from;
    return d > MAX_RUN_OFFSET ? MAX_RUN_OFFSET : (d < -MAX_RUN_OFFSET ? -MAX_RUN_OFFSET : d);
}

// distance x 100000 / ms, at most the largest 32-bit speed.
int32_t TimedRunSpeed(int64_t distance, int32_t ms)
{
    // `ms` must not be 0; the one caller passes 1 or more. A distance of 500 in 2000 ms gives
    // 25000, and the division drops any fraction.
    const int64_t speed = distance * TIMED_SPEED_SCALE / ms;
    return speed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(speed);
}

bool HasText(const char* text)
{
    return text && text[0] != '\0';
}

// A null `out` is skipped, so a caller of CalcFetchPos may ask for only the values it needs.
void Put(int32_t* out, int32_t value)
{
    if (out)
        *out = value;
}
} // namespace

// The component belongs to the pool slot, not to this NPC, so it is looked up by index on each
// call; null while the services are not installed.
INpcCombatEF* SNpc::GetCombatEFPart() const
{
    return SNpcCombatEFServices::Get().GetHelper(m_poolIndex);
}

SNpcCombatEFHelper* SNpc::GetCombatEFHelper() const
{
    INpcCombatEF* part = GetCombatEFPart();
    return part ? &part->Full() : nullptr;
}

// Each logic step is followed by 50 ms of representation time, which keeps the two together: `n`
// of 3 runs three steps and seeks 150 ms in all. Zero or less does nothing.
void SNpc::TickFrames(int32_t n)
{
    constexpr int32_t TICK_MS = 50;
    const int32_t index = m_poolIndex;
    // The index alone does not identify the NPC, because a released slot can be taken again; the
    // serial tells the two users apart.
    const uint32_t serial = m_serial;
    for (int32_t i = 0; i < n; ++i)
    {
        TimeTrigger20FPS();
        // A step may run scripts that destroy the NPC.
        if (m_poolIndex != index || m_serial != serial || serial == 0)
            return;
        m_represent.Seek(TICK_MS);
    }
}

void SNpc::SetHideAction(uint32_t on)
{
    m_hideAction = on;
    m_action->ClearRunBlock();
    if (on)
        m_represent.EnableFade(0);
}

void SNpc::ClientResetColFilterToNut()
{
    // Runs before the body's fields are rewritten and before the map test, so an NPC without a map
    // is still unregistered.
    UnregisterBody();
    SLMap* map = GetMap();
    if (!map)
        return;
    m_mapBody.shape = BODY_CYLINDER;
    m_mapBody.height = GetH();
    m_mapBody.radius = GetR();
    m_mapBody.ownerIndex = m_poolIndex;
    m_mapBody.pos = m_pos;
    m_mapBody.facing = m_direction;
    // The flag keeps a body that is still registered from being entered in the map's geometry
    // twice.
    if (!m_bodyRegistered)
    {
        map->GetGeometry().FlagNpc(&m_mapBody.nav);
        m_bodyRegistered = 1;
    }
}

void SNpc::ClientAttachMovieRole(const char* roleName, const char* tag, const char* seat)
{
    if (!HasText(roleName) || !HasText(tag) || !HasText(seat))
        return;
    const int32_t node = SGetMovieSceneServices().FindNodeRole(roleName);
    if (node < 0)
        return;
    m_represent.AttachToNode(tag, seat, static_cast<uint32_t>(node));
}

void SNpc::ClientChgFace(const char* faceAct, int32_t value)
{
    m_represent.PlayFaceAct(faceAct ? faceAct : "", value);
}

// The scale is in thousandths: 1500 is passed on both as it stands and as the factor 1.5.
void SNpc::ClientChgScale(int32_t scale)
{
    constexpr float UNIT_SCALE = 1000.0f;
    m_represent.SetScale(scale, static_cast<float>(scale) / UNIT_SCALE, UNIT_SCALE);
}

void SNpc::Fade(int32_t in, int32_t ms)
{
    constexpr int32_t FADE_OUT = 2;
    constexpr int32_t FADE_IN = 1;
    m_represent.Fade(in != 0 ? FADE_IN : FADE_OUT, ms);
}

void SNpc::SetVisible(int32_t value, int32_t vote)
{
    constexpr int32_t VISIBLE_FADE_MS = 1250;
    m_represent.SetVisible(vote, value, 0, VISIBLE_FADE_MS);
}

void SNpc::ResetSoundScale(int32_t ms)
{
    m_represent.ResetSoundScale(static_cast<float>(ms) / SOUND_SCALE_MS);
}

void SNpc::ResetSoundType(int32_t type)
{
    m_represent.ResetSoundType(type);
}

// 100 percent passes 0 and full alpha, any other value 1 and its fraction, so 40 becomes 0.4. The
// cast to float comes before the division, which would otherwise cut 40 / 100 to 0.
void SNpc::ResetAlpha(int32_t percent)
{
    if (percent == FULL_ALPHA)
        m_represent.ResetAlpha(0, 1.0f);
    else
        m_represent.ResetAlpha(1, static_cast<float>(percent) / FULL_ALPHA);
}

// Pauses are counted, and only crossing between 0 and 1 reaches the representation: after two
// calls with on, the first off leaves the count at 1 and the action paused, the second resumes it.
// Callers must pair on with off, as the count can go below 0.
void SNpc::EnableResPause(int32_t on)
{
    const int32_t before = m_resPauseCount;
    m_resPauseCount += on != 0 ? 1 : -1;
    if (before <= 0 && m_resPauseCount > 0)
        m_represent.PauseAction(-1);
    else if (before > 0 && m_resPauseCount <= 0)
        m_represent.ResumeAction();
}

void SNpc::ClientSleepTrigger(const char* aniName, const char* trigger)
{
    m_represent.EnableCommonTrigger(aniName ? aniName : "", trigger ? trigger : "", 0);
}

void SNpc::ClientEnableTrigger(int32_t actionId, const char* trigger, int32_t on)
{
    const char* name = SNpcRepresent::GetAniName(actionId);
    if (!HasText(name))
        return;
    m_represent.EnableCommonTrigger(name, trigger ? trigger : "", on);
}

// Applies to the action current at the time of the call; a later action is not affected through
// this call.
void SNpc::EnableActTrigger(const char* trigger, int32_t on)
{
    ClientEnableTrigger(m_action->GetCurAct(), trigger, on);
}

// (-1, -1, -1) stands for no position, so callers must test for it before using the result.
SLogicVector SNpc::GetRPPos() const
{
    SLogicVectorBase pos{-1, -1, -1};
    if (!m_represent.GetPosition(&pos))
        return SLogicVector(-1, -1, -1);
    return SLogicVector(pos);
}

void SNpc::ClientTalk(const char* text, int32_t seconds)
{
    SClientCallScript("G_ChatMgr", "ShowNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"), text ? text : "",
                      0, seconds);
}

void SNpc::TalkAround(const char* text)
{
    SClientCallScript("G_ChatMgr", "ShowNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"), text ? text : "");
}

// `extra` takes the argument place where ClientTalk passes its 0. An id without a text shows an
// empty string.
void SNpc::TalkAroundID(int32_t textId, int32_t extra)
{
    const char* text = SIdToString(textId);
    SClientCallScript("G_ChatMgr", "ShowNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"), text ? text : "",
                      extra);
}

void SNpc::HideNpcMsg()
{
    SClientCallScript("G_ChatMgr", "HideNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"));
}

// There are three cases: the own player without free control casts along its facing, a
// screen-fetch skill of the own player puts the camera's yaw in `fetch` alone, and everything
// else, other NPCs included, follows the camera.
void SNpc::CalcFetchPos(const SSkill* skill, int32_t* dir, int32_t* pitch, int32_t* fetch)
{
    const bool own = IsClientPlayer() != 0;
    if (own && !SGetPlayerCtrServices().IsFreeControl())
    {
        Put(dir, GetDirection());
        Put(pitch, 0);
        Put(fetch, GetDirection());
        return;
    }
    int32_t roll = 0;
    int32_t cameraPitch = 0;
    int32_t yaw = 0;
    if (own && m_skillList->IsScreenFetchSkill(skill))
    {
        // The scripts pick the two screen points; the direction of such a cast does not
        // depend on them.
        for (int32_t i = 0; i < 2; ++i)
        {
            int32_t x = 0;
            SClientCallScriptInt(&x, "OnPlayerEvent", "OnFetchScreenPos", 0);
        }
        SGetRepresentCameraServices().GetRot(&roll, &cameraPitch, &yaw);
        Put(dir, 0);
        Put(pitch, FULL_PITCH);
        Put(fetch, yaw);
        return;
    }
    SGetRepresentCameraServices().GetRot(&roll, &cameraPitch, &yaw);
    Put(dir, yaw);
    // The camera's pitch is mirrored within the 16-bit range: 5535 gives 60000.
    Put(pitch, FULL_PITCH - cameraPitch);
    Put(fetch, yaw);
}

int32_t SNpc::GetModelFacing() const
{
    return m_represent.GetPartRotation(MODEL_PART_FACING);
}

void SNpc::CastCallbackEF(int32_t group, const char* hitEf, const char* beatenEf,
                          const char* callbackEf, int32_t frame)
{
    // The action part takes the unit by reference, so without one there is nothing to call.
    if (m_combatUnit)
        m_action->CastCallbackEF(*m_combatUnit, group, hitEf, beatenEf, callbackEf, frame);
}

void SNpc::CombatCastEF(int32_t posKind, int32_t dirKind, int32_t dist, const char* effect,
                        int32_t dz)
{
    if (m_combatUnit)
        m_action->CombatCastEF(*m_combatUnit, posKind, dirKind, dist, effect, dz);
}

void SNpc::ClientRunTo(int32_t x, int32_t y, int32_t z, int32_t, int32_t walk, int32_t speed,
                       int32_t, int32_t ms)
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return;
    const int64_t dx = RunOffset(x, m_pos.x);
    const int64_t dy = RunOffset(y, m_pos.y);
    const int64_t dz = RunOffset(z, m_pos.z);
    const int64_t distance = math->Sqrt(dx * dx + dy * dy + dz * dz);
    // Leaves before any speed is written, so a run to the present position changes nothing.
    if (distance == 0)
        return;
    const int32_t attr = walk != 0 ? CA_WALKSPEED : CA_RUNSPEED;
    // A timed run derives its speed from the straight distance: offsets 300, 400, 0 give 500, and
    // 2000 ms then gives 25000. Only the chosen attribute changes, and `speed` is not used.
    if (ms >= 1)
    {
        SetCompoundAttr(attr, SCompoundVar::compound_current_idx, TimedRunSpeed(distance, ms));
    }
    else
    {
        // Both speeds go back to 100 first, which clears what an earlier timed run left in the
        // other one. With `walk` set and a speed of 60, walking ends at 60 and running at 100.
        SetCompoundAttr(CA_RUNSPEED, SCompoundVar::compound_current_idx, RUN_SPEED_PERCENT);
        SetCompoundAttr(CA_WALKSPEED, SCompoundVar::compound_current_idx, RUN_SPEED_PERCENT);
        SetCompoundAttr(attr, SCompoundVar::compound_current_idx,
                        speed < 1 ? RUN_SPEED_PERCENT : speed);
    }
    // The command gets the target as given; the cut offsets serve only the distance.
    m_action->DoCmd(INpcAction::KIND_RUN, x, y, walk, 0);
}
