// The ribbon emitter: its settings and body, the sampling of two bones of a skeletal instance
// (or the marker column without one), hold, fade and cutting of its points, and its strip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/emitter/SRibbonEmitter.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/emitter/TBoneSkeletal.h"
#include "tests/engine/scene/particle/TEmitterFixture.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Builds a pure translation. The offset sits in elements 12 to 14, the same place as in the full
// matrix of the turned instance test, and a zero offset gives the identity.
SMatrix4 RibbonMove(const SVector3& t)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

// A ribbon in an effect at the origin whose particle lives 100 s, set up as the streamer
// trigger does: bones "hand" at (0, 0, 0) and "tip" at (0, 10, 0) of a skeletal instance.
struct TBoneRibbon : TParticlePool<SRibbonEmitter>
{
    TBoneRibbon() : TParticlePool<SRibbonEmitter>(TCreate<SRibbonEmitter>("SRibbonEmitter"))
    {
        SRibbonEmitter& e = *Emitter;
        // Equal bounds fix the lifetime at 100 s. The longest run here is 2000 updates of 0.001 s,
        // or 2 s, so the particle does not die of age in a test.
        e.LifetimeA = e.LifetimeB = 100.0f;
        e.RecordTime = 50.0f;
        Skeletal.AddBone("hand", SVector3::ZERO);
        Skeletal.AddBone("tip", SVector3{0.0f, 10.0f, 0.0f});
        // The poses follow the order of the AddBone calls: entry 0 is the hand, entry 1 the tip.
        // Tests that replace a matrix rely on these indices.
        Skeletal.BoneMatrices = {RibbonMove(SVector3::ZERO),
                                 RibbonMove(SVector3{0.0f, 10.0f, 0.0f})};
        e.SetBoneNames("hand", "tip");
        e.SetSkeletalInstance(&Skeletal);
    }
    void Start() { Emitter->Start(1); }
    size_t Points() const { return Emitter->GetPoints().size(); }

    // Reads the strip back from the vertex stream. SubmitBatch has to run first, as it builds the
    // batch whose vertex count sizes the buffer here. Each ribbon point gives two vertices, so
    // point i is at 2i and 2i + 1, newest first.
    std::vector<SParticleVertex> Vertices()
    {
        std::vector<SParticleVertex> out(static_cast<size_t>(Emitter->GetBatchVertexCount()));
        const int32_t size = Emitter->VertexStream.GetData(out.data());
        // The stream reports the bytes it wrote. A different size would mean that the count and
        // the stream's contents disagree.
        EXPECT_EQ(static_cast<int32_t>(out.size() * sizeof(SParticleVertex)), size);
        return out;
    }

    TBoneSkeletal Skeletal;
};
} // namespace

