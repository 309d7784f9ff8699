// SClientPlayerCtrMgr: touch input on the 3-D view, the pick of units, the
// special input the server asks for and music by audio id.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <algorithm>
#include <cstring>

#include "client/logic/common/SAudioCfg.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/base/system/STime.h"

namespace
{
// Owner kinds of the represent unit map.
constexpr int32_t OWNER_NPC = 1;
constexpr int32_t OWNER_OBJ = 2;
// Any other kind means that no unit was hit, and the owner lookup is skipped.
constexpr int32_t HIT_UNIT = 0;
// The fixed pick mask of CheckPickResult.
constexpr int32_t CHECK_PICK_MASK = 7;
constexpr int32_t SCROLL_MS = 1000;

// RayPickResult's code by hit kind 1, 2 and 3.
int32_t RayPickCode(int32_t kind)
{
    // Code 1 is missing here because ScreenPick sends it itself, together with the picked NPC. -1
    // means that the script is not told.
    switch (kind)
    {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 0;
    default:
        return -1;
    }
}
} // namespace

// Touch --------------------------------------------------------------------------

void SClientPlayerCtrMgr::TouchScroll(int32_t direction)
{
    const SMapSet* maps = SGetMapSet();
    const SLMap* map = maps ? maps->GetClientMap() : nullptr;
    const SNpc* npc = OwnNpc();
    // Zooming is limited to maps of type 0 and needs an own NPC, whose pool index is used for the
    // next test.
    if (!map || map->GetType() != 0 || !npc)
        return;
    INpcServices& npcs = SGetNpcServices();
    // While the NPC runs or casts, the gesture is dropped, not postponed.
    if (npcs.IsRunning(npc->GetPoolIndex()) || npcs.IsCasting(npc->GetPoolIndex()))
        return;
    // The switch with distance -1 also resets m_curViewDistance to the far distance, which is why
    // the distance is read only after it.
    if (m_cameraMode != 2)
        SwitchCameraCtrl(2, 1, 1000, -1);
    // The camera snaps between the two distances.
    int32_t distance = m_curViewDistance;
    // A direction of 0 or more moves in to the near distance, a negative one out to the far
    // distance. With near 600 and far 1200, a view at 1200 goes to 600 on direction 1 and stays at
    // 1200 on direction -1.
    if (direction >= 0)
    {
        if (distance > m_nearViewDistance)
            distance = m_nearViewDistance;
    }
    else if (distance < m_farViewDistance)
    {
        distance = m_farViewDistance;
    }
    // Already at the wanted end, so no new 1000 ms transition is started.
    if (distance == m_curViewDistance)
        return;
    m_curViewDistance = distance;
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ChangeViewDistance(distance, SCROLL_MS);
}

// Turns the camera by the drag distance; the position and the last argument are not used. Unlike
// TouchScroll it has no test for the map type or for a running NPC.
void SClientPlayerCtrMgr::TouchMove(int32_t, int32_t, int32_t dx, int32_t dy, int32_t)
{
    if (m_cameraMode != 2)
        SwitchCameraCtrl(2, 1, 1000, -1);
    IRepresentCameraServices& camera = SGetRepresentCameraServices();
    // Both turns go out on every call, of 0 too.
    if (dx >= 1)
        camera.ClockWise(dx);
    else
        camera.CounterClockWise(-dx);
    // The sign picks the call and the amount is passed as a non-negative number: dy = 5 gives
    // Up(5), dy = -5 gives Down(5), dy = 0 gives Down(0).
    if (dy >= 1)
        camera.Up(dy);
    else
        camera.Down(-dy);
}

// Pick ------------------------------------------------------------------------------

void SClientPlayerCtrMgr::ScreenPick(int32_t x, int32_t y, int32_t mask)
{
    // The own NPC is required because its position is passed into the pick.
    const SNpc* npc = OwnNpc();
    if (!npc)
        return;
    IRepresentScenceServices& scene = SGetRepresentScenceServices();
    SScenePickResult hit;
    scene.PickUnits(x, y, mask, 1, &npc->GetPosition(), &hit);
    if (hit.kind == HIT_UNIT)
    {
        int32_t kind = 0;
        int32_t index = -1;
        // A unit that belongs to an object, or to no known owner, ends the pick without any script
        // event.
        if (!scene.FindUnitOwner(hit.unit, &kind, &index) || kind != OWNER_NPC)
            return;
        SNpc* picked = SNpcPool::Get().GetValidNpc(index);
        SClientCallScript("OnPlayerEvent", "RayPickResult", 0, 1, SSCRIPTOBJARG(picked, "SNpc"));
        return;
    }
    const int32_t code = RayPickCode(hit.kind);
    if (code >= 0)
        SClientCallScript("OnPlayerEvent", "RayPickResult", 0, code);
}

