// The effect emitter: a child effect per particle slot, made from the effect name's resource,
// placed on its particle, restarted with each new particle and drawn while it lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// The pool hosts the emitter in an effect, and the tests reach all three through pool.Host,
// pool.Effect and pool.Emitter. Start fills the emitter's child list, Update moves particles and
// places the children on them, and ResetSpawned restarts the child of one slot.
struct TEffectEmitterPool : TParticlePool<SEffectEmitter>
{
    TEffectEmitterPool() : TParticlePool<SEffectEmitter>(TCreate<SEffectEmitter>("SEffectEmitter"))
    {
        Emitter->SetMaterial(nullptr);
        // Both lifetime bounds are equal, so the lifetime is fixed at 10 s, far beyond the 0.11 s
        // that the longest test here steps the emitter.
        Emitter->LifetimeA = Emitter->LifetimeB = 10.0f;
    }
};

// Gives one entry per child in slot order. A null child or a null name becomes "-", so a hole in
// the list shows up in the comparison instead of being dereferenced.
std::vector<std::string> ChildNames(const SEffectEmitter& e)
{
    std::vector<std::string> names;
    for (SEffect* child : e.GetChildren())
        names.push_back(child != nullptr && child->GetEffectResName() != nullptr
                            ? child->GetEffectResName()
                            : "-");
    return names;
}
} // namespace

TEST(SEffectEmitterTest, ChildrenComeFromTheNameUpToItsLastDot)
{
    // The extension is cut at the last dot, so "fx.big.effect" asks for "fx.big" and not for "fx".
    // A name without a dot, or an empty one, gives no children at all.
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    EXPECT_EQ(1.0f, e.SizeRange.xFirst);
    EXPECT_EQ(1.0f, e.SizeRange.zSecond);
    const struct
    {
        const char* name;
        std::vector<std::string> children;
    } cases[] = {
        {"spark.effect", {"spark", "spark", "spark"}},
        {"fx.big.effect", {"fx.big", "fx.big", "fx.big"}},
        {"nodot", {}},
        {"", {}},
    };
    e.MaxParticleCount = 3;
    // One emitter serves all cases, so each Start must also replace the previous list: "nodot"
    // follows three "fx.big" children and still has to end with none.
    for (const auto& c : cases)
    {
        e.EffectName = c.name;
        e.Start(2); // the configured maximum, not the capacity, sizes the list
        EXPECT_EQ(c.children, ChildNames(e)) << c.name;
    }
}

TEST(SEffectEmitterTest, AStoppedEmitterKeepsItsChildrenUntilTheNextStart)
{
    // Stop leaves the list as it is, and only the next Start swaps in new children.
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    e.MaxParticleCount = 1;
    e.Start(1);
    ASSERT_EQ(1u, e.GetChildren().size());
    SEffect* first = e.GetChildren()[0];
    // Without this reference the old child could be freed at the next Start and a new one could
    // get the same address, which would make the pointer comparison meaningless. It also keeps the
    // object valid for GetRefCount below.
    first->AddRef(); // watch it past the next start
    e.Stop();
    EXPECT_EQ(first, e.GetChildren()[0]);
    e.Start(1);
    EXPECT_NE(first, e.GetChildren()[0]);
    // A count of 1 is the reference taken by this test, so the emitter's own must be gone.
    EXPECT_EQ(1u, first->GetRefCount()) << "the emitter let go of the old child";
    first->Release();
}