TEST(SRibbonEmitterTest, DefaultsRegistrationAndStart)
{
    TObjectPtr<SRibbonEmitter> e = TCreate<SRibbonEmitter>("SRibbonEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(60, e->MaxPoints);
    EXPECT_EQ(10.0f, e->RecordTime);
    EXPECT_EQ(10, e->SamplesPerUpdate);
    EXPECT_EQ(10.0f, e->Width);
    EXPECT_EQ(1, e->SpareWord);
    EXPECT_EQ(1.0f, e->SizeRange.zSecond);
    EXPECT_EQ(10000.0f, e->EmissionRate);
    EXPECT_EQ(0u, e->RateFromCount);
    EXPECT_EQ(nullptr, e->GetSkeletalInstance());

    TBoneRibbon ribbon;
    ribbon.Emitter->MaxPoints = 1;
    ribbon.Start();
    // Start raises a maximum of 1 to 2, the fewest points that can form a strip. Points themselves
    // appear only with the first Update.
    EXPECT_EQ(2, ribbon.Emitter->MaxPoints);
    EXPECT_EQ(0u, ribbon.Points());
}

TEST(SRibbonEmitterTest, SamplesPerUpdateAreClampedToTwoAndTwenty)
{
    const struct
    {
        int32_t setting;
        size_t points;
    } cases[] = {{1, 2}, {2, 2}, {7, 7}, {20, 20}, {50, 20}};
    for (const auto& c : cases)
    {
        TBoneRibbon ribbon;
        ribbon.Emitter->SamplesPerUpdate = c.setting;
        // A maximum far above 20 keeps the cut by count out of the way, so the number of points
        // shows the clamp alone.
        ribbon.Emitter->MaxPoints = 100;
        ribbon.Start();
        ribbon.Emitter->Update(0.01f);
        EXPECT_EQ(c.points, ribbon.Points()) << c.setting;
    }
}

TEST(SRibbonEmitterTest, BonesGiveTheEdgesAndAMissingBoneTakesTheOther)
{
    TBoneRibbon ribbon;
    // Moves the second edge to (1, 10, 0) while the first stays at the origin, so the distance is
    // sqrt(1 + 100), about 10.05.
    ribbon.Emitter->SecondEdgeOffset = {1.0f, 0.0f, 0.0f};
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_FALSE(ribbon.Emitter->GetPoints().empty());
    const SRibbonPoint& point = ribbon.Emitter->GetPoints()[0];
    EXPECT_FLOAT_EQ(0.0f, point.first.y);
    EXPECT_NEAR(std::sqrt(101.0f), point.distance, 1e-4f);
    // The direction is the unit vector from the first edge to the second: its y part is 10 /
    // 10.05, about 0.995.
    EXPECT_NEAR(10.0f / std::sqrt(101.0f), point.direction.y, 1e-5f);

    // Only the first bone exists: both edges trace it.
    TBoneRibbon one;
    one.Emitter->SetBoneNames("hand", "nothing");
    one.Start();
    one.Emitter->Update(0.01f);
    ASSERT_FALSE(one.Emitter->GetPoints().empty());
    EXPECT_FLOAT_EQ(0.0f, one.Emitter->GetPoints()[0].distance);
    // Edges that coincide have no direction, so it has to be the zero vector. Dividing by the zero
    // distance would give NaN.
    EXPECT_EQ(0.0f, one.Emitter->GetPoints()[0].direction.LengthSquared());

    // Neither bone, or no pose yet: no sample.
    TBoneRibbon neither;
    neither.Emitter->SetBoneNames("foot", "knee");
    neither.Start();
    neither.Emitter->Update(0.01f);
    EXPECT_EQ(0u, neither.Points());
    TBoneRibbon posed;
    posed.Skeletal.BoneMatrices.clear();
    posed.Start();
    posed.Emitter->Update(0.01f);
    EXPECT_EQ(0u, posed.Points());
    // A bone index beyond the pose the instance holds is no pose either.
    TBoneRibbon shortPose;
    // Only the hand's matrix is left, while the tip still has index 1. Unlike a bone name that is
    // not found, this does not fall back to the other bone: the whole sample is dropped.
    shortPose.Skeletal.BoneMatrices.resize(1);
    shortPose.Start();
    shortPose.Emitter->Update(0.01f);
    EXPECT_EQ(0u, shortPose.Points());
}

TEST(SRibbonEmitterTest, WithoutAnInstanceTheMarkerColumnIsSampled)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->SetSkeletalInstance(nullptr);
    // With no bones to follow, the samples take their x from the effect's position, so the move to
    // 5 has to show in each of them.
    ribbon.Effect->SetPosition(SVector3{5.0f, 0.0f, 0.0f}, 0);
    ribbon.Emitter->SamplesPerUpdate = 3;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    const std::vector<SRibbonPoint>& points = ribbon.Emitter->GetPoints();
    ASSERT_EQ(3u, points.size());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(5.0f, points[i].first.x) << i;
        // The samples are stacked 30 units apart from the owner upwards: y is 0, 30 and 60.
        EXPECT_FLOAT_EQ(30.0f * static_cast<float>(i), points[i].first.y) << i;
        // The two edges lie close together: 0.12 is 3 x 0.2 x 0.2, the squared length of (0.2,
        // 0.2, 0.2), so the distance is about 0.346.
        EXPECT_NEAR(std::sqrt(0.12f), points[i].distance, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(5.0f, ribbon.Emitter->Particles[0].position.x) << "follows the owner";
}

TEST(SRibbonEmitterTest, SamplesInterpolateBetweenTheLastFrameAndThisOne)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->SamplesPerUpdate = 4;
    ribbon.Start();
    // The first update has no earlier frame to blend with. It leaves four points at the origin and
    // the pose that the next update starts from.
    ribbon.Emitter->Update(0.01f);
    // The hand moves 8 units along x and the instance 4 more: sample 0 is now, the others
    // step back towards the last frame on the Catmull-Rom path.
    ribbon.Skeletal.BoneMatrices[0] = RibbonMove(SVector3{8.0f, 0.0f, 0.0f});
    ribbon.Skeletal.ModelToWorld = RibbonMove(SVector3{4.0f, 0.0f, 0.0f});
    ribbon.Emitter->Update(0.01f);
    const std::vector<SRibbonPoint>& points = ribbon.Emitter->GetPoints();
    // Two updates of four samples. New points go in front, so 0 to 3 belong to the second update
    // and 4 to 7 to the first.
    ASSERT_EQ(8u, points.size());
    // The newest sample is the current pose in world space, 8 from the bone plus 4 from the
    // instance.
    EXPECT_NEAR(12.0f, points[0].first.x, 1e-4f);
    // t = 0.5 with P0 = P1 = 0 and P2 = P3 = 12: 0.5 x 12 x ((-3t^3 + 4t^2 + t) + (t^3 - t^2)).
    EXPECT_NEAR(6.0f * (-0.375f + 1.0f + 0.5f + 0.125f - 0.25f), points[2].first.x, 1e-4f);
    // The samples are a quarter apart, at t = 1, 0.75, 0.5 and 0.25. The formula gives 6 for point
    // 2, and for point 3 it gives 6 x 0.40625, about 2.44.
    EXPECT_LT(points[3].first.x, points[2].first.x);
    EXPECT_GT(points[3].first.x, 0.0f);
}

