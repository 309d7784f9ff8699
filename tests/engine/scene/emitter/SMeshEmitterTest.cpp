// The mesh emitter: a static mesh drawn at every live particle, merged into one stream pair for
// effect batch kind 2 or drawn section by section, and its flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SMeshEmitter.h"
#include "engine/scene/material/SScalerFilter.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/particle/TEmitterFixture.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// A loaded mesh of `vertices` vertices along x (vertex i at (i, 0, 0), normal +y, uv (i, 1))
// and one section per entry of `triangles`, each indexing vertices 0, 1, 2 over and over.
TObjectPtr<SStaticMesh> MakeMesh(uint16_t vertices, std::vector<uint16_t> triangles)
{
    // The mesh is built in memory and then reported as loaded, so no file is involved. Tests rely
    // on its numbers: a section of 12 triangles gives 36 indices.
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    for (uint16_t i = 0; i < vertices; ++i)
    {
        mesh->VertexStream.GetVertices().push_back(
            SStaticMeshVertex{{static_cast<float>(i), 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
        mesh->UVStreams[0].GetVertices().push_back(SStaticMeshUV{static_cast<float>(i), 1.0f});
    }
    mesh->UVChannelCount = 1;
    uint16_t first = 0;
    for (uint16_t count : triangles)
    {
        SMeshSection section;
        section.firstIndex = first;
        section.vertexCount = vertices;
        section.triangleCount = count;
        mesh->Sections.push_back(section);
        // first only grows by multiples of 3, so first % 3 is 0 and each section repeats 0, 1, 2.
        for (uint16_t i = 0; i < count * 3; ++i)
            mesh->IndexStream.GetIndices().push_back(static_cast<uint16_t>(i % 3 + first % 3));
        // The next section starts after the indices of this one: for {2, 1} the sections start at
        // 0 and 6.
        first = static_cast<uint16_t>(first + count * 3);
    }
    // The box measures 2 x 4 x 6. These unequal sides let the collision test tell the axes apart.
    mesh->LocalBox = SBox{{-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, SBox::FINITE};
    mesh->FileOverlapAsynComplete(nullptr, 1);
    return mesh;
}

// Most tests use this mesh of 24 vertices and 36 indices, so n live particles should give 24n
// vertices and 36n indices.
struct TMeshPool : TParticlePool<SMeshEmitter>
{
    // As a member it is initialised after the base pool and before the constructor body, so the
    // mesh is ready when SetMesh is called.
    TObjectPtr<SStaticMesh> Mesh = MakeMesh(24, {12});

    TMeshPool() : TParticlePool<SMeshEmitter>(TCreate<SMeshEmitter>("SMeshEmitter"))
    {
        Emitter->SetMesh(Mesh.get());
    }
};

// Sizes the buffer by the counts that the last SubmitBatch left, so it has to be called after one.
// The fill call takes the size in bytes.
std::vector<SMeshEmitterVertex> Vertices(SMeshEmitter& e)
{
    std::vector<SMeshEmitterVertex> out(e.GetBatchVertexCount());
    e.FillBatchVertices(out.data(), static_cast<uint32_t>(out.size() * sizeof(SMeshEmitterVertex)));
    return out;
}

// Each call fills the indices anew, and the fill uses up a base vertex given through
// SetBatchOwner: only the first call after it shows the offset.
std::vector<uint16_t> Indices(SMeshEmitter& e)
{
    std::vector<uint16_t> out(e.GetBatchIndexCount());
    e.FillBatchIndices(out.data(), static_cast<uint32_t>(out.size() * 2));
    return out;
}

// The bytes of an empty object reference. The emitter's body ends with its mesh reference, so they
// close each body written by hand here.
std::string NullReference()
{
    TWriteArchive out;
    SWriteObjectRef(out, nullptr);
    return out.m_bytes;
}
} // namespace

TEST(SMeshEmitterTest, BodiesReadByVersion)
{
    TSceneHost host;
    TObjectPtr<SMeshEmitter> source = TCreate<SMeshEmitter>("SMeshEmitter");
    EXPECT_EQ(1, source->MaxParticleCount);
    EXPECT_EQ(1.0f, source->SizeRange.yFirst);

    // 352: no flight fields; they keep their defaults.
    TEmitterFixture v352;
    v352.Version = 352;
    TFixtureWriter body;
    // Hidden, the spare word, orientation mode and detail, then the three pivot values. Version
    // 352 goes straight from there to the mesh reference.
    body.U32(1).U32(7).U32(2).U32(0).F32(1.0f).F32(2.0f).F32(3.0f);
    TObjectPtr<SMeshEmitter> a = TCreate<SMeshEmitter>("SMeshEmitter");
    TReadArchive in352(v352.Body(*source) + body.Bytes() + NullReference(), 352);
    a->Serialize(*in352);
    EXPECT_FALSE(in352->HasFailed());
    // Being exactly at the end shows that the reader took neither a field too many nor one too
    // few.
    EXPECT_EQ(1, in352->IsEOF());
    EXPECT_EQ(1u, a->Hidden);
    EXPECT_EQ(7u, a->SpareWord);
    EXPECT_EQ(2u, a->OrientationMode);
    EXPECT_EQ(0u, a->OrientationDetail);
    EXPECT_EQ(3.0f, a->PivotOffset.z);
    EXPECT_EQ(0u, a->FlightOn);
    EXPECT_EQ(10.0f, a->FlightEnd[1]);
    EXPECT_EQ(1.0f, a->FlightDuration);
    EXPECT_EQ(100.0f, a->OrbitRadius);

    // 346: four more bytes before each of the first three words.
    TEmitterFixture v346;
    v346.Version = 346;
    TFixtureWriter old;
    // The 0xDEAD words are filler that the reader must skip. If it did not, Hidden would read
    // 0xDEAD instead of 1. The fourth word, the orientation detail, has no filler in front.
    old.U32(0xDEAD).U32(1).U32(0xDEAD).U32(5).U32(0xDEAD).U32(1).U32(1);
    old.F32(0.0f).F32(0.0f).F32(4.0f);
    TObjectPtr<SMeshEmitter> b = TCreate<SMeshEmitter>("SMeshEmitter");
    TReadArchive in346(v346.Body(*source) + old.Bytes() + NullReference(), 346);
    b->Serialize(*in346);
    EXPECT_FALSE(in346->HasFailed());
    EXPECT_EQ(1, in346->IsEOF());
    EXPECT_EQ(1u, b->Hidden);
    EXPECT_EQ(5u, b->SpareWord);
    EXPECT_EQ(1u, b->OrientationMode);
    EXPECT_EQ(4.0f, b->PivotOffset.z);

    // 366: every field, written and read back.
    source->FlightOn = 1;
    source->FlightStart[0] = 2.0f;
    source->ColorByFlight = 1;
    source->OrbitDirection = 0;
    TWriteArchive out;
    source->Serialize(out);
    TFixtureWriter tail;
    tail.U32(0).U32(0).U32(0).U32(1).F32(0.0f).F32(0.0f).F32(0.0f);
    tail.U32(1).U32(0).F32(2.0f).F32(0.0f).F32(10.0f).F32(10.0f).U32(0).F32(1.0f);
    tail.U32(1).F32(100.0f).F32(0.0f).U32(0);
    const std::string expected = tail.Bytes() + NullReference();
    // Without this check a stream that is too short would make the subtraction below wrap around,
    // as both sizes are unsigned.
    ASSERT_GT(out.m_bytes.size(), expected.size());
    EXPECT_EQ(expected, out.m_bytes.substr(out.m_bytes.size() - expected.size()));
    TObjectPtr<SMeshEmitter> c = TCreate<SMeshEmitter>("SMeshEmitter");
    TReadArchive in366(out.m_bytes, 366);
    c->Serialize(*in366);
    EXPECT_FALSE(in366->HasFailed());
    EXPECT_EQ(2.0f, c->FlightStart[0]);
    EXPECT_EQ(0u, c->OrbitDirection);
}

TEST(SMeshEmitterTest, CopiesShareTheMeshOnlyWithMeshEmitters)
{
    TMeshPool pool;
    pool.Emitter->FlightOn = 1;
    pool.Emitter->OrbitRadius = 5.0f;
    // The count before copying is the baseline: the copy must add exactly one reference, and give
    // it back when it is destroyed.
    const uint32_t held = pool.Mesh->GetRefCount();
    TObjectPtr<SMeshEmitter> copy = TCreate<SMeshEmitter>("SMeshEmitter");
    EXPECT_EQ(1, pool.Emitter->CopyTo(copy.get()));
    EXPECT_EQ(pool.Mesh.get(), copy->GetMesh());
    EXPECT_EQ(held + 1, pool.Mesh->GetRefCount());
    EXPECT_EQ(5.0f, copy->OrbitRadius);
    TObjectPtr<SParticleEmitter> other = TCreate<SParticleEmitter>("SSpriteEmitter");
    // A sprite emitter has no mesh to receive, so the copy is refused with 0.
    EXPECT_EQ(0, pool.Emitter->CopyTo(other.get()));
    copy.reset();
    EXPECT_EQ(held, pool.Mesh->GetRefCount());
}

TEST(SMeshEmitterTest, AFailedLoadLogsItsLineBeforeTheBase)
{
    TMeshPool pool;
    pool.Emitter->SetName("rock");
    pool.Host.Resources.TakeLines();
    pool.Emitter->FileOverlapAsynComplete(nullptr, 0);
    const std::vector<std::string> lines = pool.Host.Resources.TakeLines();
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared, because the base may log its own after it. The text says
    // SStaticmeshEmitter, which is not the class name, and is matched as it stands.
    EXPECT_EQ("Tolvek Graphic SStaticmeshEmitter Load Failed! Name : rock", lines[0]);
}

TEST(SMeshEmitterTest, TwoParticlesMergeTheirCopiesIntoOneStreamPair)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    // Slots 0 and 2 live and slot 1 is dead. Dead slots leave no gap, so the copy for slot 2
    // starts at vertex 24 and index 36.
    pool.Fill(3, {0, 2});
    e.Particles[2].color[0] = 0.5f;
    e.Particles[2].size = {3.0f, 3.0f, 3.0f};
    pool.Batches[1].SetBatching(1);
    e.SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(48u, e.GetBatchVertexCount());
    EXPECT_EQ(72u, e.GetBatchIndexCount());
    // A vertex takes 36 bytes and an index 2, so the sizes are 48 x 36 = 1,728 and 72 x 2 = 144
    // bytes.
    EXPECT_EQ(48u * 36u, e.GetBatchVertexDataSize());
    EXPECT_EQ(72u * 2u, e.GetBatchIndexDataSize());
    EXPECT_EQ(0u, e.SingleValid) << "two live particles: no single-particle record";

    const std::vector<uint16_t> indices = Indices(e);
    ASSERT_EQ(72u, indices.size());
    EXPECT_EQ(indices[0] + 24, indices[36]) << "the second copy counts from its own vertices";
    // The next fill adds 100 to each index and then forgets it. Filling twice without setting it
    // again gives the plain indices the second time, which the two checks below show.
    e.SetBatchOwner(100);
    EXPECT_EQ(indices[5] + 100, Indices(e)[5]) << "the batch's base vertex, once";
    EXPECT_EQ(indices[5], Indices(e)[5]);

    const std::vector<SMeshEmitterVertex> v = Vertices(e);
    ASSERT_EQ(48u, v.size());
    // Slot 2: size 3, at (2, 4, 0); vertex 5 at x 5 becomes x 2 + 15.
    EXPECT_FLOAT_EQ(17.0f, v[24 + 5].position[0]);
    EXPECT_FLOAT_EQ(4.0f, v[24 + 5].position[1]);
    EXPECT_FLOAT_EQ(3.0f, v[24 + 5].normal[1]) << "turned and sized, not renormalised";
    EXPECT_EQ(5.0f, v[24 + 5].u);
    // Red 0.5 becomes 127, or 0x7F, and the other three channels stay at 0xFF.
    EXPECT_EQ(0xFFFFFF7Fu, v[24].color) << "red in the lowest byte";
    EXPECT_EQ(0xFFFFFFFFu, v[0].color);
}

TEST(SMeshEmitterTest, OnlyTheCopiesThatFitSixteenBitIndicesAreDrawn)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    std::vector<int32_t> alive;
    // No slot starts out alive. The loop then marks all 3,000, more copies than 16-bit indices can
    // address.
    pool.Fill(3000, {});
    for (SParticle& p : e.Particles)
        p.flags = SParticle::ALIVE;
    e.SubmitBatch(nullptr, &pool.View);
    // 65,536 / 24 whole copies.
    EXPECT_EQ(2730u * 24u, e.GetBatchVertexCount());
    const std::vector<uint16_t> indices = Indices(e);
    // 65,536 / 24 is 2,730.67, so 2,730 copies fit and use 65,520 vertices. A copy is drawn whole
    // or not at all, and the remaining 270 particles are left out.
    ASSERT_EQ(2730u * 36u, indices.size());
    uint16_t largest = 0;
    for (uint16_t i : indices)
        largest = std::max(largest, i);
    // Each copy's indices are offset by 24 times its number, so none may reach the vertex count of
    // 65,520.
    EXPECT_LT(largest, 2730 * 24);
    EXPECT_EQ(2730u * 24u * 36u, static_cast<uint32_t>(Vertices(e).size() * 36u));
}

TEST(SMeshEmitterTest, HiddenSimulatesButCountsAndDrawsNothing)
{
    for (uint32_t hidden : {0u, 1u})
    {
        TMeshPool pool;
        SMeshEmitter& e = *pool.Emitter;
        e.Hidden = hidden;
        e.CollisionExtent = SVector3{2.0f, 2.0f, 2.0f};
        // Start works out the extent in use. A visible emitter multiplies by the mesh box, 2 x (2,
        // 4, 6) = (4, 8, 12), while a hidden one multiplies by 1.
        e.Start(1);
        if (hidden != 0)
            TExpectNear({2.0f, 2.0f, 2.0f}, e.CollisionExtentInUse, "times (1, 1, 1)");
        else
            TExpectNear({4.0f, 8.0f, 12.0f}, e.CollisionExtentInUse, "times the mesh's size");
        pool.Fill(2, {0, 1});
        TSceneRenderInterface device;
        // No list is collecting, so a visible emitter draws straight to the device. The hidden one
        // must leave both the vertex count and the device calls at nothing.
        e.SubmitBatch(&device, &pool.View);
        EXPECT_EQ(hidden != 0 ? 0u : 48u, e.GetBatchVertexCount()) << hidden;
        EXPECT_EQ(hidden != 0, device.Of("DrawPrimitive").empty()) << hidden;
    }
}

TEST(SMeshEmitterTest, ADirectDrawGoesSectionBySection)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    TObjectPtr<SStaticMesh> twoSections = MakeMesh(6, {2, 1});
    TObjectPtr<SMaterial> sectionMaterial = TCreate<SMaterial>("SParticleMaterial");
    // The first section has no material of its own and falls back to the emitter's, while the
    // second brings one.
    twoSections->Materials = {nullptr, sectionMaterial.get()};
    sectionMaterial->AddRef(); // the mesh's reference
    e.SetMesh(twoSections.get());
    pool.Fill(2, {0, 1});
    TSceneRenderInterface device;
    e.SubmitBatch(&device, &pool.View);
    EXPECT_EQ(std::vector<std::string>({"SetVertexFormat 8 stream"}), device.Of("SetVertexFormat"));
    EXPECT_EQ(std::vector<std::string>({"SetFog 0 none 0 0"}), device.Of("SetFog"));
    // Indices are grouped by section and not by particle: 2 triangles x 2 particles = 4 from index
    // 0, then 1 x 2 = 2 from index 12, which is 4 x 3. Both draws span the 2 x 6 = 12 vertices.
    EXPECT_EQ(
        std::vector<std::string>({"DrawPrimitive 3 0 4 0 12 0", "DrawPrimitive 3 0 2 12 12 0"}),
        device.Of("DrawPrimitive"))
        << "each section's triangles times the particles, after the earlier sections' indices";
    ASSERT_EQ(2u, device.Materials.size());
    // The casts turn the material into the interface type the device recorded, because the address
    // of a base interface may differ from that of the object.
    EXPECT_EQ(dynamic_cast<IMaterialSource*>(pool.Material.get()), device.Materials[0]);
    EXPECT_EQ(dynamic_cast<IMaterialSource*>(sectionMaterial.get()), device.Materials[1]);

    // While a batch list collects, the emitter joins it as kind 2 instead.
    TSceneRenderInterface quiet;
    pool.Batches[1].SetBatching(1);
    e.SubmitBatch(&quiet, &pool.View);
    // Joining the list must not touch the device at all, not even to set the vertex format or fog.
    EXPECT_TRUE(quiet.Calls.empty());
    EXPECT_EQ(1u, pool.Batches[1].GetRecordCount());
}

