#pragma once

// The scene's test bench: a recording effect node. While a TSceneEffectReset lives, the class
// registry's "SEffect" hands out these (or, as the test decides, an object of another class or
// nothing); the test decides when the effect has finished (its Finished field).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/effect/SEffect.h"

class TSceneEffect : public SEffect
{
public:
    // What the creator under "SEffect" makes next.
    enum class TMake
    {
        Effect,
        NotAnEffect,
        Nothing
    };
    static inline TMake s_make = TMake::Effect;
    // Live stand-ins and the one made last (borrowed; null once it is gone).
    static inline int32_t s_alive = 0;
    static inline TSceneEffect* s_last = nullptr;

    // The creator that takes the real effect's place.
    static SObject* Make();

    using SEffect::SetPosition;
    void SetPosition(const SVector3& position, int32_t logic) override
    {
        SEffect::SetPosition(position, logic);
        Position = position;
        LogicPosition = logic;
    }
    void Update(float seconds) override { Updates.push_back(seconds); }
    void SetEffectRes(const char* name) override { ResName = name != nullptr ? name : ""; }
    const char* GetEffectResName() override { return ResName.c_str(); }
    void ResetEmitters() override { ++WindDowns; }
    void Render(IRenderInterface*, SViewport* view) override
    {
        ++Renders;
        LastView = view;
    }

    std::string ResName;
    int32_t WindDowns = 0;
    int32_t Renders = 0;
    SViewport* LastView = nullptr;
    SVector3 Position = SVector3::ZERO;
    int32_t LogicPosition = 0;
    std::vector<float> Updates;

protected:
    TSceneEffect()
    {
        ++s_alive;
        s_last = this;
    }
    ~TSceneEffect() override
    {
        --s_alive;
        if (s_last == this)
            s_last = nullptr;
    }
};

// Puts the stand-in in the place of the real effect's creator while a test runs, and the
// creator back to making effects (and the real one back) when it ends.
class TSceneEffectReset
{
public:
    TSceneEffectReset() : m_creator(SEffect::s_runtime.creator)
    {
        TSceneEffect::s_make = TSceneEffect::TMake::Effect;
        SEffect::s_runtime.creator = &TSceneEffect::Make;
    }
    ~TSceneEffectReset()
    {
        SEffect::s_runtime.creator = m_creator;
        TSceneEffect::s_make = TSceneEffect::TMake::Effect;
    }
    TSceneEffectReset(const TSceneEffectReset&) = delete;
    TSceneEffectReset& operator=(const TSceneEffectReset&) = delete;

private:
    SCRuntime::Creator m_creator;
};
