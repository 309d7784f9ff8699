// What the particle emitters share to draw: the particle vertex and its colour packing, the
// drawing transform, the index patterns, the stream classes and the common submission of the
// indexed kinds (through a test kind of one quad per particle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/particle/SPVertexStream.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleIndexPatterns.h"
#include "engine/scene/particle/SParticleStreams.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
constexpr float PI = 3.14159265f;

// Rotated results carry rounding from sine, cosine and a shortened PI, so components are compared
// within 0.0001 instead of exactly.
void TExpectVec(const SVector3& expected, const SVector3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

// A quaternion holds the sine and cosine of half the angle, hence the division by 360 and not 180:
// 90 degrees gives a half angle of about 0.785 radians, so y and w are both about 0.707.
SQuaternion AboutY(float degrees)
{
    const float half = degrees * PI / 360.0f;
    return {0.0f, std::sin(half), 0.0f, std::cos(half)};
}

// A kind of one strip quad (4 vertices, 6 indices) per live particle, on the common submission.
class TQuadEmitter : public SParticleEmitter
{
public:
    // Corners per particle. The submission passes it on so that a cut at the vertex limit falls
    // between particles.
    static constexpr uint32_t VERTICES = 4;

    // Counts the geometry and hands both streams to the common submission, which decides whether
    // the emitter is drawn, collected in a batch list or listed for distortion. No vertex is
    // written here; the fill methods below do that when the bytes are asked for.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override
    {
        // Cleared before the early return, so an emitter that can't be drawn reports 0 and not the
        // count of an earlier submission.
        BatchCount = 0;
        if (!IsDrawable())
            return;
        // Counts live particles, cut to what 16-bit indices can address: with 4 vertices each,
        // 20000 live particles give 16384 quads.
        const uint32_t quads = CountDrawnParticles(VERTICES);
        SubmitStreams(renderInterface, view, Vertices, Indices, quads * VERTICES, quads * 6,
                      SEmitterBatch::KIND_RIBBON);
        BatchCount = quads;
    }
    // Draws what the last submission counted, on stream slots chosen by the caller. Before a first
    // submission there is nothing to draw and no device call is made.
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot, uint32_t indexSlot) override
    {
        DrawStreams(renderInterface, Vertices, Indices, vertexSlot, indexSlot);
    }
    int32_t GetBatchVertexDecl(int32_t* records) override
    {
        // Three entries suffice because the particle vertex declares exactly three elements:
        // position, colour and texture coordinate.
        SVertexElement elements[3];
        return WriteBatchDecl(elements, SParticleVertexDecl(elements), records);
    }
    // The counts and sizes below come from the streams, so they describe the last submission and
    // not the particles as they are now.
    uint32_t GetBatchVertexCount() override
    {
        return static_cast<uint32_t>(Vertices.GetVertexCount());
    }
    // Three position floats, a packed 32-bit colour and two texture floats: 12 + 4 + 8 = 24 bytes.
    // It must stay equal to the size of SParticleVertex, which the fill below steps by.
    uint32_t GetBatchVertexStride() override { return 24; }
    uint32_t GetBatchVertexDataSize() override
    {
        return static_cast<uint32_t>(Vertices.GetDataSize());
    }
    uint32_t GetBatchIndexDataSize() override
    {
        return static_cast<uint32_t>(Indices.GetDataSize());
    }
    uint32_t GetBatchIndexCount() override
    {
        return static_cast<uint32_t>(Indices.GetIndexCount());
    }
    // Stores where this emitter's vertices begin in a shared buffer. The next index fill takes the
    // value and resets it, so it has to be set again before each batched fill.
    void SetBatchOwner(uint32_t baseVertex) override { Indices.SetBaseVertex(baseVertex); }
    // Each live particle's quad, within the counted vertices and the capacity.
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override
    {
        // The capacity is in bytes, so it is turned into whole vertices first: 100 bytes leave
        // room for 4.
        uint32_t room = capacity / sizeof(SParticleVertex);
        const uint32_t counted = static_cast<uint32_t>(Vertices.GetVertexCount());
        // The counted vertices also bound the fill. The index stream was sized from the same
        // count, so particles that came alive since the submission must not add quads that no
        // index refers to.
        room = room < counted ? room : counted;
        auto* out = static_cast<SParticleVertex*>(destination);
        uint32_t written = 0;
        // Testing for all four corners before starting a particle keeps a partly filled quad out
        // of the buffer: with room for 6 vertices, one quad is written and the loop ends.
        for (int32_t i = 0; i < UsedSlots && written + VERTICES <= room; ++i)
        {
            const SParticle& p = Particles[static_cast<size_t>(i)];
            // Dead slots leave no gap in the output. With slots 0 and 2 alive, slot 2 becomes the
            // second quad, which matches indices that run on without holes.
            if ((p.flags & SParticle::ALIVE) == 0)
                continue;
            for (uint32_t k = 0; k < VERTICES; ++k)
            {
                SParticleVertex& v = out[written++];
                // All four corners sit on the particle's position, so a test can tell from any
                // vertex which slot it came from.
                v.x = p.position.x;
                v.y = p.position.y;
                v.z = p.position.z;
                v.color = SParticleOutputColor(*this, p);
                // The two bits of k pick the corner: k = 0, 1, 2, 3 gives (0,0), (1,0), (0,1),
                // (1,1).
                v.u = static_cast<float>(k & 1);
                v.v = static_cast<float>(k >> 1);
            }
        }
        // The result is in bytes, not vertices: two quads return 8 * 24 = 192.
        return written * static_cast<uint32_t>(sizeof(SParticleVertex));
    }
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override
    {
        // The quad count is recovered from the index count of the last submission, six indices to
        // a quad, so it agrees with the vertices counted there.
        const uint32_t quads = static_cast<uint32_t>(Indices.GetIndexCount()) / 6;
        // Each particle is its own strip of two points, which makes one quad. Halving the capacity
        // turns bytes into 16-bit indices, and taking the base vertex also resets it to 0 for the
        // next fill.
        const uint32_t written = SFillStripIndices(
            static_cast<uint16_t*>(destination), capacity / 2, Indices.TakeBaseVertex(), quads, 2);
        return written * 2;
    }

    // Both streams belong to the emitter and hold the counts of its last submission. Asking a
    // stream for its data runs the matching fill method above, so the emitter has to be alive at
    // that point.
    SParticleVertexStream Vertices;
    SParticleIndexStream Indices;
};

