// The entity role's members that drive its NPC through the key frames: placing, moving and
// turning it, running the tracks' texts with it, and the state seeking gives it. The NPC and
// its map are reached through IMovieWorld only.

#include "client/logic/movie/SMovieEntityRole.h"

#include <iterator>
#include <string>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The fade of the movies' visibility vote.
constexpr int32_t MOVIE_FADE_MS = 1250;
// The turn that ends a walk (the extra time of a normal move is the role's own constant).
constexpr int32_t WALK_END_TURN_MS = 200;
// The second normal transition value the authoring tool writes.
constexpr int32_t TRANS_NORMAL_ALT = 6;
constexpr const char* DEFENDER_ROLE = "Defender_0";
constexpr const char* CUR_ROLE = "CurMovieRole";
constexpr const char* CUR_ENTITY = "CurEntityRole";

// Without a scene manager the movie counts as not local: ArriveAt then passes 0 for the placement,
// and SeekLifeUpdate resets the body effects.
bool IsLocalMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies && movies->IsCurLocal();
}

bool IsPlayingMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies && movies->IsPlaying();
}

// Runs `texts` in order with the NPC as CurMovieRole and the role as CurEntityRole.
void RunAsEntity(SNpc* npc, SMovieEntityRole* role, const std::vector<std::string>& texts)
{
    // Leaving before the modify mode is switched on keeps its two calls paired: past this point
    // the method runs through to the call that switches it off.
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || texts.empty())
        return;
    env->SetGlobalModiMode(1);
    // A null NPC or a failed push becomes nil, so SetGlobalByPath has a value to take and the
    // global cannot keep an object of an earlier run.
    if (!npc || !env->PushObject(SSCRIPTOBJARG(npc, "SNpc")))
        env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    if (!env->PushObject(SSCRIPTOBJARG(role, "SMovieEntityRole")))
        env->PushNil();
    env->SetGlobalByPath(CUR_ENTITY);
    // The result of a text is not looked at, so one that fails does not keep the later ones from
    // running.
    for (const std::string& text : texts)
        env->DoString(text.c_str());
    // Both globals are cleared so that later scripts cannot reach an NPC or a role that may be
    // gone by then.
    env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    env->PushNil();
    env->SetGlobalByPath(CUR_ENTITY);
    env->SetGlobalModiMode(0);
}

} // namespace

void SMovieEntityRole::RuntoOrgPos(int32_t value)
{
    SNpc* npc = GetNpc();
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (!npc || GetKeyFrames().empty() || !movies)
        return;
    const SMovieRole* defender = movies->FindRole(DEFENDER_ROLE);
    if (!defender || defender->GetKeyFrames().empty())
        return;
    // The map is ordered by frame, so its first entry is the earliest key frame, whatever order
    // the frames were set in.
    const SLogicMovieKeyFrameData& first = defender->GetKeyFrames().begin()->second;
    SGetMovieWorld().NpcClientRunTo(*npc, first.PosX, first.PosY, first.PosZ, 0, 0, value, 0, -1);
}

void SMovieEntityRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                     const SLogicMovieKeyFrameData* next, uint32_t distance,
                                     int32_t prevTrans)
{
    // Tested before Valid, which would take a new NPC: a role that has lost its NPC does not
    // regain one while the movie plays, only when a seek goes through SeekLifeUpdate.
    if (!GetNpc())
        return;
    Valid(1);
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    IMovieWorld& world = SGetMovieWorld();
    const int32_t unit = world.GetNpcActiveUnit(*npc);
    if (unit < 0 || world.IsNpcDead(*npc))
        return;
    // The order matters: the NPC first arrives at this key frame, then leaves for the next, and
    // the texts run last, on an NPC already under way. Placing it after StartTransition would undo
    // the move.
    ArriveAt(npc, unit, data, prevTrans);
    if (next)
        StartTransition(npc, unit, data, *next, distance);
    RunTracksAt(npc, frame);
    // The texts may have released the NPC or changed its unit.
    npc = GetNpc();
    if (!npc)
        return;
    // Tested apart from the position, which StartTransition compares: an NPC that stays on its
    // spot still turns when an angle differs.
    if (next && data.TransType == TRANS_NORMAL &&
        (next->Yaw != data.Yaw || next->Pitch != data.Pitch || next->Rol != data.Rol))
    {
        // A next key frame 10 frames on gives 500 + 50 = 550 ms.
        const int32_t ms = static_cast<int32_t>(FramesToMs(distance) + MOVE_EXTRA_MS);
        world.NpcTurn(*npc, next->Yaw, 0, 1, 1, 0);
        SGetRepresentUnitServices().ChgRotation(world.GetNpcActiveUnit(*npc), next->Yaw,
                                                next->Pitch, next->Rol, ms);
    }
    // A forced hide wins over the key frame; otherwise the key frame's own flag decides. This also
    // runs for the last key frame, which has no successor.
    const int32_t show = m_forceVisible ? static_cast<int32_t>(data.Visible) : 0;
    world.SetNpcMovieVisible(m_npcIndex, show ? 1 : 0, MOVIE_FADE_MS);
}

// How the NPC arrives depends on the transition before. After a walk it is only turned, over 200
// ms, and keeps the position it ran to. With 0, which a seek and the first key frame pass, it is
// put exactly on the key frame. After other transitions nothing is corrected here.
void SMovieEntityRole::ArriveAt(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                                int32_t prevTrans) const
{
    IMovieWorld& world = SGetMovieWorld();
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    if (prevTrans == TRANS_WALK)
    {
        world.NpcTurn(*npc, data.Yaw, 0, 1, 1, 0);
        units.ChgRotation(unit, data.Yaw, data.Pitch, data.Rol, WALK_END_TURN_MS);
        return;
    }
    if (prevTrans != TRANS_NULL)
        return;
    const SLogicVectorBase pos{data.PosX, data.PosY, data.PosZ};
    world.PlaceNpcOnMovieMap(*npc, pos, IsLocalMovie() ? 1 : 0);
    world.NpcTurn(*npc, data.Yaw, 1, 1, 1, 0);
    units.SetRotation(unit, data.Yaw, data.Pitch, data.Rol);
}

// Types without a case, among them TRANS_NULL, start nothing. After TRANS_NULL the NPC waits, and
// ArriveAt puts it on the next key frame when that one is applied.
void SMovieEntityRole::StartTransition(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                                       const SLogicMovieKeyFrameData& next, uint32_t distance) const
{
    const uint32_t ms = FramesToMs(distance);
    switch (data.TransType)
    {
    case TRANS_NORMAL:
    case TRANS_NORMAL_ALT:
        // A key frame pair at the same position gives no move order at all.
        if (next.PosX != data.PosX || next.PosY != data.PosY || next.PosZ != data.PosZ)
        {
            SGetMovieWorld().NpcMoveToPos(*npc, SLogicVectorBase{next.PosX, next.PosY, next.PosZ},
                                          0, 1);
            // For 20 frames the unit gets 1050 ms, so it is still moving when the next key frame
            // comes after 1000 ms.
            SGetRepresentUnitServices().ChgPosition(unit, next.PosX, next.PosY, next.PosZ,
                                                    static_cast<int32_t>(ms + MOVE_EXTRA_MS));
        }
        break;
    case TRANS_WALK:
        // A walk is given its length in frames, while the normal move and the curve are given
        // milliseconds.
        SGetMovieWorld().NpcClientRunTo(
            *npc, next.PosX, next.PosY, next.PosZ, static_cast<int32_t>(distance),
            ParseWalkParam(data.ExtParam1), ParseWalkParam(data.ExtParam2), 1, -1);
        break;
    case TRANS_CURVE:
        SGetRepresentUnitServices().CurveMove(unit, data.ExtParam1.c_str(),
                                              static_cast<int32_t>(ms));
        break;
    default:
        break;
    }
}

