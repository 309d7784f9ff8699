/*
 * Takes SEffect through its life: taking over a template, stepping emitters, prewarming, scaling,
 * fading, notifying, moving, drawing and being lit. TPlayBench supplies an effect that already
 * counts as loaded, with emitters that record the calls they get, on a scene host that logs
 * requests. Tests mark emitters finished by hand, call Update and read the records. The
 * instantiation tests work without the bench, since there the moment at which
 * FileOverlapAsynComplete reports the template is what matters. An effect must be loaded before it
 * starts, and its first Update or Render then starts it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneLighting.h"
#include "tests/engine/scene/TSceneEffect.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
constexpr float HALF_PI = 1.57079632679f;

// An emitter that records what the effect asks of it; it simulates nothing unless told to.
class TPlayEmitter : public SParticleEmitter
{
public:
    void Update(float dt) override
    {
        Updates.push_back(dt);
        // Adds a fixed number to the scene's live particles, so the prewarm test can tell which
        // updates were allowed to count.
        if (AddLive != 0)
            if (ISceneDrawLists* drawLists = SceneHost().DrawLists)
                drawLists->AddLiveParticles(AddLive);
    }
    void Reset() override
    {
        // The override counts the call and still runs the real Reset, because the effect depends
        // on the state that clears.
        ++Resets;
        SParticleEmitter::Reset();
    }
    void Start(int32_t count) override
    {
        Starts.push_back(count);
        SParticleEmitter::Start(count);
    }
    // Only counts the call and draws nothing, so the render tests can pass a null render
    // interface.
    void SubmitBatch(IRenderInterface*, SViewport*) override { ++Submits; }

    std::vector<float> Updates;
    std::vector<int32_t> Starts;
    int32_t Resets = 0;
    int32_t Submits = 0;
    int32_t AddLive = 0;
};

TObjectPtr<TPlayEmitter> NewPlayEmitter()
{
    TObjectPtr<TPlayEmitter> emitter(new TPlayEmitter());
    // Runs until the test says it finished.
    emitter->EmitterLoop = 0;
    // Ten particles make the density arithmetic easy to read: at 50 percent the emitter is started
    // with 5.
    emitter->MaxParticleCount = 10;
    return emitter;
}

// An effect already taken over from its template (loaded), with the emitters given.
struct TPlayBench
{
    // The host comes first so that it exists before the effect is created and is destroyed after
    // the effect and the emitters.
    TSceneHost Host;
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    std::vector<TObjectPtr<TPlayEmitter>> Emitters;

    explicit TPlayBench(int32_t emitters = 1)
    {
        // The density is a percentage, and 100 leaves particle counts as they are.
        Host.CurrentRow().ParticleDensity = 100;
        Effect->SetName("flash");
        // The second argument tells success from failure. With 1 the effect counts as loaded and
        // can start without a template.
        Effect->FileOverlapAsynComplete(nullptr, 1);
        for (int32_t i = 0; i < emitters; ++i)
        {
            // The bench keeps its own reference, so a test can read an emitter whatever the effect
            // has done with it.
            Emitters.push_back(NewPlayEmitter());
            Effect->AddEmitter(Emitters.back().get());
        }
    }
    TPlayEmitter& First() { return *Emitters.front(); }
};

// The random source's draw giving u = 0.5.
constexpr int32_t HALF_DRAW = 1 << 30;

// A non-zero value that the tests only compare with what was recorded. A callback of 0 means that
// nobody is to be notified.
uint64_t CallbackWord()
{
    return 0x1234;
}
} // namespace

// The frame's step.

TEST(SEffectPlayTest, SpeedKeysScaleTheStepBetweenThemAndNotPastTheLast)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.DilationOn = 1;
    // A key is a factor followed by its time: full speed at 0 s, half speed at 1 s.
    e.Dilations = {{1.0f, 0.0f}, {0.5f, 1.0f}};
    e.Update(0.1f); // starts it
    // The update first moves the effect's time on to 0.5, where the factor between the keys is
    // 0.75, so the emitter gets 0.1 * 0.75 = 0.075.
    e.EffectTime = 0.4f;
    e.Update(0.1f);
    EXPECT_NEAR(0.075f, bench.First().Updates.back(), 1e-6f);
    // Now the time becomes 1.1, beyond the last key. The factor returns to 1 and does not stay at
    // 0.5.
    e.EffectTime = 1.0f;
    e.Update(0.1f);
    EXPECT_FLOAT_EQ(0.1f, bench.First().Updates.back());
}

TEST(SEffectPlayTest, ASlowMotionIsAskedForOnceARun)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.TimeDilationOn = 1;
    e.TimeDilationTime = 2.0f;
    e.TimeDilationScale = 0.3f;
    e.Play();
    e.Update(0.1f);
    // The second update must not ask again, or the slow motion would be renewed for as long as the
    // effect ran.
    e.Update(0.1f);
    ASSERT_EQ(1u, bench.Host.TimeDilations.size());
    EXPECT_FLOAT_EQ(2.0f, bench.Host.TimeDilations[0].first);
    EXPECT_FLOAT_EQ(0.3f, bench.Host.TimeDilations[0].second);
    EXPECT_EQ(2, bench.Host.EffectsUpdated);
}

TEST(SEffectPlayTest, APlayOnceEffectRepeatsAfterItsOwnCountdownThenEnds)
{
    TPlayBench bench;
    TScriptedRandom random({HALF_DRAW});
    SEffect& e = *bench.Effect;
    TPlayEmitter& emitter = bench.First();
    e.RepeatCount = 2;
    // Stopping lets the effect end when its emitters have finished, but repeats that are still
    // open come first.
    e.Stopping = 1;
    e.RestartDelayA = 1.0f; // countdown 0 + (1 - 0) * 0.5
    e.Update(0.25f);
    ASSERT_EQ(1u, e.Started);
    EXPECT_FLOAT_EQ(0.5f, e.RestartCountdown);
    int32_t runs = 1;
    for (int32_t run = 0; run < 2; ++run)
    {
        const int32_t resets = emitter.Resets;
        // The emitter simulates nothing that would end it, so the test ends each run by setting
        // the flag. The restart has to clear it, or the new run would be over at once.
        emitter.Finished = 1;
        e.Update(0.25f); // 0.25 left
        EXPECT_EQ(resets, emitter.Resets);
        e.Update(0.25f); // restarts
        EXPECT_EQ(resets + 1, emitter.Resets);
        EXPECT_EQ(0u, emitter.Finished);
        // The restart draws a new countdown, again 0.5, so the next pass of the loop needs two
        // updates as well.
        EXPECT_FLOAT_EQ(0.5f, e.RestartCountdown);
        EXPECT_EQ(0u, e.IsDead());
        ++runs;
    }
    EXPECT_EQ(3, runs);
    EXPECT_EQ(0, e.RepeatsLeft);
    emitter.Finished = 1;
    // With no repeats left the effect ends in this same update and does not wait for another
    // countdown.
    e.Update(0.25f);
    EXPECT_EQ(1u, e.IsDead());
    EXPECT_EQ(1u, e.Finished);
    EXPECT_EQ(1u, emitter.Stopped);
}

TEST(SEffectPlayTest, ALoopingEffectRestartsAfterItsCountdownWhileNotStopping)
{
    TPlayBench bench;
    TScriptedRandom random({HALF_DRAW});
    SEffect& e = *bench.Effect;
    e.Loop = 1;
    e.RestartDelayA = 1.0f;
    e.Update(0.0f); // starts its emitter
    bench.First().Finished = 1;
    e.Update(0.25f);
    const int32_t resets = bench.First().Resets;
    // Two steps of 0.25 use up the countdown of (1 - 0) * 0.5 = 0.5. Because Loop is set and
    // Stopping is not, the effect restarts without counting repeats.
    e.Update(0.25f);
    EXPECT_EQ(resets + 1, bench.First().Resets);
    EXPECT_EQ(0u, e.IsDead());
}

TEST(SEffectPlayTest, ALinkedEmitterWaitsForTheEmitterItFollows)
{
    TPlayBench bench(2);
    SEffect& e = *bench.Effect;
    TPlayEmitter& second = *bench.Emitters[1];
    second.Linked = 1;
    second.LinkIndex = 0;
    e.Update(0.1f);
    EXPECT_EQ(1u, bench.First().Updates.size());
    EXPECT_TRUE(second.Updates.empty());
    // A linked emitter receives no update at all while the one it follows is running. Its first
    // comes in the frame that finds the other finished.
    bench.First().Finished = 1;
    e.Update(0.1f);
    EXPECT_EQ(1u, second.Updates.size());
}

TEST(SEffectPlayTest, ALinkOutsideTheListWaitsForNothing)
{
    // In a list of two, -5 and 7 name no emitter and 1 is the waiting emitter itself. Waiting for
    // any of these would never end, so the link is ignored.
    for (int32_t link : {-5, 1, 7})
    {
        TPlayBench bench(2);
        bench.Emitters[1]->Linked = 1;
        bench.Emitters[1]->LinkIndex = link;
        bench.Effect->UpdateEmitters(0.1f);
        EXPECT_EQ(1u, bench.Emitters[1]->Updates.size()) << link;
    }
}

TEST(SEffectPlayTest, AStartDelayHoldsTheEmitterAsUnfinished)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.Stopping = 1;
    e.Update(0.0f);
    TPlayEmitter& emitter = bench.First();
    emitter.StartDelayLeft = 0.3f;
    emitter.Finished = 1;
    // The emitter is marked finished, but with 0.1 s of delay left it has yet to begin, so the
    // effect must stay alive.
    e.Update(0.2f);
    EXPECT_EQ(0u, e.IsDead());
    EXPECT_NEAR(0.1f, emitter.StartDelayLeft, 1e-6f);
    e.Update(0.2f);
    // The delay stops at exactly 0 instead of going negative, and the effect may end in the same
    // update.
    EXPECT_EQ(0.0f, emitter.StartDelayLeft);
    EXPECT_EQ(1u, e.IsDead());
}

TEST(SEffectPlayTest, ADoneEmitterHidesUnlessTheEffectWindsDown)
{
    TPlayBench bench;
    bench.First().HideWhenDone = 1;
    bench.Effect->Update(0.0f);
    bench.First().Finished = 1;
    bench.Effect->Update(0.1f);
    EXPECT_EQ(1u, bench.First().Disabled);
}

TEST(SEffectPlayTest, AnEffectWithoutEmittersEndsAtOnce)
{
    TPlayBench bench(0);
    // One update both starts and ends it: with no emitters there is nothing to wait for, even
    // though Stopping was never set.
    bench.Effect->Update(0.1f);
    EXPECT_EQ(1u, bench.Effect->IsDead());
}

// The particle budget and density.

TEST(SEffectPlayTest, AnEmitterStartedOverTheBudgetGetsOneParticle)
{
    struct Case
    {
        int32_t live;
        int32_t density;
        int32_t expected;
    };
    // A count of exactly 20000 is still within the budget; one more is over it. Density 50 gives
    // 10 * 50 / 100 = 5, and density 1 would give 0.1, which is raised to the minimum of one
    // particle.
    for (const Case& c : {Case{20001, 100, 1}, Case{20000, 100, 10}, Case{0, 50, 5}, Case{0, 1, 1}})
    {
        TPlayBench bench;
        // Value20 is the live-particle budget that the start compares with the scene's count.
        bench.Host.CurrentRow().Value20 = 20000;
        bench.Host.CurrentRow().ParticleDensity = c.density;
        bench.Host.LiveParticles = c.live;
        bench.Effect->Update(0.1f);
        ASSERT_EQ(1u, bench.First().Starts.size());
        EXPECT_EQ(c.expected, bench.First().Starts[0]) << c.live << " " << c.density;
    }
}

TEST(SEffectPlayTest, ADensityChangeRestartsAnActiveEffectOnly)
{
    for (uint32_t loop : {1u, 0u})
    {
        TPlayBench bench;
        bench.Effect->Loop = loop;
        bench.Effect->RestartCountdown = 100.0f;
        bench.Effect->Update(0.1f);
        // The effect remembers the density it was started with, and later updates compare the
        // setting with that.
        EXPECT_EQ(100, bench.Effect->DensityInUse);
        const int32_t resets = bench.First().Resets;
        bench.Host.CurrentRow().ParticleDensity = 50;
        bench.Effect->Update(0.1f);
        EXPECT_EQ(loop != 0 ? resets + 1 : resets, bench.First().Resets) << loop;
        // An effect that is not active keeps the old value along with the particles it was started
        // with. A loop makes the effect active.
        EXPECT_EQ(loop != 0 ? 50 : 100, bench.Effect->DensityInUse) << loop;
    }
}

// Prewarm.

TEST(SEffectPlayTest, PrewarmRunsTenthsThenTheRestAndPutsTheLiveCountBack)
{
    TPlayBench bench;
    TPlayEmitter& emitter = bench.First();
    // With a prewarm of 1 the emitter is run ahead for one lifetime, here 1 s.
    emitter.Prewarm = 1.0f;
    emitter.LifetimeA = 1.0f;
    emitter.LifetimeB = 1.0f;
    emitter.AddLive = 7;
    bench.Host.LiveParticles = 3;
    bench.Effect->Update(0.05f);
    // The frame's own update, then the prewarm's.
    ASSERT_EQ(11u, emitter.Updates.size());
    float sum = 0.0f;
    // Updates 1 to 9 are full tenths. The tenth step takes whatever rounding has left over, so it
    // is checked through the sum only.
    for (size_t i = 1; i < 10; ++i)
        EXPECT_FLOAT_EQ(0.1f, emitter.Updates[i]);
    for (size_t i = 1; i < emitter.Updates.size(); ++i)
        sum += emitter.Updates[i];
    EXPECT_NEAR(1.0f, sum, 1e-5f);
    EXPECT_EQ(1u, emitter.PrewarmDone);
    // The ten prewarm steps would have added another 70. The count is put back after them, or the
    // budget would see particles that do not exist.
    EXPECT_EQ(3 + 7, bench.Host.LiveParticles); // only the frame's own update counts
    bench.Effect->Update(0.05f);
    // The second frame adds a single update, since the prewarm is done once.
    EXPECT_EQ(12u, emitter.Updates.size());
}

TEST(SEffectPlayTest, ALongPrewarmStopsAfterAMinuteOfSteps)
{
    TPlayBench bench;
    TPlayEmitter& emitter = bench.First();
    emitter.Prewarm = 1.0f;
    // At a tenth of a second per step this lifetime would need ten million steps within one frame.
    // The cap cuts the prewarm short and still marks it as done.
    emitter.LifetimeA = 1e6f;
    emitter.LifetimeB = 1e6f;
    bench.Effect->Update(0.05f);
    EXPECT_EQ(1u + SEffect::PREWARM_MAX_STEPS, emitter.Updates.size());
    EXPECT_EQ(1u, emitter.PrewarmDone);
}

// Scale.

TEST(SEffectPlayTest, ScaleRequestsAreClampedIgnoredWhenCloseOrUnscalable)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.MinScale = 0.5f;
    e.MaxScale = 3.0f;
    // The request differs from the current scale of 1 by only 0.00005, so it is dropped and
    // nothing is marked for the emitters.
    e.SetScale(0, 1.00005f);
    EXPECT_EQ(0u, e.ScaleDirty);
    // The limits apply before the value is stored: 0.1 becomes 0.5 here, and 9 becomes 3 below.
    e.SetScale(0, 0.1f);
    EXPECT_FLOAT_EQ(0.5f, e.Scale);
    EXPECT_FLOAT_EQ(1.0f, e.PreviousScale);
    e.SetScale(0, 9.0f);
    EXPECT_FLOAT_EQ(3.0f, e.Scale);
    // NaN makes ordinary comparisons false and could slip past both limits, so the request must
    // leave the scale untouched.
    e.SetScale(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(3.0f, e.Scale);
    e.Scalable = 0;
    // The accepted requests above left the mark set, as no update has run since. It is cleared so
    // that the last check speaks for the two refused calls alone.
    e.ScaleDirty = 0;
    e.SetScale(1, 2.0f);
    e.ChangeScale(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(3.0f, e.Scale);
    EXPECT_EQ(0u, e.ScaleDirty);
}

TEST(SEffectPlayTest, EmittersTakeTheScaleAtTheNextUpdateAndTheNodeOnlyWithTheFlag)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.Update(0.1f);
    e.SetScale(0, 2.0f);
    // SetScale only stores the value and marks it. The emitters get it from the next Update, which
    // also clears the mark.
    EXPECT_FLOAT_EQ(1.0f, bench.First().EmitterScale);
    e.Update(0.1f);
    EXPECT_FLOAT_EQ(2.0f, bench.First().EmitterScale);
    // GetScale() is the scale of the scene node and is separate from the Scale field. It follows
    // only when the first argument of SetScale is not 0.
    EXPECT_FLOAT_EQ(1.0f, e.GetScale().x);
    e.SetScale(1, 3.0f);
    e.Update(0.1f);
    EXPECT_FLOAT_EQ(3.0f, bench.First().EmitterScale);
    EXPECT_FLOAT_EQ(3.0f, e.GetScale().y);
    EXPECT_EQ(0u, e.ScaleDirty);
}

TEST(SEffectPlayTest, ChangeScaleEasesToTheTargetOverItsTime)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.ChangeScale(2.0f, 1.0f);
    e.Update(0.5f);
    // The change is eased symmetrically, so half of the time gives exactly half of the change: 1 +
    // 0.5.
    EXPECT_NEAR(1.5f, e.Scale, 1e-5f);
    e.Update(0.5f);
    EXPECT_NEAR(2.0f, e.Scale, 1e-5f);
}

TEST(SEffectPlayTest, ChangeScaleWithoutTimeSetsTheTargetAtTheNextUpdate)
{
    // A duration of 0 or less leaves nothing to ease along, and dividing by it could put an
    // infinite or wrong scale on the emitters. The whole change is therefore made at the next
    // update.
    for (float seconds : {0.0f, -1.0f})
    {
        TPlayBench bench;
        SEffect& e = *bench.Effect;
        e.ChangeScale(2.0f, seconds);
        e.Update(0.1f);
        EXPECT_TRUE(std::isfinite(e.Scale));
        EXPECT_FLOAT_EQ(2.0f, e.Scale) << seconds;
        EXPECT_FLOAT_EQ(2.0f, bench.First().EmitterScale) << seconds;
    }
}

TEST(SEffectPlayTest, PlayGivesTheEmittersTheReferenceSizeOverTheWorldScale)
{
    TPlayBench bench;
    bench.Host.WorldScale = 100.0f;
    bench.Effect->ReferenceSize = 250.0f;
    bench.Effect->Play();
    // The emitter gets 250 / 100 = 2.5. The effect's own scale stays 1, so later scale requests
    // start from there.
    EXPECT_FLOAT_EQ(2.5f, bench.First().EmitterScale);
    EXPECT_FLOAT_EQ(1.0f, bench.Effect->Scale);
}

TEST(SEffectPlayTest, AScreenConstantEffectKeepsItsSizeOnScreen)
{
    TPlayBench bench;
    TObjectPtr<SCamera> camera = TObjectPtr<SCamera>(static_cast<SCamera*>(SCamera::Create()));
    ASSERT_TRUE(camera);
    camera->SetProjection(0, HALF_PI, 0.0f);
    bench.Host.Camera = camera.get();
    bench.Host.ScreenHeight = 768.0f;
    bench.Host.ScreenSizeFactor = 2.0f;
    SEffect& e = *bench.Effect;
    e.ScreenConstant = 1;
    e.SetPosition(SVector3{0.0f, 0.0f, 1000.0f}, 0);
    e.Update(0.1f);
    // With a right-angled field of view, half the screen height of 768 spans 1000 units at
    // distance 1000. One pixel is then 1000 / 384 units, and the size factor of 2 doubles it to
    // about 5.21.
    EXPECT_NEAR(1000.0f * 2.0f / 384.0f, e.GetScale().x, 1e-3f);
}

// Stopping.

TEST(SEffectPlayTest, StopFadesOverItsTimeWithinTheSpeedLimits)
{
    struct Case
    {
        float fade;
        float speed;
    };
    // The rate is 1 / fade time, held between 0.1 and 5. A fade of 20 s gives 0.05, raised to 0.1;
    // 0.1 s gives 10, cut to 5; 0.5 s gives 2 unchanged.
    for (const Case& c : {Case{20.0f, 0.1f}, Case{0.1f, 5.0f}, Case{0.5f, 2.0f}})
    {
        TPlayBench bench;
        SEffect& e = *bench.Effect;
        e.Loop = 1;
        e.StopFadeTime = c.fade;
        e.Stop();
        EXPECT_FLOAT_EQ(c.speed, e.GetFade()->rate) << c.fade;
        EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_OUT, e.GetFade()->flags);
        EXPECT_EQ(1u, bench.First().Fading);
        EXPECT_EQ(1u, e.Stopping);
        // Stop clears the loop, which would otherwise restart the effect. It is not dead yet,
        // because the fade still has to play.
        EXPECT_EQ(0u, e.Loop);
        EXPECT_EQ(0u, e.IsDead());
        ASSERT_EQ(1u, bench.Host.SoundsStopped.size());
        // Sounds are stopped by the effect they belong to, and without waiting for the fade.
        EXPECT_EQ(bench.Effect.get(), bench.Host.SoundsStopped[0]);
    }
}

TEST(SEffectPlayTest, StopWithoutFadeEndsAtOnce)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    TPlayEmitter& emitter = bench.First();
    emitter.ParticleLoop = 1;
    emitter.RateFromCount = 1;
    e.StopFadeTime = 0.0f;
    e.Stop();
    // Without a fade there is nothing left to show, so the effect is dead before any further
    // update.
    EXPECT_EQ(1u, e.IsDead());
    EXPECT_EQ(1u, e.Finished);
    EXPECT_EQ(1u, emitter.Stopped);
    // Both settings could keep the emitter producing particles, so they are switched off as well.
    EXPECT_EQ(0u, emitter.ParticleLoop);
    EXPECT_EQ(0u, emitter.RateFromCount);
    EXPECT_EQ(0u, emitter.Fading);
}

// Lifetime.

TEST(SEffectPlayTest, MaxLifetimeIsInfiniteWithALoopAndTwoSecondsAtLeast)
{
    TPlayBench none(0);
    EXPECT_FLOAT_EQ(2.0f, none.Effect->GetMaxLifetime());
    TPlayBench shortOne;
    shortOne.First().LifetimeA = 0.5f;
    shortOne.First().LifetimeB = 0.5f;
    EXPECT_FLOAT_EQ(2.0f, shortOne.Effect->GetMaxLifetime());
    // Only one of the two lifetimes is raised; the other stays at 0.5. The larger of them counts,
    // once it exceeds the floor of two seconds.
    shortOne.First().LifetimeA = 5.0f;
    EXPECT_FLOAT_EQ(5.0f, shortOne.Effect->GetMaxLifetime());
    shortOne.Effect->Loop = 1;
    EXPECT_TRUE(std::isinf(shortOne.Effect->GetMaxLifetime()));
    EXPECT_EQ(1, shortOne.Effect->IsActive());
}

// Notifications.

TEST(SEffectPlayTest, KeyTimesNotifyEachKeyThenTheEnd)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.SetEndNotify(CallbackWord(), 77);
    e.NotifyTimes = {0.2f, 0.5f, 1.0f};
    e.NotifyId0 = 4;
    e.NotifyIdBase = 10;
    e.NotifyId2 = 6;
    e.NotifyValue = 9;
    // No key has been reached at 0.1, so nothing is sent, and 1 says that there are keys still to
    // come.
    EXPECT_EQ(1, e.NotifyKeyTimes(0, 0.1f));
    EXPECT_TRUE(bench.Host.EffectNotifies.empty());
    // This step passes the keys at 0.2 and 0.5 together. Neither may be skipped and neither may be
    // sent again by the next call.
    EXPECT_EQ(1, e.NotifyKeyTimes(0, 0.6f));
    EXPECT_EQ(0, e.NotifyKeyTimes(0, 1.2f));
    const auto& n = bench.Host.EffectNotifies;
    ASSERT_EQ(3u, n.size());
    // A row is NotifyId0, NotifyIdBase plus the key's index, NotifyId2 and the value. The value
    // goes out with the last key only, which marks the end for the receiver.
    const int32_t expected[3][4] = {{4, 10, 6, 0}, {4, 11, 6, 0}, {4, 12, 6, 9}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(CallbackWord(), n[i].callback);
        EXPECT_EQ(77u, n[i].userData);
        EXPECT_EQ(expected[i][0], n[i].numbers[0]) << i;
        EXPECT_EQ(expected[i][1], n[i].numbers[1]) << i;
        EXPECT_EQ(expected[i][2], n[i].numbers[2]) << i;
        EXPECT_EQ(static_cast<uint32_t>(expected[i][3]), n[i].value) << i;
    }
}

TEST(SEffectPlayTest, AScreenMoveSendsNoKeysAndAnEffectWithoutCallbackNothing)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.SetEndNotify(CallbackWord(), 1);
    e.NotifyTimes = {0.2f};
    e.GetAutoMoveBlend()->mode = 6;
    EXPECT_EQ(0, e.NotifyKeyTimes(0, 1.0f));
    // Even a call that reports the end stays silent in this move mode.
    EXPECT_EQ(0, e.NotifyKeyTimes(1, 0.0f));
    e.GetAutoMoveBlend()->mode = 1;
    e.SetEndNotify(0, 0);
    // Without a callback the call returns 1 and nothing is handed to the host.
    EXPECT_EQ(1, e.NotifyClientCall(1, 0));
    EXPECT_TRUE(bench.Host.EffectNotifies.empty());
}

TEST(SEffectPlayTest, TheEndNotificationWindsDownAStoppingEffect)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.SetEndNotify(CallbackWord(), 1);
    e.Stopping = 1;
    bench.First().ParticleLoop = 1;
    // With no key times set, reporting the end sends a single notification. As the effect is
    // stopping, its emitters also lose their particle loop, so they can run dry.
    EXPECT_EQ(0, e.NotifyKeyTimes(1, 0.0f));
    ASSERT_EQ(1u, bench.Host.EffectNotifies.size());
    EXPECT_EQ(0u, bench.First().ParticleLoop);
}

TEST(SEffectPlayTest, TheUiNotificationGoesToTheCallback)
{
    TPlayBench bench;
    // The first call comes before a callback is set and must be silent. Later the user data is
    // what the host receives with it.
    bench.Effect->UINotifyCall();
    EXPECT_TRUE(bench.Host.UiNotifies.empty());
    bench.Effect->SetEndNotify(CallbackWord(), 5);
    bench.Effect->UINotifyCall();
    ASSERT_EQ(1u, bench.Host.UiNotifies.size());
    EXPECT_EQ(5u, bench.Host.UiNotifies[0].second);
}

// Instantiation.

TEST(SEffectInstantiateTest, AnInstanceTakesOverItsLoadedTemplateAndPlays)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetName("spark");
    e->SetEffectRes("spark-template");
    SEffect* t = e->GetTemplate();
    ASSERT_NE(nullptr, t);
    TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
    emitter->MaxParticleCount = 4;
    t->AddEmitter(emitter.get());
    t->Loop = 1;
    // The template exists from SetEffectRes on but is not loaded yet. Until then the instance only
    // waits and has no emitters of its own.
    e->Update(0.1f);
    EXPECT_EQ(0, e->IsLoaded());
    EXPECT_EQ(0, e->GetEmitterCount());
    t->FileOverlapAsynComplete(nullptr, 1);
    e->Update(0.1f);
    EXPECT_EQ(1, e->IsLoaded());
    ASSERT_EQ(1, e->GetEmitterCount());
    EXPECT_EQ(1u, e->Started);
    EXPECT_EQ(1u, e->Loop);
    // The emitter belongs to the instance and not to the template, and its pool is sized from the
    // template's count of 4.
    EXPECT_EQ(e.get(), e->GetParticleEmitter(0)->Owner);
    EXPECT_EQ(1u, e->GetParticleEmitter(0)->Started);
    EXPECT_EQ(4u, e->GetParticleEmitter(0)->PoolSize);
}

TEST(SEffectInstantiateTest, WithoutATemplateItWarnsAtEveryUpdate)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    ASSERT_TRUE(e);
    // The registry can make no effect of the name.
    TSceneEffectReset reset;
    TSceneEffect::s_make = TSceneEffect::TMake::Nothing;
    e->SetName("ghost");
    // TakeLines also empties the log, so what is read below comes from the two updates alone.
    host.Resources.TakeLines();
    e->Update(0.1f);
    e->Update(0.1f);
    const std::vector<std::string> lines = host.Resources.TakeLines();
    EXPECT_EQ(std::vector<std::string>(2, "Tolvek Graphic Warning: Effect Is None !"), lines);
    // A missing template is not a failure: the instance keeps trying, which is why the warning
    // appears twice.
    EXPECT_EQ(0u, e->IsDead());
}

TEST(SEffectInstantiateTest, ATemplateThatIsTheInstanceIsDropped)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetName("mirror");
    // This is the reference that the Template field owns. Dropping the template gives it back, and
    // without it the effect could be destroyed while `e` still holds it.
    e->AddRef();
    e->Template = e.get();
    host.Resources.TakeLines();
    e->Update(0.1f);
    EXPECT_EQ(nullptr, e->GetTemplate());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic error : Effect is itselfmirror"},
              host.Resources.TakeLines());
}

TEST(SEffectInstantiateTest, AFailedTemplateMarksTheInstanceDead)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetEffectRes("broken");
    ASSERT_NE(nullptr, e->GetTemplate());
    // The 0 reports a failed load. The instance learns of it at its next Update, not at once.
    e->GetTemplate()->FileOverlapAsynComplete(nullptr, 0);
    host.Resources.TakeLines();
    e->Update(0.1f);
    EXPECT_EQ(1u, e->IsDead());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Waring: Effect broken Load Failed "},
              host.Resources.TakeLines());
    // Each later instance of the same template dies too, without saying so again: a window
    // plays its effect anew whenever the last one ended.
    for (int i = 0; i < 3; ++i)
    {
        TObjectPtr<SEffect> again = TCreate<SEffect>("SEffect");
        again->SetEffectRes("broken");
        again->Update(0.1f);
        EXPECT_EQ(1u, again->IsDead());
    }
    EXPECT_EQ(std::vector<std::string>{}, host.Resources.TakeLines());
}

TEST(SEffectInstantiateTest, ATemplateArrivingAfterTheWholeLifetimeEndsTheInstanceUnplayed)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetEffectRes("late");
    // The instance waits 3 s in all, while a template without emitters has a lifetime of 2 s. By
    // the time it is loaded, the effect would already be over.
    e->Update(1.5f);
    e->Update(1.5f);
    e->GetTemplate()->FileOverlapAsynComplete(nullptr, 1);
    e->Update(0.1f);
    EXPECT_EQ(1u, e->IsDead());
    EXPECT_EQ(0u, e->Started);
}

TEST(SEffectInstantiateTest, PlayKindOneFliesAtItsSpeedTurnedTowardsTheTarget)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetEffectRes("missile");
    SEffect* t = e->GetTemplate();
    t->MoveSpeed = 7.0f;
    t->MoveParam = 0.0f;
    t->FileOverlapAsynComplete(nullptr, 1);
    // Play kind, target flag and points belong to the instance, while the move speed comes from
    // the template and is copied when the instance is set up.
    e->PlayKind = 1;
    e->HasTarget = 1;
    SAutoMoveBlend& m = *e->GetAutoMoveBlend();
    // Without a target node the flight goes to the fixed point in `target`.
    m.hasTargetNode = 0;
    m.startPoint = SVector3{1.0f, 2.0f, 3.0f};
    m.target = SVector3{11.0f, 2.0f, 13.0f};
    e->Instantiate(0.0f);
    EXPECT_EQ(1u, m.mode);
    EXPECT_EQ(1u, m.active);
    EXPECT_FLOAT_EQ(7.0f, m.speed);
    EXPECT_FLOAT_EQ(1.0f, e->GetPosition().x);
    EXPECT_FLOAT_EQ(3.0f, e->GetPosition().z);
    // A quarter turn's half about y: yaw atan2(10, 10).
    const SQuaternion q = e->GetOrientation();
    EXPECT_NEAR(0.0f, q.x, 1e-3f);
    EXPECT_NEAR(std::sin(HALF_PI / 4.0f), q.y, 1e-3f);
    EXPECT_NEAR(std::cos(HALF_PI / 4.0f), q.w, 1e-3f);
}

// Drawing.

namespace
{
struct TRenderBench : TPlayBench
{
    TObjectPtr<SCamera> Camera = TObjectPtr<SCamera>(static_cast<SCamera*>(SCamera::Create()));
    SViewport View;

    TRenderBench()
    {
        Camera->SetProjection(0, HALF_PI, 0.0f);
        Host.Camera = Camera.get();
        // The cull distance is given in world units and multiplied by the world scale: 10 * 100 =
        // 1000.
        Host.CurrentRow().EffectCullDistance = 10;
        Host.WorldScale = 100.0f;
        Effect->Update(0.0f); // starts it
    }
};
} // namespace

TEST(SEffectRenderTest, EmittersBeyondTheCullDistanceAreToldOutOfRange)
{
    TRenderBench bench;
    // The view has no camera of its own here: the scene's is used.
    bench.Camera->SetPosition(SVector3::ZERO);
    // The two distances lie just inside and just outside the limit of 1000.
    for (float distance : {999.0f, 1001.0f})
    {
        bench.Effect->SetPosition(SVector3{0.0f, 0.0f, distance}, 0);
        bench.Effect->Render(nullptr, &bench.View);
        EXPECT_EQ(distance < 1000.0f ? 1u : 0u, bench.First().InRange) << distance;
    }
    // An emitter out of range is still asked to submit. The distance only changes the flag that it
    // is given.
    EXPECT_EQ(2, bench.First().Submits);
}

TEST(SEffectRenderTest, TheLightIsSampledOnlyForAnEmitterThatWantsIt)
{
    TRenderBench bench;
    SEffect& e = *bench.Effect;
    // A marker value: if it is still there after Render, the light was not sampled.
    e.LightColor[0] = 0.25f;
    e.Render(nullptr, &bench.View);
    EXPECT_FLOAT_EQ(0.25f, e.LightColor[0]);
    bench.First().Lighting = 1;
    e.Render(nullptr, &bench.View);
    // No lights in the scene: white.
    EXPECT_FLOAT_EQ(1.0f, e.LightColor[0]);
}

TEST(SEffectRenderTest, AUiEffectGoesToTheUiLayerAndAPassWithoutEffectsDrawsNothing)
{
    TRenderBench bench;
    SEffect& e = *bench.Effect;
    // Bit 0x8 of the mask stands for effects, and a pass without it skips the effect altogether.
    bench.View.PassMask = ~0x8u;
    e.Render(nullptr, &bench.View);
    EXPECT_EQ(0, bench.First().Submits);
    bench.View.PassMask = 0xFFFFFFFFu;
    // A UI effect is handed to the host's own list, so its emitters submit nothing here even with
    // a full mask.
    e.IsUiEffect = 1;
    e.Render(nullptr, &bench.View);
    EXPECT_EQ(0, bench.First().Submits);
    ASSERT_EQ(1u, bench.Host.UiEffects.size());
    EXPECT_EQ(bench.Effect.get(), bench.Host.UiEffects[0]);
}

TEST(SEffectRenderTest, AnUnstartedEffectStartsAtItsFirstDraw)
{
    TRenderBench bench;
    TObjectPtr<SEffect> fresh = TCreate<SEffect>("SEffect");
    fresh->FileOverlapAsynComplete(nullptr, 1);
    // The effect is loaded but has never been updated. Drawing has to start it, or its first frame
    // would be empty.
    fresh->Render(nullptr, &bench.View);
    EXPECT_EQ(1u, fresh->Started);
}

// Placement and movement set-up.

namespace
{
// A skeletal node that records the channels raised by notifications.
class TNotifySkeletal : public TOctreeSkeletal
{
public:
    // The last argument is half the box's width, so this node is 100 wide. The test of fitted
    // effects depends on it.
    TNotifySkeletal() : TOctreeSkeletal("hero", SVector3::ZERO, 50.0f) {}
    void RaiseChannelNotifyCount(const char* sequence) override { Raised.push_back(sequence); }
    std::vector<std::string> Raised;
};

// An instance of a loaded template, the template's settings given by `set`.
template <class Set> TObjectPtr<SEffect> Instance(const char* name, Set set)
{
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetEffectRes(name);
    SEffect* t = e->GetTemplate();
    set(*t);
    // The load is reported only after `set` has run, because an instance copies the template's
    // settings when it is set up. The returned effect has not been set up yet, so a test can still
    // change it.
    t->FileOverlapAsynComplete(nullptr, 1);
    return e;
}
} // namespace

TEST(SEffectPlaceTest, AUiEffectFollowsTheScreenPointOfItsNode)
{
    TPlayBench bench;
    TObjectPtr<SCamera> camera(static_cast<SCamera*>(SCamera::Create()));
    camera->SetProjection(0, HALF_PI, 0.0f);
    bench.Host.Camera = camera.get();
    TObjectPtr<TOctreeNode> node(new TOctreeNode("n", 3, SVector3{100.0f, 50.0f, 1000.0f}, 1.0f));
    // Nodes are found by id through the host, so a test registers its node before the effect looks
    // for it.
    bench.Host.Nodes[5] = node.get();
    SEffect& e = *bench.Effect;
    e.FollowUiNode = 1;
    e.FollowUiNodeId = 5;
    e.FollowNodeOnScreen();
    // k = 384 / 1000: the point (512 + 38.4, 384 - 19.2) of the UI box.
    EXPECT_NEAR(38.4f, e.GetPosition().x, 1e-2f);
    EXPECT_NEAR(19.2f, e.GetPosition().y, 1e-2f);
    // A node behind the eye leaves the effect where it is.
    node->PlaceAt(SVector3{100.0f, 50.0f, -1000.0f}, 1.0f);
    e.SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 0);
    // A point behind the eye would project to a mirrored place on the screen, so the position
    // stays as it was, z included.
    e.FollowNodeOnScreen();
    EXPECT_FLOAT_EQ(1.0f, e.GetPosition().x);
    EXPECT_FLOAT_EQ(3.0f, e.GetPosition().z);
}

TEST(SEffectPlaceTest, AFittedEffectTakesItsOwnersWidthUnlessTheReferenceIsZero)
{
    for (float reference : {50.0f, 0.0f, -5.0f})
    {
        TSceneHost host;
        TObjectPtr<TNotifySkeletal> hero(new TNotifySkeletal());
        host.Nodes[12] = hero.get();
        TObjectPtr<SEffect> e = Instance("aura",
                                         [&](SEffect& t)
                                         {
                                             t.FitOwnerBox = 1;
                                             t.FitReferenceWidth = reference;
                                         });
        e->SetFollowedId(12);
        e->Instantiate(0.0f);
        // The owner is 100 wide and the reference is 50, giving a scale of 2. A reference of zero
        // or less is ignored, since dividing by it would give an infinite or negative scale.
        EXPECT_FLOAT_EQ(reference > 0.0f ? 2.0f : 1.0f, e->GetScale().x) << reference;
        EXPECT_TRUE(std::isfinite(e->GetScale().y));
    }
}

TEST(SEffectPlaceTest, PlayKindsThreeSixAndSevenSetUpTheirMoves)
{
    TSceneHost host;
    host.ScreenSizeFactor = 2.0f;
    TObjectPtr<TOctreeNode> source(new TOctreeNode("s", 3, SVector3{10.0f, 20.0f, 30.0f}, 5.0f));
    host.Nodes[3] = source.get();
    // Kind 3 from a node: its box centre is the start, the kind's two values go along.
    TObjectPtr<SEffect> three = Instance("bolt",
                                         [](SEffect& t)
                                         {
                                             t.StartAtNode = 1;
                                             t.KindMoveFlag = 1;
                                             t.KindMoveParam = 0.25f;
                                             t.MoveSpeed = 9.0f;
                                         });
    three->PlayKind = 3;
    // Kind 3 takes its start from this node and not from a start point, as the template's
    // StartAtNode asks.
    three->GetAutoMoveBlend()->linkedNodeId = 3;
    three->Instantiate(0.0f);
    const SAutoMoveBlend& m3 = *three->GetAutoMoveBlend();
    EXPECT_EQ(1u, m3.mode);
    EXPECT_EQ(1u, m3.active);
    EXPECT_FLOAT_EQ(9.0f, m3.speed);
    EXPECT_EQ(1u, m3.continueAfterArrival);
    EXPECT_FLOAT_EQ(0.25f, m3.extraTime);
    EXPECT_FLOAT_EQ(20.0f, three->GetPosition().y);
    // Kind 7: a drift at the move speed from the start point.
    TObjectPtr<SEffect> seven = Instance("coin", [](SEffect& t) { t.MoveSpeed = 3.0f; });
    seven->PlayKind = 7;
    seven->HasTarget = 1;
    seven->GetAutoMoveBlend()->driftVelocity = SVector3{1.0f, 2.0f, 0.0f};
    seven->GetAutoMoveBlend()->startPoint = SVector3{4.0f, 5.0f, 0.0f};
    seven->Instantiate(0.0f);
    EXPECT_EQ(4u, seven->GetAutoMoveBlend()->mode);
    // The drift given is a direction that is multiplied by the move speed: 2 * 3 = 6.
    EXPECT_FLOAT_EQ(6.0f, seven->GetAutoMoveBlend()->driftVelocity.y);
    EXPECT_FLOAT_EQ(4.0f, seven->GetPosition().x);
    // Kind 6: UI-scaled emitters grow by the screen-size factor and keep the node's scale.
    TObjectPtr<SParticleEmitter> scaled = TCreate<SParticleEmitter>("SParticleEmitter");
    scaled->UIScaling = 1;
    TObjectPtr<SEffect> six = Instance("glow", [&](SEffect& t) { t.AddEmitter(scaled.get()); });
    six->PlayKind = 6;
    six->SetScaleFactors(3.0f);
    six->Instantiate(0.0f);
    ASSERT_EQ(1, six->GetEmitterCount());
    EXPECT_FLOAT_EQ(10.0f, six->GetParticleEmitter(0)->SizeRange.xFirst);
    // The set-up must leave bit 0x1 clear here; the node then keeps its scale of 3.
    EXPECT_EQ(0, six->InitFlags & 0x1);
    EXPECT_FLOAT_EQ(3.0f, six->GetScale().x);
    // Without such an emitter the node goes back to scale 1.
    TObjectPtr<SEffect> plain = Instance("glow2", [](SEffect&) {});
    plain->PlayKind = 6;
    plain->SetScaleFactors(3.0f);
    plain->Instantiate(0.0f);
    EXPECT_FLOAT_EQ(1.0f, plain->GetScale().x);
}

TEST(SEffectPlaceTest, AUiEffectsLocalTransformIsItsOriginAndItsEmittersStepOnce)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.IsUiEffect = 1;
    e.SetPosition(SVector3{5.0f, 5.0f, 5.0f}, 0);
    e.ResetLocalTransform(1);
    EXPECT_FLOAT_EQ(0.0f, e.GetPosition().x);
    // Exactly one step of 0 s is recorded, so the emitters are refreshed without their time moving
    // on.
    EXPECT_EQ(std::vector<float>{0.0f}, bench.First().Updates);
}

TEST(SEffectPlaceTest, AStoppedFlightEndsItsMoveAndNotifiesTheEnd)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.SetEndNotify(CallbackWord(), 3);
    e.NotifyValue = 42;
    e.PlayKind = 3;
    SAutoMoveBlend& m = *e.GetAutoMoveBlend();
    m.mode = 1;
    m.active = 1;
    m.elapsed = 0.5f;
    // Stopping the emission of a flying effect ends the flight too: the move is switched off and
    // its time cleared, so it cannot resume halfway. The end is sent with NotifyValue, as if the
    // flight had arrived.
    e.StopEmit();
    EXPECT_EQ(0u, m.active);
    EXPECT_EQ(0.0f, m.elapsed);
    ASSERT_EQ(1u, bench.Host.EffectNotifies.size());
    EXPECT_EQ(42u, bench.Host.EffectNotifies[0].value);
    EXPECT_EQ(1u, e.IsDead());
}

TEST(SEffectPlaceTest, ANotificationRaisesTheChannelOfTheNotifiedInstance)
{
    TPlayBench bench;
    TObjectPtr<TNotifySkeletal> hero(new TNotifySkeletal());
    bench.Host.Nodes[9] = hero.get();
    SEffect& e = *bench.Effect;
    e.SetEndNotify(CallbackWord(), 1);
    e.NotifyNodeId = 9;
    e.NotifyChannel = "attack01";
    // The node is looked up by NotifyNodeId when the notification is made, and its channel is
    // raised along with the callback.
    e.NotifyClientCall(0, 0);
    EXPECT_EQ(std::vector<std::string>{"attack01"}, hero->Raised);
}

TEST(SEffectPlaceTest, AProgressJumpWaitsForTheTemplate)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
    e->SetEffectRes("ring");
    // There are no emitters to move forward yet, so the request is stored and carried out by the
    // update that takes over the loaded template.
    e->SetProgress(3, 0.5f);
    EXPECT_EQ(1u, e->PendingProgressOn);
    EXPECT_EQ(3u, e->PendingProgressValue);
    e->GetTemplate()->FileOverlapAsynComplete(nullptr, 1);
    e->Update(0.1f);
    EXPECT_EQ(0u, e->PendingProgressOn);
}

// The light at an effect.

namespace
{
class TLight : public ISceneLight
{
public:
    TLight(uint32_t kind, std::vector<uint8_t> color, const SVector3& position, float intensity)
        : Kind(kind), Color(std::move(color)), Position(position), Intensity(intensity)
    {
    }
    uint32_t GetLightKind() override { return Kind; }
    void GetLightColorBytes(uint8_t* rgba) override
    {
        for (size_t k = 0; k < 4; ++k)
            rgba[k] = Color[k];
    }
    SVector3 GetLightPosition() override { return Position; }
    float GetIntensityAt(const SVector3& position, const SVector3& direction) override
    {
        // The arguments are kept so that a test can check where the light was sampled and from
        // which direction. The answer is a fixed number.
        Asked.push_back({position, direction});
        return Intensity;
    }

    uint32_t Kind;
    std::vector<uint8_t> Color;
    SVector3 Position;
    float Intensity;
    std::vector<std::pair<SVector3, SVector3>> Asked;
};

// A scene of lights: nothing of the scene manager but its lighting answers.
class TLitScene : public IOctreeSceneManager, public ISceneLighting
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    void Update(float) override {}
    void Render(IRenderInterface*, SViewport*) override {}
    void Clear() override {}
    void Destroy() override {}
    int32_t AddSceneNode(SGraphicObject*) override { return 0; }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }

    int32_t CollectLights(const SVector3& centre, float range, ISceneLight** lights,
                          int32_t capacity) override
    {
        // Keeps the search range for the test. The pointers handed out stay owned by the test, and
        // those beyond the capacity are left out.
        Centre = centre;
        Range = range;
        int32_t count = 0;
        for (ISceneLight* light : Lights)
            if (count < capacity)
                lights[count++] = light;
        return count;
    }
    void GetAmbientColorAt(const SVector3&, uint8_t* rgba) override
    {
        for (size_t k = 0; k < 4; ++k)
            rgba[k] = Ambient[k];
    }

    std::vector<ISceneLight*> Lights;
    uint8_t Ambient[4] = {0, 0, 0, 0};
    SVector3 Centre = SVector3::ZERO;
    float Range = 0.0f;
};
} // namespace

TEST(SEffectLightTest, LightsAndTheAmbientColourAddUpAndClamp)
{
    TPlayBench bench;
    SEffect& e = *bench.Effect;
    e.SetLocalBox(SBox{SVector3{-1.0f, -2.0f, -2.0f}, SVector3{1.0f, 2.0f, 2.0f}, SBox::FINITE});
    TLitScene scene;
    TLight point(ISceneLight::KIND_POINT, {255, 0, 0, 0}, SVector3{0.0f, 10.0f, 0.0f}, -0.5f);
    TLight sun(ISceneLight::KIND_DIRECTIONAL, {0, 255, 0, 0}, SVector3::ZERO, -0.75f);
    // Kind 7 is neither a point light nor a directional one, so it must not be asked for an
    // intensity.
    TLight other(7, {255, 255, 255, 255}, SVector3::ZERO, -1.0f);
    scene.Lights = {&point, &sun, &other};
    scene.Ambient[2] = 51;
    bench.Host.LightIntensity = -5.0f;
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Without a light environment, or outside a scene: white.
    e.GetLightColor(rgba);
    EXPECT_EQ(1.0f, rgba[0]);
    // A light environment alone is not enough. The effect must also be placed in a scene, so the
    // result is still white and no light has been asked.
    bench.Host.LightEnvironment = 1;
    e.GetLightColor(rgba);
    EXPECT_EQ(1.0f, rgba[2]);
    EXPECT_TRUE(point.Asked.empty());

    e.SetPlacement(&scene, nullptr);
    e.GetLightColor(rgba);
    // The scene is destroyed before the bench, so the effect is taken out of it first and keeps no
    // pointer to it.
    e.SetPlacement(nullptr, nullptr);
    // The sum starts from white and adds colour times intensity: red is 1 + 1 * -0.5 = 0.5, and
    // green is 1 + 1 * -0.75 = 0.25. The ambient colour adds only to blue, as 51 / 255 = 0.2 times
    // the light intensity of -5.
    EXPECT_NEAR(0.5f, rgba[0], 1e-6f);
    EXPECT_NEAR(0.25f, rgba[1], 1e-6f);
    EXPECT_EQ(0.0f, rgba[2]); // 1 - 0.2 * 5, clamped
    EXPECT_EQ(1.0f, rgba[3]);
    // The box measures 2 by 4 by 4, so its diagonal is 6.
    EXPECT_NEAR(12.0f, scene.Range, 1e-4f); // twice the box's diagonal
    ASSERT_EQ(1u, point.Asked.size());
    EXPECT_NEAR(1.0f, point.Asked[0].second.y, 1e-6f); // towards the light
    ASSERT_EQ(1u, sun.Asked.size());
    EXPECT_EQ(0.0f, sun.Asked[0].first.y);
    // A directional light has no place to point towards, so it is asked with a direction whose y
    // is 1, whatever its position says.
    EXPECT_EQ(1.0f, sun.Asked[0].second.y);
    EXPECT_TRUE(other.Asked.empty());
}