struct TQuadPool : TParticlePool<TQuadEmitter>
{
    TQuadPool() : TParticlePool<TQuadEmitter>(TObjectPtr<TQuadEmitter>(new TQuadEmitter())) {}
};

// Wraps an expected list in a call. The parentheses protect its commas, which a bare braced list
// inside an EXPECT_EQ macro would not.
std::vector<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    return std::vector<uint16_t>(values);
}
} // namespace

// The vertex and its colour.

TEST(SParticleVertexTest, ChannelsAreClampedBeforeTheyArePacked)
{
    // Scaling by 255 truncates: 0.5 gives 127.5 and packs as 127. NaN has its own case because
    // converting it to an integer without a clamp is undefined; it has to come out as 0.
    struct Case
    {
        float channel;
        uint32_t byte;
    } cases[] = {{0.0f, 0},   {0.5f, 127}, {1.0f, 255},
                 {1.2f, 255}, {-0.3f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.byte, SPackParticleChannel(c.channel)) << c.channel;
    const float rgba[4] = {1.2f, 0.5f, 0.0f, 1.0f};
    // Red lands in the lowest byte and alpha in the highest: clamped 1.2 gives FF, 0.5 gives 7F, 0
    // gives 00 and alpha 1 gives FF, read from the top as FF 00 7F FF.
    EXPECT_EQ(0xFF007FFFu, SPackParticleColor(rgba));
}

TEST(SParticleVertexTest, TheLayoutIsPositionColourAndTextureCoordinate)
{
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(3, SParticleVertexDecl(elements));
    EXPECT_EQ(2, elements[0].Type);
    EXPECT_EQ(0, elements[0].Usage);
    EXPECT_EQ(9, elements[1].Type);
    EXPECT_EQ(10, elements[1].Usage);
    EXPECT_EQ(1, elements[2].Type);
    EXPECT_EQ(5, elements[2].Usage);
}

// A white particle under a light of 0.5 gives 127.5, truncated to 7F, in alpha as well as in the
// colours. With Lighting back at 0 the light colour is still 0.5 but no longer has any effect.
TEST(SParticleOutputColorTest, LightingMultipliesAllFourChannels)
{
    TQuadPool pool;
    pool.Fill(1, {0});
    pool.Emitter->Lighting = 1;
    for (float& c : pool.Effect->LightColor)
        c = 0.5f;
    EXPECT_EQ(0x7F7F7F7Fu, SParticleOutputColor(*pool.Emitter, pool.Emitter->Particles[0]));
    pool.Emitter->Lighting = 0;
    EXPECT_EQ(0xFFFFFFFFu, SParticleOutputColor(*pool.Emitter, pool.Emitter->Particles[0]));
}

// With a fade of 0.5, blend mode 0 is left alone, modes 1 and 2 halve only the top byte (alpha),
// and modes 3 and 5 halve the three colour bytes and keep alpha.
TEST(SParticleOutputColorTest, AFadingOwnerScalesAlphaOrColourByBlendMode)
{
    TQuadPool pool;
    pool.Fill(1, {0});
    pool.Effect->GetFade()->flags = SNodeFade::FADING;
    pool.Effect->GetFade()->value = 0.5f;
    struct Case
    {
        uint32_t blendMode;
        uint32_t packed;
    } cases[] = {
        {0, 0xFFFFFFFFu}, {1, 0x7FFFFFFFu}, {2, 0x7FFFFFFFu}, {3, 0xFF7F7F7Fu}, {5, 0xFF7F7F7Fu}};
    for (const Case& c : cases)
    {
        pool.Emitter->BlendModeInUse = c.blendMode;
        EXPECT_EQ(c.packed, SParticleOutputColor(*pool.Emitter, pool.Emitter->Particles[0]))
            << "blend mode " << c.blendMode;
    }
    // The fade value is still 0.5 here. Full white in mode 3 shows that the value counts only
    // while the FADING flag is set.
    pool.Effect->GetFade()->flags = 0;
    pool.Emitter->BlendModeInUse = 3;
    EXPECT_EQ(0xFFFFFFFFu, SParticleOutputColor(*pool.Emitter, pool.Emitter->Particles[0]));
}

// The drawing transform.

TEST(SParticleDrawTransformTest, LocalParticlesFollowAMovedAndTurnedOwner)
{
    TQuadPool pool;
    pool.Emitter->Space = 1;
    pool.Effect->SetPosition(SVector3{10.0f, 0.0f, 0.0f}, 0);
    pool.Effect->SetOrientation(AboutY(90.0f));
    const SMatrix4 f = SParticleDrawTransform(*pool.Emitter, false);
    // +x turned 90 degrees about y is -z (row vectors, the node's own rotation matrix).
    const SMatrix4 turn = SMatrix4::FromRotation(AboutY(90.0f));
    // With row vectors, the first matrix row is the image of the +x axis. The expected point is
    // that row added to the owner's position, about (10, 0, -1), so the turn comes before the
    // move.
    const SVector3 turned{turn.m[0], turn.m[1], turn.m[2]};
    TExpectVec(SVector3{10.0f, 0.0f, 0.0f} + turned,
               SParticleTransformPoint(f, SVector3{1.0f, 0.0f, 0.0f}));
}

// In world space the owner's position and turn leave a particle where it is. Only a nonzero
// EmitterPosition shifts it, by that offset turned with the owner; the owner's own 10 units along
// x are not added.
TEST(SParticleDrawTransformTest, WorldParticlesStayUnlessTheEmitterSitsOffTheOrigin)
{
    TQuadPool pool;
    pool.Emitter->Space = 0;
    pool.Effect->SetPosition(SVector3{10.0f, 0.0f, 0.0f}, 0);
    pool.Effect->SetOrientation(AboutY(90.0f));
    const SVector3 p{3.0f, 4.0f, 5.0f};
    TExpectVec(p, SParticleTransformPoint(SParticleDrawTransform(*pool.Emitter, false), p));

    pool.Emitter->EmitterPosition = {0.0f, 0.0f, 2.0f};
    const SVector3 shift = pool.Effect->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 2.0f});
    TExpectVec(p + shift, SParticleTransformPoint(SParticleDrawTransform(*pool.Emitter, false), p));
}

