// SClientPlayerCtrMgr: the small script services (requests to the server,
// targets, bit operations) and the pass-throughs to the graphics facade, the
// scene and the cut-scenes.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/system/STime.h"

namespace
{
constexpr int32_t UNQUEUED = 0;
// Bit 0 of a map's flag word forbids the fight switch.
constexpr int32_t MAP_FLAG_NO_FIGHT_SWITCH = 0x1;
constexpr int32_t TURN_BACK_DEGREES = 180;
constexpr float TURN_BACK_RATE = 1000.0f;

/// Sends the named request with the values in order (time-out 30000 ms, counted as a request).
template <class... Values> void Send(const char* name, int32_t queued, Values... values)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
    // The test is made at compile time: a request without values, such as "Revive", goes straight
    // to the call and no empty PushVal is generated.
    if constexpr (sizeof...(Values) > 0)
    {
        // When packing fails the request is dropped, and the caller gets no sign of it.
        if (!caller.PushVal(values...))
            return;
    }
    caller.DoCall(queued, SClientPlayerCtrMgr::REQ_TIMEOUT_MS, 1);
}
} // namespace

// Sends nothing unless the own NPC exists and is dead.
void SClientPlayerCtrMgr::Revive()
{
    const SNpc* npc = OwnNpc();
    if (npc && npc->IsDead())
        Send("Revive", UNQUEUED);
}

// Returns 1 only when the player's NPC was found and targeted. A 0 covers two cases: without an
// own NPC nothing changed, while for an unknown player the old target has been cleared.
int32_t SClientPlayerCtrMgr::SetPlayerTarget(uint32_t playerId)
{
    SNpc* npc = OwnNpc();
    const SNpcSet* npcs = SGetNpcSet();
    if (!npc)
        return 0;
    // A player without an NPC clears the target rather than naming whatever NPC holds slot 0.
    SNpc* target = npcs ? npcs->FindPlayerNpc(playerId) : nullptr;
    npc->SetTargetNpc(target);
    return target ? 1 : 0;
}

void SClientPlayerCtrMgr::ResponseDialogInput(const char* text)
{
    constexpr int32_t QUEUED = 1;
    const SNpc* npc = OwnNpc();
    if (!npc)
        return;
    // The answer is sent as a queued request, unlike the revive and close requests. Null text goes
    // out as an empty string.
    Send("DiaInput", QUEUED, text ? text : "");
    SGetNpcServices().FaceLastDlger(npc->GetPoolIndex());
}

void SClientPlayerCtrMgr::ReqCloseCurDlg()
{
    Send("CloseDlg", UNQUEUED);
}

// Opens a dialog with the NPC found for the template id. With no match nothing is requested.
void SClientPlayerCtrMgr::DialogNpcByTmplteId(int32_t templateId)
{
    SPlayer* player = SGetClientPlayer();
    const SNpcSet* npcs = SGetNpcSet();
    if (!player || !OwnNpc() || !npcs)
        return;
    if (const SNpc* partner = npcs->FindNpcByTemplateID(templateId))
        player->ReqDialog(partner->GetPoolIndex());
}

// Only the low five bits of the count are used, which keeps the shift below the width of the type:
// a shift by 33 acts as a shift by 1, so 1 becomes 2.
int32_t SClientPlayerCtrMgr::BitShiftLeft(int32_t a, int32_t n)
{
    // On unsigned bits: shifting a negative or into the sign bit is not defined on int.
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (static_cast<uint32_t>(n) & 31u));
}

int32_t SClientPlayerCtrMgr::BitShiftRight(int32_t a, int32_t n)
{
    // Arithmetic: the sign bit is copied in, filled explicitly on unsigned bits.
    const uint32_t count = static_cast<uint32_t>(n) & 31u;
    // The unsigned shift brings in zeros. For a = -8 and n = 1 it gives 0x7FFFFFFC.
    const uint32_t shifted = static_cast<uint32_t>(a) >> count;
    // Sets just the vacated top bits when a is negative. In the same example fill is 0x80000000,
    // and the two combine to 0xFFFFFFFC, which is -4. For a count of 0 the fill is 0 and a comes
    // back unchanged.
    const uint32_t fill = a < 0 ? ~(0xFFFFFFFFu >> count) : 0u;
    return static_cast<int32_t>(shifted | fill);
}