TEST(SEffectEmitterTest, ChildrenFollowTheirParticlesInWorldSpace)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    e.SizeRange = SRangeVector::Uniform(2.0f);
    e.SpeedA = e.SpeedB = 100.0f;
    e.VelocityRange = SRangeVector{1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    e.FaceMotion = 1;
    e.Start(1);
    // The short step is enough to have a live particle, and the longer one lets it travel, so
    // position and direction are compared on a particle in motion.
    e.Update(0.01f);
    e.Update(0.1f);
    ASSERT_EQ(1u, e.CountLiveParticles());
    const SParticle& p = e.Particles[0];
    SEffect* child = e.GetChildren()[0];
    // Position, scale and orientation are all read from the same particle, slot 0, whose child is
    // entry 0 of the list.
    TExpectNear(p.position, child->GetPosition(), "on its particle");
    TExpectNear({2.0f, 2.0f, 2.0f}, child->GetScale(), "sized by it");
    // FaceMotion is checked by turning +y with the child's orientation: the result has to be the
    // particle's direction of motion.
    TExpectNear(p.direction, child->GetOrientation().Rotate({0.0f, 1.0f, 0.0f}),
                "its y axis along the motion");
    // A particle at speed 100 is nowhere near 2000 units out after 0.11 s, so a bound that far
    // away has to come from space added for what the children draw.
    EXPECT_EQ(SBox::FINITE, pool.Effect->GetLocalBox().state);
    EXPECT_LE(pool.Effect->GetLocalBox().minimum.x, -2000.0f) << "room for the children";
}

TEST(SEffectEmitterTest, InLocalSpaceAChildTurnsAndScalesWithTheOwner)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    e.Space = 1;
    e.SizeRange = SRangeVector::Uniform(2.0f);
    e.BoxRange = SRangeVector{5.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The two values are the sine and cosine of 45 degrees, half the angle, so this is a 90 degree
    // turn about y.
    const SQuaternion quarter{0.0f, 0.70710678f, 0.0f, 0.70710678f}; // +x onto -z
    pool.Effect->SetPosition(SVector3{100.0f, 0.0f, 0.0f}, 0);
    pool.Effect->SetOrientation(quarter);
    // The owner's scale of 3 differs from the particle size of 2, so the checks below can tell
    // which factor went into which result.
    pool.Effect->SetScaleFactors(3.0f);
    e.Start(1);
    e.Update(0.01f);
    ASSERT_EQ(1u, e.CountLiveParticles());
    const SParticle& p = e.Particles[0];
    SEffect* child = e.GetChildren()[0];
    // The particle's position is multiplied by its size, turned by the owner and added to the
    // owner's position. The owner's scale of 3 has no part in it. A particle at (5, 0, 0) would
    // become (10, 0, 0), turn to (0, 0, -10) and put the child at (100, 0, -10).
    const SVector3 expected =
        SVector3{100.0f, 0.0f, 0.0f} +
        quarter.Rotate(SVector3{p.position.x * 2.0f, p.position.y * 2.0f, p.position.z * 2.0f});
    TExpectNear(expected, child->GetPosition(), "owner + turned (position x size)");
    // Unlike the position, the child's scale does take in the owner's: 2 x 3 = 6 on each axis.
    TExpectNear({6.0f, 6.0f, 6.0f}, child->GetScale(), "size x the owner's scale");
    TExpectNear(quarter.Rotate({1.0f, 0.0f, 0.0f}),
                child->GetOrientation().Rotate({1.0f, 0.0f, 0.0f}), "the owner's turn");
}

