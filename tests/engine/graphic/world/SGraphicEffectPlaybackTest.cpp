#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/world/TWorldFakes.h"

// An effect played by name over the facade on the real effect, emitters and octree scene, frame
// by frame: its template read from its file by the resource loader, the run, its loop, the stop
// with a fade and the end reported to the logic.
namespace
{
std::vector<uint32_t> g_destroyed;

void NodeEvent(int32_t event, const void* node)
{
    if (event == 1 && node != nullptr)
    {
        uint32_t id = 0;
        std::memcpy(&id, node, sizeof(id));
        g_destroyed.push_back(id);
    }
}

// The effect resource "flame": a looping effect of a plain emitter and a sprite emitter, saved
// where the loader finds it.
int32_t SaveFlame()
{
    SEffect* flame = dynamic_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    if (flame == nullptr)
        return 0;
    flame->SetName("flame");
    flame->Loop = 1;
    flame->RestartDelayA = 0.05f;
    flame->RestartDelayB = 0.05f;
    // Long enough that no frame of a loaded, sanitised run outlasts the fade and hides it.
    flame->StopFadeTime = 2.0f;
    for (const char* kind : {"SParticleEmitter", "SSpriteEmitter"})
    {
        SParticleEmitter* emitter =
            dynamic_cast<SParticleEmitter*>(SCRuntime::CreateObjectByName(kind));
        if (emitter == nullptr)
            continue;
        emitter->SetName(kind);
        emitter->MaxParticleCount = 8;
        emitter->EmitterLoop = 0;
        emitter->EmissionRate = 100.0f;
        emitter->LifetimeA = 0.05f;
        emitter->LifetimeB = 0.05f;
        flame->AddEmitter(emitter);
        emitter->Release();
    }
    const int32_t saved = flame->Save();
    flame->Release();
    return saved;
}

class SGraphicEffectPlaybackTest : public TPostTest
{
protected:
    // The current slot gets a loaded map with a real scene.
    void GiveScene()
    {
        SGraphicMapSlot& slot = m_graphic->GetMapSlot(m_graphic->GetCurrentSlot());
        if (slot.sceneManager != nullptr)
            slot.sceneManager->Destroy();
        slot.sceneManager = SOctreeSceneManager::Create(m_graphic->GetSceneParts());
        m_scene = nullptr;
        slot.map->SetName("field");
        LoadMap();
        if (slot.navigation == nullptr)
            slot.navigation = new TFakeNavigation("Map/field.Nav");
        m_graphic->_SwitchMap("field");
        m_graphic->ApplyPendingSwitch();
    }

    // Runs frames until `done` holds (at most twenty seconds: sanitised builds run slow
    // frames); 1 when it did.
    template <class Done> int32_t FramesUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_graphic->Frame();
            if (done())
                return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }

    SEffect* Effect(int32_t id) { return dynamic_cast<SEffect*>(m_graphic->FindNode(id)); }
};

TEST_F(SGraphicEffectPlaybackTest, AnEffectWaitsForItsFilePlaysLoopsFadesAndEnds)
{
    ASSERT_EQ(1, SaveFlame());
    Init();
    GiveScene();
    g_destroyed.clear();
    m_graphic->SetNodeEventCallBackFun(&NodeEvent);

    SPlayEffectDesc desc{};
    std::strcpy(desc.name, "flame");
    desc.mode = 0;
    desc.targetId = -1;
    desc.size = 100;
    const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{});
    ASSERT_GT(id, 0);
    m_graphic->Frame();
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    effect->AddRef();
    // Its template comes from the file; then it is a copy of it and runs.
    EXPECT_EQ(1, FramesUntil([&] { return effect->Started != 0; }));
    ASSERT_EQ(1, effect->IsLoaded());
    ASSERT_EQ(2, effect->GetEmitterCount());
    EXPECT_EQ(1u, effect->Loop);
    EXPECT_EQ(1u, effect->GetParticleEmitter(0)->Started);
    EXPECT_NE(nullptr, dynamic_cast<SSpriteEmitter*>(effect->GetParticleEmitter(1)));
    // The emitters finish and the loop starts them again.
    float longest = 0.0f;
    EXPECT_EQ(1, FramesUntil(
                     [&]
                     {
                         const bool restarted = effect->EffectTime < longest;
                         longest = std::max(longest, effect->EffectTime);
                         return restarted;
                     }));
    EXPECT_EQ(0u, effect->IsDead());

    // A stop fades it out; once its emitters are done it ends and the logic hears of it.
    m_graphic->StopPlayEffect(id);
    EXPECT_EQ(1, FramesUntil([&] { return effect->Stopping != 0; }));
    EXPECT_EQ(0u, effect->Loop);
    EXPECT_NE(0, effect->GetFade()->flags & SNodeFade::FADING_OUT);
    EXPECT_EQ(1, FramesUntil([&] { return effect->IsDead() != 0; }));
    EXPECT_EQ(1u, effect->Finished);
    EXPECT_EQ(1, FramesUntil([&] { return Effect(id) == nullptr; }));
    EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(id)}, g_destroyed);
    effect->Release();
}
} // namespace