// The half turn about y maps (1, 2, 0) to (-1, 2, 0), but only when the second argument is true.
// With false, UiRotation is ignored even though it is set.
TEST(SParticleDrawTransformTest, TheUiRotationEntersOnlyWhenAsked)
{
    TQuadPool pool;
    pool.Emitter->Space = 1;
    pool.Effect->UiRotation = AboutY(180.0f);
    const SVector3 p{1.0f, 2.0f, 0.0f};
    TExpectVec(p, SParticleTransformPoint(SParticleDrawTransform(*pool.Emitter, false), p));
    TExpectVec(SVector3{-1.0f, 2.0f, 0.0f},
               SParticleTransformPoint(SParticleDrawTransform(*pool.Emitter, true), p));
}

// World particles keep the eye as given. For local ones the drawing transform is undone in reverse
// order: the owner's position is subtracted first, giving (-7, 4, 5), and then the opposite turn
// is applied.
TEST(SParticleDrawTransformTest, TheEyeIsTurnedIntoTheOwnersSpaceForLocalParticles)
{
    TQuadPool pool;
    const SVector3 eye{3.0f, 4.0f, 5.0f};
    pool.Effect->SetPosition(SVector3{10.0f, 0.0f, 0.0f}, 0);
    pool.Effect->SetOrientation(AboutY(90.0f));
    pool.Emitter->Space = 0;
    TExpectVec(eye, SParticleEyeInEmitterSpace(*pool.Emitter, eye));
    pool.Emitter->Space = 1;
    TExpectVec(AboutY(-90.0f).Rotate(eye - SVector3{10.0f, 0.0f, 0.0f}),
               SParticleEyeInEmitterSpace(*pool.Emitter, eye));
    // A rotation of no length turns nothing.
    pool.Effect->SetOrientation(SQuaternion{0.0f, 0.0f, 0.0f, 0.0f});
    TExpectVec(SVector3{-7.0f, 4.0f, 5.0f}, SParticleEyeInEmitterSpace(*pool.Emitter, eye));
    // A typed null selects the overload that takes a view. Without a view the eye is the zero
    // vector.
    SViewport* noView = nullptr;
    TExpectVec(SVector3::ZERO, SParticleEyeInEmitterSpace(*pool.Emitter, noView));
}

