/*
 * Runs an object lying on a map: its model and effects, its countdown to removal, its drop flight
 * and its flight to the screen. An object is set up by Init, needs its position before
 * CreateRepresent places the model, and is then driven by repeated StepSecond and StepFlight calls
 * until Clear releases what the render side holds. Names of models, effects and sounds come from
 * its template row. Several methods call scripts that may destroy the object, so they save its
 * pool index and id first and check them before touching it again.
 */
#include "client/logic/world/SObj.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SObjPool.h"
#include "client/logic/world/SObjSet.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The model's pick flags (ray_pick_obj) and the type of its user data.
constexpr int32_t MODEL_PICK_FLAGS = 4;
constexpr int32_t MODEL_USER_TYPE = 2;
constexpr int32_t RES_KIND = 2;
// Attach positions of the model's effects (TVK_EffectPos_Attached, TVK_EffectPos_Top).
constexpr int32_t BIND_EF_POS = 4;
constexpr int32_t CAST_EF_POS = 1;
constexpr int32_t BIND_EF_STOP_KIND = 4;
constexpr int32_t MOVE_TIME_MS = 136;
constexpr int32_t SHOW_HIDE_MS = 1250;
constexpr int32_t FADE_KIND = 2;
constexpr int32_t FLY_MODEL_FADE_MS = 1250;
// The fly model is looked after once this many milliseconds have passed.
constexpr uint32_t FLY_MODEL_CARE_MS = 301;
// The model has landed within this squared distance of its target.
constexpr int64_t LANDED_DIST_SQ = 9999;
constexpr int32_t FLY_MODEL_RISE = 48;
// The descriptors of the drop flight: model and fly model.
constexpr uint32_t FLY_TIME_MS = 800;
constexpr uint32_t FLY_SPEED = 1000;
constexpr uint32_t MODEL_FLY_VALUE = 3600;
constexpr uint32_t FLY_MODEL_VALUE = 960;
// The defaults of the type-3 descriptor when G_CombatMgr.ObjTryMove gives nothing.
constexpr uint32_t SCREEN_TIME_MS = 1000;
constexpr uint32_t SCREEN_HEIGHT = 100;
constexpr int32_t SCREEN_VALUE = 7;

// Copies at most size - 1 bytes of `from` (null: "") into `to`, always ending it.
void CopyText(char* to, const char* from, size_t size)
{
    // The size must be at least 1, because the closing zero is written even when nothing is
    // copied. With a size of 4, "abcdef" becomes "abc"; the cut counts bytes, not characters.
    size_t n = 0;
    if (from)
    {
        while (n + 1 < size && from[n] != '\0')
        {
            to[n] = from[n];
            ++n;
        }
    }
    to[n] = '\0';
}

// The arguments of every action the object plays: once, both body parts.
void PlayAction(int32_t unit, const char* name)
{
    SGetRepresentUnitServices().ExportSetAction(unit, name, 0, 1, 2, 0, 1, 0, 1.0f, 0);
}

SMoveToPosDesc FlightDesc(int32_t x, int32_t y, int32_t z, uint32_t floatValue)
{
    // The model and the fly model get the same time and speed, so their flights differ just in the
    // target and in floatValue.
    SMoveToPosDesc desc;
    desc.targetId = -1;
    desc.pointCode = 1;
    desc.x = x;
    desc.y = y;
    desc.z = z;
    desc.timed = 1;
    desc.timeMs = FLY_TIME_MS;
    desc.speed = FLY_SPEED;
    desc.value = 0;
    desc.floatValue = floatValue;
    desc.unused = 1;
    return desc;
}

// A script callback may destroy the object it was given (and the slot may be
// taken again): the object is still the one called when its slot holds it
// under the same id.
bool IsStillLive(const SObj* obj, int32_t poolIndex, uint32_t id)
{
    SObjPool* pool = SObjPool::GetInstance();
    // The slot is compared before the object is read, so a slot that is now empty or holds
    // something else ends the test without using the old pointer. The id is needed as well,
    // because a new object in the same slot has the same address.
    return pool && pool->GetElement(poolIndex) == obj && obj->GetID() == id;
}
} // namespace

