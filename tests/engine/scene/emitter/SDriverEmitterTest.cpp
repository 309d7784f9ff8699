// The emitters that drive something else instead of drawing: the fog emitter that only
// simulates, the light emitter's scene light and the motion-blur emitter's post effect; and the
// colour the driving emitters read from their particle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/emitter/SFogEmitter.h"
#include "engine/scene/emitter/SLightEmitter.h"
#include "engine/scene/emitter/SMotionBlurEmitter.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// An effect placed in a scene, playing one emitter of kind T.
template <class T> struct TDriverBench
{
    TSceneHost Host;
    TOctreeScenePtr Scene{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    TObjectPtr<T> Emitter;

    explicit TDriverBench(const char* className) : Emitter(TCreate<T>(className))
    {
        Host.CurrentRow().ParticleDensity = 100;
        Scene->AddSceneNode(Effect.get());
        Effect->AddEmitter(Emitter.get());
        // Equal ends fix the lifetime at 10 seconds, so a particle ends in these tests when Kill()
        // ends it, not by chance.
        Emitter->LifetimeA = Emitter->LifetimeB = 10.0f;
    }
    // Expects the effect to be in the scene still; a test that takes it out has to put it back
    // before the bench goes.
    ~TDriverBench() { Scene->RemoveSceneNode(Effect.get()); }

    // Births one particle of colour (1, g, b, 1) and size `size` at once.
    void Birth(float g, float b, float size)
    {
        // The range holds a first and a second value for x, y and z in turn; equal pairs switch
        // the randomness off.
        Emitter->ColorRandom = SRangeVector{1.0f, 1.0f, g, g, b, b};
        Emitter->SizeRange = SRangeVector::Uniform(size);
        Emitter->Start(1);
        Emitter->Update(0.01f);
        // Guards the index in the next line. A failed ASSERT leaves just this method, not the test
        // that called it.
        ASSERT_FALSE(Emitter->Particles.empty());
        ASSERT_NE(0u, Emitter->Particles[0].flags & SParticle::ALIVE);
    }

    // Ends particle 0 in the next update and lets none be born again.
    void Kill()
    {
        // The rate is cleared before the update; otherwise the same update could fill the freed
        // slot again and the check below would find a living particle.
        Emitter->EmissionRate = 0.0f;
        // An age equal to the lifetime is what the next update takes as the end of the life. The
        // slot stays in the array with its ALIVE bit cleared.
        Emitter->Particles[0].age = Emitter->Particles[0].lifetime;
        Emitter->Update(0.01f);
        ASSERT_EQ(0u, Emitter->Particles[0].flags & SParticle::ALIVE);
    }
};
} // namespace

// Calls the colour function directly with a hand-made particle, so no effect, scene or simulation
// is needed. The emitter merely supplies the curve, repeat and brightness settings.
TEST(SDriverEmitterTest, TheDrivenColourFollowsTheCurveTintAndBrightness)
{
    TObjectPtr<SMotionBlurEmitter> e = TCreate<SMotionBlurEmitter>("SMotionBlurEmitter");
    SParticle p;
    for (float& c : p.color)
        c = 0.8f;
    // Halves green alone, so a missing tint shows in the second channel: 0.8 * 0.5 = 0.4.
    p.colorTint = {1.0f, 0.5f, 1.0f};
    p.lifetime = 4.0f;
    p.age = 1.0f; // life 0.25
    // The first key sits at 0.5, not at 0. Before it the curve blends from white, so life 0.25
    // gives 0.5 in each channel. The curve replaces the particle's 0.8 and doesn't multiply it,
    // while the tint still applies and brings green to 0.25.
    e->ColorCurve = {SParticleColorScale{0.0f, 0.0f, 0.0f, 0.0f, 0.5f},
                     SParticleColorScale{1.0f, 1.0f, 1.0f, 0.2f, 1.0f}};
    const struct
    {
        uint32_t curveOn;
        uint32_t smooth;
        float repeat;
        float brightness;
        float expected[4];
    } cases[] = {
        {0, 0, 0.0f, 1.0f, {0.8f, 0.4f, 0.8f, 0.8f}},  // the particle's colour, tinted
        {1, 0, 0.0f, 1.0f, {0.5f, 0.25f, 0.5f, 0.5f}}, // halfway from white to black
        {1, 0, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},  // repeated: p = 0.5, the first key
        {1, 1, 0.0f, 1.0f, {0.8f, 0.4f, 0.8f, 0.8f}},  // a smooth curve is not read here
        {0, 0, 0.0f, 0.5f, {0.4f, 0.2f, 0.4f, 0.4f}},  // brightness below 1 scales all four
        {0, 0, 0.0f, 2.0f, {0.8f, 0.4f, 0.8f, 0.8f}},  // above 1 it does nothing
    };
    for (const auto& c : cases)
    {
        e->ColorCurveOn = c.curveOn;
        e->SmoothColorCurve = c.smooth;
        e->ColorCurveRepeat = c.repeat;
        e->Brightness = c.brightness;
        float out[4];
        SDrivenParticleColor(*e, p, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.expected[i], out[i], 1e-5f) << c.curveOn << c.smooth << c.repeat << i;
    }
    // The end of a life stays on the last key rather than wrapping to the start.
    e->ColorCurveOn = 1;
    e->ColorCurveRepeat = 0.0f;
    e->Brightness = 1.0f;
    // Life is now exactly 1. Alpha tells the outcomes apart, as the tint leaves it alone: the last
    // key gives 0.2, whereas a wrap to 0 would give the white start with 1.
    p.age = 4.0f;
    float out[4];
    SDrivenParticleColor(*e, p, out);
    EXPECT_NEAR(0.2f, out[3], 1e-5f);
}