void SClientPlayerCtrMgr::TurnBack()
{
    SGetRepresentCameraServices().YawCamera(TURN_BACK_DEGREES, TURN_BACK_RATE);
}

// Refused during a cut-scene. The map's own ban is not tested here; CanSwitchFight answers that
// separately.
void SClientPlayerCtrMgr::SwitchFight()
{
    if (SGetMovieSceneServices().IsPlaying())
        return;
    if (const SNpc* npc = OwnNpc())
        SGetNpcServices().ReqSwFight(npc->GetPoolIndex());
}

int32_t SClientPlayerCtrMgr::CanSwitchFight()
{
    const SNpc* npc = OwnNpc();
    const SLMap* map = npc ? npc->GetMap() : nullptr;
    // Without an own NPC or a map the answer is no.
    if (!map)
        return 0;
    return map->HaveSpecialFlagBit(MAP_FLAG_NO_FIGHT_SWITCH) ? 0 : 1;
}

void SClientPlayerCtrMgr::StepGame()
{
    if (SGetClientPlayer())
        SClientCallScript("TaskEnv", "Guide", 1);
}

const char* SClientPlayerCtrMgr::GetCurDesplayTime()
{
    // The text is built in the member buffer, so the next call overwrites it; copy it if it has to
    // last.
    return SGetDateTimeString(m_dateTimeText, sizeof(m_dateTimeText));
}

int32_t SClientPlayerCtrMgr::NeedHideLocalEf()
{
    IMovieSceneServices& movie = SGetMovieSceneServices();
    // The same condition under which PlayAudio holds back a sound: a cut-scene is playing and it
    // is not the local one.
    return movie.IsPlaying() && !movie.IsCurLocal() ? 1 : 0;
}

// Pass-throughs ------------------------------------------------------------------------

void SClientPlayerCtrMgr::Fade(int32_t a, int32_t b)
{
    // BeginEF and EndEF use the same call with a = 1 to fade out and a = 0 to fade in, b being the
    // time in milliseconds.
    SGetRepresentScenceServices().Fade(a, b);
}

void SClientPlayerCtrMgr::MovieJump()
{
    SGetMovieSceneServices().MovieJump();
}

void SClientPlayerCtrMgr::EnableBlur(int32_t on)
{
    SGetRepresentScenceServices().EnableBlur(on);
}

void SClientPlayerCtrMgr::ForceLoadResource(const char* name, int32_t flag)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ForceLoadResource(name ? name : "", flag);
}

void SClientPlayerCtrMgr::PauseScene(int32_t flag)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->PauseScene(flag);
}

void SClientPlayerCtrMgr::GoOnScene()
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->GoOnScene();
}

void SClientPlayerCtrMgr::PauseAllSound(int32_t flag)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    // The audio system is reached through the graphics facade, so without either of them the call
    // does nothing.
    if (IAudioSystem* audio = graphic ? graphic->GetAudioSystem() : nullptr)
        audio->PauseAllSound(flag);
}

void SClientPlayerCtrMgr::EnableSceneRender(int32_t on)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetSceneRenderEnable(on);
}

void SClientPlayerCtrMgr::SetSceneNodeHeadInfoHeight(int32_t a, int32_t b, int32_t c)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetSceneNodeFixedHeadInfoHeight(a, b, c);
}

void SClientPlayerCtrMgr::SetOnlyDynamicObjRender(int32_t on, uint32_t colour)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetOnlyDynamicObjRender(on, colour);
}

// Reorders the arguments for the overload below: (7, 50, 200) becomes effect 7, 200 ms, progress
// 50.0. The casts also select that overload; with three plain int32_t values this method would
// call itself without end.
void SClientPlayerCtrMgr::ChangeEffectProgress(int32_t id, int32_t progress, int32_t c)
{
    ChangeEffectProgress(static_cast<uint32_t>(id), c, static_cast<float>(progress));
}

void SClientPlayerCtrMgr::ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ChangeEffectProgress(effectId, ms, progress);
}

void SClientPlayerCtrMgr::SetLogFlags(int32_t flags)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetLogFlags(flags);
}

// What this switches in the facade is the UI frame limit, with the value passed on unchanged.
void SClientPlayerCtrMgr::EnableHighQualityRender(int32_t on)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->EnableUiFrameLimit(on);
}
