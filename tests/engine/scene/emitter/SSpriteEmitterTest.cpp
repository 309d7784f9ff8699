// The sprite emitter: its settings and body, its points, and its submission to the effect
// batches or a draw of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/material/SPointSpriteMaterial.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
struct TSpritePool : TParticlePool<SSpriteEmitter>
{
    TSpritePool() : TParticlePool<SSpriteEmitter>(TCreate<SSpriteEmitter>("SSpriteEmitter")) {}

    // The points of the last submission as the stream gives them.
    std::vector<SSpritePoint> Points()
    {
        std::vector<SSpritePoint> points(static_cast<size_t>(Emitter->Stream.GetVertexCount()));
        // GetData fills the points anew on this call, from the emitter's state at that moment, so
        // a test may change a setting and call Points() again without another submission.
        const int32_t size = Emitter->Stream.GetData(points.data());
        EXPECT_EQ(static_cast<int32_t>(points.size() * sizeof(SSpritePoint)), size);
        return points;
    }
};

// Records the point-sprite material bound, while it still lives.
class TSpriteRenderInterface : public TSceneRenderInterface
{
public:
    // The material is a temporary that may be gone once SubmitBatch returns, so its values are
    // copied here and not read through a kept pointer.
    int32_t SetMaterial(IMaterialSource* material) override
    {
        if (auto* sprite = dynamic_cast<SPointSpriteMaterial*>(material))
        {
            Switch = sprite->PointSpriteSwitch;
            std::memcpy(Values, sprite->PointSpriteValues, sizeof(Values));
            Inner = sprite->Material;
        }
        // The base still has to run: it logs the call that the expected call list compares.
        return TSceneRenderInterface::SetMaterial(material);
    }
    uint32_t Switch = 0;
    float Values[6] = {};
    SMaterial* Inner = nullptr;
};

// None of these values equals its default, and the six floats differ from one another, so a
// setting that is lost or swapped in a copy or in the body shows up.
void SetSettings(SSpriteEmitter& e)
{
    e.PointSpriteSwitch = 7;
    const float values[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    std::memcpy(e.PointSpriteValues, values, sizeof(values));
    e.PointSpriteValue5 = 6.0f;
    e.PointSpriteValue6 = 8.0f;
}
} // namespace

