#pragma once

#include "engine/graphic/facade/SWorldParameters.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class IGraphic;

/// How a UI effect is placed; the scripts use the same names as constants.
enum SUIEffectType : int32_t
{
    SUIET_None = -1,
    SUIET_Flutter = 0,
    SUIET_Immobile = 1,
    SUIET_Once = 2,
    SUIET_Window = 3,
    SUIET_Scene = 4,
};

/// The id of a failed creation.
constexpr int32_t TVK_INVALID_EFFECT_ID = -1;

/// The play parameters handed to the facade, byte for byte its UI-effect description.
struct SPlayUiEffectProperty
{
    char name[64] = {};     ///< NUL-terminated, at most 62 characters
    int32_t kind = 0;       ///< placement kind 0, 1 or 2
    int32_t optionFlag = 0; ///< 1: one play
    int32_t target = -1;    ///< scene node, -1 none
    int32_t startX = 0;     ///< integer UI pixels
    int32_t startY = 0;
    int32_t hasEnd = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    int32_t zero0 = 0;
    uint32_t optionValue = 0;
    uint32_t scalePercent = 100;
    int32_t rotation = 0; ///< degrees
    int32_t zero1[3] = {0, 0, 0};
    int32_t sceneFlag = 0;
};
static_assert(sizeof(SPlayUiEffectProperty) == 128, "the play parameters are 128 bytes");
static_assert(sizeof(SPlayUiEffectProperty) == sizeof(SUiEffectDesc),
              "the play parameters are the facade's description");
static_assert(offsetof(SPlayUiEffectProperty, kind) == 64, "kind at 64");
static_assert(offsetof(SPlayUiEffectProperty, optionFlag) == 68, "option flag at 68");
static_assert(offsetof(SPlayUiEffectProperty, target) == 72, "target at 72");
static_assert(offsetof(SPlayUiEffectProperty, startX) == 76, "start x at 76");
static_assert(offsetof(SPlayUiEffectProperty, startY) == 80, "start y at 80");
static_assert(offsetof(SPlayUiEffectProperty, hasEnd) == 84, "end flag at 84");
static_assert(offsetof(SPlayUiEffectProperty, endX) == 88, "end x at 88");
static_assert(offsetof(SPlayUiEffectProperty, endY) == 92, "end y at 92");
static_assert(offsetof(SPlayUiEffectProperty, zero0) == 96, "zero at 96");
static_assert(offsetof(SPlayUiEffectProperty, optionValue) == 100, "option value at 100");
static_assert(offsetof(SPlayUiEffectProperty, scalePercent) == 104, "scale at 104");
static_assert(offsetof(SPlayUiEffectProperty, rotation) == 108, "rotation at 108");
static_assert(offsetof(SPlayUiEffectProperty, zero1) == 112, "zeros at 112");
static_assert(offsetof(SPlayUiEffectProperty, sceneFlag) == 124, "scene flag at 124");

/// The engine particle effects played over the UI, by a small id handed out in increasing
/// order and never reused. Main (UI) thread only; the engine reports an effect's events through
/// `EffectEvent` from its frame processing on the same thread.
class SUIEffectCenter
{
public:
    struct SEffectInfo
    {
        int32_t handle = -1; ///< engine handle, -1 while not playing
        SUIEffectType type = SUIET_None;
        uint32_t stoppable = 0;
        std::string name;
        std::string scriptCallback; ///< Lua function name, empty for none
        uint32_t target = 0;
        float x = 0.0f;
        float y = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        uint32_t optionValue = 0;
        uint32_t optionFlagValue = 0;
        uint32_t releaseOnFinish = 0;
    };

    /// The program's centre, made on first use.
    static SUIEffectCenter& Instance();

    /// The engine's event entry: event 8 finishes the effect `id`, event 1 stops it. Returns 0.
    static int32_t EffectEvent(uint32_t event, uint64_t id, const void* payload, uint32_t value);

    SUIEffectCenter();
    SUIEffectCenter(const SUIEffectCenter&) = delete;
    SUIEffectCenter& operator=(const SUIEffectCenter&) = delete;

    int32_t CreateEffect(SUIEffectType type, const std::string& name, uint32_t target, float x,
                         float y, float x2, float y2, uint32_t stoppable = 1,
                         const std::string& callback = std::string(), uint32_t optionValue = 1);
    /// Whether `id` existed; the entry is gone before the engine or the callback hear of it.
    bool StopEffect(uint32_t id);
    void SetEnable(uint32_t flag) { m_disabled = flag == 0; }
    void SetEffectPos(uint32_t id, float x, float y);
    void SetEffectStoppable(uint32_t id, uint32_t value);
    void MoveEffect(uint32_t id, int32_t x, int32_t y, uint32_t time, int32_t speed);
    void SetEffectScale(uint32_t id, uint32_t scale);
    void SetEffectScriptCallback(uint32_t id, const std::string& name);
    void RotateEffect(uint32_t id, int32_t x, int32_t y, int32_t z, int32_t time);

    void SetGraphic(IGraphic* graphic) { m_graphic = graphic; }
    /// A negative scale sends 1.
    void SetExactScale(uint32_t id, float scale);
    void Show(uint32_t id, bool visible);
    /// The effect's engine handle, playing a stopped effect first; -1 when absent or unplayable.
    int32_t GetHandle(uint32_t id);
    /// A window effect, stored without playing: the window's first draw starts it.
    uint32_t CreateWindowEffect(const std::string& name, uint32_t value, uint32_t flag, float x,
                                float y);
    bool HasEffect(uint32_t id) const { return m_effects.count(id) != 0; }
    /// The instance side of `EffectEvent`.
    int32_t OnEffectEvent(uint32_t event, uint32_t id);

private:
    using SPlayHandler = void (SUIEffectCenter::*)(const SEffectInfo&, SPlayUiEffectProperty&);
    using SFloatHandler = void (SUIEffectCenter::*)(float);

    int32_t Play(uint32_t id, const SEffectInfo& info);
    void Finished(uint32_t id);
    /// Runs "callback(id)" through the UI system when the name is a plain function name.
    void RunCallback(const std::string& callback, uint32_t id) const;

    void PlayFlutter(const SEffectInfo& info, SPlayUiEffectProperty& property);
    void PlayImmobile(const SEffectInfo& info, SPlayUiEffectProperty& property);
    void PlayOnce(const SEffectInfo& info, SPlayUiEffectProperty& property);
    void PlayWindow(const SEffectInfo& info, SPlayUiEffectProperty& property);
    void PlayScene(const SEffectInfo& info, SPlayUiEffectProperty& property);

    SCallbackPair CallbackFor(uint32_t id) const;

    std::map<uint32_t, SEffectInfo> m_effects;
    std::map<SUIEffectType, SPlayHandler> m_playHandlers;
    std::map<SUIEffectType, SFloatHandler> m_floatHandlers; // never filled
    IGraphic* m_graphic = nullptr;
    uint32_t m_nextId = 0;
    bool m_disabled = false;
};
