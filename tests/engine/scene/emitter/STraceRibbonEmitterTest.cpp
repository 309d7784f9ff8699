// The trace ribbon emitter: its settings and body, the sampling of its particle's path (with the
// re-simulation of long frames), the ageing and cutting of its points, and its ribbons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/emitter/STraceRibbonEmitter.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// A trace ribbon in an effect at the origin whose particle flies along +x at 10 units a second
// for 100 s, sampled every 0.1 s.
struct TRibbon : TParticlePool<STraceRibbonEmitter>
{
    // Only settings are written here. Start is left to the test, which can still change them
    // before the particle is born.
    TRibbon()
        : TParticlePool<STraceRibbonEmitter>(TCreate<STraceRibbonEmitter>("STraceRibbonEmitter"))
    {
        STraceRibbonEmitter& e = *Emitter;
        e.VelocityRange = {10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        e.LifetimeA = e.LifetimeB = 100.0f;
        e.SampleStep = 0.1f;
        // Mode 1 samples +y as the direction the width is laid along, which is why the tests look
        // for the ribbon's edges in y.
        e.AxisMode = 1;
    }
    void Start() { Emitter->Start(1); }
    // The count includes the head, the point that sits on the particle itself, so a ribbon with
    // one sample has two points.
    size_t Points() const { return Emitter->GetPoints().size(); }

    // Reads back the vertices of the last SubmitBatch, so callers submit first. The size GetData
    // returns is in bytes and must match the vertex count.
    std::vector<SParticleVertex> Vertices()
    {
        std::vector<SParticleVertex> out(static_cast<size_t>(Emitter->GetBatchVertexCount()));
        const int32_t size = Emitter->VertexStream.GetData(out.data());
        EXPECT_EQ(static_cast<int32_t>(out.size() * sizeof(SParticleVertex)), size);
        return out;
    }
    // The fill call takes its room in bytes, two per 16-bit index: 6 indices make 12 bytes.
    std::vector<uint16_t> Indices()
    {
        std::vector<uint16_t> out(Emitter->GetBatchIndexCount());
        Emitter->FillBatchIndices(out.data(), static_cast<uint32_t>(out.size() * 2));
        return out;
    }
};

// Leaves out colour and texture coordinates, so two edge vertices can be subtracted to get the
// width vector between them.
SVector3 Position(const SParticleVertex& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

TEST(STraceRibbonEmitterTest, DefaultsRegistrationAndStart)
{
    TObjectPtr<STraceRibbonEmitter> e = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(100, e->MaxPoints);
    EXPECT_EQ(5.0f, e->Width);
    EXPECT_EQ(5u, e->AxisMode);
    EXPECT_EQ(0.9f, e->UScale);
    // The base defaults this kind changes.
    EXPECT_EQ(1, e->MaxParticleCount);
    EXPECT_EQ(1.0f, e->SizeRange.zSecond);
    EXPECT_EQ(10000.0f, e->EmissionRate);
    EXPECT_EQ(0u, e->Space);
    EXPECT_EQ(1.0f, e->CustomAxis.z);
    // Three position floats, a 32-bit colour and two texture coordinates: 12 + 4 + 8 bytes.
    EXPECT_EQ(24u, e->GetBatchVertexStride());

    // Start corrects settings that cannot work: a strip needs two points, at least one plane is
    // used, and the pool holds a single particle even when eight are asked for.
    TRibbon ribbon;
    ribbon.Emitter->MaxPoints = 1;
    ribbon.Emitter->PlaneCount = -3;
    ribbon.Emitter->MaxParticleCount = 8;
    ribbon.Emitter->Start(8);
    EXPECT_EQ(2, ribbon.Emitter->MaxPoints);
    EXPECT_EQ(1, ribbon.Emitter->MaxParticleCount);
    EXPECT_EQ(1u, ribbon.Emitter->PoolSize);
    EXPECT_EQ(1u, ribbon.Emitter->GetPlanesInUse());
}

// The width is laid along the sampled direction, so a zero direction leaves nothing to build a
// strip from. Not even the head is added, where a normal first update leaves two points.
TEST(STraceRibbonEmitterTest, AZeroSampleDirectionEndsTheUpdateBeforeAnyPoint)
{
    TRibbon ribbon;
    ribbon.Emitter->AxisMode = 3;
    ribbon.Emitter->CustomAxis = SVector3::ZERO;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.5f);
    EXPECT_EQ(0u, ribbon.Points());

    // Mode 4 with a zero revolve rate: the same.
    TRibbon revolving;
    revolving.Emitter->AxisMode = 4;
    revolving.Emitter->Revolve = 1;
    revolving.Start();
    revolving.Emitter->Update(0.01f);
    EXPECT_EQ(0u, revolving.Points());
}

TEST(STraceRibbonEmitterTest, ALongFrameAddsOnePointPerWholeSampleStep)
{
    TRibbon ribbon;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_EQ(2u, ribbon.Points()) << "the head and the first sample";
    // The particle's age after the first frame is the time of the first sample, and the later
    // samples are counted from it.
    const float start = ribbon.Emitter->Particles[0].age;
    // Two points plus five new samples make the seven expected below. The 0.05 s left over is
    // shorter than a step and adds none.
    ribbon.Emitter->Update(0.55f);
    // 0.55 s of particle time holds five whole steps of 0.1 s.
    EXPECT_EQ(7u, ribbon.Points());
    const std::vector<STraceRibbonPoint>& points = ribbon.Emitter->GetPoints();
    // The head is the particle now; the samples lie a step apart along its path.
    EXPECT_NEAR(10.0f * ribbon.Emitter->Particles[0].age, points[0].position.x, 1e-3f);
    // Points run from newest to oldest behind the head. With a start of 0.01 s the newest sample
    // lies at x 5.1, while the head has already reached 5.6.
    EXPECT_NEAR(10.0f * (start + 0.5f), points[1].position.x, 1e-3f);
    EXPECT_NEAR(10.0f * (start + 0.4f), points[2].position.x, 1e-3f);
    // Each sample is a step older than the one after it, the first sample of the frame a step
    // newer than the frame's oldest point.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_NEAR(0.1f, points[i + 1].age - points[i].age, 1e-4f) << i;
    // Mode 1 gives +y, and the width is the default 5, stored with the sample.
    EXPECT_FLOAT_EQ(1.0f, points[1].direction.y);
    EXPECT_FLOAT_EQ(5.0f, points[1].width);
}

TEST(STraceRibbonEmitterTest, ALongPauseReSimulatesAtMostTheMaximumPointsAndJumps)
{
    TRibbon ribbon;
    // The fixture's lifetime of 100 s would end the particle inside the pause of 1000 s.
    ribbon.Emitter->LifetimeA = ribbon.Emitter->LifetimeB = 5000.0f;
    // Limits the steps run for one frame as well as the length of the list. Without it the pause
    // would take 10000 steps of 0.1 s.
    ribbon.Emitter->MaxPoints = 20;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(1000.0f);
    EXPECT_EQ(20u, ribbon.Points());
    // Twenty steps of 0.1 s were run: the newest sample is 2 s into the flight.
    EXPECT_NEAR(10.0f * 2.01f, ribbon.Emitter->GetPoints()[1].position.x, 1e-2f);
    EXPECT_NEAR(10.0f * 1000.01f, ribbon.Emitter->Particles[0].position.x, 1.0f);
    // The saved state jumped to the present: the next frame samples from there.
    ribbon.Emitter->Update(0.25f);
    // Two whole steps fit into 0.25 s, so the newest sample is at 1000.01 + 0.2 s. Had the saved
    // state stayed at 2.01 s, it would lie near x 22 instead.
    EXPECT_NEAR(10.0f * 1000.21f, ribbon.Emitter->GetPoints()[1].position.x, 1.0f);
}

TEST(STraceRibbonEmitterTest, TheMaximumAgeFollowsTheAgeCurve)
{
    TRibbon ribbon;
    ribbon.Start();
    // One update brings the particle in slot 0 to life before its age and lifetime are
    // overwritten.
    ribbon.Emitter->Update(0.01f);
    STraceRibbonEmitter& e = *ribbon.Emitter;
    SParticle& particle = e.Particles[0];
    // Each key is a value followed by its time, where time is the particle's age divided by its
    // lifetime.
    e.AgeCurve = {{2.0f, 0.5f}, {4.0f, 1.0f}};
    struct Case
    {
        uint32_t curve;
        float fixed;
        float lifetime;
        float age;
        float repeat;
        float expected;
    };
    // An age of 2.5 in a lifetime of 10 is the fraction 0.25, halfway between the implied start of
    // 1 at time 0 and the key of 2 at 0.5, hence 1.5. An age of 7.5 gives 0.75, halfway from 2 to
    // 4, hence 3. With a repeat of 1 the fraction 0.25 becomes 0.5 and lands on the first key's 2.
    const Case cases[] = {
        {0, 3.0f, 10.0f, 2.5f, 0.0f, 3.0f},  // the setting
        {0, 0.0f, 10.0f, 2.5f, 0.0f, 10.0f}, // 0: the lifetime
        {1, 0.0f, 10.0f, 2.5f, 0.0f, 1.5f},  // from (1, 0) halfway to (2, 0.5)
        {1, 0.0f, 10.0f, 7.5f, 0.0f, 3.0f},  // halfway between the keys
        {1, 0.0f, 10.0f, 2.5f, 1.0f, 2.0f},  // repeated: at 0.5
        {1, 0.0f, 0.0f, 2.5f, 0.0f, 0.0f},   // no lifetime: every aged point goes
    };
    for (const Case& c : cases)
    {
        // Every input is written on each pass, so no case depends on the one before it.
        e.AgeCurveOn = c.curve;
        e.MaxPointAge = c.fixed;
        particle.lifetime = c.lifetime;
        particle.age = c.age;
        e.AgeCurveRepeat = c.repeat;
        EXPECT_FLOAT_EQ(c.expected, e.MaximumPointAge()) << c.curve << " " << c.age;
    }
    // The age is still 2.5 from the last case, so the fraction 0.25 lies past the only key at 0.1.
    // The lifetime has to be restored, since that case left it at 0.
    e.AgeCurve = {{2.0f, 0.1f}};
    particle.lifetime = 10.0f;
    e.AgeCurveRepeat = 0.0f;
    EXPECT_FLOAT_EQ(10.0f, e.MaximumPointAge()) << "no key after the fraction: the lifetime";
}

TEST(STraceRibbonEmitterTest, TheAgeCurveWithoutLifetimeCutsEveryAgedPoint)
{
    TRibbon ribbon;
    // Far above the 0.36 s this test simulates.
    ribbon.Emitter->RecordTime = 1000.0f;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.35f);
    // There must be samples behind the head, or the cut below would have nothing to remove.
    ASSERT_GT(ribbon.Points(), 2u);
    ribbon.Emitter->AgeCurveOn = 1;
    // A lifetime of 0 gives no fraction to look up, and the maximum age becomes 0, as in the last
    // case of the table above.
    ribbon.Emitter->Particles[0].lifetime = 0.0f;
    ribbon.Emitter->Particles[0].age = 0.0f;
    // No time passes, so no sample is added and the points do not age. The call only applies the
    // new maximum age.
    ribbon.Emitter->Update(0.0f);
    // Only points of age 0 (the head) stay.
    for (const STraceRibbonPoint& point : ribbon.Emitter->GetPoints())
        EXPECT_LE(point.age, 0.0f);
}