// The index patterns.

TEST(SParticleIndexPatternTest, TrailAndStripQuadsWindAsTheirKindsDraw)
{
    uint16_t quad[6];
    SWriteTrailQuad(quad, 10);
    EXPECT_EQ(Indices({10, 12, 11, 11, 12, 13}), std::vector<uint16_t>(quad, quad + 6));
    SWriteStripQuad(quad, 10);
    EXPECT_EQ(Indices({10, 11, 12, 11, 13, 12}), std::vector<uint16_t>(quad, quad + 6));
}

TEST(SParticleIndexPatternTest, TrailStripsStartAtTheNextFreePair)
{
    // A strip of one point takes no pairs; the third strip starts after the first's 3 pairs.
    const uint32_t points[] = {3, 1, 2};
    // A strip of n points makes n - 1 quads, so 3, 1 and 2 points give 2 + 0 + 1 quads, or 18
    // indices.
    std::vector<uint16_t> out(18);
    // From base 100 the first strip uses vertices 100 to 105, two per point. The single-point
    // strip takes none, so the third begins at 106. Reserving a pair for the skipped strip would
    // move every later index away from its vertices.
    ASSERT_EQ(18u, SFillTrailIndices(out.data(), 18, 100, points, 3));
    EXPECT_EQ(Indices({100, 102, 101, 101, 102, 103, 102, 104, 103, 103, 104, 105, 106, 108, 107,
                       107, 108, 109}),
              out);
}