TEST(SSpriteEmitterTest, DefaultsAndRegistration)
{
    TObjectPtr<SSpriteEmitter> e = TCreate<SSpriteEmitter>("SSpriteEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(1u, e->PointSpriteSwitch);
    EXPECT_EQ(1.0f, e->PointSpriteValues[0]);
    EXPECT_EQ(0.0f, e->PointSpriteValues[1]);
    EXPECT_EQ(100.0f, e->PointSpriteValues[2]);
    EXPECT_EQ(1.0f, e->PointSpriteValues[3]);
    EXPECT_EQ(1.0f, e->PointSpriteValue5);
    EXPECT_EQ(1.0f, e->PointSpriteValue6);
    EXPECT_EQ(20u, e->GetBatchVertexStride());
    // The records are five integers apart; the test reads the first two of each of the three, at
    // 0, 5 and 10.
    int32_t records[40];
    ASSERT_EQ(3, e->GetBatchVertexDecl(records));
    EXPECT_EQ(std::vector<int32_t>({2, 0, 9, 10, 0, 4}),
              std::vector<int32_t>(
                  {records[0], records[1], records[5], records[6], records[10], records[11]}));
    EXPECT_EQ(0u, e->GetBatchIndexCount());
    EXPECT_EQ(0u, e->GetBatchIndexDataSize());
}

TEST(SSpriteEmitterTest, OnlyLiveParticlesBecomePoints)
{
    TSpritePool pool;
    pool.Fill(10, {2, 5, 9});
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(3u, pool.Emitter->BatchCount);
    EXPECT_EQ(3u, pool.Emitter->GetBatchVertexCount());
    EXPECT_EQ(60u, pool.Emitter->GetBatchVertexDataSize());
    const std::vector<SSpritePoint> points = pool.Points();
    ASSERT_EQ(3u, points.size());
    // Points are packed without gaps for dead slots: point 1 is slot 5, which Fill placed at x =
    // 5, y = 10 with size 6.
    EXPECT_EQ(5.0f, points[1].x);
    EXPECT_EQ(10.0f, points[1].y);
    EXPECT_EQ(6.0f, points[1].size);
    EXPECT_EQ(0xFFFFFFFFu, points[2].color);
    EXPECT_EQ(9.0f, points[2].x);
}

TEST(SSpriteEmitterTest, TheFillKeepsWithinTheCountAndTheCapacity)
{
    TSpritePool pool;
    pool.Fill(4, {0, 1, 2});
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    pool.Emitter->Particles[3].flags = SParticle::ALIVE; // born after the count
    std::vector<SSpritePoint> points(3);
    // Slot 3 is live by now, yet the fill stops at the 3 counted on submission, 3 x 20 = 60 bytes,
    // which is all the buffer holds.
    EXPECT_EQ(60u, pool.Emitter->FillBatchVertices(points.data(), 60));
    // Only whole points are written: 59 / 20 leaves room for two, 40 bytes.
    EXPECT_EQ(40u, pool.Emitter->FillBatchVertices(points.data(), 59));
    // Preparing with a null view takes away what the fill needs, so it returns 0 rather than stale
    // points.
    pool.Emitter->Stream.Prepare(pool.Emitter.get(), nullptr, 3);
    EXPECT_EQ(0u, pool.Emitter->FillBatchVertices(points.data(), 60)) << "no view";
}

TEST(SSpriteEmitterTest, LightingAndFadesColourThePoints)
{
    TSpritePool pool;
    pool.Fill(1, {0});
    pool.Emitter->Lighting = 1;
    const float light[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::memcpy(pool.Effect->LightColor, light, sizeof(light));
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    // Light of 0.5 on a white particle gives 0.5 x 255 = 127.5, cut to 127 or 7F; the light's
    // alpha of 1 leaves FF.
    EXPECT_EQ(0xFF7F7F7Fu, pool.Points()[0].color);

    // Lighting is switched off so that the half brightness can only come from the owner's fade.
    pool.Emitter->Lighting = 0;
    pool.Emitter->BlendModeInUse = 3;
    pool.Effect->GetFade()->flags = SNodeFade::FADING;
    pool.Effect->GetFade()->value = 0.5f;
    EXPECT_EQ(0xFF7F7F7Fu, pool.Points()[0].color) << "additive: colour, not alpha";
}

TEST(SSpriteEmitterTest, PointsFollowTheOwnerAndTheUiRotationIn3DMode)
{
    TSpritePool pool;
    pool.Fill(2, {1});
    pool.Emitter->Space = 1;
    pool.Effect->SetPosition(SVector3{0.0f, 0.0f, 7.0f}, 0);
    pool.Effect->UiRotation = {0.0f, 1.0f, 0.0f, 0.0f}; // half a turn about y
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    SSpritePoint p = pool.Points()[0];
    // Outside 3D mode UiRotation has no effect: slot 1 keeps x = 1, and z is the owner's 7.
    EXPECT_FLOAT_EQ(1.0f, p.x);
    EXPECT_FLOAT_EQ(7.0f, p.z);
    pool.Host.Ui3D = 1;
    p = pool.Points()[0];
    // The turn is applied before the owner's position is added: x goes from 1 to -1, but z stays
    // 7; turning the sum would have given -7.
    EXPECT_NEAR(-1.0f, p.x, 1e-5f);
    EXPECT_NEAR(2.0f, p.y, 1e-5f);
    EXPECT_NEAR(7.0f, p.z, 1e-5f);
}

TEST(SSpriteEmitterTest, ADirectDrawBuildsATemporaryPointSpriteMaterial)
{
    TSpritePool pool;
    SetSettings(*pool.Emitter);
    pool.Fill(4, {0, 3});
    TSpriteRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    // The whole call list is compared, so the order counts as well: streams are bound before the
    // material, and the draw of 2 points comes last.
    const std::vector<std::string> expected = {"SetTransform 0",       "SetVertexFormat 9 stream",
                                               "SetIndexStream none",  "SetLighting 0 0 0 0 none 0",
                                               "SetMaterial material", "DrawPrimitive 0 0 2 0 2 0"};
    EXPECT_EQ(expected, ri.Calls);
    EXPECT_EQ(7u, ri.Switch);
    const float values[6] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f};
    EXPECT_EQ(0, std::memcmp(values, ri.Values, sizeof(values)));
    EXPECT_EQ(pool.Material.get(), ri.Inner);
    // One submission, two revisions: the stream is marked again for the emitter's own draw.
    EXPECT_EQ(2u, pool.Emitter->Stream.GetRevision());
    EXPECT_EQ(1u, pool.Emitter->Stream.IsDynamic());
    const TSceneRenderInterface::TStreamBytes* bytes = ri.BytesOf(&pool.Emitter->Stream);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(40u, bytes->bytes.size());
}

TEST(SSpriteEmitterTest, ARefusedBindDrawsNothing)
{
    for (const char* slot : {"SetVertexFormat", "SetMaterial"})
    {
        // A new pool per pass, so the second refusal does not start from the state the first one
        // left.
        TSpritePool pool;
        pool.Fill(1, {0});
        TSceneRenderInterface ri;
        ri.FailingSlots = {slot};
        // The temporary material is released either way (the leak check sees it).
        pool.Emitter->SubmitBatch(&ri, &pool.View);
        EXPECT_TRUE(ri.Of("DrawPrimitive").empty()) << slot;
    }
}

TEST(SSpriteEmitterTest, BothBatchListsTakeSpritesAsPoints)
{
    for (uint32_t mapEffect : {1u, 0u})
    {
        TSpritePool pool;
        pool.Fill(3, {0, 1});
        pool.Effect->IsMapEffect = mapEffect;
        // Map effects go to batch list 0, others to list 1.
        const uint32_t chosen = mapEffect != 0 ? 0 : 1;
        pool.Batches[chosen].SetBatching(1);
        TSceneRenderInterface ri;
        pool.Emitter->SubmitBatch(&ri, &pool.View);
        // While the list is batching, the submission just adds a record; the device is not touched
        // until Render.
        EXPECT_TRUE(ri.Calls.empty());
        ASSERT_EQ(1u, pool.Batches[chosen].GetRecordCount()) << mapEffect;
        EXPECT_EQ(SEmitterBatch::KIND_SPRITE, pool.Batches[chosen].GetRecord(0).kind);
        EXPECT_EQ(2u, pool.Batches[chosen].GetRecord(0).vertexCount);
        // The batch draws the points with the emitter's point-sprite material.
        pool.Batches[chosen].Render(&ri, &pool.View, 1, 2);
        EXPECT_EQ(std::vector<std::string>({"DrawPrimitive 0 0 2 0 2 0"}), ri.Of("DrawPrimitive"));
    }
}

TEST(SSpriteEmitterTest, ADisabledEmitterNeitherUpdatesNorSubmits)
{
    TSpritePool pool;
    pool.Fill(2, {0});
    pool.Emitter->Disabled = 1;
    const SVector3 before = pool.Emitter->Particles[0].position;
    // Half a second at speed 1 would move x by 0.5, so an update that ran would show.
    pool.Emitter->Particles[0].velocity = {1.0f, 0.0f, 0.0f};
    pool.Emitter->Update(0.5f);
    EXPECT_EQ(before.x, pool.Emitter->Particles[0].position.x);
    EXPECT_EQ(0, pool.Host.LiveParticles);
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_TRUE(ri.Calls.empty());
    EXPECT_EQ(0u, pool.Emitter->BatchCount);
}

TEST(SSpriteEmitterTest, CopiesCarryTheSettingsOnlyToSprites)
{
    TObjectPtr<SSpriteEmitter> from = TCreate<SSpriteEmitter>("SSpriteEmitter");
    SetSettings(*from);
    from->LifetimeA = 9.0f;
    TObjectPtr<SSpriteEmitter> to = TCreate<SSpriteEmitter>("SSpriteEmitter");
    EXPECT_EQ(1, from->CopyTo(to.get()));
    EXPECT_EQ(7u, to->PointSpriteSwitch);
    EXPECT_EQ(5.0f, to->PointSpriteValues[3]);
    EXPECT_EQ(8.0f, to->PointSpriteValue6);
    EXPECT_EQ(9.0f, to->LifetimeA);

    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    // The 0 reports that the sprite settings found no place in a plain emitter; it does not mean
    // that nothing was copied.
    EXPECT_EQ(0, from->CopyTo(plain.get()));
    EXPECT_EQ(9.0f, plain->LifetimeA) << "the base part is copied";
}

TEST(SSpriteEmitterTest, AClonedEffectsSpritesCarryTheSettings)
{
    // Declared first, so it is destroyed last and outlives the effects and emitters made below.
    TSceneHost host;
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    SetSettings(*sprite);
    effect->AddEmitter(sprite.get());
    TObjectPtr<SEffect> copy = TCreate<SEffect>("SEffect");
    ASSERT_EQ(1, effect->Clone(copy.get()));
    ASSERT_EQ(1u, copy->Emitters.size());
    ASSERT_TRUE(copy->Emitters[0]->IsKindOf(&SSpriteEmitter::s_runtime));
    auto* cloned = static_cast<SSpriteEmitter*>(copy->Emitters[0]);
    // The clone has an emitter of its own; sharing the pointer would let a change to one effect
    // alter the other.
    EXPECT_NE(sprite.get(), cloned);
    EXPECT_EQ(7u, cloned->PointSpriteSwitch);
    EXPECT_EQ(2.0f, cloned->PointSpriteValues[0]);
    EXPECT_EQ(6.0f, cloned->PointSpriteValue5);
}

TEST(SSpriteEmitterTest, TheMemoryFigureAddsTheObject)
{
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    // The figure is the base one plus the whole object size, not just the part added by this
    // class.
    EXPECT_EQ(plain->GetMemorySize() + sizeof(SSpriteEmitter), sprite->GetMemorySize());
}

TEST(SSpriteEmitterTest, TheBodyEndsWithTheSevenSettings)
{
    TSceneHost host;
    TObjectPtr<SSpriteEmitter> from = TCreate<SSpriteEmitter>("SSpriteEmitter");
    SetSettings(*from);
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // PointSpriteSwitch comes first, then the four array values, then value 5 and value 6.
    tail.U32(7).F32(2.0f).F32(3.0f).F32(4.0f).F32(5.0f).F32(6.0f).F32(8.0f);
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));

    TObjectPtr<SSpriteEmitter> to = TCreate<SSpriteEmitter>("SSpriteEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(7u, to->PointSpriteSwitch);
    EXPECT_EQ(4.0f, to->PointSpriteValues[2]);
    EXPECT_EQ(8.0f, to->PointSpriteValue6);
}

TEST(SSpriteEmitterTest, ANewSubmissionForgetsTheLastCount)
{
    TSpritePool pool;
    pool.Fill(3, {0, 1});
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    ASSERT_EQ(2u, pool.Emitter->GetBatchVertexCount());
    // A disabled emitter must still have its count cleared on submission, or the 2 points of the
    // last one would be reported again.
    pool.Emitter->Disabled = 1;
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(0u, pool.Emitter->GetBatchVertexCount());
}
