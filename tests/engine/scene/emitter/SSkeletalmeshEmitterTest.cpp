// The skeletal-mesh emitter: a skeletal instance per slot that plays its animation when the slot
// spawns, follows its particle, fades with it and is drawn by the emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSkeletalmeshEmitter.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// A skeletal instance that records what the emitter asks of it.
class TSwarmInstance : public SSkeletalInstance
{
public:
    // The overrides below record the request and do not call the base class, so no animation, mesh
    // or effect is really run; a test sees just what was asked, in call order.
    std::vector<SPlaySequenceDesc> Plays;
    std::vector<SGraphicObject*> Meshes;
    std::vector<int32_t> Inherited;
    std::vector<float> AttachedAlpha;
    int StoppedAttached = 0;
    int Updates = 0;
    int Renders = 0;

    void PlaySequence(const SPlaySequenceDesc& desc) override { Plays.push_back(desc); }
    void SetAnimationRes(SGraphicObject* mesh) override { Meshes.push_back(mesh); }
    void SetInheritedFlag(int32_t on) override { Inherited.push_back(on); }
    void SetAttachedVisibleAlpha(float alpha) override { AttachedAlpha.push_back(alpha); }
    void StopAttachedEffects() override { ++StoppedAttached; }
    void Update(float /*seconds*/) override { ++Updates; }
    void Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override { ++Renders; }
};

// The emitter with recording instances; the test keeps one reference on each it made.
class TSwarmEmitter : public SSkeletalmeshEmitter
{
public:
    // Holds every instance since the emitter was created, in the order made: after a restart the
    // first entries are still those of the earlier start.
    std::vector<TSwarmInstance*> Made;

protected:
    ~TSwarmEmitter() override
    {
        for (TSwarmInstance* instance : Made)
            instance->Release();
    }
    SSceneNode* MakeInstance() override
    {
        auto* instance = new TSwarmInstance();
        // This extra reference keeps the object alive after the emitter has released its own, so
        // counters such as StoppedAttached can still be read after Stop.
        instance->AddRef();
        Made.push_back(instance);
        return instance;
    }
};

struct TSwarmPool : TParticlePool<TSwarmEmitter>
{
    TObjectPtr<SSkeletalMesh> Mesh = TCreate<SSkeletalMesh>("SSkeletalMesh");

    TSwarmPool() : TParticlePool<TSwarmEmitter>(TObjectPtr<TSwarmEmitter>(new TSwarmEmitter()))
    {
        // The half sizes 1, 2 and 3 differ, so a swapped axis would show in HalfExtents.
        Mesh->bounds = SBox{{-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, SBox::FINITE};
        Emitter->SetMesh(Mesh.get());
        Emitter->LifetimeA = Emitter->LifetimeB = 10.0f;
        Emitter->AnimationName = "fly";
    }
    TSwarmInstance& Instance(size_t i) { return *Emitter->Made.at(i); }
};
} // namespace

TEST(SSkeletalmeshEmitterTest, StartMakesOneSetUpInstancePerCapacitySlot)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    // The setting allows 5 but Start asks for 3, and three instances are expected: the count
    // passed to Start decides here.
    e.MaxParticleCount = 5;
    e.Lighting = 1;
    e.CollisionExtent = SVector3{2.0f, 2.0f, 2.0f};
    pool.Effect->IsUiEffect = 1;
    e.Start(3);
    ASSERT_EQ(3u, e.GetInstances().size());
    for (size_t i = 0; i < 3; ++i)
    {
        TSwarmInstance& instance = pool.Instance(i);
        EXPECT_EQ(std::vector<SGraphicObject*>({pool.Mesh.get()}), instance.Meshes);
        EXPECT_NE(0u, instance.flags & SSkeletalmeshEmitter::INSTANCE_LIGHTING);
        EXPECT_EQ(pool.Material.get(), instance.GetMaterial(0));
        // The vector compare checks the number of calls too: the flag is set once, to 0, while the
        // submission test below, without a UI effect, expects 1.
        EXPECT_EQ(std::vector<int32_t>({0}), instance.Inherited) << "a UI effect's instances";
    }
    TExpectNear({1.0f, 2.0f, 3.0f}, e.HalfExtents, "half the mesh's box");
    TExpectNear({2.0f, 4.0f, 6.0f}, e.CollisionExtentInUse, "collision extent x half extents");

    // Stop stops their attached effects and lets them go; the next start makes new ones.
    e.Stop();
    EXPECT_TRUE(e.GetInstances().empty());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(1, pool.Instance(i).StoppedAttached);
        EXPECT_EQ(1u, pool.Instance(i).GetRefCount()) << "only the test holds it";
    }
    e.Start(1);
    // Three from the first start plus one from the second: stopped instances are not taken up
    // again.
    EXPECT_EQ(4u, pool.Emitter->Made.size());
}