TEST(SParticleIndexPatternTest, StripKStartsAtTwicePointsTimesK)
{
    std::vector<uint16_t> out(12);
    // Two strips of two points from base 4: each strip takes 2 * 2 = 4 vertices, so they start at
    // 4 and 8.
    ASSERT_EQ(12u, SFillStripIndices(out.data(), 12, 4, 2, 2));
    EXPECT_EQ(Indices({4, 5, 6, 5, 7, 6, 8, 9, 10, 9, 11, 10}), out);
    // One point has no segment to span, so three such strips still write nothing.
    EXPECT_EQ(0u, SFillStripIndices(out.data(), 12, 0, 3, 1)) << "a strip of one point";
}

TEST(SParticleIndexPatternTest, RingStripsStartAfterTheirSegmentPairs)
{
    // 2 rings of 2 strips of 1 segment: strip s of ring r at base + 2 * 2 * (2r + s).
    std::vector<uint16_t> out(24);
    // Four strips of one quad make 24 indices. From base 1 they start at 1, 5, 9 and 13, and the
    // last one, checked in full below, winds like a trail quad.
    ASSERT_EQ(24u, SFillRingIndices(out.data(), 24, 1, 2, 1, 2));
    for (uint32_t strip = 0; strip < 4; ++strip)
        EXPECT_EQ(1 + 4 * strip, out[6 * strip]) << strip;
    EXPECT_EQ(Indices({13, 15, 14, 14, 15, 16}),
              std::vector<uint16_t>(out.begin() + 18, out.end()));
}

// Four quads would need 24 indices and the capacity is 11. One quad fits; a second would end at
// 12, so it is dropped whole and the marker value at entry 6 stays untouched.
TEST(SParticleIndexPatternTest, FillsStopAtTheCapacityOnWholeQuads)
{
    std::vector<uint16_t> out(11, 0xABCD);
    EXPECT_EQ(6u, SFillStripIndices(out.data(), 11, 0, 4, 2));
    EXPECT_EQ(0xABCD, out[6]);
}

// The streams.

TEST(SParticleStreamTest, ARawStreamGivesNothingWhenEmpty)
{
    SPVertexStream stream;
    EXPECT_EQ(15u, stream.GetResourceKey() & 0xFFFF);
    EXPECT_EQ(1u, stream.GetRevision());
    EXPECT_EQ(24u, stream.GetStride());
    uint8_t bytes[24] = {};
    // With no vertices the call returns 0, which lets a caller tell an empty stream from a filled
    // one. After one vertex is appended it returns 1 and copies the 24 bytes unchanged.
    EXPECT_EQ(0, stream.GetData(bytes));
    SParticleVertex v;
    v.x = 1.0f;
    v.color = 0x11223344u;
    stream.AppendVertices(&v, 1);
    EXPECT_EQ(24, stream.GetDataSize());
    EXPECT_EQ(1, stream.GetData(bytes));
    EXPECT_EQ(0, std::memcmp(&v, bytes, sizeof(v)));
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    EXPECT_EQ(3, stream.GetVertexDecl(elements));
}

TEST(SParticleStreamTest, EmitterStreamsStartStaticAtRevisionOneWithTheirKeyTypes)
{
    SParticleVertexStream vertices;
    SParticleIndexStream indices;
    // The low 16 bits of a key tell the stream type, 15 for vertices and 16 for indices. The whole
    // key still has to differ between two streams of one type, as checked below with a temporary.
    EXPECT_EQ(15u, vertices.GetResourceKey() & 0xFFFF);
    EXPECT_EQ(16u, indices.GetResourceKey() & 0xFFFF);
    EXPECT_NE(vertices.GetResourceKey(), SParticleVertexStream().GetResourceKey());
    EXPECT_EQ(1u, vertices.GetRevision());
    EXPECT_EQ(0u, vertices.IsDynamic());
    uint8_t bytes[8] = {};
    // A stream on its own has no emitter to fill the buffer, so it reports 0 instead of using a
    // null pointer.
    EXPECT_EQ(0, vertices.GetData(bytes)) << "no emitter";
    EXPECT_EQ(0, indices.GetData(bytes));
    EXPECT_EQ(nullptr, vertices.GetSecondStream());
    EXPECT_EQ(nullptr, indices.GetSecondStream());
}