TEST(SRibbonEmitterTest, ATurnedInstanceTurnsAndScalesTheEdgeOffsets)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->FirstEdgeOffset = {1.0f, 0.0f, 0.0f};
    // A quarter turn about z (x to y), scaled by 2, moved to (0, 0, 5).
    SMatrix4 world{{0.0f, 2.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f,
                    0.0f, 5.0f, 1.0f}};
    ribbon.Skeletal.ModelToWorld = world;
    ribbon.Skeletal.BoneMatrices[0] = RibbonMove(SVector3{0.0f, 0.0f, 1.0f});
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_FALSE(ribbon.Emitter->GetPoints().empty());
    const SVector3 a = ribbon.Emitter->GetPoints()[0].first;
    // The bone's offset gives (1, 0, 1) in model space. The quarter turn and the scale make it (0,
    // 2, 2), and the move adds 5 to z: (0, 2, 7). An offset left unturned would show up in x.
    EXPECT_NEAR(0.0f, a.x, 1e-4f);
    EXPECT_NEAR(2.0f, a.y, 1e-4f);
    EXPECT_NEAR(7.0f, a.z, 1e-4f);
}

TEST(SRibbonEmitterTest, NearlyEqualRotationsInterpolateLinearlyAndStayUnit)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->FirstEdgeOffset = {10.0f, 0.0f, 0.0f};
    // Two samples per update put the second one exactly half-way between the two poses.
    ribbon.Emitter->SamplesPerUpdate = 2;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    // A turn of 0.02 rad about z: cosine of the half angle above 0.999.
    const float c = std::cos(0.02f);
    const float s = std::sin(0.02f);
    ribbon.Skeletal.BoneMatrices[0] =
        SMatrix4{{c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 1}};
    ribbon.Emitter->Update(0.01f);
    const std::vector<SRibbonPoint>& points = ribbon.Emitter->GetPoints();
    ASSERT_EQ(4u, points.size());
    // The half-way sample keeps the offset's length (a normalised rotation) at half the turn.
    const SVector3 half = points[1].first;
    EXPECT_NEAR(10.0f, half.Length(), 1e-3f);
    // Half of the 0.02 turn is 0.01 rad, so the offset of length 10 ends at y of about 0.1.
    EXPECT_NEAR(10.0f * std::sin(0.01f), half.y, 1e-3f);
    // This also covers the points of the first update, where no turn lies between the poses. A
    // spherical blend would divide by the sine of a zero angle there.
    for (const SRibbonPoint& point : points)
        EXPECT_TRUE(std::isfinite(point.first.x));
}