TEST(SEffectEmitterTest, ANewParticleRestartsItsLoadedChildFromTheTemplate)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    // Start makes the child for slot 0, but the child does not count as loaded yet, which the
    // first ResetSpawned below depends on.
    e.Start(1);
    SEffect* child = e.GetChildren()[0];
    SEffect* model = child->GetTemplate();
    ASSERT_NE(nullptr, model);
    model->Loop = 1;
    TObjectPtr<SParticleEmitter> modelEmitter = TCreate<SParticleEmitter>("SParticleEmitter");
    // Only the template's emitter gets these flags. The child's emitter keeps its defaults, so a 1
    // found there later can only have been copied from the template.
    modelEmitter->ParticleLoop = 1;
    modelEmitter->HideWhenDone = 1;
    model->AddEmitter(modelEmitter.get());
    TObjectPtr<SParticleEmitter> childEmitter = TCreate<SParticleEmitter>("SParticleEmitter");
    child->AddEmitter(childEmitter.get());
    // A child that is stopping must be set running again by the restart, so the flag is raised
    // here and expected to be 0 below.
    child->Stopping = 1;

    e.ResetSpawned(0);
    EXPECT_EQ(0u, childEmitter->ParticleLoop) << "a child still loading is left alone";

    // The qualified call runs SGraphicObject's version rather than the virtual override, so the
    // child becomes loaded while the emitters set up by hand above stay in place.
    child->SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    // A finite box stands for the bounds of the previous particle's run. The restart has to empty
    // it, or the child would keep the old extent.
    child->SetLocalBox(SBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, SBox::FINITE});
    e.ResetSpawned(0);
    EXPECT_EQ(1u, childEmitter->ParticleLoop);
    EXPECT_EQ(1u, childEmitter->HideWhenDone);
    EXPECT_EQ(1u, child->Loop);
    EXPECT_EQ(0u, child->Stopping);
    EXPECT_EQ(SBox::EMPTY, child->GetLocalBox().state);
    e.ResetSpawned(5); // beyond the list: nothing
    // Both lists are emptied while the emitters still exist, since childEmitter and modelEmitter
    // go out of scope before the pool does.
    child->RemoveAllEmitters();
    model->RemoveAllEmitters();
}

TEST(SEffectEmitterTest, AFailedLoadIsLoggedWithTheName)
{
    TEffectEmitterPool pool;
    pool.Emitter->SetName("burst");
    // Drops the lines logged so far, so that the comparison below sees only what the failed load
    // writes.
    pool.Host.Resources.TakeLines();
    pool.Emitter->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, pool.Emitter->IsFailed());
    EXPECT_EQ(std::vector<std::string>({"Tolvek Graphic SEffectEmitter Load Failed! Name : burst"}),
              pool.Host.Resources.TakeLines());
    // The second argument is the success flag. A later success replaces the failed state, so
    // failure is not final.
    pool.Emitter->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, pool.Emitter->IsLoaded());
    EXPECT_EQ(0, pool.Emitter->IsFailed());
}

TEST(SEffectEmitterTest, TheBodyEndsWithTheNameAndTheTwoWords)
{
    TSceneHost host;
    TObjectPtr<SEffectEmitter> from = TCreate<SEffectEmitter>("SEffectEmitter");
    // Each of the three fields gets a value that can be recognised in the bytes and after reading
    // back.
    from->EffectName = "a.fx";
    from->FaceMotion = 1;
    from->SpareWord = 9;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.Str("a.fx").U32(1).U32(9);
    // Only the end of the stream is compared, so the length of the base emitter's part in front
    // does not matter here.
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SEffectEmitter> to = TCreate<SEffectEmitter>("SEffectEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ("a.fx", to->EffectName);
    EXPECT_EQ(9u, to->SpareWord);
    TObjectPtr<SEffectEmitter> copy = TCreate<SEffectEmitter>("SEffectEmitter");
    EXPECT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ("a.fx", copy->EffectName);
    // A copy takes over the settings but has no children of its own until it is started.
    EXPECT_TRUE(copy->GetChildren().empty());
}

TEST(SEffectEmitterTest, AnEffectThatNamesItsOwnLineMakesNoChildren)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    // The owner's name is part of the line that is searched: an emitter in "boom" asking for
    // "boom.effect" would nest without end.
    pool.Effect->SetName("boom");
    e.MaxParticleCount = 2;
    pool.Host.Resources.TakeLines();
    // Depth counts the ancestors, the owner and the child. With {a, b} that is 2 + 1 + 1 = 4,
    // which is allowed, and with {a, b, c} it is 5, which is refused.
    const struct
    {
        std::vector<std::string> ancestors;
        const char* name;
        size_t children;
    } cases[] = {
        {{}, "boom.effect", 0},               // itself
        {{"spark"}, "spark.effect", 0},       // the effect that made it
        {{"spark"}, "smoke.effect", 2},       // another effect
        {{"a", "b"}, "smoke.effect", 2},      // children at depth 4
        {{"a", "b", "c"}, "smoke.effect", 0}, // they would sit at depth 5
    };
    for (const auto& c : cases)
    {
        // Setting the names by hand makes the one effect stand for an effect nested at that depth.
        pool.Effect->AncestorNames = c.ancestors;
        e.EffectName = c.name;
        e.Start(1);
        EXPECT_EQ(c.children, e.GetChildren().size()) << c.name << " after " << c.ancestors.size();
    }
    // Made children carry their line: the owner's ancestors and the owner.
    pool.Effect->AncestorNames = {"a"};
    // The name is still "smoke.effect" from the last case, now with a short line, so the emitter
    // makes children again after being refused.
    e.Start(1);
    ASSERT_EQ(2u, e.GetChildren().size());
    EXPECT_EQ(std::vector<std::string>({"a", "boom"}), e.GetChildren()[0]->AncestorNames);
    // One line for the emitter, however often it is refused.
    const std::vector<std::string> lines = pool.Host.Resources.TakeLines();
    // Three of the cases were refused, yet there is one line, and it belongs to the first refusal.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Tolvek Graphic SEffectEmitter Nested Effect Loop! Name : boom > boom", lines[0]);
}