// Points last from frame to frame, so whatever ends or restarts the particle has to clear them.
// Otherwise the next strip would join the old path to the new one.
TEST(STraceRibbonEmitterTest, ResetStopAndABirthEmptyThePoints)
{
    TRibbon ribbon;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ASSERT_EQ(2u, ribbon.Points());
    ribbon.Emitter->ResetSpawned(0);
    EXPECT_EQ(0u, ribbon.Points());
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Stop();
    EXPECT_EQ(0u, ribbon.Points());
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Reset();
    EXPECT_EQ(0u, ribbon.Points());
}

TEST(STraceRibbonEmitterTest, OnePointDrawsNothingAndTwoDrawAStrip)
{
    TRibbon ribbon;
    // Leaves room for the head and one sample, although 0.2 s spans more than one step, so the
    // strip is a single quad.
    ribbon.Emitter->MaxPoints = 2;
    ribbon.Start();
    // The tests here pass no render interface and read the geometry back from the emitter, so they
    // need no device.
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    EXPECT_EQ(0u, ribbon.Emitter->BatchCount) << "no points";
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.2f);
    ASSERT_EQ(2u, ribbon.Points());
    ribbon.Batches[1].SetBatching(1);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    EXPECT_EQ(2u, ribbon.Emitter->BatchCount);
    EXPECT_EQ(1u, ribbon.Batches[1].GetRecordCount()) << "kind 4 in the second list";
    // Two points with two edge vertices each make 4 vertices, and the one segment between them
    // takes two triangles, 6 indices.
    EXPECT_EQ(4u, ribbon.Emitter->GetBatchVertexCount());
    EXPECT_EQ(6u, ribbon.Emitter->GetBatchIndexCount());
    // The number set here is added to each index. The quad is 0, 1, 2 and 1, 3, 2, with 0 and 1 at
    // the head and 2 and 3 at the next point, so a base of 10 gives the list below.
    ribbon.Emitter->SetBatchOwner(10);
    EXPECT_EQ(std::vector<uint16_t>({10, 11, 12, 11, 13, 12}), ribbon.Indices());
    const std::vector<SParticleVertex> v = ribbon.Vertices();
    ASSERT_EQ(4u, v.size());
    // Half the width on each side of the path, v 0 and 0.9, u 0 at the head and 0.9 at the end.
    EXPECT_NEAR(2.5f, v[0].y, 1e-4f);
    // The width of 5 is split evenly, so the two edges lie 2.5 above and below a path that runs
    // along y 0.
    EXPECT_NEAR(-2.5f, v[1].y, 1e-4f);
    EXPECT_EQ(0.0f, v[0].v);
    EXPECT_FLOAT_EQ(0.9f, v[1].v);
    EXPECT_EQ(0.0f, v[0].u);
    EXPECT_FLOAT_EQ(0.9f, v[3].u);
    EXPECT_EQ(0xFFFFFFFFu, v[0].color);
    ribbon.Batches[1].SetBatching(0);

    // A single point (the list cut by age) draws nothing.
    ribbon.Emitter->MaxPointAge = 0.0001f;
    // Both time limits are far below the 0.1 s of the next update, so the samples behind the head
    // are too old to stay.
    ribbon.Emitter->RecordTime = 0.0001f;
    ribbon.Emitter->Update(0.1f);
    ASSERT_LE(ribbon.Points(), 1u);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    // The count was 2 after the earlier submit, so a value left over from it would show up here.
    EXPECT_EQ(0u, ribbon.Emitter->BatchCount);
    EXPECT_EQ(0u, ribbon.Emitter->GetBatchVertexCount());
}

