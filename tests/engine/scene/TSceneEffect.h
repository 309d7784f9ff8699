#pragma once

// The scene's test bench: the stand-in of the effect node, registered as "SEffect" in the scene
// tests. It records what the scene asks of it; the test decides when it has finished and may
// have the class registry hand out an object of another class under the name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/IEffect.h"
#include "tests/engine/scene/TSceneNodeStub.h"

class TSceneEffect : public SGraphicObject, public TSceneNodeStub, public IEffect
{
    S_DECLARE_CLASS(TSceneEffect)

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

    void SetEffectRes(const char* name) override { ResName = name != nullptr ? name : ""; }
    const char* GetEffectResName() override { return ResName.c_str(); }
    void ResetEmitters() override { ++WindDowns; }
    int32_t IsFinished() override { return Finished; }
    void Render(IRenderInterface*, SViewport* view) override
    {
        ++Renders;
        LastView = view;
    }

    int32_t GetEmitterCount() override { return 0; }
    IEmitter* GetEmitter(int32_t) override { return nullptr; }
    SGraphicObject* GetEmitterTexture(int32_t, uint64_t*) override { return nullptr; }
    void SetScale(int32_t, float) override {}
    void ChangeScale(float, float) override {}
    void SetPlayMode(int32_t) override {}
    void SetPlayCount(int32_t) override {}
    void SetUpdateMark(int32_t) override {}
    void SetOwnerId(int32_t) override {}
    void SetFollowNodeId(int32_t) override {}
    void SetAttachMode(int32_t, const SVector3&, const SQuaternion&) override {}
    void SetSize(float) override {}
    void SetStoredFloat(float) override {}
    void SetStoredIntegers(int32_t, int32_t) override {}
    void SetKind(int32_t) override {}
    void ResetLocalTransform(int32_t) override {}
    float GetFadeTime() override { return 0.0f; }
    void Stop() override {}
    uint8_t GetStateFlags() override { return 0; }
    void SetStateFlags(uint8_t) override {}
    void SetProgress(int32_t, float) override {}
    SUiEffectFields* GetUiEffectFields() override { return nullptr; }
    void PlayAsUiEffect() override {}
    int32_t IsPlaying() override { return Finished == 0 ? 1 : 0; }
    int32_t HasUpdateMark() override { return 0; }
    void SubmitEmitters(IRenderInterface*, SViewport*, int32_t, int32_t) override {}

    std::string ResName;
    int32_t WindDowns = 0;
    int32_t Finished = 0;
    int32_t Renders = 0;
    SViewport* LastView = nullptr;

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

// Puts the creator back to making effects when a test ends.
struct TSceneEffectReset
{
    TSceneEffectReset() { TSceneEffect::s_make = TSceneEffect::TMake::Effect; }
    ~TSceneEffectReset() { TSceneEffect::s_make = TSceneEffect::TMake::Effect; }
};