TEST(SEffectEmitterTest, EverySlotTheBaseMayUseHasItsChild)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    e.MaxParticleCount = 1;
    // The maximum is 1 but the start asks for 3 slots, so the list must have 3 entries, or slots 1
    // and 2 would have no child.
    e.Start(3);
    EXPECT_EQ(3u, e.GetChildren().size()) << "the larger of the maximum and the capacity";
}

TEST(SEffectEmitterTest, NoMoreChildrenThanTheLimitAndNoSlotsInUseWithoutOne)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    pool.Host.CurrentRow().ParticleDensity = 1000;
    e.EffectName = "spark.effect";
    e.MaxParticleCount = SEffectEmitter::MAX_CHILD_EFFECTS;
    // By the larger-of-the-two rule this would make ten times the limit, so the limit has to cut
    // the list.
    e.Start(10 * SEffectEmitter::MAX_CHILD_EFFECTS);
    EXPECT_EQ(static_cast<size_t>(SEffectEmitter::MAX_CHILD_EFFECTS), e.GetChildren().size());
    // The capacity must be cut together with the list, otherwise a particle could take a slot past
    // the last child.
    EXPECT_EQ(SEffectEmitter::MAX_CHILD_EFFECTS, e.Capacity) << "every slot in use has a child";
}