TEST(SMeshEmitterTest, OneLiveParticleIsRecordedForTheBatchMeshPath)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    // Two slots with one alive: what counts is the number of live particles and not the number of
    // slots.
    pool.Fill(2, {1});
    e.Lighting = 1;
    // With Lighting on, the effect's light colour goes into the recorded colour, here halving
    // green.
    pool.Effect->LightColor[1] = 0.5f;
    e.SubmitBatch(nullptr, &pool.View);
    ASSERT_EQ(1u, e.SingleValid);
    EXPECT_EQ(2.0f, e.SingleMatrix.m[0]) << "size 2";
    // Elements 12 to 14 of the matrix hold the translation, so this is the position of slot 1 at
    // (1, 2, 0).
    EXPECT_EQ(1.0f, e.SingleMatrix.m[12]);
    EXPECT_EQ(2.0f, e.SingleMatrix.m[13]);
    EXPECT_EQ(0.5f, e.SingleColor[1]);
}

TEST(SMeshEmitterTest, OrientationRulesTurnTheCopy)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    pool.Fill(1, {0});
    SParticle& p = e.Particles[0];
    // Size 1 keeps the matrix axes at unit length, so the comparison is about direction alone.
    p.size = {1.0f, 1.0f, 1.0f};
    p.direction = {1.0f, 0.0f, 0.0f};
    // Mode 0 and the unknown mode 5 leave the mesh unturned whatever the view, mode 1 turns it to
    // the view, and mode 2 turns it to the motion along +x. For the upright case the view (1, 1,
    // 0) loses its y part, so +z ends on (1, 0, 0).
    const struct
    {
        uint32_t mode, detail;
        SVector3 view;
        SVector3 zAxis; // where the mesh's +z goes
    } cases[] = {
        {0, 1, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
        {2, 0, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}}, // z onto the motion
        {2, 1, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}, // y onto it: z stays level
        {2, 2, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}, // no rule
        {1, 1, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, // upright: yaw only
        {5, 0, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        e.OrientationMode = c.mode;
        e.OrientationDetail = c.detail;
        const SMatrix4 m = e.ParticleMatrix(p, c.view);
        // Elements 8 to 10 are the image of the mesh's +z axis.
        TExpectNear(
            c.zAxis, SVector3{m.m[8], m.m[9], m.m[10]},
            ("mode " + std::to_string(c.mode) + " detail " + std::to_string(c.detail)).c_str());
    }
    // Not upright, the copy also pitches up to the camera (the engine's sine table: 1e-3).
    e.OrientationMode = 1;
    e.OrientationDetail = 0;
    // The view (0, 1, -1) has length 1.414, so the z axis should end at (0, 0.707, -0.707). The y
    // part survives here because the upright rule is off.
    const SMatrix4 pitched = e.ParticleMatrix(p, SVector3{0.0f, 1.0f, -1.0f});
    EXPECT_NEAR(0.0f, pitched.m[8], 1e-3f);
    EXPECT_NEAR(0.70710678f, pitched.m[9], 1e-3f);
    EXPECT_NEAR(-0.70710678f, pitched.m[10], 1e-3f);
    // With a pivot the copy moves by the pivot turned and sized with it.
    e.OrientationMode = 0;
    p.size = {2.0f, 2.0f, 2.0f};
    e.PivotOffset = {0.0f, 0.0f, 1.0f};
    const SMatrix4 m = e.ParticleMatrix(p, SVector3::UNIT_Z);
    // The pivot (0, 0, 1) times size 2 gives an offset of (0, 0, 2) from the particle, which sits
    // at the origin.
    TExpectNear({0.0f, 0.0f, 2.0f}, SVector3{m.m[12], m.m[13], m.m[14]}, "pivot");
}

TEST(SMeshEmitterTest, TheFlightJumpsMovesAndOrbits)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    e.FlightOn = 1;
    e.FlightByProgress = 1;
    TObjectPtr<SScalerFilter> scaler = TCreate<SScalerFilter>("SScalerFilter");
    // The flight writes its values into the scaler in the material's first coordinate filter, so
    // the test keeps a pointer to read them back.
    pool.Material->SetCoordFilter1(scaler.get());
    e.Start(1);

    // A time of 0 jumps at once: half way from 0 to 10 is 5.
    e.SetProgress(0, 0.5f);
    EXPECT_EQ(5.0f, e.FlightValue[0]);
    EXPECT_EQ(0.5f, e.FlightProgress);

    // With a time the value moves instead. From 5 to 10 in 500 ms, the 0.25 s update covers half:
    // 5 + 2.5 = 7.5.
    e.SetProgress(500, 1.0f);
    e.Update(0.25f);
    EXPECT_NEAR(7.5f, e.FlightValue[1], 1e-4f) << "half way in half the time";
    EXPECT_NEAR(7.5f, scaler->ScaleU, 1e-4f) << "the material's scaler follows";
    EXPECT_NEAR(0.75f, e.FlightProgress, 1e-4f);
    // Only 0.25 s of the move is left, so a full second would overshoot if the value were not held
    // at 10.
    e.Update(1.0f);
    EXPECT_NEAR(10.0f, e.FlightValue[0], 1e-4f) << "and stops at the target";

    // The orbit: at progress 0.25 a quarter turn.
    e.FlightProgress = 0.25f;
    SVector3 origin;
    // A quarter turn on the radius of 100 leaves nothing on x and the whole radius on z. Only the
    // sign depends on the direction.
    e.GetEmitOrigin(&origin);
    TExpectNear({0.0f, 0.0f, -100.0f}, origin, "direction 1 negates z");
    e.OrbitDirection = 0;
    e.GetEmitOrigin(&origin);
    TExpectNear({0.0f, 0.0f, 100.0f}, origin, "direction 0");
    e.FlightOn = 0;
    e.GetEmitOrigin(&origin);
    TExpectNear(SVector3::ZERO, origin, "no flight: the origin");

    // Colour by flight reads the progress.
    float progress = -1.0f;
    // A result of 0 tells the caller that the flight does not drive the colour curve.
    EXPECT_EQ(0, e.GetColourCurveProgress(&progress));
    e.ColorByFlight = 1;
    EXPECT_EQ(1, e.GetColourCurveProgress(&progress));
    // This is the progress set by hand for the orbit above. Turning the flight off did not clear
    // it.
    EXPECT_EQ(0.25f, progress);
}

