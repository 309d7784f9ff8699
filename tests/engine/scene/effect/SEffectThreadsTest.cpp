// Effects read by the resource loader's own thread and completed on a render thread of the
// test, which then finds each effect owning its emitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
constexpr int EFFECT_COUNT = 12;
constexpr int EFFECT_EMITTERS = 3;
// Far beyond what the loads take on a loaded machine: only a hung load reaches it.
constexpr auto EFFECT_PATIENCE = std::chrono::seconds(60);

// The writer and the lookup both build the name here, so effect 3 is saved and later requested as
// "burst3".
std::string EffectNameOf(int i)
{
    return "burst" + std::to_string(i);
}

// Effect i: EFFECT_EMITTERS emitters whose pools count from i, and a repeat count of i.
void SaveEffect(int i)
{
    // Effect 3 gets a repeat count of 3 and emitters with maximum counts 3, 4 and 5. The test
    // recomputes these numbers from the index alone, so a change here needs the same change there.
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName(EffectNameOf(i).c_str());
    effect->RepeatCount = static_cast<uint32_t>(i);
    for (int e = 0; e < EFFECT_EMITTERS; ++e)
    {
        TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
        emitter->SetName(("emitter" + std::to_string(e)).c_str());
        emitter->MaxParticleCount = i + e;
        effect->AddEmitter(emitter.get());
    }
    ASSERT_EQ(1, effect->Save());
}

class SEffectThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        // The working directory has to change first, because the relative "Effect" directory below
        // is created against it.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Effect");
        m_host.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
    }
    void TearDown() override
    {
        // The loader stops before the references go, so its thread is not at work on effects being
        // released.
        m_loader.Stop();
        m_effects.clear();
    }

    // Destruction runs from the last member to the first: the directory guard goes before the
    // directory it was built on, and the loader before the manager and host it was tied to.
    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<TObjectPtr<SEffect>> m_effects;
};
} // namespace

TEST_F(SEffectThreadsTest, EffectsReadByTheLoaderOwnTheirEmittersOnceCompletedOnTheRenderThread)
{
    for (int i = 0; i < EFFECT_COUNT; ++i)
    {
        SaveEffect(i);
        SGraphicObject* object =
            SResourceFindOrCreate(&m_host.m_registry, "SEffect", EffectNameOf(i).c_str(), 1);
        // The cast gives null for an object of another class as well as for no object, and the
        // assertion below catches both.
        m_effects.emplace_back(dynamic_cast<SEffect*>(object));
        ASSERT_NE(nullptr, m_effects.back());
    }
    ASSERT_EQ(1, m_loader.Start());

    // The render thread alone adds to these counters, and they are read only after the join.
    std::atomic<int> requested{0};
    std::atomic<int> owned{0};
    std::atomic<int> readRight{0};
    std::thread render(
        [&]
        {
            for (TObjectPtr<SEffect>& effect : m_effects)
                requested += effect->LoadOverlapped(2);
            const auto deadline = std::chrono::steady_clock::now() + EFFECT_PATIENCE;
            // True while at least one effect still waits, so the loop below ends only when all are
            // done or time is up.
            auto pending = [&]
            {
                return std::any_of(m_effects.begin(), m_effects.end(),
                                   [](const TObjectPtr<SEffect>& e) { return e->IsPending(); });
            };
            // Completion needs this thread to keep calling ProcessTasks. The deadline turns a hung
            // load into failed counts instead of a test that never ends.
            while (pending() && std::chrono::steady_clock::now() < deadline)
            {
                m_loader.ProcessTasks(0);
                SSleepOneMs();
            }
            for (size_t i = 0; i < m_effects.size(); ++i)
            {
                SEffect& effect = *m_effects[i];
                // An effect with the wrong number of emitters adds to neither count, so both
                // expectations fail.
                if (effect.GetEmitterCount() != EFFECT_EMITTERS)
                    continue;
                // Stored values and ownership are judged apart, so a failure shows which of the
                // two broke. One bad emitter is enough to leave the whole effect uncounted.
                bool right = effect.RepeatCount == i;
                bool mine = true;
                for (int e = 0; e < EFFECT_EMITTERS; ++e)
                {
                    SParticleEmitter* emitter = effect.GetParticleEmitter(e);
                    right = right && emitter != nullptr &&
                            emitter->MaxParticleCount == static_cast<int32_t>(i) + e;
                    mine = mine && emitter != nullptr && emitter->Owner == &effect;
                }
                readRight += right ? 1 : 0;
                owned += mine ? 1 : 0;
            }
        });
    // The lambda captures locals by reference, so the thread must end before they are read or go
    // out of scope.
    render.join();

    EXPECT_EQ(EFFECT_COUNT, requested.load());
    EXPECT_EQ(EFFECT_COUNT, readRight.load());
    EXPECT_EQ(EFFECT_COUNT, owned.load());
    for (TObjectPtr<SEffect>& effect : m_effects)
        EXPECT_EQ(1, effect->IsLoaded());
    EXPECT_TRUE(m_host.TakeLines().empty());
}