TEST(SRibbonEmitterTest, PointsAreCutByAgeAndCountOnlyWithoutHold)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->MaxPoints = 30;
    ribbon.Emitter->MaxPointAge = 0.05f;
    ribbon.Start();
    for (int i = 0; i < 5; ++i)
        ribbon.Emitter->Update(0.01f);
    // Five updates of ten samples: the oldest ten are 0.05 s old and kept, none older.
    EXPECT_EQ(30u, ribbon.Points()) << "cut to the maximum points";

    TBoneRibbon held;
    held.Emitter->MaxPoints = 30;
    // An age limit of 0.015 s is shorter than the 0.05 s run, so without the hold most of the 50
    // points would be too old.
    held.Emitter->MaxPointAge = 0.015f;
    held.Emitter->SetHoldTime(1.0f);
    held.Start();
    for (int i = 0; i < 5; ++i)
        held.Emitter->Update(0.01f);
    EXPECT_EQ(50u, held.Points()) << "the hold cuts neither by age nor by count";
    // Each update takes its step off the hold: 1 - 5 x 0.01 = 0.95.
    EXPECT_NEAR(0.95f, held.Emitter->HoldTime, 1e-5f);
}

TEST(SRibbonEmitterTest, AFadeOfNoLengthEmptiesTheListAtTheFirstStep)
{
    TBoneRibbon ribbon;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_EQ(10u, ribbon.Points());
    // A negative hold time means that the hold is over and the fade is running. FadeTime keeps its
    // default here, a fade of no length.
    ribbon.Emitter->HoldTime = -1.0f;
    // A step of zero over a fade of zero length is 0 / 0. The update has to avoid that division,
    // or the alpha becomes NaN and the points' fate is left open.
    ribbon.Emitter->Update(0.0f);
    EXPECT_EQ(10u, ribbon.Points()) << "no time has passed";
    EXPECT_FALSE(std::isnan(ribbon.Emitter->Particles[0].color[3]));
    ribbon.Emitter->Update(0.01f);
    EXPECT_EQ(0u, ribbon.Points());
}

TEST(SRibbonEmitterTest, TheFadeScalesTheSavedAlpha)
{
    TBoneRibbon ribbon;
    // The hold is as long as the first update, which uses it up to exactly 0. The fade is then
    // entered by setting a negative value by hand.
    ribbon.Emitter->SetHoldTime(0.01f);
    // The fade time counts in milliseconds, while Update takes seconds: 100 is a fade of 0.1 s.
    ribbon.Emitter->FadeTime = 100.0f;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_EQ(0.0f, ribbon.Emitter->HoldTime);
    ribbon.Emitter->HoldTime = -0.001f;
    ribbon.Emitter->Update(0.025f);
    // After 0.025 s of the 0.1 s fade a quarter is gone: 1 - 0.25 = 0.75.
    EXPECT_NEAR(0.75f, ribbon.Emitter->Particles[0].color[3], 1e-4f);
    // Together the steps make 0.105 s, past the end of the fade, so the points are dropped.
    ribbon.Emitter->Update(0.08f);
    EXPECT_EQ(0u, ribbon.Points());
}