TEST(SParticleStreamTest, TheBaseVertexIsUsedByOneFillOnly)
{
    TQuadPool pool;
    pool.Fill(2, {0, 1});
    // Passing no render interface still counts the geometry, which is all this test needs: two
    // live particles give 12 indices.
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    SParticleIndexStream& indices = pool.Emitter->Indices;
    ASSERT_EQ(12, indices.GetIndexCount());
    // The first fill starts at 100 and clears the base. The second starts at 0 again, so an offset
    // meant for a shared buffer can't leak into a later draw from the emitter's own vertices.
    pool.Emitter->SetBatchOwner(100);
    std::vector<uint16_t> out(12);
    EXPECT_EQ(1, indices.GetData(out.data()));
    EXPECT_EQ(100, out[0]);
    EXPECT_EQ(0u, indices.GetBaseVertex());
    EXPECT_EQ(1, indices.GetData(out.data()));
    EXPECT_EQ(Indices({0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}), out);
}

// The common submission.

TEST(SParticleSubmitTest, ADirectDrawFollowsTheSequence)
{
    TQuadPool pool;
    pool.Fill(3, {0, 2});
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_EQ(2u, pool.Emitter->BatchCount);
    // Two live particles out of three slots make 4 triangles over 8 vertices, the two counts in
    // the draw call. The material is bound last, just before the draw.
    const std::vector<std::string> expected = {
        "SetTransform 0",        "SetVertexFormat 1 stream",
        "SetIndexStream stream", "SetLighting 0 0 0 0 none 0",
        "SetMaterial material",  "DrawPrimitive 3 0 4 0 8 0"};
    EXPECT_EQ(expected, ri.Calls);
    // Drawing directly raises the revision from 1 to 2 and marks the streams dynamic, since their
    // contents change with the particles.
    EXPECT_EQ(2u, pool.Emitter->Vertices.GetRevision());
    EXPECT_EQ(1u, pool.Emitter->Vertices.IsDynamic());
    EXPECT_EQ(2u, pool.Emitter->Indices.GetRevision());
    EXPECT_EQ(1u, pool.Emitter->Indices.IsDynamic());
    EXPECT_EQ(1.0f, ri.Transforms[0].m[0]);
    EXPECT_EQ(0.0f, ri.Transforms[0].m[12]);
    // The device read the eight vertices: slot 2's quad second.
    const TSceneRenderInterface::TStreamBytes* bytes = ri.BytesOf(&pool.Emitter->Vertices);
    ASSERT_NE(nullptr, bytes);
    ASSERT_EQ(8 * 24u, bytes->bytes.size());
    SParticleVertex v;
    // Skips the first quad, 4 vertices of 24 bytes, to reach the one written for slot 2. The dead
    // slot 1 between them must not appear.
    std::memcpy(&v, bytes->bytes.data() + 4 * 24, sizeof(v));
    EXPECT_EQ(2.0f, v.x);
    EXPECT_EQ(4.0f, v.y);
    EXPECT_EQ(0xFFFFFFFFu, v.color);
}

TEST(SParticleSubmitTest, AFailingBindEndsTheSequence)
{
    // The call counts include the failing call itself: a failed material bind is the fifth, after
    // transform, vertex format, index stream and lighting. No draw may follow, as it would use
    // whatever was bound before.
    struct Case
    {
        const char* slot;
        size_t calls;
    } cases[] = {{"SetVertexFormat", 2}, {"SetIndexStream", 3}, {"SetMaterial", 5}};
    for (const Case& c : cases)
    {
        TQuadPool pool;
        pool.Fill(1, {0});
        TSceneRenderInterface ri;
        ri.FailingSlots = {c.slot};
        pool.Emitter->SubmitBatch(&ri, &pool.View);
        EXPECT_EQ(c.calls, ri.Calls.size()) << c.slot;
        EXPECT_TRUE(ri.Of("DrawPrimitive").empty()) << c.slot;
    }
}

