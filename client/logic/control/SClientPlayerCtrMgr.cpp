// SClientPlayerCtrMgr: the module frame, the ticks and the services other
// parts call.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstring>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/IMapCombatMgr.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The UI-edge timer stops by itself after this time.
constexpr uint32_t UI_EDGE_TIMEOUT_MS = 10000;
// The login state from which the player is in the game world.
constexpr int32_t LOGIN_STATE_IN_WORLD = 4;
// The resource motion a freely steered body must have.
constexpr int32_t FREE_CONTROL_MOTION = 31;
constexpr float EXIT_OFFSET_ANGLE = 1000.0f;
} // namespace

SClientPlayerCtrMgr::SClientPlayerCtrMgr() = default;

// The services pointer is cleared only while it still names this object, so another instance
// installed in the meantime keeps its place.
SClientPlayerCtrMgr::~SClientPlayerCtrMgr()
{
    if (SLogicEnv::Get().playerCtrServices == this)
        SLogicEnv::Get().playerCtrServices = nullptr;
}

// The steps that can fail come first: a 0 from here means the record below was not reset and the
// graphics callback was not set.
int32_t SClientPlayerCtrMgr::Init()
{
    constexpr int32_t TICK_PHASE = 0;
    if (!SRegTimeTrigger(STTL_10FPS, &SClientPlayerCtrMgr::Trigger10FPSInvoker, this, TICK_PHASE) ||
        !SRegTimeTrigger(STTL_24FPS, &SClientPlayerCtrMgr::Trigger24FPSInvoker, this, TICK_PHASE))
        return 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    // The stack height is saved and put back on both outcomes, so neither a failed push nor a
    // failed assignment leaves a value on the script stack. The && keeps SetGlobalByPath from
    // running when nothing was pushed.
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SClientPlayerCtrMgr")) && // this
                              env->SetGlobalByPath("G_PlayerCtrl");                          //
    env->SetTop(top);
    if (!published)
        return 0;

    // This has to precede the lines below: it zeroes the fields whose idle value is 0, and Init
    // then sets those whose idle value is something else.
    ClearRecord();
    // The sum wraps like the unsigned sum it is; the line stays in 1 .. 12.
    const uint32_t draw = static_cast<uint32_t>(SLogicRand(CAMERA_LINES)) + SUnixTimeStamp();
    m_cameraLine = static_cast<int32_t>(draw % CAMERA_LINES) + 1;
    m_cameraMode = 2;
    m_cameraDirty = 1;
    // A negative component means that no run is pending. Zeros would not do, because Trigger24FPS
    // accepts (0, 0, 0) as a target.
    m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
    m_pitchMin = m_pitchMax = m_yawMin = m_yawMax = -1;
    m_loadEffectHandle = -1;
    m_switchSceneMapIndex = -1;
    m_dlyMusicKind = 0;
    m_dlyMusicTime = 0;
    m_dlyMusicName[0] = '\0';
    m_dlyMusicValue = 0;
    m_sceneName.clear();
    m_musicName.clear();

    const SPlayer* player = SGetClientPlayer();
    // Without a player yet, the follower starts with index -1.
    m_pathFollower.Reset(player ? player->GetNpcIndex() : -1);
    SGetRepresentCameraServices().SetDefCtrlModel(2);
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetGraphicCallBackFun(&SClientPlayerCtrMgr::GraphicCallBack, this);
    m_nearViewDistance = NEAR_VIEW_DISTANCE;
    m_farViewDistance = FAR_VIEW_DISTANCE;
    return 1;
}

// For these fields 0 is the idle value: no act, no goto, no waiting switch, a stopped UI-edge
// timer. A new field with another idle value belongs in Init, after the call.
void SClientPlayerCtrMgr::ClearRecord()
{
    // The record from the act countdown through the auto-run flag.
    m_actCountdown = 0;
    m_actKind = 0;
    m_actTarget = 0;
    std::memset(m_attackCast, 0, sizeof(m_attackCast));
    m_attackExtra = 0;
    m_gotoKind = 0;
    std::memset(m_arrivalRecord, 0, sizeof(m_arrivalRecord));
    m_curDest = SLogicVectorBase{0, 0, 0};
    m_arrivalScript[0] = '\0';
    m_transferScript[0] = '\0';
    m_curWayPoint = SLogicVectorBase{0, 0, 0};
    m_targetMapId = 0;
    m_targetPos = SLogicVectorBase{0, 0, 0};
    m_autoRunShown = 0;
    m_autoRunOn = 0;
    // The rest of the record that Init sets.
    m_loading = 0;
    m_cameraStyle = 0;
    m_curViewDistance = 0;
    m_pendingRun = 0;
    m_explicitMapMusic = 0;
    m_loadFlags = 0;
    m_musicOn = 0;
    m_dlySwitchTime = 0;
    m_showAllNpcs = 0;
    m_endEffectTime = 0;
    m_uiEdgeTime = 0;
    m_switchStartTime = 0;
    // A fresh result has null pointers and slots of -1, so no borrowed NPC or object survives the
    // reset.
    m_pickResult = SLogicPickResult{};
}