TEST(SEffectEmitterTest, NestedChildrenStandForTheCopiesOfTheirLineAndStopAtTheLimit)
{
    TEffectEmitterPool pool;
    pool.Effect->SetName("top");
    SEffectEmitter& a = *pool.Emitter;
    TObjectPtr<SEffectEmitter> b = TCreate<SEffectEmitter>("SEffectEmitter");
    // The second emitter joins before either one starts, since the effect's emitter count enters
    // the product: 2 x 40 = 80 for a, and 2 x 10 = 20 for b.
    pool.Effect->AddEmitter(b.get());
    a.EffectName = "spark.effect";
    a.MaxParticleCount = 40;
    a.Start(40);
    b->EffectName = "smoke.effect";
    b->MaxParticleCount = 10;
    b->Start(10);
    // Each child of the top effect stands for its emitters (two) times their children.
    ASSERT_EQ(40u, a.GetChildren().size());
    EXPECT_EQ(80u, a.GetChildren()[0]->NestedCopies);
    ASSERT_EQ(10u, b->GetChildren().size());
    EXPECT_EQ(20u, b->GetChildren()[9]->NestedCopies);

    // A spark's own effect emitter: 80 copies times 12 children is within the limit, 13 not.
    SEffect* spark = a.GetChildren()[0];
    pool.Host.Resources.TakeLines();
    // The spark stands for 80 copies and has one emitter, so 12 children make 80 x 1 x 12 = 960
    // and 13 make 1,040. Refusal is complete: the list stays empty instead of being shortened to
    // what would fit.
    for (const int32_t children : {12, 13})
    {
        TObjectPtr<SEffectEmitter> c = TCreate<SEffectEmitter>("SEffectEmitter");
        spark->AddEmitter(c.get());
        c->EffectName = "ember.effect";
        c->MaxParticleCount = children;
        c->Start(children);
        if (children == 12)
        {
            ASSERT_EQ(12u, c->GetChildren().size());
            EXPECT_EQ(960u, c->GetChildren()[0]->NestedCopies);
            EXPECT_EQ(std::vector<std::string>({"top", "spark"}),
                      c->GetChildren()[0]->AncestorNames);
            EXPECT_TRUE(pool.Host.Resources.TakeLines().empty());
        }
        else
        {
            EXPECT_TRUE(c->GetChildren().empty()) << "1,040 copies";
            EXPECT_EQ(std::vector<std::string>(
                          {"Tolvek Graphic SEffectEmitter Nested Too Many! Name : top > spark > "
                           "ember"}),
                      pool.Host.Resources.TakeLines());
        }
        // With the first emitter still attached, the second pass would count two emitters and 80 x
        // 2 x 13 copies.
        spark->RemoveAllEmitters();
    }
}

TEST(SEffectEmitterTest, ANestedChildTakesNoMoreParticlesThanItsShareOfOneEffect)
{
    TEffectEmitterPool pool;
    SEffectEmitter& e = *pool.Emitter;
    e.EffectName = "spark.effect";
    e.MaxParticleCount = 80;
    e.Start(80);
    ASSERT_EQ(80u, e.GetChildren().size());
    // The template is what the children take their emitters from, so an emitter added here reaches
    // every child made by a later Start.
    SEffect* model = e.GetChildren()[0]->GetTemplate();
    ASSERT_NE(nullptr, model);
    TObjectPtr<SParticleEmitter> sparks = TCreate<SParticleEmitter>("SParticleEmitter");
    model->AddEmitter(sparks.get());
    // The template has to be loaded before a child can take anything from it.
    model->FileOverlapAsynComplete(nullptr, 1);
    pool.Host.Resources.TakeLines();
    // 80 copies of 3,000 particles are within what one effect may hold, of 4,000 not.
    for (const int32_t particles : {3000, 4000})
    {
        sparks->MaxParticleCount = particles;
        // A new start makes new children, so the second pass does not see the emitter that the
        // first pass's child took over.
        e.Start(80);
        SEffect* child = e.GetChildren()[0];
        // The child takes over the template's content in its own update, so nothing can be checked
        // before this call.
        child->Update(0.1f);
        // The child counts as loaded in both cases. Over the limit it is simply an effect without
        // emitters and not a failed one.
        EXPECT_EQ(1, child->IsLoaded()) << particles;
        if (particles == 3000)
        {
            EXPECT_EQ(1, child->GetEmitterCount());
            EXPECT_TRUE(pool.Host.Resources.TakeLines().empty());
        }
        else
        {
            EXPECT_EQ(0, child->GetEmitterCount()) << "nothing taken from the template";
            EXPECT_EQ(std::vector<std::string>({"Tolvek Graphic SEffect Nested Particle Count "
                                                "320000 Above 262144! Name : spark"}),
                      pool.Host.Resources.TakeLines());
        }
    }
    // The template lets go of the emitter before the local pointer to it goes out of scope.
    model->RemoveAllEmitters();
}
