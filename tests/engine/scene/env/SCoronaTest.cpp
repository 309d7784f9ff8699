/*
 * Runs the scene's corona object on a bench scene whose clock and random values are set by the
 * test. Glowing nodes enter a ring of registrations, either through a scene render or through a
 * direct Register. Each pass then runs Prepare, whose effect shows in the intensity of a slot, and
 * Draw, whose quads are read back from the recorded stream bytes. Elapsed time comes from the
 * clock, so the order and spacing of the passes decide the intensities, and walls added between
 * passes change what the ray meets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/env/SCorona.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/env/TSkyBench.h"

// The scene's coronas: registration during the walk, the fade of a glow as its ray is freed or
// blocked on the test clock, the size and colour of its quad, the facing and unbounded-ray rules,
// the ring of registrations and nodes that leave the scene.
namespace
{
// Tests that call Register themselves bypass the distance check of the scene walk. That is why a
// glow 20000 units away can be drawn here, while the walk refuses the same kind of glow at 5000.
class SCoronaTest : public ::testing::Test
{
protected:
    SCoronaTest() : m_random({0}) {}

    // A glowing node at `position` with the settings of the tests.
    TSkyNode* AddGlow(const char* name, const SVector3& position)
    {
        // The bench keeps its own reference in Nodes, so the returned pointer stays usable after
        // RemoveSceneNode until Nodes is cleared.
        TSkyNode* node = m_bench.Add(new TSkyNode(name, position, 10.0f));
        node->SetCoronaEnabled(1);
        node->SetCoronaFadeSpeed(1.0f);
        node->SetCoronaSizes(100.0f, 10.0f, 1000.0f);
        node->SetCoronaMaterial(m_material.get());
        return node;
    }

    // One pass at `seconds` on the clock: Prepare then Draw.
    void Pass(float seconds)
    {
        // The clock must be set before Prepare, because the fade step and the age of the cached
        // ray answer are both measured from it.
        m_bench.Host.TotalTime = seconds;
        Corona().Prepare(&m_bench.Ri, m_bench.View.get());
        Corona().Draw(&m_bench.Ri);
    }

    SCorona& Corona() { return m_bench.Scene->GetCorona(); }

    // The slot of the node, or null.
    const SCorona::SSlot* SlotOf(const SSceneNode* node)
    {
        // A node has no slot before its first Prepare, after its glow has faded below zero or
        // while its texture is unloaded. Null is therefore an ordinary answer, and tests that
        // expect a glow assert on it first.
        for (uint32_t i = 0; i < SCorona::SLOT_COUNT; ++i)
            if (Corona().GetSlot(i).node == node)
                return &Corona().GetSlot(i);
        return nullptr;
    }

    // The vertices of a slot's quad as bound last.
    std::vector<SParticleVertex> Quad(const SCorona::SSlot& slot)
    {
        // The stream is looked up by address, and an empty result means that this slot's quad was
        // never bound.
        const TSceneRenderInterface::TStreamBytes* kept = m_bench.Ri.BytesOf(&slot.quad);
        std::vector<SParticleVertex> vertices;
        if (kept == nullptr)
            return vertices;
        vertices.resize(kept->bytes.size() / sizeof(SParticleVertex));
        std::memcpy(vertices.data(), kept->bytes.data(), vertices.size() * sizeof(SParticleVertex));
        return vertices;
    }

    // Declared before the bench, so it is constructed first and outlives it.
    TScriptedRandom m_random;
    TSkyBench m_bench;
    TObjectPtr<SParticleMaterial> m_material{TCreate<SParticleMaterial>("SParticleMaterial")};
};
} // namespace

TEST_F(SCoronaTest, TheWalkRegistersEnabledCoronasWithinTheirDistance)
{
    TSkyNode* near = AddGlow("near", SVector3{0.0f, 0.0f, 500.0f});
    TSkyNode* far = AddGlow("far", SVector3{0.0f, 0.0f, 5000.0f});
    TSkyNode* off = AddGlow("off", SVector3{0.0f, 0.0f, 600.0f});
    TSkyNode* noRange = AddGlow("no range", SVector3{0.0f, 0.0f, 700.0f});
    off->SetCoronaEnabled(0);
    // A distance of 0 keeps the node out altogether; it does not mean unlimited range.
    noRange->SetCoronaDistance(0.0f);
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ(near, Corona().GetRegistered(0));
    EXPECT_EQ(nullptr, Corona().GetRegistered(1));
    EXPECT_EQ(1u, Corona().GetRegisteredCount());
    (void)far;
    // A second frame registers nothing twice.
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ(1u, Corona().GetRegisteredCount());
}

TEST_F(SCoronaTest, AGlowFadesInWhileFreeAndOutOnceBlocked)
{
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    Corona().Register(glow);
    // At fade speed 1 the step k is three times the elapsed seconds, 0.3 here. A new slot gains
    // 2k, giving 0.6. Later passes take k away and add 2k while the ray is free: 0.6 - 0.3 + 0.6 =
    // 0.9, and then 1.2 is capped at 1.
    const float rising[] = {0.6f, 0.9f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        Pass(0.1f * static_cast<float>(i + 1));
        ASSERT_NE(nullptr, SlotOf(glow)) << i;
        EXPECT_NEAR(rising[i], SlotOf(glow)->intensity, 1e-5f) << i;
    }
    // A wall between: the cached answer holds until the retest 0.33 s after the last one.
    m_bench.Add(new TOctreeNode("wall", 3, SVector3{0.0f, 0.0f, 250.0f}, 20.0f));
    // The ray was last tested at 0.1 s, so the pass at 0.5 s is past the 0.33 s limit and finds
    // the wall. From then on each pass only loses 0.3. The pass at 0.8 s would reach -0.2, which
    // frees the slot.
    const float falling[] = {0.7f, 0.4f, 0.1f};
    for (int i = 0; i < 3; ++i)
    {
        Pass(0.5f + 0.1f * static_cast<float>(i));
        ASSERT_NE(nullptr, SlotOf(glow)) << i;
        EXPECT_NEAR(falling[i], SlotOf(glow)->intensity, 1e-5f) << i;
    }
    Pass(0.8f);
    EXPECT_EQ(nullptr, SlotOf(glow));
}

TEST_F(SCoronaTest, TheFadeStepIsCappedAtOne)
{
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    Corona().Register(glow);
    // Half a second would make a step of 1.5 without the cap.
    Pass(0.5f);
    EXPECT_FLOAT_EQ(1.0f, Corona().GetFadeStep());
    EXPECT_FLOAT_EQ(1.0f, SlotOf(glow)->intensity);
}

TEST_F(SCoronaTest, TheQuadIsSizedByDistanceAndLargestScaleWithinItsLimits)
{
    struct TCase
    {
        float distance;
        float size;
    };
    // The limits are the last two values given to SetCoronaSizes: 5 lands on the lower one, 10,
    // and 20000 on the upper one, 1000. Only 500 falls between them, and there the largest scale,
    // 2, counts towards the size.
    const TCase cases[] = {{500.0f, 100.0f}, {5.0f, 10.0f}, {20000.0f, 1000.0f}};
    for (const TCase& c : cases)
    {
        TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, c.distance});
        glow->SetScaleVector(SVector3{1.0f, 2.0f, 1.0f});
        // The offset is not multiplied by the node's scale: the quad is centred at y = 10, not 20.
        glow->SetCoronaOffset(SVector3{0.0f, 10.0f, 0.0f});
        Corona().Clear();
        Corona().Register(glow);
        m_bench.Ri.Calls.clear();
        Pass(1.0f);
        const SCorona::SSlot* slot = SlotOf(glow);
        ASSERT_NE(nullptr, slot) << c.distance;
        const std::vector<SParticleVertex> quad = Quad(*slot);
        ASSERT_EQ(4u, quad.size());
        const float s = c.size;
        const float expected[4][4] = {{-s, 10.0f + s, 0.0f, 0.0f},
                                      {s, 10.0f + s, 1.0f, 0.0f},
                                      {s, 10.0f - s, 1.0f, 1.0f},
                                      {-s, 10.0f - s, 0.0f, 1.0f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(expected[i][0], quad[i].x, 1e-3f) << c.distance << " " << i;
            EXPECT_NEAR(expected[i][1], quad[i].y, 1e-3f) << c.distance << " " << i;
            EXPECT_FLOAT_EQ(c.distance, quad[i].z);
            EXPECT_EQ(expected[i][2], quad[i].u);
            EXPECT_EQ(expected[i][3], quad[i].v);
        }
        EXPECT_EQ((std::vector<std::string>{"SetTransform 0", "SetIndexStream none",
                                            "SetVertexStream 1 0 stream", "SetMaterial material",
                                            "DrawPrimitive 5 0 2 0 4 0"}),
                  std::vector<std::string>(m_bench.Ri.Calls.end() - 5, m_bench.Ri.Calls.end()));
        // Taken out so that the next case has a single glow in the scene.
        m_bench.Scene->RemoveSceneNode(glow);
    }
    // The material is drawn through every depth.
    EXPECT_EQ(7u, m_material->DepthFunc);
}

TEST_F(SCoronaTest, TheColourIsTheMaterialsScaledByIntensityWithRedAndBlueExchanged)
{
    // The tint has red FF, green 80 and blue 00. At full intensity the vertex holds 0xFF0080FF,
    // with red and blue swapped and alpha FF instead of the tint's 80. At intensity 0 the colour
    // goes black but alpha stays FF.
    m_material->TintColor = 0x80FF8000u;
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    Corona().Register(glow);
    Pass(0.25f); // k = 0.75: intensity 1
    Pass(0.35f); // k = 0.3: 1 - 0.3 + 0.6, capped at 1
    EXPECT_EQ(0xFF0080FFu, Quad(*SlotOf(glow))[0].color);
    m_bench.Add(new TOctreeNode("wall", 3, SVector3{0.0f, 0.0f, 250.0f}, 20.0f));
    Pass(0.85f); // retested: hidden, 1 - 1 = 0 (not below 0: still drawn)
    EXPECT_EQ(0xFF000000u, Quad(*SlotOf(glow))[0].color);
}

TEST_F(SCoronaTest, AFacingCoronaSeenFromBehindIsHiddenWithoutARay)
{
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    // Stands beyond the glow, where a bounded ray does not reach, so it cannot change the answer.
    TOctreeNode* probe =
        m_bench.Add(new TOctreeNode("probe", 3, SVector3{0.0f, 0.0f, 5000.0f}, 1.0f));
    glow->SetCoronaFacing(1, 90.0f);
    // Facing away from the camera (along the view): hidden, and no pick ran.
    const uint32_t picks = m_bench.Scene->GetPickCounter();
    EXPECT_EQ(1, Corona().IsHidden(m_bench.View.get(), glow));
    EXPECT_EQ(picks, m_bench.Scene->GetPickCounter());
    // Turned to face the camera: the ray decides.
    glow->SetOrientation(SQuaternion::FromYawPitchRoll(3.14159265f, 0.0f, 0.0f));
    EXPECT_EQ(0, Corona().IsHidden(m_bench.View.get(), glow));
    EXPECT_EQ(picks + 1, m_bench.Scene->GetPickCounter());
    (void)probe;
}

TEST_F(SCoronaTest, AnUnboundedRayIsBlockedBehindTheGlow)
{
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    m_bench.Add(new TOctreeNode("behind", 3, SVector3{0.0f, 0.0f, 2000.0f}, 20.0f));
    EXPECT_EQ(0, Corona().IsHidden(m_bench.View.get(), glow));
    glow->SetCoronaAtInfinity(1);
    EXPECT_EQ(1, Corona().IsHidden(m_bench.View.get(), glow));
    // The ray ends the stop distance before the glow: a wall just in front of it does not hide.
    glow->SetCoronaAtInfinity(0);
    m_bench.Add(new TOctreeNode("close", 3, SVector3{0.0f, 0.0f, 450.0f}, 20.0f));
    EXPECT_EQ(0, Corona().IsHidden(m_bench.View.get(), glow));
    // A node of no scene is hidden.
    m_bench.Scene->RemoveSceneNode(glow);
    EXPECT_EQ(1, Corona().IsHidden(m_bench.View.get(), glow));
}

TEST_F(SCoronaTest, TheRingHoldsSixtyFourAndTheNextOverwritesTheFirst)
{
    std::vector<TSkyNode*> nodes;
    for (int i = 0; i < 65; ++i)
        nodes.push_back(AddGlow("glow", SVector3{static_cast<float>(i) * 30.0f, 0.0f, 500.0f}));
    for (int i = 0; i < 64; ++i)
        Corona().Register(nodes[static_cast<size_t>(i)]);
    // The count is the next position to write, not a total: after 64 registrations it has wrapped
    // to 0 although the ring is full. The 65th goes to position 0 and moves it to 1.
    EXPECT_EQ(0u, Corona().GetRegisteredCount());
    EXPECT_EQ(nodes[0], Corona().GetRegistered(0));
    Corona().Register(nodes[64]);
    EXPECT_EQ(nodes[64], Corona().GetRegistered(0));
    EXPECT_EQ(nodes[1], Corona().GetRegistered(1));
    EXPECT_EQ(1u, Corona().GetRegisteredCount());
}

TEST_F(SCoronaTest, ANodeTheSceneRemovesIsNeverReadAgain)
{
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    Corona().Register(glow);
    Pass(0.1f);
    ASSERT_NE(nullptr, SlotOf(glow));
    m_bench.Scene->RemoveSceneNode(glow);
    // The test's reference goes too: the node is destroyed.
    m_bench.Nodes.clear();
    EXPECT_EQ(nullptr, Corona().GetRegistered(0));
    Pass(0.2f);
    for (uint32_t i = 0; i < SCorona::SLOT_COUNT; ++i)
        EXPECT_EQ(nullptr, Corona().GetSlot(i).node);
}

TEST_F(SCoronaTest, AnUnloadedTextureCostsTheFrameAndFreesTheSlot)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    m_material->SetTexture(texture.get());
    TSkyNode* glow = AddGlow("glow", SVector3{0.0f, 0.0f, 500.0f});
    Corona().Register(glow);
    m_bench.Ri.Calls.clear();
    // The slot is given up but the registration stays, which is why the pass at 0.2 s draws
    // without another Register.
    Pass(0.1f);
    EXPECT_TRUE(m_bench.Ri.Of("DrawPrimitive").empty());
    EXPECT_EQ(nullptr, SlotOf(glow));
    texture->FileOverlapAsynComplete(nullptr, 1);
    Pass(0.2f);
    EXPECT_EQ(1u, m_bench.Ri.Of("DrawPrimitive").size());
    // The material is a fixture member and outlives the local texture pointer, so the two are
    // parted before that reference goes.
    m_material->SetTexture(nullptr);
}