TEST(STraceRibbonEmitterTest, TheSecondPlaneIsTurnedAQuarterTurnAboutThePath)
{
    TRibbon ribbon;
    ribbon.Emitter->PlaneCount = 2;
    ribbon.Emitter->PlaneWidthsOn = 1;
    // These are factors on Width, one per plane: 5 times 1 and 5 times 2 give the widths 5 and 10
    // checked below.
    ribbon.Emitter->PlaneWidths = {1.0f, 2.0f};
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.35f);
    // The point count f drives all sizes below. The first update leaves 2 points and 0.35 s adds
    // 3, so f is 5, which gives 20 vertices and 2 * 4 * 6 = 48 indices.
    const uint32_t f = static_cast<uint32_t>(ribbon.Points());
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    EXPECT_EQ(f * 4, ribbon.Emitter->GetBatchVertexCount());
    EXPECT_EQ(2 * (f - 1) * 6, ribbon.Emitter->GetBatchIndexCount());
    const std::vector<SParticleVertex> v = ribbon.Vertices();
    ASSERT_EQ(f * 4, v.size());
    for (uint32_t j = 0; j < f; ++j)
    {
        const SVector3 first = Position(v[2 * j]) - Position(v[2 * j + 1]);
        // Planes are stored one after the other, so the second plane's pair for point j begins 2 *
        // f vertices in.
        const SVector3 second = Position(v[2 * f + 2 * j]) - Position(v[2 * f + 2 * j + 1]);
        EXPECT_NEAR(5.0f, first.y, 1e-3f) << j;
        EXPECT_NEAR(0.0f, first.z, 1e-3f) << j;
        // Turned about +x by a quarter turn, at twice the width.
        EXPECT_NEAR(0.0f, second.y, 1e-2f) << j;
        // The absolute value leaves open which way the quarter turn goes.
        EXPECT_NEAR(10.0f, std::fabs(second.z), 1e-2f) << j;
    }
    // The second strip starts after the first plane's vertices.
    const std::vector<uint16_t> indices = ribbon.Indices();
    // The first plane uses (f - 1) * 6 indices, so this is the first index of the second. With f =
    // 5, index 24 must name vertex 10, or the two planes would be joined.
    EXPECT_EQ(2 * f, indices[(f - 1) * 6]);
}

