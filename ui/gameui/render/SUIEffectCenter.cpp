/*
 * Keeps a table of UI effects by id and turns requests on an id into calls on the graphics facade.
 * CreateEffect plays at once and stores the effect on success, while CreateWindowEffect stores it
 * with handle -1 for GetHandle to play later. Play lets a handler chosen by type fill the
 * parameters and gives the engine a callback carrying the id. Events come back through EffectEvent
 * to Finished or StopEffect, which may run a script callback. Scripts can call back into the
 * table, so an iterator must not be used after one has run.
 */
#include "ui/gameui/render/SUIEffectCenter.h"

#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/system/System.h"

#include <cstring>

namespace
{
constexpr uint32_t EVENT_STOP = 1;
constexpr uint32_t EVENT_FINISHED = 8;
// The name field has 64 bytes and the terminator goes at index 62, so a 70-character name is cut
// to its first 62.
constexpr size_t MAX_EFFECT_NAME = 62;
constexpr size_t MAX_CALLBACK_NAME = 255;

// Callbacks come from scripts and are run as script text, so only a plain (possibly dotted or
// method-style) function name may be run: nothing that could close the call and add code.
bool IsPlainFunctionName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_CALLBACK_NAME)
        return false;
    auto letter = [](char c)
    { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    // Digits, dots and colons are refused as the first character only: "Fx2.Done" passes, "2Fx"
    // fails here, and "f();g" fails in the loop at the bracket.
    if (!letter(name[0]))
        return false;
    for (char c : name)
    {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != ':')
            return false;
    }
    return true;
}

/// `callback` when it is empty or a plain function name; otherwise none, with one log line.
std::string AcceptedCallback(const std::string& callback)
{
    if (callback.empty() || IsPlainFunctionName(callback))
        return callback;
    CEGUI::logThroughRoute(CEGUI::String(
        "SUIEffectCenter - an effect callback is not a function name; none is kept."));
    return std::string();
}

float SystemScale()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system != nullptr ? system->getSystemScale() : 1.0f;
}
} // namespace

SUIEffectCenter& SUIEffectCenter::Instance()
{
    static SUIEffectCenter center;
    return center;
}

// Static, so that its address can be handed over as a plain function pointer. Narrowing the id
// loses nothing, because CallbackFor put a 32-bit id into the user data.
int32_t SUIEffectCenter::EffectEvent(uint32_t event, uint64_t id, const void* /*payload*/,
                                     uint32_t /*value*/)
{
    return Instance().OnEffectEvent(event, static_cast<uint32_t>(id));
}

SUIEffectCenter::SUIEffectCenter()
{
    m_playHandlers[SUIET_Flutter] = &SUIEffectCenter::PlayFlutter;
    m_playHandlers[SUIET_Immobile] = &SUIEffectCenter::PlayImmobile;
    m_playHandlers[SUIET_Once] = &SUIEffectCenter::PlayOnce;
    m_playHandlers[SUIET_Window] = &SUIEffectCenter::PlayWindow;
    m_playHandlers[SUIET_Scene] = &SUIEffectCenter::PlayScene;
}

SCallbackPair SUIEffectCenter::CallbackFor(uint32_t id) const
{
    // Assigning to the typed pointer first makes the compiler check the signature of EffectEvent,
    // which the cast to an integer would not do.
    SClientCallBack function = &SUIEffectCenter::EffectEvent;
    SCallbackPair pair;
    pair.callback = reinterpret_cast<uint64_t>(function);
    pair.userData = id;
    return pair;
}

// Returns the engine's handle, or -1 when effects are disabled, no graphic is set or the type has
// no handler, as with SUIET_None. It does not touch the table; storing the handle is left to the
// caller.
int32_t SUIEffectCenter::Play(uint32_t id, const SEffectInfo& info)
{
    if (m_disabled || m_graphic == nullptr)
        return -1;
    auto handler = m_playHandlers.find(info.type);
    if (handler == m_playHandlers.end())
        return -1;
    SPlayUiEffectProperty property;
    property.optionValue = info.optionValue;
    (this->*handler->second)(info, property);
    std::strncpy(property.name, info.name.c_str(), MAX_EFFECT_NAME);
    property.name[MAX_EFFECT_NAME] = '\0';
    // Comes after the handler, which writes optionFlag itself and would otherwise overwrite this.
    // A window effect released on finish therefore gets 1 whatever its optionFlagValue.
    if (info.releaseOnFinish != 0)
        property.optionFlag = 1;
    SUiEffectDesc desc;
    std::memcpy(&desc, &property, sizeof(desc));
    return m_graphic->PlayUiEffect(desc, CallbackFor(id));
}