TEST(SMeshEmitterTest, AFlightThatGoesNowhereHasArrived)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    e.FlightOn = 1;
    // Start and end are both 0, so a progress worked out as the way covered over the whole way
    // would be 0 / 0.
    e.FlightEnd[0] = e.FlightEnd[1] = 0.0f;
    e.Start(1);
    e.Update(0.1f);
    EXPECT_EQ(1.0f, e.FlightProgress);
    e.SetProgress(0, 0.3f);
    // With no way to cover, the flight counts as complete, and asking for progress 0.3 cannot take
    // it back.
    EXPECT_EQ(1.0f, e.FlightProgress);
    EXPECT_FALSE(std::isnan(e.FlightValue[0]));
}

TEST(SMeshEmitterTest, AnAcceleratedFlightRestartsWithEachReset)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    e.FlightOn = 1;
    e.AcceleratedFlight = 1;
    // With 2 s in total, the first 1 s step ends exactly at half time.
    e.FlightDuration = 2.0f;
    e.Start(1);
    e.Update(1.0f);
    // Constant acceleration from rest would reach only 2.5 here. Reaching 5 at half time means
    // that the second half mirrors the first.
    EXPECT_NEAR(5.0f, e.FlightValue[0], 1e-3f) << "half the way at half the time, eased";
    e.Update(1.0f);
    EXPECT_NEAR(10.0f, e.FlightValue[0], 1e-3f);
    // Reset must take back both the value and the progress, or the next run would begin at the
    // target.
    e.Reset();
    EXPECT_EQ(0.0f, e.FlightValue[0]);
    EXPECT_EQ(0.0f, e.FlightProgress);
}