TEST(SRibbonEmitterTest, ALongHoldKeepsAtMostTheIndexRange)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->SamplesPerUpdate = 20;
    // A hold far longer than the run turns off the cuts by age and count, which leaves only the
    // fixed limit to stop the list.
    ribbon.Emitter->SetHoldTime(1e6f);
    ribbon.Start();
    // 2000 updates of 20 samples would make 40000 points, more than the limit of 32768.
    for (int i = 0; i < 2000; ++i)
        ribbon.Emitter->Update(0.001f);
    EXPECT_EQ(SRibbonEmitter::MAX_HELD_POINTS, ribbon.Points());
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    // Two vertices per point make 65536, so the highest index is 65535, the largest a 16-bit index
    // can hold. One more point would wrap round to the strip's start.
    EXPECT_EQ(65536u, ribbon.Emitter->GetBatchVertexCount());
    // Each pair of neighbouring points makes one quad of two triangles, six indices, and n points
    // have n - 1 such pairs.
    EXPECT_EQ((32768u - 1) * 6, ribbon.Emitter->GetBatchIndexCount());
}

TEST(SRibbonEmitterTest, TaperAndWidthShapeTheStrip)
{
    const struct
    {
        uint32_t tail;
        uint32_t head;
        float newest;
        float oldest;
    } cases[] = {{0, 0, 1.0f, 1.0f}, {1, 0, 0.5f, 0.0f}, {0, 1, 0.5f, 1.0f}, {1, 1, 0.5f, 0.0f}};
    for (const auto& c : cases)
    {
        TBoneRibbon ribbon;
        ribbon.Emitter->SetTaper(c.tail, c.head);
        // With two samples the strip has just the newest and the oldest point, the two ends whose
        // width factors the table lists.
        ribbon.Emitter->SamplesPerUpdate = 2;
        ribbon.Emitter->Width = 4.0f;
        ribbon.Start();
        ribbon.Emitter->Update(0.01f);
        ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
        const std::vector<SParticleVertex> v = ribbon.Vertices();
        ASSERT_EQ(4u, v.size());
        // Vertices 0 and 1 are the two edges of the newest point, 2 and 3 those of the oldest.
        // With the tail taper alone they are 4 x 0.5 = 2 and 4 x 0 = 0 apart.
        EXPECT_NEAR(4.0f * c.newest, v[0].y - v[1].y, 1e-4f) << c.tail << c.head;
        EXPECT_NEAR(4.0f * c.oldest, v[2].y - v[3].y, 1e-4f) << c.tail << c.head;
        EXPECT_EQ(1.0f, v[1].v);
        EXPECT_EQ(0.0f, v[0].v);
    }

    // Width 0: each point's own bone distance.
    TBoneRibbon own;
    own.Emitter->Width = 0.0f;
    own.Start();
    own.Emitter->Update(0.01f);
    own.Emitter->SubmitBatch(nullptr, &own.View);
    const std::vector<SParticleVertex> v = own.Vertices();
    ASSERT_FALSE(v.empty());
    // The hand and the tip are 10 apart, and that distance is used without a width to replace it.
    EXPECT_NEAR(10.0f, v[0].y - v[1].y, 1e-4f);
}