TEST(SParticleSubmitTest, ACollectingListTakesTheEmitterUnderItsKind)
{
    for (uint32_t mapEffect : {1u, 0u})
    {
        TQuadPool pool;
        pool.Fill(2, {1});
        pool.Effect->IsMapEffect = mapEffect;
        // Map effects go to list 0 and the others to list 1. Each round switches on only the list
        // expected to take the emitter and checks that the other stays empty.
        const uint32_t chosen = mapEffect != 0 ? 0 : 1;
        pool.Batches[chosen].SetBatching(1);
        TSceneRenderInterface ri;
        pool.Emitter->SubmitBatch(&ri, &pool.View);
        EXPECT_TRUE(ri.Calls.empty()) << mapEffect;
        ASSERT_EQ(1u, pool.Batches[chosen].GetRecordCount()) << mapEffect;
        EXPECT_EQ(SEmitterBatch::KIND_RIBBON, pool.Batches[chosen].GetRecord(0).kind);
        // Only one of the two slots is alive, so the record counts one quad.
        EXPECT_EQ(4u, pool.Batches[chosen].GetRecord(0).vertexCount);
        EXPECT_EQ(0u, pool.Batches[1 - chosen].GetRecordCount());
    }
}

TEST(SParticleSubmitTest, TheListNotCollectingLetsTheEmitterDraw)
{
    TQuadPool pool;
    pool.Fill(1, {0});
    pool.Batches[0].SetBatching(1); // the map effects' list; this effect is not one
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_EQ(0u, pool.Batches[0].GetRecordCount());
    EXPECT_EQ(1u, ri.Of("DrawPrimitive").size());
}

// An emitter with AlphaOnlyFades set is listed with the host for distortion. ColorModeB then
// decides whether it is drawn as well: 0 stops after the listing, 1 goes on to the normal draw.
TEST(SParticleSubmitTest, AlphaOnlyFadesListTheEmitterForDistortion)
{
    TQuadPool pool;
    pool.Fill(1, {0});
    pool.Emitter->AlphaOnlyFades = 1;
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    ASSERT_EQ(1u, pool.Host.DistortEmitters.size());
    EXPECT_EQ(static_cast<IEmitter*>(pool.Emitter.get()), pool.Host.DistortEmitters[0]);
    EXPECT_TRUE(ri.Calls.empty()) << "colour mode B 0: the distortion only";

    pool.Emitter->ColorModeB = 1;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    // The second submission adds the same emitter again. Entries are neither cleared nor merged by
    // submitting, so the list grows by one each time.
    EXPECT_EQ(2u, pool.Host.DistortEmitters.size());
    EXPECT_EQ(1u, ri.Of("DrawPrimitive").size());
}

// Covers two ways to have nothing to draw: slots in use but none alive, then a live particle on a
// disabled emitter. Neither may reach the device, not even to set the transform.
TEST(SParticleSubmitTest, NothingIsSubmittedWithoutLiveGeometryOrWhenDisabled)
{
    TQuadPool pool;
    pool.Fill(3, {});
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_TRUE(ri.Calls.empty());
    EXPECT_EQ(0, pool.Emitter->Vertices.GetVertexCount());
    pool.Fill(3, {1});
    pool.Emitter->Disabled = 1;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_TRUE(ri.Calls.empty());
    EXPECT_EQ(0u, pool.Emitter->BatchCount);
}

TEST(SParticleSubmitTest, TheDirectDrawUsesTheCallersSlots)
{
    TQuadPool pool;
    pool.Fill(1, {0});
    TSceneRenderInterface ri;
    pool.Emitter->Render(&ri, 2, 3);
    EXPECT_TRUE(ri.Calls.empty()) << "nothing submitted yet";
    // Counts the geometry without drawing it, so that the following Render has something to draw.
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    pool.Emitter->Render(&ri, 2, 3);
    // The slots 2 and 3 passed to Render reappear in the stream calls. No transform is set on this
    // path, so the caller has to have set it.
    const std::vector<std::string> expected = {
        "SetVertexStream 1 2 stream", "SetDynamicIndexStream 3 stream",
        "SetLighting 0 0 0 0 none 0", "SetMaterial material", "DrawPrimitive 3 0 2 0 4 0"};
    EXPECT_EQ(expected, ri.Calls);
    // Neither the submission without a device nor Render raises the revision, unlike the direct
    // draw through SubmitBatch.
    EXPECT_EQ(1u, pool.Emitter->Vertices.GetRevision());
}