// Picks without calling a script and returns the address of m_pickResult, so the result is never
// null but the next call overwrites it. The third argument is ignored in favour of the fixed mask.
SLogicPickResult* SClientPlayerCtrMgr::CheckPickResult(int32_t x, int32_t y, int32_t)
{
    IRepresentScenceServices& scene = SGetRepresentScenceServices();
    SScenePickResult hit;
    scene.PickUnits(x, y, CHECK_PICK_MASK, 0, nullptr, &hit);
    m_pickResult.Type = hit.kind;
    m_pickResult.Pos = SLogicPosParameter{hit.pos.x, hit.pos.y, hit.pos.z};
    // All owner fields are reset before the lookup; otherwise a pick that hits no unit would still
    // show the NPC or object of an earlier one.
    m_pickResult.pNodeNpc = nullptr;
    m_pickResult.pObj = nullptr;
    m_pickResult.npcIndex = -1;
    m_pickResult.npcSerial = 0;
    m_pickResult.objIndex = -1;
    m_pickResult.objId = 0;
    int32_t kind = 0;
    int32_t index = -1;
    if (hit.kind != HIT_UNIT || !scene.FindUnitOwner(hit.unit, &kind, &index))
        return &m_pickResult;
    if (kind == OWNER_NPC)
    {
        // The index and serial are filled in only together with a valid NPC, so pNodeNpc and
        // npcIndex always agree. The object branch keeps the same rule.
        if (SNpc* npc = SNpcPool::Get().GetValidNpc(index))
        {
            m_pickResult.pNodeNpc = npc;
            m_pickResult.npcIndex = index;
            m_pickResult.npcSerial = npc->GetSerial();
        }
    }
    else if (kind == OWNER_OBJ)
    {
        const SObjPool* objects = SObjPool::GetInstance();
        if (SObj* obj = objects ? objects->GetElement(index) : nullptr)
        {
            m_pickResult.pObj = obj;
            m_pickResult.objIndex = index;
            m_pickResult.objId = obj->GetID();
        }
    }
    return &m_pickResult;
}

// Special input -------------------------------------------------------------------

void SClientPlayerCtrMgr::BeginCatchUserInput(int32_t kind, int32_t)
{
    // The event name is passed as a string, so a different spelling here would miss a handler
    // written for this one without any compile error.
    SClientCallScript("OnPlayerEvent", "BeginSpecailInput", 0, kind);
}

void SClientPlayerCtrMgr::UserInput(int32_t value)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("ReqSpecialInput");
    // If the value can't be packed, the request is not sent at all.
    if (caller.PushVal(value))
        caller.DoCall(0, REQ_TIMEOUT_MS, 1);
}

void SClientPlayerCtrMgr::EndCatchUserInput()
{
    SClientCallScript("OnPlayerEvent", "EndSpecailInput", 0);
}

// Audio ----------------------------------------------------------------------------

const char* SClientPlayerCtrMgr::AudioName(int32_t id)
{
    const SAudioCfg* audio = SGetAudioCfg();
    // Audio ids count from 1 and rows from 0, so id 1 reads row 0. Without a config the name is
    // empty, which PlayAudio and StopAudio take as nothing to do.
    return audio ? audio->GetStr(id - 1, 0) : "";
}

void SClientPlayerCtrMgr::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    SGetRepresentScenceServices().SwitchMapMusic(name ? name : "", a, b);
    // The flag records whether a name was really given; switching with a null or empty name clears
    // it again.
    m_explicitMapMusic = name && name[0] != '\0' ? 1 : 0;
}

void SClientPlayerCtrMgr::SwitchMapAudio(int32_t id)
{
    SwitchMapMusic(AudioName(id), 1, 1);
}

void SClientPlayerCtrMgr::PlayAudio(int32_t id, int32_t a, int32_t b, int32_t c, int32_t d, void*)
{
    const char* name = AudioName(id);
    if (name[0] == '\0')
        return;
    IMovieSceneServices& movie = SGetMovieSceneServices();
    // During a cut-scene that is not local, sounds are held back unless b is non-zero. b serves
    // only this test and is not forwarded, so the scene receives a, c, the own unit and d.
    if (movie.IsPlaying() && !movie.IsCurLocal() && b == 0)
        return;
    SGetRepresentScenceServices().PlayMusic(name, a, c, OwnUnit(), d);
}

void SClientPlayerCtrMgr::StopAudio(int32_t id)
{
    const char* name = AudioName(id);
    if (name[0] != '\0')
        SGetRepresentScenceServices().StopMusic(name);
}

// Stores a music switch for later instead of making it. There is one slot, so a second call before
// the due time replaces the first.
void SClientPlayerCtrMgr::DlySwitchMapAudio(const char* name, int32_t value, int32_t delay)
{
    const char* text = name ? name : "";
    // The name is cut to the buffer size less one, which leaves room for the terminator that
    // memcpy doesn't write.
    const size_t length = std::min(std::strlen(text), sizeof(m_dlyMusicName) - 1);
    std::memcpy(m_dlyMusicName, text, length);
    m_dlyMusicName[length] = '\0';
    m_dlyMusicKind = 1;
    m_dlyMusicValue = value;
    // The due time is unsigned, so adding the delay near the top of the millisecond counter wraps
    // around to a small number.
    m_dlyMusicTime = SGetMilliSecondes() + static_cast<uint32_t>(delay);
}