TEST(STraceRibbonEmitterTest, LengthUPutsInnerPointsByArcLength)
{
    TRibbon ribbon;
    ribbon.Emitter->LengthU = 1;
    // Speeding up along x spreads the samples unevenly, which separates u by length from u by
    // rank.
    ribbon.Emitter->Acceleration = {100.0f, 0.0f, 0.0f};
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.45f);
    const uint32_t f = static_cast<uint32_t>(ribbon.Points());
    ASSERT_GE(f, 4u);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    const std::vector<SParticleVertex> v = ribbon.Vertices();
    // The path is straight along x and the width lies along y, so the difference in x between edge
    // vertices is the length of the path.
    const float whole = std::fabs(v[2 * (f - 1)].x - v[0].x);
    for (uint32_t j = 1; j + 1 < f; ++j)
    {
        const float along = std::fabs(v[2 * j].x - v[0].x);
        // Each inner point takes its share of the whole length times the U scale of 0.9: a point a
        // third of the way along gets 0.3. Both of its edges get the same u.
        EXPECT_NEAR(along / whole * 0.9f, v[2 * j].u, 1e-4f) << j;
        EXPECT_NEAR(along / whole * 0.9f, v[2 * j + 1].u, 1e-4f) << j;
    }
    EXPECT_EQ(0.0f, v[0].u);
    // The ends are fixed at 0 and 0.9 whatever the spacing between them.
    EXPECT_FLOAT_EQ(0.9f, v[2 * (f - 1)].u);
    // Accelerating, the spacing is uneven: arc length differs from the point's rank.
    EXPECT_GT(std::fabs(v[2].u - 0.9f / static_cast<float>(f - 1)), 1e-3f);
}