SObj::SObj() = default;

SObj::~SObj()
{
    // Objects are made in place in the pool's slots, so the slot's next object has this
    // address: a handle a script kept past this object, or its position, must reach neither.
    IScriptEnv* env = SGetClientScriptEnv();
    if (lua_State* L = env ? env->GetLuaState() : nullptr)
    {
        // The position is handed to scripts as an object of its own, so it needs its own call.
        // Without a script environment or Lua state there are no handles to drop.
        SToluaForgetObject(L, this, "SObj");
        SToluaForgetObject(L, &m_pos, "SLogicVector");
    }
}

void SObj::Init(int32_t poolIndex, uint32_t serial, int32_t templateId)
{
    // The slot is reused, so every state a former object could leave behind is set again here. A
    // landed flag of 1 and a start time of 0 keep StepFlight idle until ExportFlyTo starts a
    // flight.
    m_kind = 0;
    m_id = serial;
    m_templateId = templateId;
    m_templateRow = SGetObjTemplate(templateId);
    m_poolIndex = poolIndex;
    m_name[0] = '\0';
    m_mapIndex = -1;
    m_cellIndex = -1;
    m_pos.x = -1;
    m_pos.y = -1;
    m_pos.z = -1;
    m_paramNumber = 0;
    m_paramString[0] = '\0';
    m_bindEffectId = 0;
    m_castEffectName[0] = '\0';
    m_lifeLocked = 0;
    m_landed = 1;
    m_flyStartTime = 0;
    m_cachePosX = 0;
    m_cachePosY = 0;
    m_flying = 0;
    m_lifeLeft = LIFE_SECONDS;
    const int32_t lifetime =
        m_templateRow.IsValid() ? m_templateRow.GetInt(SObjTemplateCfg::COL_LIFETIME) : 0;
    // The template's lifetime sets when the script is told about the removal, not when the life
    // ends; that countdown starts at LIFE_SECONDS for each object. A missing row counts as a
    // lifetime of 0 and gets the default, and a lifetime above LIFE_SECONDS is cut to it so that
    // the notice is not due after the end.
    m_notifyLeft = lifetime <= 0 ? DEFAULT_NOTIFY_SECONDS : std::min(lifetime, LIFE_SECONDS);
}

void SObj::CreateRepresent()
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const char* represent = TemplateStr(SObjTemplateCfg::COL_REPRESENT);
    if (represent[0] != '\0')
    {
        SRepresentUserData userData;
        userData.type = MODEL_USER_TYPE;
        // The pool index, not a pointer, is what ties the model back to this object.
        userData.userIndex = m_poolIndex;
        units.MeshCreate(m_model.Get(), MODEL_PICK_FLAGS, &userData, 1);
        units.ResetRes(m_model.Get(), RES_KIND, represent);
        units.SetPosition(m_model.Get(), m_pos.x, m_pos.y, m_pos.z);
        // A non-empty name above can only come from a valid row, so the row is read here without
        // another check. The cell is in thousandths: 1500 gives a scale of 1.5.
        const int32_t scale = m_templateRow.GetInt(SObjTemplateCfg::COL_SCALE);
        units.ChgScale(m_model.Get(), 0, static_cast<float>(scale / 1000.0));
    }
    const char* bindEffect = TemplateStr(SObjTemplateCfg::COL_BIND_EF);
    if (bindEffect[0] != '\0')
    {
        SRepresentEFParam param;
        param.Scale = -1;
        // The id is kept so that DetachBindEf can stop this effect later; 0 stands for no effect.
        m_bindEffectId = units.PlayAttachedEF(m_model.Get(), BIND_EF_POS, bindEffect, 0, &param);
    }
}

void SObj::Clear()
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.Destory(m_model.Get());
    units.Destory(m_flyModel.Get());
    units.Destory(m_selectEffect.Get());
    units.Destory(m_flyEffect.Get());
    // With the id and the index reset, a method that is waiting for a script call to return finds
    // that the object is no longer the one it called for.
    m_id = 0;
    m_poolIndex = -1;
}

void SObj::SetName(const char* name)
{
    CopyText(m_name, name, sizeof(m_name));
}