TEST(SRibbonEmitterTest, LengthUFollowsTheArcLength)
{
    TBoneRibbon ribbon;
    ribbon.Emitter->SamplesPerUpdate = 2;
    ribbon.Emitter->UScale = 2.0f;
    ribbon.Emitter->LengthU = 1;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    // Move the hand 1 then 3 units: the edge path has steps 0.5, 0.5, 1.5, 1.5 (newest first).
    ribbon.Skeletal.BoneMatrices[0] = RibbonMove(SVector3{1.0f, 0.0f, 0.0f});
    ribbon.Skeletal.BoneMatrices[1] = RibbonMove(SVector3{1.0f, 10.0f, 0.0f});
    // The second update adds points at x = 1 and 0.5 in front of the two at x = 0. The path is
    // then 1 unit long, with all of its length between the first three points.
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    const std::vector<SParticleVertex> v = ribbon.Vertices();
    ASSERT_EQ(8u, v.size());
    EXPECT_EQ(0.0f, v[0].u);
    // The oldest point ends the path, so its u is the whole UScale.
    EXPECT_EQ(2.0f, v[6].u);
    const float whole = std::fabs(v[6].x - v[0].x);
    ASSERT_GT(whole, 0.0f);
    // Point 1 lies 0.5 along a path of 1, so its u is 0.5 x 2 = 1.
    EXPECT_NEAR(std::fabs(v[2].x - v[0].x) / whole * 2.0f, v[2].u, 1e-4f);
    EXPECT_NEAR(std::fabs(v[3].x - v[1].x) / whole * 2.0f, v[3].u, 1e-4f);

    ribbon.Emitter->LengthU = 0;
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    // By index, point 1 of four is a third of the way along however far apart the points lie: 2 x
    // 1 / 3.
    EXPECT_NEAR(2.0f / 3.0f, ribbon.Vertices()[2].u, 1e-5f) << "by index without length u";
}

TEST(SRibbonEmitterTest, TheStripNeedsTwoPointsAndALiveParticle)
{
    TBoneRibbon ribbon;
    ribbon.Start();
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    EXPECT_EQ(0u, ribbon.Emitter->BatchCount);
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    EXPECT_EQ(10u, ribbon.Emitter->BatchCount);
    // Ten points have nine gaps of six indices each.
    EXPECT_EQ(54u, ribbon.Emitter->GetBatchIndexCount());
    std::vector<uint16_t> indices(54);
    // The second argument is the buffer's size in bytes, two for each 16-bit index.
    ribbon.Emitter->FillBatchIndices(indices.data(), 54 * 2);
    // Ten points give 20 vertices, so the highest index is 19. A higher one would read beyond the
    // vertices.
    EXPECT_EQ(19u, *std::max_element(indices.begin(), indices.end()));
    ribbon.Emitter->Stop();
    EXPECT_EQ(0u, ribbon.Points());
}

TEST(SRibbonEmitterTest, TheBodyEndsWithTheRibbonSettings)
{
    TSceneHost host;
    TObjectPtr<SRibbonEmitter> from = TCreate<SRibbonEmitter>("SRibbonEmitter");
    from->MaxPointAge = 1.5f;
    from->HoldTime = 2.0f;
    from->SecondEdgeOffset = {1.0f, 2.0f, 3.0f};
    from->LengthU = 1;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // Fields the test leaves alone appear with their defaults, such as 60 points and ten samples.
    // The tail therefore checks those as well as the four changed ones.
    tail.F32(1.5f).U32(60).F32(10.0f).U32(10).F32(10.0f).F32(0.0f).F32(0.0f).F32(2.0f);
    tail.F32(1.0f).F32(1.0f).U32(1);
    // The two edge offsets close the body as three floats each, the first one still zero, followed
    // by LengthU.
    tail.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f).F32(2.0f).F32(3.0f).U32(1);
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));

    TObjectPtr<SRibbonEmitter> to = TCreate<SRibbonEmitter>("SRibbonEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(2.0f, to->HoldTime);
    EXPECT_EQ(3.0f, to->SecondEdgeOffset.z);
    EXPECT_EQ(1u, to->LengthU);
}