TEST(SMeshEmitterTest, TheEffectsProgressJumpReachesFlightsByProgress)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    // The qualified call marks the effect as loaded through the SGraphicObject version, without
    // running the effect's own override.
    pool.Effect->SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    e.FlightOn = 1;
    // The same jump is sent twice, and only the emitter's flag changes between the calls, so the
    // flag alone decides whether the effect's progress reaches the flight.
    pool.Effect->SetProgress(0, 0.5f);
    EXPECT_EQ(0.0f, e.FlightValue[0]) << "not by progress: untouched";
    e.FlightByProgress = 1;
    pool.Effect->SetProgress(0, 0.5f);
    EXPECT_EQ(5.0f, e.FlightValue[0]);
}

TEST(SMeshEmitterTest, AMeshStillLoadingHoldsTheUpdateAndTheSubmission)
{
    TMeshPool pool;
    SMeshEmitter& e = *pool.Emitter;
    // No load completion is reported for this mesh, so it stays in the loading state for the whole
    // test.
    TObjectPtr<SStaticMesh> loading = TCreate<SStaticMesh>("SStaticMesh");
    e.SetMesh(loading.get());
    e.FlightOn = 1;
    e.Start(1);
    // With the default duration of 1 s, this step would have taken the flight half way, to 5, had
    // it not been held back.
    e.Update(0.5f);
    EXPECT_EQ(0.0f, e.FlightValue[0]) << "no flight while the mesh loads";
    // A live particle is present, so the vertex count of 0 can only be due to the mesh that is
    // still loading.
    pool.Fill(1, {0});
    e.SubmitBatch(nullptr, &pool.View);
    EXPECT_EQ(0u, e.GetBatchVertexCount());
}
