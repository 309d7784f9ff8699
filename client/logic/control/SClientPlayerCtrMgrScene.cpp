// The scene switch of the player control: the load flags and the loading
// presentation that hides a map change.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "engine/base/system/STime.h"

namespace
{
/// The fades of the presentation: out when it begins, in when it ends.
constexpr int32_t FADE_OUT_MS = 500;
constexpr int32_t FADE_IN_MS = 1000;
/// The loading effect plays at its own size.
constexpr int32_t LOAD_EFFECT_SCALE = 100;
} // namespace

// Changes the flag bits and nothing else: no event, fade or effect is started or stopped, unlike
// in BeginEF. Setting a bit here makes BeginEF treat that part as already begun.
void SClientPlayerCtrMgr::SetPreloadingStyle(int32_t bits, int32_t on)
{
    const uint32_t mask = static_cast<uint32_t>(bits);
    if (on != 0)
        m_loadFlags |= mask;
    else
        m_loadFlags &= ~mask;
}

void SClientPlayerCtrMgr::MarkEndEF()
{
    m_endEffectTime = SGetMilliSecondes();
}

// Starts the requested parts of the loading presentation that are not yet marked in m_loadFlags,
// so repeated calls don't start them twice. The order of the blocks decides whether the effect may
// play.
void SClientPlayerCtrMgr::BeginEF(int32_t bits)
{
    const uint32_t want = static_cast<uint32_t>(bits);
    // Tested first so that it blocks an effect asked for in the same call.
    if (want & LOAD_NO_EFFECT)
        m_loadFlags |= LOAD_NO_EFFECT;
    if (!(m_loadFlags & LOAD_SCREEN) && (want & LOAD_SCREEN))
    {
        SClientCallScript("OnPlayerEvent", "StartLoad", 0);
        // The scripts' loading screen needs a moment on screen before the effect goes.
        Wait(LOAD_SCREEN_WAIT_MS);
        StopLoadEffect();
        m_loadFlags |= LOAD_SCREEN | LOAD_NO_EFFECT;
    }
    // The screen block above sets LOAD_NO_EFFECT, so asking for screen and effect together shows
    // only the screen. The once and fade blocks come later: they let the effect of this call start
    // and block it in following calls.
    if ((want & LOAD_EFFECT) && !(m_loadFlags & (LOAD_EFFECT | LOAD_NO_EFFECT)))
        ShowLoadEffect();
    if (!(m_loadFlags & LOAD_ONCE) && (want & LOAD_ONCE))
        m_loadFlags |= LOAD_ONCE | LOAD_NO_EFFECT;
    if (!(m_loadFlags & LOAD_FADED) && (want & LOAD_FADED))
    {
        SGetRepresentScenceServices().Fade(1, FADE_OUT_MS);
        m_loadFlags |= LOAD_FADED | LOAD_NO_EFFECT;
    }
    if (!(m_loadFlags & LOAD_MARKER) && (want & LOAD_MARKER))
        m_loadFlags |= LOAD_MARKER;
}

// Works on a copy, so the caller's bits and m_loadFlags keep their values.
void SClientPlayerCtrMgr::EndEF(int32_t bits)
{
    uint32_t copy = static_cast<uint32_t>(bits);
    EndEF(&copy);
}

// Ends each part named in the word and clears its bit there, so the caller can see what is left.
// LOAD_ONCE is not touched. m_loadFlags changes only if the caller passes its address.
void SClientPlayerCtrMgr::EndEF(uint32_t* bits)
{
    uint32_t& w = *bits;
    if (w & LOAD_END_MAP_EVENT)
    {
        SClientCallScript("OnRepresentEvent", "EndLoadMap", 0);
        w &= ~LOAD_END_MAP_EVENT;
    }
    if (w & LOAD_SCREEN)
    {
        SClientCallScript("OnPlayerEvent", "StopLoad", 0);
        w &= ~LOAD_SCREEN;
    }
    w &= ~(LOAD_MARKER | LOAD_NO_EFFECT);
    if (w & LOAD_EFFECT)
    {
        // The effect ends by itself.
        m_loadEffectHandle = -1;
        w &= ~LOAD_EFFECT;
    }
    if (w & LOAD_FADED)
    {
        SGetRepresentScenceServices().Fade(0, FADE_IN_MS);
        w &= ~LOAD_FADED;
    }
}

void SClientPlayerCtrMgr::StopLoadEffect()
{
    // -1 means that no effect is held. The handle is reset afterwards even without a facade, so a
    // second call has nothing to stop.
    if (m_loadEffectHandle != -1)
    {
        if (ILogicGraphic* graphic = SGetLogicGraphic())
            graphic->StopUiEffect(m_loadEffectHandle);
    }
    m_loadEffectHandle = -1;
}

void SClientPlayerCtrMgr::ShowLoadEffect()
{
    if (m_loadFlags & LOAD_EFFECT)
        return;
    // Any effect still held is stopped first, because its handle is about to be overwritten and
    // could not be stopped afterwards.
    StopLoadEffect();
    ILogicGraphic* graphic = SGetLogicGraphic();
    const SNpcResSet* res = SGetNpcResSet();
    const char* name = res ? res->GetCommon().commonBlurEFName : "";
    if (graphic)
    {
        if (name[0] != '\0')
        {
            // The 16 extra characters hold the ".SEffect" suffix (8) and the terminator.
            char resource[SNpcResCommon::NAME_SIZE + 16];
            std::snprintf(resource, sizeof(resource), "%s.SEffect", name);
            graphic->ForceLoadResource(resource, 0);
        }
        int32_t width = 0;
        int32_t height = 0;
        graphic->GetViewportSize(&width, &height);
        SUiEffectRecord record;
        std::snprintf(record.name, sizeof(record.name), "%s", name);
        // Placed at the centre of the viewport: 1920 by 1080 gives 960, 540.
        record.x = width / 2;
        record.y = height / 2;
        record.flag = 1;
        record.value = 1;
        m_loadEffectHandle = graphic->PlayUiEffectRecord(record);
        graphic->SetUiEffectScale(m_loadEffectHandle, LOAD_EFFECT_SCALE);
    }
    // Set even when there is no facade to play the effect, so later BeginEF calls don't try again.
    m_loadFlags |= LOAD_EFFECT;
}