int32_t SObj::StepSecond()
{
    // The value before the decrement decides, so a life of 3 returns 0, 0 and then 1 on the third
    // call, and a life of 0 or 1 ends on the next call. The object is not cleared here; the result
    // leaves that to the caller.
    const int32_t lifeBefore = m_lifeLeft--;
    if (lifeBefore <= 1)
        return 1;
    // A value of -1 means that the notice has been given, and it stops this countdown for good.
    if (m_notifyLeft != -1)
    {
        const int32_t notifyBefore = m_notifyLeft--;
        if (notifyBefore <= 1)
        {
            // Copied to locals because the members may belong to another object, or to none, once
            // the script returns.
            const int32_t poolIndex = m_poolIndex;
            const uint32_t id = m_id;
            CallItemMgr("NotifyObjRmv");
            if (IsStillLive(this, poolIndex, id))
                m_notifyLeft = -1;
        }
    }
    return 0;
}

void SObj::StepFlight()
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // A start time of 0 means that no fly model is waiting to be removed. If the action test below
    // fails, the time is kept and the next call tries again; once the model is destroyed the time
    // goes back to 0, so this runs once per flight.
    if (m_flyStartTime != 0 && SGetMilliSecondes() - m_flyStartTime >= FLY_MODEL_CARE_MS)
    {
        if (units.IsActionInSlot(m_flyModel.Get(), FLY_ACTION, 0))
        {
            units.SetFade(m_flyModel.Get(), FADE_KIND, FLY_MODEL_FADE_MS);
            units.Destory(m_flyModel.Get());
            m_flyStartTime = 0;
        }
    }
    if (m_landed != 0)
        return;
    // Only a position the render side reports counts; until the node is
    // known the model stays in flight.
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    if (!units.GetPosition(m_model.Get(), &x, &y, &z))
        return;
    // Widened before subtracting, since a difference of 50000 already squares to 2500000000, more
    // than 32 signed bits hold.
    const int64_t dx = int64_t(x) - m_pos.x;
    const int64_t dy = int64_t(y) - m_pos.y;
    const int64_t dz = int64_t(z) - m_pos.z;
    // The position already holds the target, because ExportFlyTo stores it when the flight starts.
    // A model 99 units off along one axis (9801) has landed, one 100 units off (10000) is still
    // flying.
    if (dx * dx + dy * dy + dz * dz > LANDED_DIST_SQ)
        return;
    PlayAction(m_model.Get(), LANDED_ACTION);
    units.PlayAttachedEF(m_model.Get(), CAST_EF_POS, m_castEffectName, 0, nullptr);
    // Ends the flight, so the landing action and the effect named by CastEF are played once.
    m_landed = 1;
}

void SObj::NotifyRmvNow()
{
    // Gives the notice of StepSecond ahead of time. The -1 set below keeps StepSecond from giving
    // it again, while the life countdown runs on unchanged.
    if (m_notifyLeft == -1)
        return;
    const int32_t poolIndex = m_poolIndex;
    const uint32_t id = m_id;
    CallItemMgr("NotifyObjRmv");
    if (IsStillLive(this, poolIndex, id))
        m_notifyLeft = -1;
}

uint32_t SObj::GetSceneNodeId() const
{
    return SGetRepresentUnitServices().GetRepresentID(m_model.Get());
}

void SObj::ExportSetPos(int32_t x, int32_t y, int32_t z, int32_t immediate)
{
    m_pos.x = x;
    m_pos.y = y;
    m_pos.z = z;
    // The stored position changes at once in both cases. Without the immediate flag the drawn
    // model takes MOVE_TIME_MS to follow, so for that time the two can differ.
    if (immediate != 0)
        SGetRepresentUnitServices().SetPosition(m_model.Get(), x, y, z);
    else
        SGetRepresentUnitServices().ChgPosition(m_model.Get(), x, y, z, MOVE_TIME_MS);
}