TEST(SSkeletalmeshEmitterTest, NoMoreInstancesThanTheLimitWhateverTheCapacity)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    e.MaxParticleCount = SSkeletalmeshEmitter::MAX_INSTANCES;
    e.Start(5000);
    // Both counts are checked because the list alone would not show surplus instances that were
    // made and then dropped; Made would.
    EXPECT_EQ(static_cast<size_t>(SSkeletalmeshEmitter::MAX_INSTANCES), e.GetInstances().size());
    EXPECT_EQ(static_cast<size_t>(SSkeletalmeshEmitter::MAX_INSTANCES), pool.Emitter->Made.size());
}

TEST(SSkeletalmeshEmitterTest, ASpawnPlaysTheAnimationFromItsStart)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    e.AnimationRate = 1.5f;
    e.AnimationLoop = 3;
    e.Start(2);
    e.ResetSpawned(1);
    e.ResetSpawned(7); // beyond the list: nothing
    // Exactly one play also shows that index 7 is neither clamped to the last slot nor wrapped:
    // with two slots both would land on slot 1 and play it twice.
    ASSERT_EQ(1u, pool.Instance(1).Plays.size());
    EXPECT_TRUE(pool.Instance(0).Plays.empty());
    // This refers into Plays, and a later push_back may move the elements, so it has to be read
    // before SetAnimation adds another play.
    const SPlaySequenceDesc& d = pool.Instance(1).Plays[0];
    EXPECT_EQ(0, d.p1);
    EXPECT_STREQ("fly", d.name);
    EXPECT_EQ(3, d.p2);
    EXPECT_STREQ("", d.text);
    EXPECT_EQ(2, d.p3);
    EXPECT_EQ(1.5f, d.f2);
    EXPECT_EQ(0.5f, d.f1);
    EXPECT_EQ(0, d.p4);
    EXPECT_EQ(0.2f, d.blendSeconds);
    EXPECT_EQ(0, d.p5);
    EXPECT_EQ(1.0f, d.rotation.w);

    // The owner's request replays a name on every instance; a null name does nothing.
    e.SetAnimation(nullptr, 0);
    EXPECT_EQ(0u, pool.Instance(0).Plays.size());
    e.SetAnimation("land", 0);
    EXPECT_STREQ("land", pool.Instance(0).Plays.at(0).name);
    // Index 1, because entry 0 is the play from ResetSpawned; instance 0 had none, so its entry is
    // the first.
    EXPECT_STREQ("land", pool.Instance(1).Plays.at(1).name);
    EXPECT_EQ("land", e.AnimationName);
    EXPECT_EQ(0u, e.AnimationLoop);
}