TEST(STraceRibbonEmitterTest, ASinglePlaneInModeFiveFacesTheCameraUp)
{
    TRibbon ribbon;
    // Mode 5 is also the default, and the fixture had replaced it with mode 1.
    ribbon.Emitter->AxisMode = 5;
    ribbon.Start();
    ribbon.Emitter->Update(0.01f);
    ribbon.Emitter->Update(0.2f);
    ribbon.Emitter->SubmitBatch(nullptr, &ribbon.View);
    const std::vector<SParticleVertex> v = ribbon.Vertices();
    // A single plane has two edge vertices for each point.
    ASSERT_EQ(ribbon.Points() * 2, v.size());
    EXPECT_NEAR(5.0f, v[0].y - v[1].y, 1e-4f) << "without a camera the sampled direction stays";
}

TEST(STraceRibbonEmitterTest, TheBodyEndsWithTheRibbonSettings)
{
    TSceneHost host;
    TObjectPtr<STraceRibbonEmitter> from = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    from->MaxPointAge = 1.5f;
    // Below the minimum of 2 that Start enforces. Start is not called here, so the body has to
    // carry the 1 unchanged, and the reading side checks for it.
    from->MaxPoints = 1;
    from->AgeCurve = {{2.0f, 0.25f}};
    from->PlaneCount = 3;
    from->PlaneWidths = {0.5f, 2.0f};
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // The expected bytes in order: among them the maximum age 1.5, the point limit 1, then the
    // default width 5 and axis mode 5.
    tail.F32(1.5f).F32(0.0f).U32(1).F32(5.0f).U32(5).F32(0.5f).U32(0);
    // A list is written as its count followed by its elements: here one key, value before time.
    // The plane widths at the end follow the same form.
    tail.U32(1).F32(2.0f).F32(0.25f);
    tail.F32(0.0f).F32(0.0f).F32(0.9f).F32(0.9f).U32(0).U32(3).U32(0);
    tail.U32(2).F32(0.5f).F32(2.0f);
    // Also guards the subtraction below, which would wrap around if the body were shorter than the
    // tail.
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    // Only the end of the body is compared, so the settings written ahead of the ribbon's own are
    // not pinned by this test.
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));

    TObjectPtr<STraceRibbonEmitter> to = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(1, to->MaxPoints);
    ASSERT_EQ(1u, to->AgeCurve.size());
    // The second number of a key is its time, so a swapped pair would show 2 here.
    EXPECT_EQ(0.25f, to->AgeCurve[0].time);
    EXPECT_EQ(std::vector<float>({0.5f, 2.0f}), to->PlaneWidths);

    // A list count beyond the bytes left fails the read instead of allocating.
    std::string cut = bytes.substr(0, bytes.size() - 8);
    TObjectPtr<STraceRibbonEmitter> bad = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    // The last 8 bytes are the two plane widths, so the shortened body still announces two floats
    // with nothing left to read.
    TReadArchive short_(cut, 366);
    bad->Serialize(*short_);
    EXPECT_TRUE(short_->HasFailed());
}

TEST(STraceRibbonEmitterTest, CopiesCarryTheSettingsOnlyToTraceRibbons)
{
    TSceneHost host;
    TObjectPtr<STraceRibbonEmitter> from = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    from->Width = 7.0f;
    from->CustomAxis = {1.0f, 2.0f, 3.0f};
    from->AgeCurve = {{2.0f, 0.25f}};
    from->PlaneWidths = {0.5f};
    TObjectPtr<STraceRibbonEmitter> to = TCreate<STraceRibbonEmitter>("STraceRibbonEmitter");
    // A return of 1 reports that the copy was made. The vector and both lists have to arrive along
    // with the plain numbers.
    EXPECT_EQ(1, from->CopyTo(to.get()));
    EXPECT_EQ(7.0f, to->Width);
    EXPECT_EQ(2.0f, to->CustomAxis.y);
    EXPECT_EQ(1u, to->AgeCurve.size());
    EXPECT_EQ(1u, to->PlaneWidths.size());
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    // The source is the same as before, so the 0 comes from the target's kind alone.
    EXPECT_EQ(0, from->CopyTo(sprite.get()));
}