TEST(SRibbonEmitterTest, AVersion346BodyReadsAndDropsTheOldFields)
{
    TSceneHost host;
    TObjectPtr<SRibbonEmitter> source = TCreate<SRibbonEmitter>("SRibbonEmitter");
    // The fixture writes the base emitter's part as version 346 has it. The ribbon's fields are
    // appended by hand, since their layout differs from the current one.
    TEmitterFixture old;
    old.Version = 346;
    TFixtureWriter body;
    // The word 0xDEAD between the maximum points and the record time has no field any more. If it
    // were not skipped, RecordTime would not read 3.
    body.F32(1.5f).U32(7).U32(0xDEAD).F32(3.0f).U32(4).F32(6.0f).F32(5.0f).F32(0.0f).F32(2.0f);
    body.F32(1.0f).F32(0.5f).U32(1);
    // A second dropped word, then a dropped list: its count of 2 and that many floats. The reader
    // has to use the count to find the edge offsets behind it.
    body.U32(0xBEEF).U32(2).F32(9.0f).F32(9.0f);
    body.F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(4.0f).U32(1);
    const std::string bytes = old.Body(*source) + body.Bytes();
    TObjectPtr<SRibbonEmitter> to = TCreate<SRibbonEmitter>("SRibbonEmitter");
    TReadArchive in(bytes, 346);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    // Reaching the end exactly shows that the old fields were skipped with their right sizes.
    EXPECT_EQ(1, in->IsEOF());
    EXPECT_EQ(7, to->MaxPoints);
    EXPECT_EQ(3.0f, to->RecordTime);
    EXPECT_EQ(0.5f, to->FirstEdgeV);
    EXPECT_EQ(1.0f, to->FirstEdgeOffset.x);
    EXPECT_EQ(4.0f, to->SecondEdgeOffset.z);
    EXPECT_EQ(1u, to->LengthU);

    // A dropped list claiming more floats than are left fails the read.
    TFixtureWriter liar;
    liar.F32(1.5f).U32(7).U32(0).F32(3.0f).U32(4).F32(6.0f).F32(5.0f).F32(0.0f).F32(2.0f);
    // The list claims 0x40000000 floats and none follow. At four bytes each that is 2^32 bytes,
    // which wraps to 0 in 32 bits, so a check on such a product would miss it.
    liar.F32(1.0f).F32(0.5f).U32(1).U32(0).U32(0x40000000u);
    TObjectPtr<SRibbonEmitter> bad = TCreate<SRibbonEmitter>("SRibbonEmitter");
    TReadArchive short_(old.Body(*source) + liar.Bytes(), 346);
    bad->Serialize(*short_);
    EXPECT_TRUE(short_->HasFailed());
}

TEST(SRibbonEmitterTest, CopiesCarryTheSettingsAndBoneNamesOnlyToRibbons)
{
    TSceneHost host;
    TBoneRibbon ribbon;
    ribbon.Emitter->Width = 7.0f;
    ribbon.Emitter->FadeTime = 30.0f;
    ribbon.Emitter->SetTaper(1, 0);
    TObjectPtr<SRibbonEmitter> to = TCreate<SRibbonEmitter>("SRibbonEmitter");
    EXPECT_EQ(1, ribbon.Emitter->CopyTo(to.get()));
    EXPECT_EQ(7.0f, to->Width);
    EXPECT_EQ(30.0f, to->FadeTime);
    EXPECT_EQ("hand", to->GetFirstBone());
    EXPECT_EQ("tip", to->GetSecondBone());
    EXPECT_EQ(nullptr, to->GetSkeletalInstance()) << "the instance is not copied";
    // The source tapers its tail, which would make the factor of the older of two points 0. A
    // factor of 1 shows that the copy has no taper.
    EXPECT_EQ(1.0f, to->GetPointWidthFactor(1, 2)) << "nor the taper";
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    // A target of another emitter type is refused with 0, as it has no ribbon settings to take.
    EXPECT_EQ(0, ribbon.Emitter->CopyTo(sprite.get()));
    // The 7 is the length of the two bone names, four letters of "hand" and three of "tip",
    // counted on top of the object itself.
    EXPECT_GE(ribbon.Emitter->GetMemorySize(), sizeof(SRibbonEmitter) + 7u);
}