void SObj::ExportFlyTo(int32_t x, int32_t y, int32_t z)
{
    // Outside a live map the call does nothing at all, and the stored position stays as it was.
    if (!IsInLiveMap())
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const char* showEffect = TemplateStr(SObjTemplateCfg::COL_SHOWEF);
    if (showEffect[0] != '\0')
    {
        units.MeshCreate(m_flyModel.Get(), 0, nullptr, 1);
        units.ResetRes(m_flyModel.Get(), RES_KIND, showEffect);
        units.SetPosition(m_flyModel.Get(), m_pos.x, m_pos.y, m_pos.z);
        PlayAction(m_flyModel.Get(), FLY_ACTION);
    }
    PlayAction(m_model.Get(), FLY_ACTION);
    // Unlike the other sounds the drop sound is played even for an empty
    // cell: an object without a template row plays the empty name, a row the
    // table does not hold plays nothing.
    if (!m_templateRow.GetReader())
        PlaySound("");
    else if (m_templateRow.IsValid())
        PlaySound(m_templateRow.GetStr(SObjTemplateCfg::COL_DROPSOUND));
    units.Move(m_model.Get(), FlightDesc(x, y, z, MODEL_FLY_VALUE));
    // The fly model rises above the starting point instead of following the model: for a target z
    // of 100 it goes to 148 over the old x and y. The new position must therefore be stored after
    // this line, or it would rise over the target.
    units.Move(m_flyModel.Get(), FlightDesc(m_pos.x, m_pos.y, z + FLY_MODEL_RISE, FLY_MODEL_VALUE));
    m_pos.x = x;
    m_pos.y = y;
    m_pos.z = z;
    // These two start the work of StepFlight: one makes it watch for the landing, the other starts
    // the wait before the fly model is removed.
    m_landed = 0;
    m_flyStartTime = SGetMilliSecondes();
}

void SObj::FlyToScreen(uint32_t toFlyEffect)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const char* destroyEffect = TemplateStr(SObjTemplateCfg::COL_DESTROYEF);
    if (destroyEffect[0] != '\0')
        units.PlayOneTimeEffect(destroyEffect, m_pos.x, m_pos.y, m_pos.z, 0, 0, 0, nullptr);

    // These values are used as they stand when there is no script environment or the call fails:
    // screen point (0, 0), height 100, 1000 ms and value 7.
    uint32_t screenX = 0;
    uint32_t screenY = 0;
    uint32_t screenHeight = SCREEN_HEIGHT;
    uint32_t timeMs = SCREEN_TIME_MS;
    int32_t value = SCREEN_VALUE;
    const uint32_t id = m_id;
    const int32_t poolIndex = m_poolIndex;
    {
        // The block ends the scope and the call helper before the object is checked and the flight
        // starts.
        SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
        IScriptEnv* env = SGetClientScriptEnv();
        if (env)
        {
            SScriptCallHelper call(env, SScriptPath("G_CombatMgr", "ObjTryMove"), 1);
            // Results that are missing or of another type keep their defaults.
            if (call.IsPrepared() && call.PushArg(id, m_kind, toFlyEffect) && call.Call())
                call.GetResult(screenX, screenY, screenHeight, timeMs, value);
        }
    }
    // The script may have destroyed the object; the flight then has nothing to move.
    if (!IsStillLive(this, poolIndex, id))
        return;

    SFlyToScreenDesc desc;
    desc.screenX = screenX;
    desc.screenY = screenY;
    desc.timeMs = timeMs;
    desc.screenHeight = screenHeight;
    desc.value = value;
    desc.done = &SObj::OnFlyToScreenDone;
    // The id is passed instead of a pointer because the object may be gone when the flight ends;
    // OnFlyToScreenDone looks it up again.
    desc.userData = id;
    // With toFlyEffect set, the effect made by CreateFlyEf flies and the model stays where it is,
    // so that effect has to be created first.
    units.Move(toFlyEffect != 0 ? m_flyEffect.Get() : m_model.Get(), desc);
}