void SClientPlayerCtrMgr::UnInit()
{
    // Both the function and the object are withdrawn, as the callback casts that object back and
    // uses it without a check.
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetGraphicCallBackFun(nullptr, nullptr);
}

uint32_t SClientPlayerCtrMgr::DumpMemory(SOutput* stream)
{
    // This is the size of the object alone; text that the string members hold on the heap is not
    // counted. The size is returned even without a stream.
    const uint32_t size = static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SClientPlayerCtrMgr:").WriteUInt32(size).EndLine(0);
    return size;
}

void SClientPlayerCtrMgr::OnExit()
{
    // A map switch of the game that ends is never carried out: the next game's connection
    // must not bring it back.
    if (m_switchNeedsConnection != 0 && m_dlySwitchTime != 0)
        DropSwitchScene();
    SClientCallScript("OnPlayerEvent", "EndSpecailInput", 0);
    SGetRepresentCameraServices().SetCameraParam(0);
    StopAutoAct();
    m_actCountdown = 0;
    m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
    m_pendingRun = 0;
    // Kind 0 is enough to cancel waiting music: RunDelayedMusic tests it before it looks at the
    // time or the name, so those may stay.
    m_dlyMusicKind = 0;
    m_autoRunOn = 0;
    m_explicitMapMusic = 0;
    m_cameraMode = 2;
    m_pathFollower.Clear();
    // Besides telling the scripts, this stops the UI-edge timer.
    OnSetVisible();
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ClearFreeControlOffsetAngle(EXIT_OFFSET_ANGLE);
}

// Ticks ----------------------------------------------------------------------

void SClientPlayerCtrMgr::Trigger10FPSInvoker(void* object)
{
    // The cast is valid because Init registers `this` as a SClientPlayerCtrMgr pointer. The class
    // has two bases, so a pointer to one of them, passed as void*, could arrive with a different
    // address.
    static_cast<SClientPlayerCtrMgr*>(object)->Trigger10FPS();
}

void SClientPlayerCtrMgr::Trigger24FPSInvoker(void* object)
{
    static_cast<SClientPlayerCtrMgr*>(object)->Trigger24FPS();
}

// The UI-edge timer and the delayed scene switch run even with no own NPC or a dead one; music,
// the end of the presentation and the script tick need a living one.
void SClientPlayerCtrMgr::Trigger10FPS()
{
    const uint32_t now = SGetMilliSecondes();
    // The unsigned difference stays right when the clock wraps: a start of 0xFFFFFF00 and a now of
    // 0x2700 give 0x2800, or 10240 ms, which is past the limit.
    if (m_uiEdgeTime != 0 && now - m_uiEdgeTime > UI_EDGE_TIMEOUT_MS)
        OnSetVisible();
    RunDlySwitchStep();
    // The NPC is looked up after the switch step, so no pointer is carried across a scene change.
    SNpc* npc = OwnNpc();
    if (!npc || npc->IsDead())
        return;
    RunDelayedMusic();
    RunEndEFStep();
    SClientCallScript("G_PlayerSet", "Active", 1);
}

void SClientPlayerCtrMgr::RunDelayedMusic()
{
    if (m_dlyMusicKind == 0 || SGetMilliSecondes() < m_dlyMusicTime)
        return;
    SGetRepresentScenceServices().SwitchMapMusic(m_dlyMusicName, m_dlyMusicValue, 1);
    // An empty name counts as no explicit music; GetMusicFlag reports this value.
    m_explicitMapMusic = m_dlyMusicName[0] != '\0' ? 1 : 0;
    // This makes the switch happen once; otherwise each later tick would start the music again.
    m_dlyMusicKind = 0;
}

void SClientPlayerCtrMgr::Trigger24FPS()
{
    if (m_pendingRunTarget.x >= 0 && m_pendingRunTarget.y >= 0 && m_pendingRunTarget.z >= 0 &&
        OwnNpc())
    {
        m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
        m_pendingRun = 0;
    }
    if (m_autoRunOn != 0)
        AutoRunStep();
    // The countdown holds back only the act, not the auto-run step above. From 3, three ticks
    // count down to 0 and the fourth runs AutoActStep, about an eighth of a second later.
    if (m_actCountdown >= 1)
    {
        --m_actCountdown;
        return;
    }
    AutoActStep();
}

void SClientPlayerCtrMgr::GraphicCallBack(void* object, int32_t event)
{
    static_cast<SClientPlayerCtrMgr*>(object)->OnGraphicEvent(event);
}

void SClientPlayerCtrMgr::OnGraphicEvent(int32_t event)
{
    if (event == GRAPHIC_EVENT_MAP_FAILED)
    {
        // The wait ends as for a load; the switch then refuses the scene and says so.
        SClientLogPrintf("Map %s failed to load", m_sceneName.c_str());
        // The failed name is stored before the loading flag drops, so code that sees loading at 0
        // can already tell failure from success.
        m_failedScene = m_sceneName;
        m_loading = 0;
        return;
    }
    if (event != GRAPHIC_EVENT_MAP_LOADED)
        return;
    SClientCallScript("OnPlayerEvent", "ResLoadRateNotify", 0, 100);
    m_loading = 0;
}