void SUIEffectCenter::PlayFlutter(const SEffectInfo& info, SPlayUiEffectProperty& property)
{
    property.kind = 1;
    property.optionFlag = 1;
    // The casts drop the fraction towards zero, so a position of 10.9 becomes 10 and -10.9 becomes
    // -10.
    property.target = static_cast<int32_t>(info.target);
    property.startX = static_cast<int32_t>(info.x);
    property.startY = static_cast<int32_t>(info.y);
    property.hasEnd = 1;
    property.endX = static_cast<int32_t>(info.x2);
    property.endY = static_cast<int32_t>(info.y2);
}

void SUIEffectCenter::PlayImmobile(const SEffectInfo& info, SPlayUiEffectProperty& property)
{
    property.kind = 0;
    property.optionFlag = 0;
    property.target = -1;
    property.startX = static_cast<int32_t>(info.x);
    property.startY = static_cast<int32_t>(info.y);
}

void SUIEffectCenter::PlayOnce(const SEffectInfo& info, SPlayUiEffectProperty& property)
{
    PlayImmobile(info, property);
    // Set after PlayImmobile, which writes 0 here.
    property.optionFlag = 1;
}

void SUIEffectCenter::PlayWindow(const SEffectInfo& info, SPlayUiEffectProperty& property)
{
    property.kind = 2;
    property.optionFlag = static_cast<int32_t>(info.optionFlagValue);
    property.target = -1;
    property.startX = static_cast<int32_t>(info.x);
    property.startY = static_cast<int32_t>(info.y);
}

// Passes no position: x and y of the effect are ignored and the start stays at 0, 0, with the
// target telling the engine where to play.
void SUIEffectCenter::PlayScene(const SEffectInfo& info, SPlayUiEffectProperty& property)
{
    property.kind = 0;
    property.optionFlag = static_cast<int32_t>(info.optionFlagValue);
    property.target = static_cast<int32_t>(info.target);
    property.sceneFlag = 1;
}

int32_t SUIEffectCenter::CreateEffect(SUIEffectType type, const std::string& name, uint32_t target,
                                      float x, float y, float x2, float y2, uint32_t stoppable,
                                      const std::string& callback, uint32_t optionValue)
{
    SEffectInfo info;
    info.type = type;
    info.stoppable = stoppable;
    info.name = name;
    info.scriptCallback = AcceptedCallback(callback);
    info.target = target;
    info.x = x;
    info.y = y;
    info.x2 = x2;
    info.y2 = y2;
    info.optionValue = optionValue;
    // Played under the next id before that id is taken. If playing fails, nothing is stored and
    // the next creation uses the same number. Ids start at 0, so 0 is a valid id and only -1 means
    // failure.
    info.handle = Play(m_nextId, info);
    if (info.handle == -1)
        return TVK_INVALID_EFFECT_ID;
    const uint32_t id = m_nextId++;
    m_effects[id] = info;
    // Must follow the insertion, since SetExactScale finds the engine handle through the table and
    // does nothing for an unknown id.
    SetExactScale(id, SystemScale());
    return static_cast<int32_t>(id);
}

uint32_t SUIEffectCenter::CreateWindowEffect(const std::string& name, uint32_t value, uint32_t flag,
                                             float x, float y)
{
    SEffectInfo info;
    info.type = SUIET_Window;
    info.stoppable = 0;
    info.name = name;
    info.x = x;
    info.y = y;
    info.optionValue = 1;
    info.optionFlagValue = value;
    // With this set, Finished erases the entry without running a callback. Otherwise the entry
    // outlives the play and GetHandle can start it again.
    info.releaseOnFinish = flag != 0 ? 1 : 0;
    const uint32_t id = m_nextId++;
    m_effects[id] = info;
    return id;
}

bool SUIEffectCenter::StopEffect(uint32_t id)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end())
        return false;
    // Out of the map before anything is told: the engine may report the stop, and the callback
    // may stop the same id, and both must find it gone.
    const SEffectInfo info = found->second;
    m_effects.erase(found);
    if (m_graphic != nullptr)
        m_graphic->StopUiEffect(info.handle);
    // An engine stop event arriving during StopUiEffect finds no entry and returns early, so the
    // callback runs once.
    if (!info.scriptCallback.empty())
        RunCallback(info.scriptCallback, id);
    return true;
}