TEST(SSkeletalmeshEmitterTest, OnlyModeTwoFacesTheMotion)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    SParticle p;
    p.direction = {1.0f, 0.0f, 0.0f};
    const struct
    {
        uint32_t mode, axis;
        SVector3 turned; // the axis the case turns, afterwards
        SVector3 from;
    } cases[] = {
        {0, 1, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {1, 1, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {3, 1, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {2, 0, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {2, 1, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {2, 2, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    // The particle moves along +X. Modes 0, 1 and 3 leave Y where it is. In mode 2, axis 0 turns Z
    // onto the motion and axis 1 turns Y onto it, while axis 2 keeps Y in place.
    for (const auto& c : cases)
    {
        e.OrientationMode = c.mode;
        e.FacingAxis = c.axis;
        TExpectNear(c.turned, e.FacingRotation(p).Rotate(c.from),
                    ("mode " + std::to_string(c.mode) + " axis " + std::to_string(c.axis)).c_str());
    }
}

TEST(SSkeletalmeshEmitterTest, InstancesFollowTheirLiveParticles)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    e.SizeRange = SRangeVector::Uniform(2.0f);
    e.Offset = {0.0f, 1.0f, 0.0f};
    e.MaxParticleCount = 2;
    e.BurstA = e.BurstB = 1.0f;
    e.Start(2);
    e.Update(0.01f);
    ASSERT_GE(e.CountLiveParticles(), 1u);
    const SParticle& p = e.Particles[0];
    SSceneNode* node = e.GetInstances()[0];
    TExpectNear(p.position + SVector3{0.0f, 1.0f, 0.0f}, node->GetPosition(),
                "the particle plus the offset");
    TExpectNear({2.0f, 2.0f, 2.0f}, node->GetScale(), "sized by it");
    EXPECT_EQ(1, pool.Instance(0).Updates);
    // A slot whose particle died is left where it was.
    e.Particles[0].flags = 0;
    const SVector3 left = node->GetPosition();
    e.LifetimeA = e.LifetimeB = 0.0f;
    e.Update(0.01f);
    // Still the 1 of the first step: a slot with no live particle gets neither an update nor a new
    // position.
    EXPECT_EQ(1, pool.Instance(0).Updates);
    TExpectNear(left, node->GetPosition(), "not moved");
}

TEST(SSkeletalmeshEmitterTest, AnInfiniteMeshMakesInfiniteExtents)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    pool.Mesh->bounds.state = SBox::INFINITE;
    e.Start(1);
    EXPECT_TRUE(std::isinf(e.CollisionExtentInUse.x));
    // The effect's box is made finite again just before the step, so an infinite edge afterwards
    // must come from Update.
    pool.Effect->SetLocalBox(SBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, SBox::FINITE});
    e.Update(0.01f);
    EXPECT_TRUE(std::isinf(pool.Effect->GetLocalBox().maximum.x));
    // Without a mesh the extents keep their start; an empty box gives none.
    pool.Mesh->bounds.state = SBox::EMPTY;
    // A second Start with no Stop between works the extents out again, so the earlier infinite
    // ones give way to zero.
    e.Start(1);
    TExpectNear(SVector3::ZERO, e.HalfExtents, "empty bounds");
}

TEST(SSkeletalmeshEmitterTest, TheFadeValueFollowsTheBlendMode)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    SNodeFade* fade = pool.Effect->GetFade();
    // Mode 0 ignores both fades and gives 1. Modes 1 and 2 take the alpha, 0.4, and 3 and 4 take
    // 0.5 from the colour channels. An owner that is fading halves it: 0.4 x 0.5 = 0.2 and 0.5 x
    // 0.5 = 0.25.
    const struct
    {
        uint32_t blend;
        bool ownerFading;
        float expected;
    } cases[] = {
        {0, true, 1.0f}, {1, false, 0.4f}, {2, true, 0.2f}, {3, false, 0.5f}, {4, true, 0.25f},
    };
    for (const auto& c : cases)
    {
        SParticle p;
        p.color[0] = 0.2f;
        p.color[1] = 0.5f;
        p.color[2] = 0.8f;
        p.color[3] = 0.4f;
        e.BlendModeInUse = c.blend;
        // The value below is 0.5 in every case, so the FADING flag alone decides whether it is
        // multiplied in.
        fade->flags = c.ownerFading ? SNodeFade::FADING : 0;
        fade->value = 0.5f;
        EXPECT_NEAR(c.expected, e.FadeValue(p), 1e-5f) << c.blend;
    }
}

TEST(SSkeletalmeshEmitterTest, TheSubmissionFadesAndDrawsEachLiveInstance)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    e.FadeWithParticle = 1;
    e.BlendModeInUse = 1;
    e.Start(2);
    pool.Fill(2, {1});
    e.Particles[1].color[3] = 0.25f;
    e.SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(0, pool.Instance(0).Renders);
    EXPECT_EQ(1, pool.Instance(1).Renders);
    // Blend mode 1 fades by alpha and the owner is not fading, so the particle's 0.25 reaches both
    // the attached effects and the instance's own fade unchanged.
    EXPECT_EQ(std::vector<float>({0.25f}), pool.Instance(1).AttachedAlpha);
    EXPECT_EQ(std::vector<int32_t>({1}), pool.Instance(1).Inherited);
    const SNodeFade* own = pool.Instance(1).GetFade();
    EXPECT_EQ(0.25f, own->value);
    // The mask keeps the low three bits; 5 means bits 0 and 2 are set and bit 1 is clear.
    EXPECT_EQ(5, own->flags & 7);
    EXPECT_EQ(0.0f, own->rate);

    e.Disabled = 1;
    e.SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(1, pool.Instance(1).Renders) << "a disabled emitter draws nothing";
}

TEST(SSkeletalmeshEmitterTest, AUiEffectIsToldOnceWhenSlotZerosActionIsReady)
{
    TSwarmPool pool;
    SSkeletalmeshEmitter& e = *pool.Emitter;
    pool.Effect->IsUiEffect = 1;
    pool.Effect->SetEndNotify(7, 8);
    e.Start(1);
    e.Update(0.01f);
    // The count is asserted before the second step, since without a particle in slot 0 a missing
    // notice would say nothing about the notify itself.
    ASSERT_EQ(1u, e.CountLiveParticles());
    e.Update(0.01f);
    ASSERT_EQ(1u, pool.Host.Notifies.size());
    EXPECT_EQ(7u, pool.Host.Notifies[0].first);
    EXPECT_EQ(8u, pool.Host.Notifies[0].second);
}

TEST(SSkeletalmeshEmitterTest, TheBodyEndsWithTheSettingsAndTheMeshReference)
{
    TSceneHost host;
    TObjectPtr<SSkeletalmeshEmitter> from = TCreate<SSkeletalmeshEmitter>("SSkeletalmeshEmitter");
    from->AnimationName = "run";
    from->AnimationRate = 2.0f;
    from->OrientationMode = 2;
    from->Offset = {1.0f, 2.0f, 3.0f};
    TWriteArchive out;
    from->Serialize(out);
    // The source has no mesh, so the body should end with a null reference; writing one separately
    // gives its bytes without spelling out the format here.
    TWriteArchive none;
    SWriteObjectRef(none, nullptr);
    TFixtureWriter tail;
    // The order is that of the body: name, rate, two values the test leaves unset,
    // OrientationMode, another unset value, then the offset.
    tail.Str("run").F32(2.0f).U32(1).U32(0).U32(2).U32(1).F32(1.0f).F32(2.0f).F32(3.0f);
    const std::string expected = tail.Bytes() + none.m_bytes;
    // Needed before the substr below: with a shorter body the unsigned subtraction would wrap and
    // substr would throw.
    ASSERT_GT(out.m_bytes.size(), expected.size());
    EXPECT_EQ(expected, out.m_bytes.substr(out.m_bytes.size() - expected.size()));
    TObjectPtr<SSkeletalmeshEmitter> to = TCreate<SSkeletalmeshEmitter>("SSkeletalmeshEmitter");
    TReadArchive in(out.m_bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ("run", to->AnimationName);
    EXPECT_EQ(3.0f, to->Offset.z);

    TSwarmPool pool;
    TObjectPtr<SSkeletalmeshEmitter> copy = TCreate<SSkeletalmeshEmitter>("SSkeletalmeshEmitter");
    EXPECT_EQ(1, pool.Emitter->CopyTo(copy.get()));
    EXPECT_EQ(pool.Mesh.get(), copy->GetMesh());
    EXPECT_EQ("fly", copy->AnimationName);
    TObjectPtr<SParticleEmitter> beam = TCreate<SParticleEmitter>("SBeamEmitter");
    EXPECT_EQ(0, pool.Emitter->CopyTo(beam.get())) << "another kind is refused";
}

TEST(SSkeletalmeshEmitterTest, TheEffectHandsItsMeshEmitterRequestToEveryInstance)
{
    TSwarmPool pool;
    SEffect& effect = *pool.Effect;
    effect.FileOverlapAsynComplete(nullptr, 1);
    pool.Emitter->MaxParticleCount = 2;
    effect.Update(0.01f); // plays it
    // An emitter that was not started has made nothing, and the loop at the end would then pass
    // without checking a thing.
    ASSERT_FALSE(pool.Emitter->Made.empty());
    effect.MeshEmitterName = "land";
    effect.MeshEmitterParam = 4;
    effect.MeshEmitterPending = 1;
    effect.Update(0.01f);
    EXPECT_EQ(0u, effect.MeshEmitterPending);
    EXPECT_EQ("land", pool.Emitter->AnimationName);
    EXPECT_EQ(4u, pool.Emitter->AnimationLoop);
    // Made may also hold instances the emitter has let go. Those are down to the test's one
    // reference, so a count above 1 picks out the current ones.
    for (TSwarmInstance* instance : pool.Emitter->Made)
        if (instance->GetRefCount() > 1) // still the emitter's
        {
            ASSERT_FALSE(instance->Plays.empty());
            EXPECT_STREQ("land", instance->Plays.back().name);
            EXPECT_EQ(4, instance->Plays.back().p2);
        }
}