void SObj::ShowSelectEF(int32_t show, int32_t x, int32_t y, int32_t z)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    if (show == 0)
    {
        units.Destory(m_selectEffect.Get());
        return;
    }
    const char* selectEffect = TemplateStr(SObjTemplateCfg::COL_SELECT_EF);
    if (selectEffect[0] == '\0')
        return;
    // One coordinate of -1 is enough to have all three replaced by the model's position, so (-1,
    // 50, 60) does not keep the 50 and 60.
    if (x == -1 || y == -1 || z == -1)
        units.GetPosition(m_model.Get(), &x, &y, &z);
    units.EffectCreate(m_selectEffect.Get(), selectEffect, x, y, z, nullptr, 0, nullptr, -1);
}

void SObj::SetVisible(int32_t show, int32_t mode)
{
    SGetRepresentUnitServices().ShowHide(m_model.Get(), show, mode, SHOW_HIDE_MS);
}

void SObj::DlyRmv(int32_t seconds)
{
    // The first call wins: later ones are ignored until Init clears the lock.
    if (m_lifeLocked)
        return;
    // The new value replaces the remaining life, so it can shorten or lengthen it, but not beyond
    // LIFE_SECONDS. Negative values become 0, which makes the next StepSecond return 1.
    m_lifeLeft = std::clamp(seconds, 0, LIFE_SECONDS);
    m_lifeLocked = 1;
}

void SObj::Fadeout(int32_t milliseconds)
{
    SGetRepresentUnitServices().SetFade(m_model.Get(), FADE_KIND, milliseconds);
}

void SObj::CastEF(const char* name)
{
    // Only stores the name; StepFlight plays the effect on landing, so it has to be set before
    // then.
    CopyText(m_castEffectName, name, sizeof(m_castEffectName));
}

void SObj::DetachBindEf()
{
    if (m_bindEffectId == 0)
        return;
    SGetRepresentUnitServices().StopAttachedEF(m_model.Get(), BIND_EF_STOP_KIND, m_bindEffectId);
    // Forgetting the id makes a second call do nothing.
    m_bindEffectId = 0;
}

void SObj::CreateFlyEf(const char* name, int32_t x, int32_t y, int32_t z, int32_t scale)
{
    SRepresentEFParam param;
    param.Scale = scale;
    SGetRepresentUnitServices().EffectCreate(m_flyEffect.Get(), name, x, y, z, &param, 0, nullptr,
                                             -1);
}

void SObj::DestoryFlyEf()
{
    SGetRepresentUnitServices().Destory(m_flyEffect.Get());
}

void SObj::PlayPickSound()
{
    const char* sound = TemplateStr(SObjTemplateCfg::COL_PICKSOUND);
    if (sound[0] != '\0')
        PlaySound(sound);
}

void SObj::SetParamString(const char* text)
{
    CopyText(m_paramString, text, sizeof(m_paramString));
}

void SObj::OnFlyToScreenDone(uint64_t userData)
{
    SObjSet* set = SGetObjSet();
    // Narrowing loses nothing, as FlyToScreen widened a 32-bit id. If the object has been removed
    // in the meantime, the script is not called.
    SObj* obj = set ? set->FindObjByID(static_cast<uint32_t>(userData)) : nullptr;
    if (obj)
        obj->CallItemMgr("ObjFlyCallback");
}

bool SObj::IsInLiveMap() const
{
    SLMapPool* maps = SLMapPool::GetInstance();
    const SLMap* map = maps ? maps->GetElement(m_mapIndex) : nullptr;
    return map && map->IsValid();
}

const char* SObj::TemplateStr(int32_t col) const
{
    // An invalid row gives an empty text instead of null, so callers can test the first character
    // directly.
    return m_templateRow.IsValid() ? m_templateRow.GetStr(col) : "";
}

void SObj::PlaySound(const char* name)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    IAudioSystem* audio = graphic ? graphic->GetAudioSystem() : nullptr;
    // Without a graphic or audio system the sound is dropped silently.
    if (audio)
        audio->PlaySound(name, 0, 0, -1, 0, 1.0f, 1.0f, -1.0f);
}

void SObj::CallItemMgr(const char* function)
{
    // The script receives the object itself, under the type name that the destructor uses to drop
    // the handle. A caller that reads or writes members afterwards must first check IsStillLive.
    SClientCallScriptUntimed("G_ItemMgr", function, 1, SSCRIPTOBJARG(this, "SObj"));
}