void SUIEffectCenter::SetEffectPos(uint32_t id, float x, float y)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    m_graphic->SetUiEffectPos(found->second.handle, static_cast<int32_t>(x),
                              static_cast<int32_t>(y));
}

void SUIEffectCenter::SetEffectStoppable(uint32_t id, uint32_t value)
{
    auto found = m_effects.find(id);
    if (found != m_effects.end())
        found->second.stoppable = value;
}

void SUIEffectCenter::MoveEffect(uint32_t id, int32_t x, int32_t y, uint32_t time, int32_t speed)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    // Passes the same callback pair as Play, so an event reported for the move is handled like one
    // for the effect itself: event 8 leads to Finished.
    m_graphic->MoveUiEffect(found->second.handle, x, y, time, speed, CallbackFor(id));
}

void SUIEffectCenter::SetEffectScale(uint32_t id, uint32_t scale)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    m_graphic->SetUiEffectScale(found->second.handle, scale);
}

void SUIEffectCenter::SetEffectScriptCallback(uint32_t id, const std::string& name)
{
    auto found = m_effects.find(id);
    if (found != m_effects.end())
        found->second.scriptCallback = AcceptedCallback(name);
}

void SUIEffectCenter::RotateEffect(uint32_t id, int32_t x, int32_t y, int32_t z, int32_t time)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    SRotParameter rotation;
    rotation.nPitch = x;
    rotation.nYaw = y;
    rotation.nRoll = z;
    m_graphic->RotateSceneNode(found->second.handle, rotation, time);
}

void SUIEffectCenter::SetExactScale(uint32_t id, float scale)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    // Only negative values are replaced: -0.5 is sent as 1, while 0 goes through unchanged.
    m_graphic->SetUiEffectExactScale(found->second.handle, scale < 0.0f ? 1.0f : scale);
}

void SUIEffectCenter::Show(uint32_t id, bool visible)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || m_graphic == nullptr)
        return;
    // The facade takes a hide flag, the reverse of visible.
    m_graphic->SetHideUiEffect(found->second.handle, visible ? 0 : 1);
}

int32_t SUIEffectCenter::GetHandle(uint32_t id)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end())
        return -1;
    if (found->second.handle != -1)
        return found->second.handle;
    // Plays from a copy, so the parameters stay valid even if the entry is erased during the call.
    const SEffectInfo info = found->second;
    const int32_t handle = Play(id, info);
    // Looked up again: nothing the engine does while playing may keep the old iterator valid.
    found = m_effects.find(id);
    if (found != m_effects.end())
        found->second.handle = handle;
    return handle;
}

// Events other than these two are ignored, and an id no longer in the table does nothing.
int32_t SUIEffectCenter::OnEffectEvent(uint32_t event, uint32_t id)
{
    if (event == EVENT_FINISHED)
        Finished(id);
    else if (event == EVENT_STOP)
        StopEffect(id);
    return 0;
}

void SUIEffectCenter::Finished(uint32_t id)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end())
        return;
    if (found->second.releaseOnFinish != 0)
    {
        m_effects.erase(found);
        return;
    }
    // Copied because the script may stop the effect or replace its callback while this one is
    // running, which would destroy or change the stored string.
    const std::string callback = found->second.scriptCallback;
    if (!callback.empty())
        RunCallback(callback, id);
    // The callback may have stopped the effect.
    found = m_effects.find(id);
    if (found != m_effects.end())
        found->second.handle = -1;
}

void SUIEffectCenter::RunCallback(const std::string& callback, uint32_t id) const
{
    // Checked again right before the name becomes script text, so this holds however the name was
    // stored.
    if (!IsPlainFunctionName(callback))
    {
        CEGUI::logThroughRoute(CEGUI::String("SUIEffectCenter - the script callback of effect " +
                                             std::to_string(id) +
                                             " is not a function name and is not run."));
        return;
    }
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (system == nullptr)
        return;
    // The id is the sole argument: callback "Fx.Done" for effect 7 runs "Fx.Done(7)".
    system->executeScriptString(CEGUI::String(callback + "(" + std::to_string(id) + ")"));
}