// Own player -------------------------------------------------------------------

SNpc* SClientPlayerCtrMgr::OwnNpc() const
{
    // The NPC is resolved anew through the pool on every call, and null is a normal answer that
    // callers must handle.
    const SPlayer* player = SGetClientPlayer();
    return player ? SNpcPool::Get().GetValidNpc(player->GetNpcIndex()) : nullptr;
}

int32_t SClientPlayerCtrMgr::OwnUnit() const
{
    const SNpc* npc = OwnNpc();
    return npc ? npc->GetRepresent().GetRPID() : -1;
}

// A missing map set, client map or combat manager counts as no combat, and so does a manager whose
// IsNull is non-zero.
bool SClientPlayerCtrMgr::IsClientMapInCombat()
{
    const SMapSet* maps = SGetMapSet();
    SLMap* map = maps ? maps->GetClientMap() : nullptr;
    const IMapCombatMgr* combat = map ? map->GetCombatMgr() : nullptr;
    return combat && combat->IsNull() == 0;
}

// Services -----------------------------------------------------------------------

void SClientPlayerCtrMgr::ResetState()
{
    // Outside an auto-run nothing is touched. During one, the destination, way point and scripts
    // go, while m_autoRunOn itself stays set.
    if (m_autoRunOn == 0)
        return;
    m_curDest = SLogicVectorBase{0, 0, 0};
    m_curWayPoint = SLogicVectorBase{0, 0, 0};
    m_arrivalScript[0] = '\0';
    m_transferScript[0] = '\0';
    m_pathFollower.Stop();
}

void SClientPlayerCtrMgr::OnSetVisible()
{
    const int32_t inWorld = SGetLoginState() > LOGIN_STATE_IN_WORLD ? 1 : 0;
    SClientCallScript("OnPlayerEvent", "SetVisible", 0, 0u, 1, static_cast<uint32_t>(inWorld));
    // Zero marks the timer as stopped; if it stayed set after the time-out, Trigger10FPS would
    // call this again on each tick.
    m_uiEdgeTime = 0;
}

void SClientPlayerCtrMgr::OnUIEdgeVisible(int32_t visible)
{
    // Nothing starts the timer: showing the edge leaves a stopped timer stopped.
    const int32_t running = m_uiEdgeTime != 0 ? 1 : 0;
    // Both sides are reduced to 0 or 1, so any non-zero `visible` equals a running timer. Only
    // hiding the edge while the timer runs gets past both tests.
    if (running == (visible != 0 ? 1 : 0))
        return;
    if (running)
        OnSetVisible();
}

void SClientPlayerCtrMgr::OnFightChged()
{
    if (OwnNpc())
        SClientCallScript("OnPlayerEvent", "OnFightChged", 0);
}

void SClientPlayerCtrMgr::OnNoInterruptEnter()
{
    SClientCallScript("OnPlayerEvent", "OnNoInterruptEnter", 0);
}

void SClientPlayerCtrMgr::OnNoInterruptLeave()
{
    SClientCallScript("OnPlayerEvent", "OnNoInterruptLeave", 0);
}

int32_t SClientPlayerCtrMgr::IsFreeControl()
{
    SNpc* npc = OwnNpc();
    // A goto or an automatic act already moves the body, so either one rules out free steering.
    if (!npc || !npc->GetAction().CanTurn(0) || m_autoRunOn != 0 || m_actKind != 0)
        return 0;
    return SGetNpcServices().HasMotion(npc->GetPoolIndex(), FREE_CONTROL_MOTION) != 0 ? 1 : 0;
}

void SClientPlayerCtrMgr::Wait(int32_t ms)
{
    // A script's negative value would wait for weeks: it waits not at all.
    const uint32_t span = static_cast<uint32_t>(ms);
    // The cast maps exactly the negative values to 0x80000000 and above: -1 becomes 0xFFFFFFFF,
    // while the largest positive value, 0x7FFFFFFF, still passes.
    if (span >= 0x80000000u)
        return;
    const uint32_t start = SGetMilliSecondes();
    // Elapsed time is compared rather than an end time, so a clock wrap during the wait does no
    // harm. A span of 0 never enters the loop.
    while (SGetMilliSecondes() - start < span)
    {
        // A client that shuts down must not sit out a script's wait.
        if (SIsGameEnding())
            return;
        // The host keeps the application alive through its callback; 0 means it stops, and
        // then the wait ends too.
        if (SHostWaitCallback callback = SGetHostWaitCallback())
        {
            if (callback(SGetHostWaitData()) == 0)
                return;
        }
        // The short sleep keeps the loop from spinning, and the ending test and host callback
        // still run between sleeps.
        SSleepOneMs();
    }
}
