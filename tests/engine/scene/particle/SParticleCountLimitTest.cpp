// The counts a downloaded effect may ask for: particles per emitter, points per beam and trail,
// carried effects and instances, and particles per effect. A body beyond a limit fails to load
// with its reason logged; no pool grows past the per-emitter limit at any particle density.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SBeamEmitter.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/emitter/SSkeletalmeshEmitter.h"
#include "engine/scene/emitter/STraceRibbonEmitter.h"
#include "engine/scene/emitter/STrailEmitter.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// An emitter of `className` named "x" with the settings `set` gives it, written by its own
// Serialize and read back into a new emitter of the same class: whether the read stayed good.
bool ReadsBack(const char* className, const std::function<void(SParticleEmitter&)>& set)
{
    TObjectPtr<SParticleEmitter> written = TCreate<SParticleEmitter>(className);
    written->SetName("x");
    set(*written);
    TObjectPtr<SParticleEmitter> read = TCreate<SParticleEmitter>(className);
    // The refusal lines are logged by the object being read, so it needs the name they are
    // compared with.
    read->SetName("x");
    TReadArchive archive(TWritten(*written), 366);
    read->Serialize(*archive);
    // Zero means that no check raised the archive's failure flag during the read.
    return archive->HasFailed() == 0;
}

// Unchecked cast for the case table: the setter must be paired with the class name "SBeamEmitter",
// because ReadsBack creates the object from that name. The two helpers below carry the same
// condition.
SBeamEmitter& Beam(SParticleEmitter& e)
{
    return static_cast<SBeamEmitter&>(e);
}

STrailEmitter& Trail(SParticleEmitter& e)
{
    return static_cast<STrailEmitter&>(e);
}

STraceRibbonEmitter& Trace(SParticleEmitter& e)
{
    return static_cast<STraceRibbonEmitter&>(e);
}

// The two lines of a refused body: the reason, then the class's load line.
std::vector<std::string> Refusal(const std::string& className, const std::string& reason)
{
    // The order matters, as the test compares the whole list: the specific reason comes first and
    // the general load line second.
    return {"Tolvek Graphic " + className + " " + reason + "! Name : x",
            "Tolvek Graphic " + className + " Load Failed! Name : x"};
}
} // namespace