void SMovieEntityRole::RunTracksAt(SNpc* npc, uint32_t frame)
{
    // The texts are gathered before the first one runs, so a text that changes the tracks cannot
    // alter what runs at this frame. They run in the order of the track types.
    std::vector<std::string> texts;
    for (int32_t type = 0; type < SCRIPT_TYPE_NUM; ++type)
    {
        // Head info runs only in a playing movie that stands exactly on this frame. A seek to 37
        // that applies the key frame at 30 leaves it out.
        if (type == SCRIPT_HEADINFO &&
            !(IsPlayingMovie() && GetCurFrame() == static_cast<int32_t>(frame)))
            continue;
        std::string text = m_tracks.TextAt(type, frame);
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    RunAsEntity(npc, this, texts);
}

void SMovieEntityRole::RestoreDefault(SNpc* npc, int32_t type)
{
    SGetMovieWorld().RestoreEntityNpcDefault(*npc, type, m_runtimeKind, m_savedActSpeed);
}

void SMovieEntityRole::SeekLifeUpdate(uint32_t frame)
{
    // Unlike ApplyKeyFrame, this takes an NPC when the role has none, and SeekFrame calls it
    // first, so the key frame applied next finds one.
    Valid(1);
    SNpc* npc = GetNpc();
    IMovieWorld& world = SGetMovieWorld();
    if (!npc || world.IsNpcDead(*npc))
        return;
    // Index and serial are kept together, so a slot that has been given to another NPC meanwhile
    // counts as empty.
    const int32_t index = m_npcIndex;
    const uint32_t serial = world.GetNpcSerial(*npc);
    // Each text may release the NPC: it is tested live again after every one.
    auto live = [&]() -> SNpc* { return index < 0 ? nullptr : world.FindLiveNpc(index, serial); };
    auto restore = [&](int32_t type)
    {
        SNpc* now = live();
        if (!now)
            return;
        // Only texts before the frame count here; those at the frame itself run afterwards, when
        // ApplyKeyFrame calls RunTracksAt.
        const std::string text = m_tracks.LastTextBefore(type, frame);
        if (text.empty())
            RestoreDefault(now, type);
        else
            RunAsEntity(now, this, {text});
    };

    for (int32_t part = 0; part < SEEK_FIGURE_PARTS; ++part)
        restore(SCRIPT_FIGURE_BEGIN + part);
    if (!IsLocalMovie())
        if (SNpc* now = live())
            world.ResetEntityBodyEffects(*now, index, m_runtimeKind == RUNTIME_PLAYER ? 1 : 0);

    // The walk that ended last before the frame: an action older than its end is over.
    int64_t walkEnd = -1;
    const SKeyFrames& keys = GetKeyFrames();
    // The search goes back from the last key frame before `frame`. With keys 0, 10 (walk), 25 and
    // 40 and a seek to 40, it passes 25, stops at 10 and gives walkEnd 25: an action set at 20 is
    // over, one set at 25 still holds. Without a walk the value stays -1 and ends no action.
    for (auto it = keys.lower_bound(frame); it != keys.begin();)
    {
        --it;
        if (it->second.TransType != TRANS_WALK)
            continue;
        const auto after = std::next(it);
        if (after != keys.end())
            walkEnd = after->first;
        break;
    }
    uint32_t actionAt = 0;
    const std::string action = m_tracks.LastTextBefore(SCRIPT_ACTION, frame, &actionAt);
    if (SNpc* now = live())
    {
        if (action.empty() || static_cast<int64_t>(actionAt) < walkEnd)
        {
            RestoreDefault(now, SCRIPT_ACTION);
        }
        else
        {
            RunAsEntity(now, this, {action});
            // An action set at 10 is run on by 30 frames for a key frame at 40, so it appears as
            // far along as in normal play.
            if (SNpc* after = live())
                world.TickNpcFrames(*after, static_cast<int32_t>(frame - actionAt));
        }
    }
    if (SNpc* now = live())
        world.HideNpcMsg(*now);
    // Common, head info and AI texts are not replayed by a seek.
    for (int32_t type :
         {SCRIPT_ACTRATE, SCRIPT_SCALE, SCRIPT_SOUND_SCALE, SCRIPT_SOUND_ALPHA, SCRIPT_ENV})
        restore(type);
}