TEST(SParticleSubmitTest, MaterialParametersReachNoiseAndCorrosionMaterials)
{
    TQuadPool pool;
    pool.Emitter->NoiseOffsets[0] = 0.25f;
    pool.Emitter->NoiseOffsets[1] = 0.75f;
    pool.Emitter->NoiseTime = 3.5f;
    pool.Emitter->AlphaTestValue = 0.4f;
    TObjectPtr<SNoiseParticelMaterial> noise =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    // Both calls pick the values by the kind of material they get: noise takes the two offsets,
    // while corrosion takes NoiseTime as its time and AlphaTestValue as its alpha reference.
    pool.Emitter->ApplyMaterialParameters(noise.get());
    pool.Emitter->ApplyBatchParameters(corrosion.get());
    EXPECT_EQ(0.25f, noise->NoiseOffset[0]);
    EXPECT_EQ(0.75f, noise->NoiseOffset[1]);
    EXPECT_EQ(3.5f, corrosion->CorrosionTime);
    EXPECT_EQ(0.4f, corrosion->CorrosionAlphaRef);

    // The draw of its own passes them to its material before binding it.
    pool.Emitter->SetMaterial(noise.get());
    pool.Fill(1, {0});
    // Changed from the 0.25 passed above, so the final check fails unless the submission itself
    // hands the value over again.
    pool.Emitter->NoiseOffsets[0] = 0.5f;
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_EQ(0.5f, noise->NoiseOffset[0]);
}

TEST(SParticleSubmitTest, GeometryIsCutToWholeParticlesWithin16BitIndices)
{
    TQuadPool pool;
    // 20000 particles would need 80000 vertices, but a 16-bit index ends at 65535. The cut gives
    // 65536 / 4 = 16384 whole quads.
    constexpr int32_t LIVE = 20000;
    pool.Emitter->MaxParticleCount = LIVE;
    pool.Emitter->Reset();
    pool.Emitter->UsedSlots = LIVE;
    for (SParticle& p : pool.Emitter->Particles)
        p.flags = SParticle::ALIVE;
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(16384u, pool.Emitter->BatchCount);
    ASSERT_EQ(65536, pool.Emitter->Vertices.GetVertexCount());
    ASSERT_EQ(16384 * 6, pool.Emitter->Indices.GetIndexCount());
    // Exact-size buffers: asan reports a write past either.
    std::vector<uint8_t> vertices(static_cast<size_t>(pool.Emitter->Vertices.GetDataSize()));
    // The emitter's vertex stream returns the number of bytes written, while its index stream
    // returns just 1 for success.
    EXPECT_EQ(65536 * 24, pool.Emitter->Vertices.GetData(vertices.data()));
    std::vector<uint16_t> indices(static_cast<size_t>(pool.Emitter->Indices.GetIndexCount()));
    EXPECT_EQ(1, pool.Emitter->Indices.GetData(indices.data()));
    // The last quad starts at 65532 and ends with 65533, 65535, 65534, so the highest index is the
    // second from the end.
    EXPECT_EQ(65535, indices[indices.size() - 2]) << "the last quad's last vertex";
}

// The base class has to answer each batch query without geometry of its own, and accept a null
// view, so a kind that overrides only some of these methods still gives zero counts for the rest.
TEST(SParticleSubmitTest, TheBaseAnswersNoGeometry)
{
    TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
    TSceneRenderInterface ri;
    emitter->SubmitBatch(&ri, nullptr);
    emitter->Render(&ri, 0, 0);
    EXPECT_TRUE(ri.Calls.empty());
    int32_t records[40];
    EXPECT_EQ(0, emitter->GetBatchVertexDecl(records));
    EXPECT_EQ(0u, emitter->GetBatchVertexCount());
    EXPECT_EQ(0u, emitter->GetBatchFlags());
    uint8_t bytes[4];
    EXPECT_EQ(0u, emitter->FillPostVertices(bytes, sizeof(bytes)));
    EXPECT_EQ(nullptr, emitter->GetPointSpriteMaterial());
}