// Each case changes only the settings it names and sends the emitter through ReadsBack. Limits are
// inclusive, so where a pair of cases surrounds one, the limit itself loads and the next value is
// refused. The largest positive int32 cases show that a huge count meets the same refusal as one
// just above the limit.
TEST(SParticleCountLimitTest, ABodyAskingForMoreThanItsKindKeepsFailsToLoadWithTheReason)
{
    TSceneHost host;
    const struct
    {
        const char* className;
        // Applied to the written emitter only; the reading one learns the value from the body.
        std::function<void(SParticleEmitter&)> set;
        std::string refusal; // empty: the body loads
        // The class that refuses, which need not be the class created: a sprite emitter with too
        // many particles is refused by the base and logged as SParticleEmitter.
        const char* logClass;
    } cases[] = {
        {"SParticleEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 65536; }, "", ""},
        {"SParticleEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 65537; },
         "Particle Count 65537 Above 65536", "SParticleEmitter"},
        {"SParticleEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 2000000; },
         "Particle Count 2000000 Above 65536", "SParticleEmitter"},
        {"SParticleEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 0x7FFFFFFF; },
         "Particle Count 2147483647 Above 65536", "SParticleEmitter"},
        // Every kind reads the base first.
        {"SSpriteEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 2000000; },
         "Particle Count 2000000 Above 65536", "SParticleEmitter"},
        {"SBeamEmitter", [](SParticleEmitter& e) { Beam(e).StrandCount = 32769; },
         "Strand Count 32769 Above 32768", "SBeamEmitter"},
        {"SBeamEmitter", [](SParticleEmitter& e) { Beam(e).ControlPointCount = 0x7FFFFFFF; },
         "Control Point Count 2147483647 Above 32768", "SBeamEmitter"},
        {"SBeamEmitter", [](SParticleEmitter& e) { Beam(e).RenderPointCount = 32769; },
         "Render Point Count 32769 Above 32768", "SBeamEmitter"},
        // 32 slots of 32,768 points: the most an emitter keeps; one point more per slot is not.
        {"SBeamEmitter",
         [](SParticleEmitter& e)
         {
             // The product is what counts here: 32 * (32768 + 0) = 1048576, exactly the limit.
             e.MaxParticleCount = 32;
             Beam(e).ControlPointCount = 32768;
             Beam(e).RenderPointCount = 0;
         },
         "", ""},
        {"SBeamEmitter",
         [](SParticleEmitter& e)
         {
             e.MaxParticleCount = 32;
             Beam(e).ControlPointCount = 32768;
             // Control and render points add up per slot: 32 * (32768 + 1) = 1048608, which is 32
             // too many although each count is within its own limit.
             Beam(e).RenderPointCount = 1;
         },
         "Point Count 1048608 Above 1048576", "SBeamEmitter"},
        {"STrailEmitter",
         [](SParticleEmitter& e)
         {
             e.MaxParticleCount = 32;
             // Again 32 * 32768 = 1048576, so this trail loads.
             Trail(e).PointsPerTrail = 32768;
         },
         "", ""},
        {"STrailEmitter",
         [](SParticleEmitter& e)
         {
             // One more trail of the same length gives 33 * 32768 = 1081344 and is refused.
             e.MaxParticleCount = 33;
             Trail(e).PointsPerTrail = 32768;
         },
         "Point Count 1081344 Above 1048576", "STrailEmitter"},
        // A ring never holds more than 32,768 points, whatever the body says.
        {"STrailEmitter",
         [](SParticleEmitter& e)
         {
             e.MaxParticleCount = 32;
             // The points per trail are capped before the product is taken, so this counts as 32 *
             // 32768 and loads. Beam and trace counts are refused instead of capped.
             Trail(e).PointsPerTrail = 0x7FFFFFFF;
         },
         "", ""},
        {"STraceRibbonEmitter", [](SParticleEmitter& e) { Trace(e).MaxPoints = 32768; }, "", ""},
        {"STraceRibbonEmitter", [](SParticleEmitter& e) { Trace(e).MaxPoints = 32769; },
         "Max Points 32769 Above 32768", "STraceRibbonEmitter"},
        {"STraceRibbonEmitter", [](SParticleEmitter& e) { Trace(e).MaxPoints = 0x7FFFFFFF; },
         "Max Points 2147483647 Above 32768", "STraceRibbonEmitter"},
        {"SEffectEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 1024; }, "", ""},
        {"SEffectEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 1025; },
         "Child Effect Count 1025 Above 1024", "SEffectEmitter"},
        {"SSkeletalmeshEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 1024; }, "", ""},
        {"SSkeletalmeshEmitter", [](SParticleEmitter& e) { e.MaxParticleCount = 1025; },
         "Instance Count 1025 Above 1024", "SSkeletalmeshEmitter"},
    };
    for (const auto& c : cases)
    {
        // Names the failing case in the output, since the whole table runs in one test.
        const std::string what = std::string(c.className) + " " + c.refusal;
        EXPECT_EQ(c.refusal.empty(), ReadsBack(c.className, c.set)) << what;
        const std::vector<std::string> expected =
            c.refusal.empty() ? std::vector<std::string>() : Refusal(c.logClass, c.refusal);
        // Checked for loading cases too, where nothing may be logged. Taking the lines also
        // empties the log, which the shared host needs so that one refusal does not show up in the
        // next case.
        EXPECT_EQ(expected, host.Resources.TakeLines()) << what;
    }
}

// Every emitter here is within its own limit, so only the sum over the effect can fail. Four make
// 4 * 65536 = 262144, the most an effect holds; five make 327680.
TEST(SParticleCountLimitTest, AnEffectWhoseEmittersAskForTooManyInAllFailsToLoad)
{
    TSceneHost host;
    for (const int32_t emitters : {4, 5})
    {
        TObjectPtr<SEffect> written = TCreate<SEffect>("SEffect");
        for (int32_t i = 0; i < emitters; ++i)
        {
            TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
            emitter->MaxParticleCount = SParticleEmitter::MAX_PARTICLE_COUNT;
            written->AddEmitter(emitter.get());
        }
        TObjectPtr<SEffect> read = TCreate<SEffect>("SEffect");
        // Only the effect that reads is named, as its name is the one in the refusal lines.
        read->SetName("x");
        TReadArchive archive(TWritten(*written), 366);
        read->Serialize(*archive);
        if (emitters == 4)
        {
            EXPECT_EQ(0, archive->HasFailed()) << "four emitters at their largest";
            // The total equals the limit exactly, so this also ties the effect's limit to four
            // full emitters.
            EXPECT_EQ(SEffect::MAX_PARTICLES, read->GetParticleTotal());
            EXPECT_TRUE(host.Resources.TakeLines().empty());
        }
        else
        {
            EXPECT_NE(0, archive->HasFailed()) << "five";
            // The effect itself reports the sum, under its own class name, because no single
            // emitter has gone too far.
            EXPECT_EQ(Refusal("SEffect", "Particle Count 327680 Above 262144"),
                      host.Resources.TakeLines());
        }
    }
}

TEST(SParticleCountLimitTest, NoPoolOutgrowsTheLimitWhateverTheDensity)
{
    // Density is a percentage of the maximum: 1000 at 1000 gives 10000 and 1000 at 50 gives 500.
    // For 65536 at 101 the result would be about 66191, so the pool is held at 65536. The two
    // largest densities give products beyond 32 bits and must still end at the limit, not at a
    // wrapped value.
    const struct
    {
        int32_t maximum;
        int32_t density;
        uint32_t pool;
    } cases[] = {
        {65536, 100, 65536},        {65536, 101, 65536}, {65536, 1000000, 65536},
        {65536, 0x7FFFFFFF, 65536}, {1000, 1000, 10000}, {1000, 50, 500},
    };
    for (const auto& c : cases)
    {
        TSceneHost host;
        // Set before the effect is updated, because the pool is sized when the emitter starts.
        host.CurrentRow().ParticleDensity = c.density;
        // Through the effect, as a played effect starts its emitters.
        TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
        // Completes the effect's load without a file, so that the update below can start the
        // emitter.
        effect->FileOverlapAsynComplete(nullptr, 1);
        TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
        emitter->MaxParticleCount = c.maximum;
        emitter->EmitterLoop = 0;
        effect->AddEmitter(emitter.get());
        // A step of zero time is enough to start the emitter and build its pool, and it keeps
        // elapsed time out of the result.
        effect->Update(0.0f);
        // Checked first, since the pool figures say nothing about an emitter that did not start.
        EXPECT_EQ(1u, emitter->Started) << c.maximum << " at " << c.density;
        EXPECT_EQ(c.pool, emitter->PoolSize) << c.maximum << " at " << c.density;
        // The recorded size, the real container and the capacity must agree; a limit applied to
        // only one of them would show here.
        EXPECT_EQ(c.pool, emitter->Particles.size()) << c.maximum << " at " << c.density;
        EXPECT_EQ(static_cast<int32_t>(c.pool), emitter->Capacity);
    }
}