TEST(SDriverEmitterTest, AFogEmitterSimulatesOneLargeParticleAndDrawsNothing)
{
    TParticlePool<SFogEmitter> pool(TCreate<SFogEmitter>("SFogEmitter"));
    SFogEmitter& fog = *pool.Emitter;
    // These values come from the emitter's construction; nothing has been set on it yet.
    EXPECT_EQ(1, fog.MaxParticleCount);
    EXPECT_EQ(2000.0f, fog.SizeRange.xFirst);
    EXPECT_EQ(10000.0f, fog.SizeRange.ySecond);
    EXPECT_EQ(0.0f, fog.SizeRange.zFirst);

    fog.SpeedA = fog.SpeedB = 100.0f;
    // Moves along x alone with a fixed speed, so comparing position.x is enough to show that the
    // particle travels.
    fog.VelocityRange = SRangeVector{1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    fog.Start(1);
    fog.Update(0.01f);
    ASSERT_EQ(1u, fog.CountLiveParticles());
    const SVector3 born = fog.Particles[0].position;
    fog.Update(0.5f);
    EXPECT_GT(fog.Particles[0].age, 0.5f);
    EXPECT_NE(born.x, fog.Particles[0].position.x) << "it moves like any particle";
    EXPECT_EQ(2000.0f, fog.Particles[0].size.x);

    TSceneRenderInterface ri;
    fog.SubmitBatch(&ri, &pool.View);
    // Checked at three places, because drawing could show up as a direct render call, as a record
    // in either batch, or as a vertex count.
    EXPECT_TRUE(ri.Calls.empty());
    EXPECT_EQ(0u, pool.Batches[0].GetRecordCount());
    EXPECT_EQ(0u, pool.Batches[1].GetRecordCount());
    EXPECT_EQ(0u, fog.GetBatchVertexCount());

    const float age = fog.Particles[0].age;
    // Disabling stops the simulation and not just some output, so the age must come back unchanged
    // after half a second.
    fog.Disabled = 1;
    fog.Update(0.5f);
    EXPECT_EQ(age, fog.Particles[0].age) << "a disabled fog stands still";
}

// The alpha of the particle becomes the strength handed to the host, capped at 0.95: an alpha of 1
// gives 0.95, while 0.5 passes unchanged.
TEST(SDriverEmitterTest, TheMotionBlurFollowsTheFirstLiveParticlesAlpha)
{
    TParticlePool<SMotionBlurEmitter> pool(TCreate<SMotionBlurEmitter>("SMotionBlurEmitter"));
    SMotionBlurEmitter& blur = *pool.Emitter;
    blur.Update(0.01f);
    EXPECT_TRUE(pool.Host.MotionBlurCalls.empty()) << "no particle yet";

    const struct
    {
        float alpha;
        float strength;
    } cases[] = {{1.0f, 0.95f}, {0.5f, 0.5f}, {0.95f, 0.95f}};
    for (const auto& c : cases)
    {
        // A flat curve gives the alpha over the whole life.
        blur.ColorCurveOn = 1;
        blur.ColorCurve = {SParticleColorScale{1.0f, 1.0f, 1.0f, c.alpha, 0.0f},
                           SParticleColorScale{1.0f, 1.0f, 1.0f, c.alpha, 1.0f}};
        // Cleared in each round, so the single call counted below belongs to this round's update.
        pool.Host.MotionBlurCalls.clear();
        blur.Start(5);
        EXPECT_EQ(1, blur.Capacity) << "one particle whatever was asked";
        blur.Update(0.01f);
        ASSERT_EQ(1u, blur.CountLiveParticles());
        ASSERT_EQ(1u, pool.Host.MotionBlurCalls.size()) << c.alpha;
        EXPECT_NEAR(c.strength, pool.Host.MotionBlurCalls[0], 1e-6f) << c.alpha;
    }
    pool.Host.MotionBlurCalls.clear();
    pool.Emitter.reset();
    // The pool's reference was dropped one line above; this drops the effect's, and the emitter's
    // end sends the single -1 that switches the blur off.
    pool.Effect->RemoveAllEmitters();
    EXPECT_EQ(std::vector<float>({-1.0f}), pool.Host.MotionBlurCalls) << "off when it goes";
}

// Follows one light from its creation in Start() through drive, fade and death of the particle.
// The light is made disabled and comes on when a particle drives it.
TEST(SDriverEmitterTest, ALightEmitterMakesOneLightAndDrivesItFromItsParticle)
{
    TDriverBench<SLightEmitter> bench("SLightEmitter");
    SLightEmitter& e = *bench.Emitter;
    e.Falloff[0] = 0.25f;
    e.Falloff[1] = 2.0f;
    e.Falloff[2] = 0.5f;
    // The size is read from x alone as the light's reach: y and z are 0, yet the box checked below
    // extends 600 along x and y.
    e.SizeRange = SRangeVector{100.0f, 300.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    e.SizeCurveOn = 1;
    e.SizeCurve = {SVector3Scale{0.5f, 1.0f, 1.0f, 0.0f}, SVector3Scale{2.0f, 1.0f, 1.0f, 1.0f}};
    e.Start(4);
    EXPECT_EQ(1, e.Capacity);
    SLight* light = e.GetLight();
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(0u, light->Enabled);
    EXPECT_EQ(1u, light->FixedColor);
    EXPECT_EQ(SLight::KIND_POINT, light->Kind);
    // The emitter's falloffs are handed to the light in Start(), before any particle exists.
    EXPECT_EQ(2.0f, light->Falloff[1]);
    EXPECT_EQ(0.5f, light->Falloff[2]);
    // The box covers the largest reach possible, not the current one, so it needn't change while
    // the light grows: 300 * 2 = 600.
    EXPECT_EQ(600.0f, light->GetLocalBox().maximum.x) << "300 times the curve's largest 2";
    EXPECT_EQ(-600.0f, light->GetLocalBox().minimum.y);
    EXPECT_EQ(light, bench.Scene->FindSceneNode(light->GetObjectId()));
    // A restart must reuse the light; making another would leave the first one behind in the
    // scene.
    e.Start(1);
    EXPECT_EQ(light, e.GetLight()) << "one light for the emitter's life";

    // With the curve off, the size of 300 given to Birth() reaches the light unscaled as its
    // range.
    e.SizeCurveOn = 0;
    bench.Effect->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    bench.Birth(0.5f, 0.25f, 300.0f);
    EXPECT_EQ(1u, light->Enabled);
    // Alpha, red, green, blue from the top byte down, fractions cut off: 0.5 * 255 = 127.5 gives
    // 0x7F and 0.25 * 255 = 63.75 gives 0x3F.
    EXPECT_EQ(0xFFFF7F3Fu, light->Color.ToWord());
    EXPECT_EQ(300.0f, light->Range);
    EXPECT_EQ(10.0f, light->GetPosition().x);
    EXPECT_EQ(30.0f, light->GetPosition().z);

    bench.Effect->GetFade()->flags = SNodeFade::FADING;
    bench.Effect->GetFade()->value = 0.5f;
    e.Update(0.01f);
    // The fade multiplies before packing: alpha and red become 0x7F, green 0.25 gives 0x3F and
    // blue 0.125 gives 0x1F.
    EXPECT_EQ(0x7F7F3F1Fu, light->Color.ToWord()) << "a fading owner halves all four";

    bench.Kill();
    EXPECT_EQ(0u, light->Enabled);
    // The effect is still fading at 0.5 here, so the full word shows that switching off writes the
    // colour without the fade.
    EXPECT_EQ(0xFFFF7F3Fu, light->Color.ToWord()) << "off with the unfaded colour";

    e.Start(1);
    e.Stop();
    EXPECT_EQ(0u, light->Enabled);
}

// Start() and Update() have to run through without a light to drive; callers of GetLight() must
// therefore expect null.
TEST(SDriverEmitterTest, ALightEmitterWithoutASceneHoldsNoLight)
{
    TParticlePool<SLightEmitter> pool(TCreate<SLightEmitter>("SLightEmitter"));
    pool.Emitter->Start(1);
    pool.Emitter->Update(0.01f);
    EXPECT_EQ(nullptr, pool.Emitter->GetLight());
}

TEST(SDriverEmitterTest, ALightLeftWithoutASceneIsReportedAndStillReleased)
{
    TDriverBench<SLightEmitter> bench("SLightEmitter");
    bench.Emitter->Start(1);
    SLight* light = bench.Emitter->GetLight();
    ASSERT_NE(nullptr, light);
    // The extra reference keeps the object readable after the emitter has let go, and makes the
    // final count meaningful.
    light->AddRef(); // watch it past the emitter
    bench.Scene->RemoveSceneNode(light);
    // With the light and the effect both out of the scene, the emitter can't take its light out in
    // the usual way when it ends.
    bench.Scene->RemoveSceneNode(bench.Effect.get());
    // Empties the log first, so the comparison below sees just the line written while the emitter
    // goes.
    bench.Host.Resources.TakeLines();
    bench.Emitter.reset();
    bench.Effect->RemoveAllEmitters();
    EXPECT_EQ(std::vector<std::string>({"Tolvek Graphic Light Is Not Free!"}),
              bench.Host.Resources.TakeLines());
    // A count of 1 means that neither the scene nor the emitter still holds the light; the next
    // line gives up the last reference.
    EXPECT_EQ(1u, light->GetRefCount()) << "only the test's reference is left";
    light->Release();
    // The bench's destructor removes the effect from the scene, so it has to be back in by then.
    bench.Scene->AddSceneNode(bench.Effect.get());
}

TEST(SDriverEmitterTest, TheLightEmittersBodyEndsWithItsFalloffs)
{
    TSceneHost host;
    TObjectPtr<SLightEmitter> from = TCreate<SLightEmitter>("SLightEmitter");
    from->Falloff[0] = 1.0f;
    from->Falloff[1] = 2.0f;
    from->Falloff[2] = 3.0f;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // The three falloffs are the last 12 bytes in index order; the base class's part in front
    // isn't compared.
    tail.F32(1.0f).F32(2.0f).F32(3.0f);
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SLightEmitter> to = TCreate<SLightEmitter>("SLightEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(3.0f, to->Falloff[2]);

    TObjectPtr<SLightEmitter> copy = TCreate<SLightEmitter>("SLightEmitter");
    EXPECT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ(2.0f, copy->Falloff[1]);
    TObjectPtr<SFogEmitter> fog = TCreate<SFogEmitter>("SFogEmitter");
    // The result tells the caller how far the copy went: 1 for the same kind, as above, and 0
    // here, where the falloffs have no place to go.
    EXPECT_EQ(0, from->CopyTo(fog.get())) << "another kind takes only the base";
}

// Sends an effect with seven kinds of emitter through writing and reading, to show that each is
// made again as its own class and in the same order.
TEST(SDriverEmitterTest, AnEffectFileCarriesEveryDrivingKind)
{
    TSceneHost host;
    TObjectPtr<SEffect> written = TCreate<SEffect>("SEffect");
    written->SetName("drivers");
    const char* kinds[] = {"SFogEmitter",       "SLightEmitter",     "SMotionBlurEmitter",
                           "SAnimCoverEmitter", "SCorrosionEmitter", "SProjectEmitter",
                           "SEffectEmitter"};
    int32_t count = 0;
    for (const char* kind : kinds)
    {
        TObjectPtr<SParticleEmitter> e = TCreate<SParticleEmitter>(kind);
        ASSERT_NE(nullptr, e) << kind;
        e->SetName(kind);
        // Numbers the emitters 10 to 16 by position, so the loop at the end can tell a lost or
        // swapped body from a correct one.
        e->MaxParticleCount = 10 + count++;
        // The local pointer ends with this pass of the loop, so from here the emitter lives by the
        // effect's reference.
        written->AddEmitter(e.get());
    }
    const std::string bytes = TWritten(*written);
    TObjectPtr<SEffect> read = TCreate<SEffect>("SEffect");
    TReadArchive in(bytes, 366);
    read->Serialize(*in);
    ASSERT_FALSE(in->HasFailed());
    ASSERT_EQ(7, read->GetEmitterCount());
    for (int32_t i = 0; i < 7; ++i)
    {
        SParticleEmitter* e = read->GetParticleEmitter(i);
        ASSERT_NE(nullptr, e) << kinds[i];
        // The class name must be the one it was created by; an emitter read back as another kind
        // would show here.
        EXPECT_STREQ(kinds[i], e->GetRuntimeClass()->className);
        EXPECT_EQ(10 + i, e->MaxParticleCount) << kinds[i];
    }
    written->RemoveAllEmitters();
    read->RemoveAllEmitters();
}
