/*
 * Checks sky loading, geometry, motion and drawing by comparing results with exact counts,
 * coordinates and logged render calls. File tests build a body as bytes, read it into a sky and
 * look at the fields. Drawing tests take a sky through PostLoad, which sizes the dome and band
 * streams, then render it against the bench and compare the logged call strings. The stream tests
 * need no bench and call the generators directly. Materials must be in a dome before PostLoad, and
 * a texture counts as ready only after its load has been completed by hand. Lists of materials,
 * bands and effects hold raw pointers, so each entry needs a reference of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SAmbience.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SSkyEffect.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/env/SSkyMeshOBject.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/env/TSkyBench.h"

// The sky: its file body with the bands, effects, dome materials, sun material and ambience;
// the generated domes and bands; the ambience layers; the turning angles; the fog of the domes
// and bands; the sun; the sky's place in the scene's frame.
namespace
{
// Serves as the exclusive upper bound of a turning angle, and as a rate that makes exactly one
// full turn in one second.
constexpr float SKY_TWO_PI = 6.28318530718f;

// The settings groups of a sky body, in file order, with their defaults.
void WriteSettings(TFixtureWriter& w, float fogAmount = 0.0f, uint32_t sunOn = 0,
                   uint32_t direct = 0)
{
    // The reader has no field tags to go by, so the order and width of each value here are the
    // format. The same groups are used for each version the tests read, from 323 to 366; only what
    // follows them differs.
    w.U32(0).F32(0.0f).F32(0.1f).F32(0.1f).F32(0.0f).F32(0.0f);
    w.U32(sunOn).F32(1.0f).F32(100.0f).F32(0.0f).F32(0.0f).F32(0.1f).F32(10.0f).F32(fogAmount);
    w.F32(1.0f).U32(0x7F7F7F7Fu).U32(0).U32(0);
    w.F32(0.0f).U32(0).F32(0.0f);
    w.U32(0).F32(0.0f).F32(0.0f).U32(0).F32(0.0f).F32(0.0f).F32(-90.0f);
    w.F32(0.1f).F32(0.1f).F32(0.0f).F32(0.0f);
    w.U32(direct);
}

// A band's body.
void WriteBand(TFixtureWriter& w, uint32_t columns)
{
    // The third value comes back as Columns and the sixth as Lift, so a value added or moved here
    // shifts what the later fields read.
    w.F32(0.0f).F32(30.0f).U32(columns).F32(0.5f).F32(15.0f).F32(100.0f);
    w.Ref("", "").U32(0).F32(0.0f).U32(0).F32(0.0f);
}

// The sky read from an exact-size copy of the bytes; `failed` gets the archive's failure mark.
TObjectPtr<SSky> ReadSky(const std::string& bytes, uint32_t version, int* failed)
{
    // PostLoad is left to the caller, because some tests look at the state between reading and
    // preparing. Callers preset `failed` to the opposite of what they expect, so a mark that is
    // not set shows up as a failure.
    TObjectPtr<SSky> object = TCreate<SSky>("SSky");
    TReadArchive archive(bytes, version);
    object->Serialize(*archive);
    *failed = archive->HasFailed();
    return object;
}

// GoogleTest builds a new fixture for each test, so changes to the bench's host, view or camera do
// not carry over into the next one.
class SSkyTest : public ::testing::Test
{
protected:
    // A ready material of the family (a texture whose load completed).
    TObjectPtr<STexture> ReadyTexture()
    {
        // Completing the load by hand with a result of 1 makes the texture ready without a real
        // file; a texture that is merely created stays unready and its segment is skipped in
        // drawing.
        TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
        texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    // A sky whose first dome has `segments` ready materials, prepared.
    TObjectPtr<SSky> DomeSky(uint32_t segments)
    {
        TObjectPtr<SSky> sky = TCreate<SSky>("SSky");
        for (uint32_t i = 0; i < segments; ++i)
        {
            TObjectPtr<STexture> texture = ReadyTexture();
            // The list stores a bare pointer while the local smart pointer gives up its reference
            // at the end of the pass. The extra reference is the one the sky owns.
            texture->AddRef();
            sky->GetDome(0).materials.push_back(texture.get());
        }
        // The segment count is taken from the material list here, so the loop has to come first.
        // With 0 segments the dome stays without geometry.
        sky->PostLoad();
        return sky;
    }

    // Holds the scene, camera, view, host and recording render interface that the tests steer and
    // inspect.
    TSkyBench m_bench;
};
} // namespace

// Files.

TEST_F(SSkyTest, ABodyReadsItsBandsEffectsAndDomeMaterials)
{
    TFixtureWriter w;
    // Two band slots are announced: the embedded one and, after its body, a plain 0 for an empty
    // slot. The empty slot stays in the list as null, so code walking the bands must expect null
    // entries.
    w.F32(38000.0f).U32(2);
    w.Embedded("SSkyMeshOBject", "ring");
    WriteBand(w, 8);
    w.U32(0);
    WriteSettings(w, 0.25f);
    w.U32(1).Embedded("SSkyEffect", "stars").Str("Stars").F32(900.0f).F32(30.0f).F32(45.0f);
    // The middle reference is of a class that is no material. It loads as null but keeps its
    // place, so the third texture stays at index 2 and still belongs to the third segment.
    w.U32(3).Ref("STexture", "a").Ref("SEffect", "not a material").Ref("STexture", "b");
    // The counts of the second dome's materials and of the sun materials. Nothing follows them,
    // because version 323 has no ambience entry.
    w.U32(0).U32(0);
    int failed = 1;
    TObjectPtr<SSky> sky = ReadSky(w.Bytes(), 323, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_FLOAT_EQ(38000.0f, sky->Radius);
    ASSERT_EQ(2u, sky->GetSkyMeshes().size());
    ASSERT_NE(nullptr, sky->GetSkyMeshes()[0]);
    EXPECT_EQ(8u, sky->GetSkyMeshes()[0]->Columns);
    EXPECT_FLOAT_EQ(100.0f, sky->GetSkyMeshes()[0]->Lift);
    EXPECT_EQ(nullptr, sky->GetSkyMeshes()[1]);
    EXPECT_FLOAT_EQ(0.25f, sky->FogAmount);
    ASSERT_EQ(1u, sky->GetSkyEffects().size());
    EXPECT_EQ("Stars", sky->GetSkyEffects()[0]->EffectName);
    EXPECT_FLOAT_EQ(900.0f, sky->GetSkyEffects()[0]->Distance);
    // Version 323: the effect has no scale in the file.
    EXPECT_FLOAT_EQ(1.0f, sky->GetSkyEffects()[0]->Scale);
    const std::vector<SMaterial*>& materials = sky->GetDome(0).materials;
    ASSERT_EQ(3u, materials.size());
    EXPECT_NE(nullptr, materials[0]);
    EXPECT_EQ(nullptr, materials[1]);
    EXPECT_NE(nullptr, materials[2]);
    EXPECT_EQ(nullptr, sky->GetAmbience());
    // PostLoad: one segment per material, the band's streams from its settings.
    sky->PostLoad();
    EXPECT_EQ(3 * 45, sky->GetDome(0).vertices.GetVertexCount());
    EXPECT_EQ(3 * 192, sky->GetDome(0).indices.GetIndexCount());
    EXPECT_EQ(0, sky->GetDome(1).vertices.GetVertexCount());
    // 8 columns have 9 edges with two vertices each, which gives 18.
    EXPECT_EQ(18, sky->GetSkyMeshes()[0]->GetVertexStream().GetVertexCount());
}

TEST_F(SSkyTest, TheAmbienceFollowsFrom325AndTheEffectScaleFrom324)
{
    // The body has to grow with the version exactly as the reader does; a value too many or too
    // few would shift everything after it or run past the end.
    auto body = [](uint32_t version)
    {
        TFixtureWriter w;
        w.F32(40000.0f).U32(0);
        WriteSettings(w);
        w.U32(1).Embedded("SSkyEffect", "fx").Str("Fx").F32(500.0f).F32(0.0f).F32(0.0f);
        if (version >= 324)
            w.F32(3.0f);
        // Materials of the first dome, materials of the second dome, and sun materials, all with a
        // count of 0.
        w.U32(0).U32(0).U32(0);
        if (version >= 325)
        {
            w.Embedded("SAmbience", "mist").F32(2.0f).F32(3.0f);
            // The ambience has eight material slots, four back and then four front. One reference
            // and seven zeros fill them, so BackMaterials[0] is set and FrontMaterials[3], the
            // last slot, is null.
            w.Ref("STexture", "tl");
            for (int i = 0; i < 7; ++i)
                w.U32(0);
        }
        return w.Bytes();
    };
    for (uint32_t version : {323u, 324u, 325u})
    {
        int failed = 1;
        TObjectPtr<SSky> sky = ReadSky(body(version), version, &failed);
        ASSERT_EQ(0, failed) << version;
        EXPECT_FLOAT_EQ(version >= 324 ? 3.0f : 1.0f, sky->GetSkyEffects()[0]->Scale) << version;
        EXPECT_EQ(version >= 325, sky->GetAmbience() != nullptr) << version;
        if (version >= 325)
        {
            EXPECT_FLOAT_EQ(2.0f, sky->GetAmbience()->BackSize);
            EXPECT_FLOAT_EQ(3.0f, sky->GetAmbience()->FrontSize);
            EXPECT_NE(nullptr, sky->GetAmbience()->BackMaterials[0]);
            EXPECT_EQ(nullptr, sky->GetAmbience()->FrontMaterials[3]);
        }
    }
}

TEST_F(SSkyTest, BadCountsAndLongNamesFailTheLoad)
{
    struct TCase
    {
        const char* what;
        std::string bytes;
    };
    std::vector<TCase> cases;
    {
        TFixtureWriter w;
        // The count claims 1,073,741,824 bands with no byte behind it, so the load has to fail on
        // the count and the remaining size.
        w.F32(40000.0f).U32(0x40000000u);
        cases.push_back({"band count beyond the bytes", w.Bytes()});
    }
    {
        TFixtureWriter w;
        w.F32(40000.0f).U32(0);
        WriteSettings(w);
        // A thousand materials are claimed and one is present. The list must end up empty, so the
        // one readable reference is not kept either.
        w.U32(0).U32(1000).Ref("STexture", "a");
        cases.push_back({"material count beyond the bytes", w.Bytes()});
    }
    {
        TFixtureWriter w;
        w.F32(40000.0f).U32(0);
        WriteSettings(w);
        // 257 characters is one more than the limit of 256. The three zeros before it are the
        // effects and the materials of the two domes; the 1 announces a single sun material.
        w.U32(0).U32(0).U32(0).U32(1).Str(std::string(257, 's'));
        cases.push_back({"sun-material name over 256 bytes", w.Bytes()});
    }
    {
        TFixtureWriter w;
        w.F32(40000.0f).U32(0);
        WriteSettings(w);
        // The next thing due is the effect count, and the bytes end before it.
        cases.push_back({"cut after the settings", w.Bytes()});
    }
    for (const TCase& c : cases)
    {
        // Starts at 0, the value of a good load, so the check passes only if the archive really
        // reports the failure.
        int failed = 0;
        TObjectPtr<SSky> sky = ReadSky(c.bytes, 325, &failed);
        EXPECT_EQ(1, failed) << c.what;
        EXPECT_TRUE(sky->GetDome(0).materials.empty()) << c.what;
        EXPECT_EQ(nullptr, sky->GetSunMaterial()) << c.what;
    }
}

TEST_F(SSkyTest, AWrittenSkyReadsBackWithItsSunMaterial)
{
    TObjectPtr<SSky> sky = DomeSky(0);
    sky->SunOn = 1;
    sky->SunSize = 250.0f;
    sky->SunDrawnDirectly = 1;
    sky->GetDome(1).tilt = -45.0f;
    {
        int failed = 1;
        TFixtureWriter w;
        w.F32(40000.0f).U32(0);
        WriteSettings(w, 0.0f, 1, 1);
        w.U32(0).U32(0).U32(0).U32(1).Str("sun");
        TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
        // The material's own written body goes in unchanged behind its name. The closing 0 is the
        // empty ambience slot that versions from 325 on expect.
        w.Raw(TWritten(*material)).U32(0);
        TObjectPtr<SSky> read = ReadSky(w.Bytes(), 366, &failed);
        ASSERT_EQ(0, failed);
        ASSERT_NE(nullptr, read->GetSunMaterial());
        EXPECT_STREQ("sun", read->GetSunMaterial()->GetName());
        EXPECT_EQ(0, read->GetSunMaterial()->IsLoaded());
        // The sky's PostLoad passes on to the nested sun material, which is unloaded until then.
        // The sky is written out only after this call, so PostLoad must leave the stored fields as
        // they were read.
        read->PostLoad();
        EXPECT_EQ(1, read->GetSunMaterial()->IsLoaded());
        // What is read is written back the same.
        EXPECT_EQ(w.Bytes(), TWritten(*read));
    }
}

// Generated geometry.

TEST(SSkyStreamsTest, OneDomeSegmentHas45VerticesAnd192Indices)
{
    SSkySphereVertexStream vertices;
    SSkySphereIndexStream indices;
    vertices.Segments = 1;
    indices.Segments = 1;
    // 9 rows of 5 vertices make 45, at 32 bytes each. Between them lie 8 by 4 quads with 6 indices
    // each, which makes 192.
    EXPECT_EQ(45, vertices.GetVertexCount());
    EXPECT_EQ(45 * 32, vertices.GetDataSize());
    EXPECT_EQ(192, indices.GetIndexCount());
    std::vector<SSkyVertex> v(45);
    ASSERT_EQ(1, vertices.GetData(v.data()));
    // Row 0 is the zenith, row 8 the nadir; the bands (0.1, 0.1, 0, 0) put the top at v 0 and
    // the bottom at 1; columns take a quarter of the texture each.
    EXPECT_NEAR(1.0f, v[0].y, 1e-6f);
    // Rows are 5 vertices apart, so index 40 is the first vertex of row 8, index 20 the first of
    // row 4, and index 3 lies in column 3 of 4, hence u = 0.75.
    EXPECT_NEAR(-1.0f, v[40].y, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, v[0].v);
    EXPECT_FLOAT_EQ(1.0f, v[44].v);
    EXPECT_FLOAT_EQ(0.75f, v[3].u);
    EXPECT_NEAR(-1.0f, v[0].ny, 1e-6f);
    // The middle row lies on the horizon, its normal pointing inwards.
    EXPECT_NEAR(0.0f, v[20].y, 1e-6f);
    // The sphere has radius 1, so the inward normal is simply the negated position.
    EXPECT_NEAR(-v[20].x, v[20].nx, 1e-6f);
}

TEST(SSkyStreamsTest, DomeIndicesFollowTheQuadPatternAndStayInRange)
{
    SSkySphereIndexStream indices;
    indices.Segments = 3;
    std::vector<uint16_t> data(static_cast<size_t>(indices.GetIndexCount()));
    ASSERT_EQ(3u * 192u, data.size());
    ASSERT_EQ(1, indices.GetData(data.data()));
    size_t n = 0;
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 8; ++j)
            for (uint32_t k = 0; k < 4; ++k, n += 6)
            {
                // The quad's first corner. For segment 1, row 2, column 3 it is 45 + 10 + 3 = 58,
                // giving the triangles 58, 63, 64 and 58, 64, 59. Segments start 45 apart and
                // share no vertices, so each can be drawn with its own material.
                const uint32_t a = 45 * i + 5 * j + k;
                EXPECT_EQ((std::vector<uint16_t>{uint16_t(a), uint16_t(a + 5), uint16_t(a + 6),
                                                 uint16_t(a), uint16_t(a + 6), uint16_t(a + 1)}),
                          std::vector<uint16_t>(data.begin() + n, data.begin() + n + 6));
            }
    EXPECT_LT(*std::max_element(data.begin(), data.end()), 3 * 45);
    // Beyond what 16-bit indices reach, the dome is cut, never wrapped.
    SSkySphereVertexStream vertices;
    // 1456 segments use 65520 vertices, with 65519 as the highest index; one more would need
    // 65565, beyond the 65536 that 16 bits can address. Both streams must stop at the same
    // segment, or indices would point past the vertices.
    vertices.Segments = 100000;
    indices.Segments = 100000;
    EXPECT_EQ(1456 * 45, vertices.GetVertexCount());
    EXPECT_EQ(1456 * 192, indices.GetIndexCount());
    std::vector<uint16_t> many(static_cast<size_t>(indices.GetIndexCount()));
    ASSERT_EQ(1, indices.GetData(many.data()));
    EXPECT_LT(*std::max_element(many.begin(), many.end()), vertices.GetVertexCount());
}

TEST(SSkyStreamsTest, ABandHasTwoVerticesPerColumnEdge)
{
    SSkyPlaneVertexStream vertices;
    SSkyPlaneIndexStream indices;
    vertices.Columns = 4;
    // A quarter turn centred on +z, so the edges run from -45 to +45 degrees. 4 columns have 5
    // edges and thus 10 vertices.
    vertices.Arc = 3.14159265f / 2.0f;
    vertices.Height = 2.0f;
    indices.Quads = 4;
    ASSERT_EQ(10, vertices.GetVertexCount());
    std::vector<SSkyVertex> v(10);
    ASSERT_EQ(1, vertices.GetData(v.data()));
    // Vertices alternate between top and bottom, so even indices lie at half the height above the
    // middle and odd ones at half below. The first edge is at x = sin(-45°), about -0.707.
    EXPECT_NEAR(std::sin(-3.14159265f / 4.0f), v[0].x, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, v[0].y);
    EXPECT_FLOAT_EQ(-1.0f, v[1].y);
    EXPECT_FLOAT_EQ(0.0f, v[1].u);
    EXPECT_FLOAT_EQ(1.0f, v[1].v);
    EXPECT_FLOAT_EQ(1.0f, v[9].u);
    // Vertex 4 is the top of the middle edge, at angle 0 and so straight ahead on +z; its normal
    // points back inwards.
    EXPECT_NEAR(-1.0f, v[4].nz, 1e-6f);
    std::vector<uint16_t> data(static_cast<size_t>(indices.GetIndexCount()));
    ASSERT_EQ(24u, data.size());
    ASSERT_EQ(1, indices.GetData(data.data()));
    // Entries 6 to 11 belong to the second quad. Its first vertex is 2 × 1 = 2, with 3 below it
    // and 4 and 5 on the next edge.
    EXPECT_EQ((std::vector<uint16_t>{2, 4, 3, 4, 5, 3}),
              std::vector<uint16_t>(data.begin() + 6, data.begin() + 12));
    // The column count that generates nothing.
    vertices.Columns = SSkyPlaneVertexStream::NO_COLUMNS;
    indices.Quads = SSkyPlaneVertexStream::NO_COLUMNS;
    EXPECT_EQ(0, vertices.GetVertexCount());
    EXPECT_EQ(0, indices.GetIndexCount());
    EXPECT_EQ(0, vertices.GetData(v.data()));
}

TEST(SSkyStreamsTest, TheAmbienceStreamHoldsFourQuadrantsOf24Vertices)
{
    SAmbienceVertexStream stream;
    EXPECT_EQ(24, stream.GetVertexCount());
    // 24 vertices of 20 bytes: five floats for x, y, z, u and v.
    EXPECT_EQ(480, stream.GetDataSize());
    EXPECT_EQ(20u, stream.GetStride());
    std::vector<SColdCoronaVertex> v(24);
    ASSERT_EQ(1, stream.GetData(v.data()));
    // Each row is x, y, u, v for one vertex of the top-left quadrant, as two triangles. Quadrant i
    // starts at vertex 6 × i, which is why the last one is looked up at 18.
    const float expected[6][4] = {{-1, 1, 0, 0}, {0, 1, 1, 0}, {-1, 0, 0, 1},
                                  {0, 1, 1, 0},  {0, 0, 1, 1}, {-1, 0, 0, 1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i][0], v[i].x) << i;
        EXPECT_EQ(expected[i][1], v[i].y) << i;
        EXPECT_EQ(1.0f, v[i].z) << i;
        EXPECT_EQ(expected[i][2], v[i].u) << i;
        EXPECT_EQ(expected[i][3], v[i].v) << i;
    }
    // The bottom-right quadrant starts at (0, 0).
    EXPECT_EQ(0.0f, v[18].x);
    EXPECT_EQ(0.0f, v[18].y);
}

TEST_F(SSkyTest, ASunOfEqualSizesKeepsItsSizeAtEveryDistance)
{
    TObjectPtr<SSceneNode> sun = TCreate<SSceneNode>("SSceneNode");
    sun->SetCoronaSizes(100.0f, 100.0f, 100.0f);
    for (float distance : {10.0f, 1000.0f, 100000.0f})
    {
        sun->SetPosition(SVector3{0.0f, 0.0f, distance}, 0);
        SColdCoronaVertex quad[6];
        // The up and right axes are deliberately 2 and 3 long. Corners still at 100 show that the
        // axes are normalised; used as given they would put the corners at 300 and 200.
        SColdCoronaVertexStream::BuildQuad(*sun, SVector3::ZERO, SVector3{0.0f, 2.0f, 0.0f},
                                           SVector3{3.0f, 0.0f, 0.0f}, quad);
        EXPECT_FLOAT_EQ(-100.0f, quad[0].x) << distance;
        EXPECT_FLOAT_EQ(100.0f, quad[0].y) << distance;
        EXPECT_FLOAT_EQ(100.0f, quad[5].x) << distance;
        EXPECT_FLOAT_EQ(-100.0f, quad[5].y) << distance;
    }
}

// The ambience.

TEST_F(SSkyTest, TheBackLayersDrawOnlyTheirReadyQuadrants)
{
    TObjectPtr<SAmbience> ambience = TCreate<SAmbience>("SAmbience");
    TObjectPtr<STexture> ready = ReadyTexture();
    ambience->BackMaterials[0] = ready.get();
    ready->AddRef();
    // A texture whose load has not completed fills this slot, so the quadrant must be skipped.
    // release() hands the reference over to the ambience.
    ambience->BackMaterials[2] = TCreate<STexture>("STexture").release();
    ambience->BackSize = 2.0f;
    ambience->RenderBack(&m_bench.Ri, m_bench.View.get());
    // Start vertex 0, two triangles, six vertices: only the first quadrant.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 2 0 6 0"}),
              m_bench.Ri.Of("DrawPrimitive"));
    EXPECT_EQ((std::vector<std::string>{"SetVertexFormat 4 stream"}),
              m_bench.Ri.Of("SetVertexFormat"));
    const SMatrix4& projection = m_bench.Ri.Transforms[2];
    // The size of 2 halves both scales, and x is divided by a further 4/3: 0.375 across and 0.5
    // down.
    EXPECT_FLOAT_EQ(1.0f / (2.0f * 4.0f / 3.0f), projection.m[0]);
    EXPECT_FLOAT_EQ(0.5f, projection.m[5]);
    uint32_t bits = 0;
    // Copied out as bits because the float comparison would accept neighbouring values, while this
    // depth scale has to match exactly.
    std::memcpy(&bits, &projection.m[10], sizeof(bits));
    EXPECT_EQ(0x3A833405u, bits);
    // With this offset the depth terms cancel at z = 1.
    EXPECT_FLOAT_EQ(-projection.m[10], projection.m[14]);
    EXPECT_FLOAT_EQ(100.0f, m_bench.Ri.Transforms[1].m[14]);
    const TSceneRenderInterface::TStreamBytes* bytes = m_bench.Ri.BytesOf(&ambience->GetStream());
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(480u, bytes->bytes.size());
}

TEST_F(SSkyTest, TheFrontLayersPassEveryDepthAndSkipAMaterialThatCannotBeSet)
{
    TObjectPtr<SAmbience> ambience = TCreate<SAmbience>("SAmbience");
    for (uint32_t i : {1u, 3u})
        ambience->FrontMaterials[i] = ReadyTexture().release();
    ambience->RenderFront(&m_bench.Ri, m_bench.View.get());
    // The override is switched on for the layers and off again afterwards; left on, it would
    // affect whatever is drawn next.
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 1 7", "SetDepthFuncOverride 0 3"}),
              m_bench.Ri.Of("SetDepthFuncOverride"));
    // Start vertices 6 and 18 are 6 × 1 and 6 × 3, the two slots that were filled.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 6 2 0 6 0", "DrawPrimitive 3 18 2 0 6 0"}),
              m_bench.Ri.Of("DrawPrimitive"));
    m_bench.Ri.Calls.clear();
    // Makes the named call fail. The draw must then be skipped, or the quadrant would appear with
    // whatever material was set before.
    m_bench.Ri.FailingSlots = {"SetMaterial"};
    ambience->RenderFront(&m_bench.Ri, m_bench.View.get());
    EXPECT_TRUE(m_bench.Ri.Of("DrawPrimitive").empty());
    // A stream that cannot be set draws nothing.
    m_bench.Ri.Calls.clear();
    m_bench.Ri.FailingSlots = {"SetVertexFormat"};
    ambience->RenderFront(&m_bench.Ri, m_bench.View.get());
    EXPECT_TRUE(m_bench.Ri.Of("SetMaterial").empty());
}

// The frame's advance.

TEST_F(SSkyTest, TurningAnglesStayWithinOneTurn)
{
    TObjectPtr<SSky> sky = DomeSky(1);
    sky->GetSkyMeshes().push_back(TCreate<SSkyMeshOBject>("SSkyMeshOBject").release());
    SSkyMeshOBject* band = sky->GetSkyMeshes()[0];
    band->Turning = 1;
    sky->GetDome(1).turning = 1;
    // Pairs of rate and elapsed time, with angles carried on from one case to the next. A step of
    // 100 × 3.7 = 370 radians is almost 59 turns and the fourth goes back thousands of turns, so
    // adding or subtracting a single turn would not be enough.
    const float cases[][2] = {
        {1.0f, 0.5f}, {-1.0f, 0.5f}, {100.0f, 3.7f}, {-1e5f, 1.0f}, {SKY_TWO_PI, 1.0f}};
    for (const auto& c : cases)
    {
        sky->GetDome(1).rate = c[0];
        band->Rate = c[0];
        sky->Breath(c[1]);
        for (float angle : {sky->GetDome(1).angle, band->Angle})
        {
            EXPECT_GE(angle, 0.0f) << c[0];
            // Strictly below a full turn: an angle that lands on one must wrap round to the start.
            EXPECT_LT(angle, SKY_TWO_PI) << c[0];
        }
    }
    // The first dome has no rate in the file: it keeps its angle.
    sky->GetDome(0).turning = 1;
    sky->GetDome(0).angle = 1.25f;
    sky->Breath(1.0f);
    EXPECT_FLOAT_EQ(1.25f, sky->GetDome(0).angle);
    // Without a ready map nothing advances.
    m_bench.Host.Map = nullptr;
    const float before = band->Angle;
    sky->Breath(1.0f);
    EXPECT_FLOAT_EQ(before, band->Angle);
}

TEST_F(SSkyTest, SkyEffectsArePlacedAroundTheCameraAndDroppedWithoutAName)
{
    TObjectPtr<SSky> sky = DomeSky(0);
    SSkyEffect* effect = TCreate<SSkyEffect>("SSkyEffect").release();
    sky->GetSkyEffects().push_back(effect);
    effect->EffectName = "Stars";
    effect->Distance = 500.0f;
    // Straight up in degrees, so the whole distance goes into y: 20 + 500 = 520, while x and z
    // stay those of the camera.
    effect->Elevation = 90.0f;
    effect->Scale = 2.0f;
    m_bench.Camera->SetPosition(SVector3{10.0f, 20.0f, 30.0f});
    // The effect's node does not have to be made by the caller; it is there after the sky's
    // advance.
    sky->Breath(0.1f);
    ASSERT_NE(nullptr, effect->GetNode());
    EXPECT_STREQ("Stars", effect->GetNode()->GetEffectResName());
    const SVector3 position = effect->GetNode()->GetWorldPosition();
    EXPECT_NEAR(10.0f, position.x, 0.1f);
    EXPECT_NEAR(520.0f, position.y, 0.1f);
    EXPECT_NEAR(30.0f, position.z, 0.1f);
    EXPECT_FLOAT_EQ(2.0f, effect->GetNode()->GetScaleFactors().y);
    effect->EffectName.clear();
    // The name is looked at again on each advance, so clearing it is enough to drop the node.
    sky->Breath(0.1f);
    EXPECT_EQ(nullptr, effect->GetNode());
}

// Drawing.

TEST_F(SSkyTest, DomesDrawTheirReadySegmentsAndADomeWithoutMaterialsNothing)
{
    TObjectPtr<SSky> empty = DomeSky(0);
    empty->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_TRUE(m_bench.Ri.Of("SetVertexFormat").empty());
    EXPECT_EQ((std::vector<std::string>{"PushState"}), m_bench.Ri.Of("PushState"));

    m_bench.Ri.Calls.clear();
    TObjectPtr<SSky> sky = DomeSky(2);
    TObjectPtr<STexture> unready = TCreate<STexture>("STexture");
    // The old texture's reference is given back before its slot is overwritten, and the new one
    // gets a reference in turn. The dome's streams still cover two segments.
    SSkyMaterials::Release(sky->GetDome(0).materials[0]);
    sky->GetDome(0).materials[0] = unready.get();
    unready->AddRef();
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ((std::vector<std::string>{"SetVertexFormat 6 stream"}),
              m_bench.Ri.Of("SetVertexFormat"));
    EXPECT_EQ((std::vector<std::string>{"SetLighting 0 1 0 0 none 0"}),
              m_bench.Ri.Of("SetLighting"));
    // The unready first segment is skipped by starting at index 192. 64 triangles are that one
    // segment's 192 indices, while 90 is the vertex count of both segments.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 64 192 90 0"}),
              m_bench.Ri.Of("DrawPrimitive"));
    // The dome sits around the camera at the sky's radius.
    const SMatrix4& world = m_bench.Ri.Transforms[0];
    // The dome's vertices lie on a unit sphere, so the radius enters only as the scale of the
    // world matrix.
    EXPECT_FLOAT_EQ(40000.0f, world.m[0]);
    EXPECT_FLOAT_EQ(40000.0f, world.m[10]);
    EXPECT_EQ("PopState", m_bench.Ri.Calls.back());
    // Sky-less or without a ready map: nothing.
    for (int skyLess : {1, 0})
    {
        m_bench.Host.SkyLess = skyLess;
        m_bench.Host.Map = skyLess != 0 ? m_bench.Map.get() : nullptr;
        m_bench.Ri.Calls.clear();
        sky->RenderSky(&m_bench.Ri, m_bench.View.get());
        EXPECT_TRUE(m_bench.Ri.Calls.empty()) << skyLess;
    }
}

TEST_F(SSkyTest, TheMirroredPassReflectsTheViewAboutTheViewsMirrorPlane)
{
    TObjectPtr<SSky> sky = DomeSky(1);
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_TRUE(m_bench.Ri.Of("SetMirror").empty());
    EXPECT_FLOAT_EQ(1.0f, m_bench.Ri.Transforms[1].m[5]);
    // The camera at the origin looks along +z: the reflection about y = 0 turns y over.
    m_bench.Host.MirroredPass = 1;
    m_bench.Ri.Calls.clear();
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ((std::vector<std::string>{"SetMirror 1"}), m_bench.Ri.Of("SetMirror"));
    const SMatrix4& view = m_bench.Ri.Transforms[1];
    EXPECT_NEAR(1.0f, view.m[0], 1e-6f);
    EXPECT_NEAR(-1.0f, view.m[5], 1e-6f);
    EXPECT_NEAR(1.0f, view.m[10], 1e-6f);
    // A mirror standing along x turns x over instead.
    m_bench.View->MirrorNormal = SVector3{1.0f, 0.0f, 0.0f};
    // Transforms hold the latest matrix set, so the call log need not be cleared first.
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_NEAR(-1.0f, m_bench.Ri.Transforms[1].m[0], 1e-6f);
    EXPECT_NEAR(1.0f, m_bench.Ri.Transforms[1].m[5], 1e-6f);
}

TEST_F(SSkyTest, FogOfDomesAndBandsFollowsTheAmount)
{
    // The scene's own fog from 100 to 900 is recognisable in the log, which shows when it is put
    // back.
    m_bench.Scene->SetFogState(1, 0xFF102030u, 100.0f, 900.0f);
    struct TCase
    {
        float amount;
        std::string dome;
        std::string band;
    };
    // At amount 0.5 the fog runs from 39500 to 40500, so on a linear ramp a point at the radius of
    // 40000 is (40000 - 39500) / 1000 = half fogged. At 1 it is fully fogged for both; at 0 fog is
    // switched off instead of being given a range.
    const TCase cases[] = {
        {1.0f, "SetFog 1 FF102030 39000 39002", "SetFog 1 FF102030 39000 40000"},
        {0.5f, "SetFog 1 FF102030 39500 40500", "SetFog 1 FF102030 39500 40500"},
        {0.0f, "SetFog 0 00000000 0 0", "SetFog 0 00000000 0 0"},
    };
    for (const TCase& c : cases)
    {
        TObjectPtr<SSky> sky = DomeSky(1);
        sky->FogAmount = c.amount;
        SSkyMeshOBject* band = TCreate<SSkyMeshOBject>("SSkyMeshOBject").release();
        band->Fogged = 1;
        band->FogAmount = c.amount;
        sky->GetSkyMeshes().push_back(band);
        // DomeSky has already run PostLoad, but the band was added after it and still needs its
        // streams built.
        sky->PostLoad();
        m_bench.Ri.Calls.clear();
        sky->RenderSky(&m_bench.Ri, m_bench.View.get());
        // The scene's fog is put back between dome and band, so neither draw inherits the other's
        // range.
        EXPECT_EQ((std::vector<std::string>{c.dome, "SetFog 1 FF102030 100 900", c.band}),
                  m_bench.Ri.Of("SetFog"))
            << c.amount;
        // The band: 16 columns, 32 triangles over 34 vertices.
        EXPECT_EQ("DrawPrimitive 3 0 32 0 34 0", m_bench.Ri.Of("DrawPrimitive").back());
    }
    // A view that asks for no fog leaves the fog alone.
    TObjectPtr<SSky> sky = DomeSky(1);
    sky->FogAmount = 1.0f;
    m_bench.View->Flags &= ~0x10000u;
    m_bench.Ri.Calls.clear();
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_TRUE(m_bench.Ri.Of("SetFog").empty());
}

TEST_F(SSkyTest, TheSunIsDrawnDirectlyOrHandedToTheCoronas)
{
    TObjectPtr<SSky> sky = DomeSky(0);
    {
        TFixtureWriter w;
        TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
        w.F32(40000.0f).U32(0);
        WriteSettings(w, 0.0f, 1, 1);
        w.U32(0).U32(0).U32(0).U32(1).Str("sun").Raw(TWritten(*material)).U32(0);
        int failed = 1;
        sky = ReadSky(w.Bytes(), 366, &failed);
        ASSERT_EQ(0, failed);
        sky->PostLoad();
    }
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    SSceneNode* sun = sky->GetSunNode();
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(m_bench.Scene.get(), sun->GetSceneManager());
    // The cull flag follows who draws the sun: 0 while the sky does it, 1 once it is handed to the
    // coronas.
    EXPECT_EQ(0u, sun->IsCullEnabled());
    EXPECT_EQ(1u, sun->GetCoronaAtInfinity());
    EXPECT_FLOAT_EQ(1e8f, sun->GetCoronaDistance());
    EXPECT_NEAR(24000.0f, sun->GetPosition().z, 0.5f);
    EXPECT_EQ((std::vector<std::string>{"SetVertexFormat 4 stream"}),
              m_bench.Ri.Of("SetVertexFormat"));
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 2 0 6 0"}),
              m_bench.Ri.Of("DrawPrimitive"));
    const TSceneRenderInterface::TStreamBytes* quad = m_bench.Ri.BytesOf(&sky->GetCoronaStream());
    ASSERT_NE(nullptr, quad);
    // One quad: 6 vertices of 20 bytes.
    EXPECT_EQ(120u, quad->bytes.size());

    // Handed over: drawn by the scene's coronas instead.
    sky->SunDrawnDirectly = 0;
    m_bench.Ri.Calls.clear();
    sky->RenderSky(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ(1u, sun->IsCullEnabled());
    EXPECT_TRUE(m_bench.Ri.Of("DrawPrimitive").empty());
    EXPECT_EQ(sun, m_bench.Scene->GetCorona().GetRegistered(0));

    // The sky takes its sun out of the scene when it goes.
    const size_t nodes = m_bench.Scene->GetNodeCount();
    // Exactly one node leaves the scene, and `sun` must not be used after this.
    sky.reset();
    EXPECT_EQ(nodes - 1, m_bench.Scene->GetNodeCount());
}

TEST_F(SSkyTest, TheSceneDrawsItsVolumesSkyAfterTheDefaultLayerAndTheFrontAmbienceLast)
{
    // A sky with an ambience, in a volume around the camera.
    TFixtureWriter w;
    w.F32(40000.0f).U32(0);
    WriteSettings(w);
    w.U32(0).U32(1).Ref("STexture", "dome").U32(0).U32(0);
    // All eight slots stay empty, so no quadrant is drawn, yet the layers still set their stream
    // and depth override. Those calls are the marks the order is read from.
    w.Embedded("SAmbience", "mist").F32(1.0f).F32(1.0f);
    for (int i = 0; i < 8; ++i)
        w.U32(0);
    int failed = 1;
    TObjectPtr<SSky> sky = ReadSky(w.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    sky->PostLoad();
    // A referenced texture is not ready just because the sky was loaded; without this the dome
    // would have no segment to draw.
    sky->GetDome(0).materials[0]->FileOverlapAsynComplete(nullptr, 1);
    SVolume* volume = m_bench.Add(TCreate<SVolume>("SVolume").release());
    // One reference goes to the volume, while the local pointer keeps its own for the checks
    // below.
    sky->AddRef();
    volume->SetSky(sky.get());
    // Nodes of layers 3 and 4, in front of the camera, log their rendering and so bracket the
    // sky's place in the frame.
    m_bench.Add(new TOctreeNode("L3", 3, SVector3{0.0f, 0.0f, 500.0f}, 10.0f));
    m_bench.Add(new TOctreeNode("L4", 4, SVector3{0.0f, 0.0f, 500.0f}, 10.0f));

    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ(sky.get(), m_bench.Scene->GetCurrentSky());
    const std::vector<std::string>& calls = m_bench.Ri.Calls;
    // Gives the position of a call's first occurrence. A call that is not in the log gets the
    // log's size and so counts as later than all recorded ones.
    auto at = [&](const std::string& call)
    { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("node render L3"), at("SetVertexFormat 6 stream"));
    EXPECT_LT(at("SetVertexFormat 6 stream"), at("node render L4"));
    // The back layers come first in the sky's draw, the front layers close the frame.
    EXPECT_LT(at("SetVertexFormat 4 stream"), at("SetVertexFormat 6 stream"));
    EXPECT_LT(at("SetDepthOfField 0 0 0 0"), at("SetDepthFuncOverride 1 7"));
    // Taken from the end of the log, so anything drawn after the front layers would break this
    // check.
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 0 3", "PopState"}),
              std::vector<std::string>(calls.end() - 2, calls.end()));

    // A camera outside the volume has no sky.
    m_bench.Camera->SetPosition(SVector3{0.0f, 0.0f, 50000.0f});
    m_bench.Ri.Calls.clear();
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ(nullptr, m_bench.Scene->GetCurrentSky());
    EXPECT_TRUE(m_bench.Ri.Of("SetVertexFormat").empty());
    // Closing the map lets the sky go.
    m_bench.Camera->SetPosition(SVector3::ZERO);
    // Renders once more from inside the volume, so that Clear is tested on a scene whose camera
    // has a sky again.
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    m_bench.Scene->Clear();
    EXPECT_EQ(nullptr, m_bench.Scene->GetCurrentSky());
}

TEST_F(SSkyTest, DestructionReleasesTheDeviceBuffersOfItsStreams)
{
    TObjectPtr<SSky> sky = DomeSky(1);
    // The keys are collected first because the streams are destroyed with the sky. The second dome
    // has no materials, yet its buffers must be released too.
    const uint64_t keys[] = {
        sky->GetDome(0).vertices.GetResourceKey(), sky->GetDome(0).indices.GetResourceKey(),
        sky->GetDome(1).vertices.GetResourceKey(), sky->GetDome(1).indices.GetResourceKey()};
    sky.reset();
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    for (uint64_t key : keys)
        EXPECT_NE(released.end(), std::find(released.begin(), released.end(), key)) << key;
}

TEST_F(SSkyTest, MaterialsLoadedAsksForMissingDomeTexturesWhileDownloading)
{
    TObjectPtr<SSky> sky = DomeSky(1);
    TObjectPtr<STexture> missing = TCreate<STexture>("STexture");
    missing->AddRef();
    sky->GetDome(0).materials.push_back(missing.get());
    // With downloads off, a texture that has not arrived does not hold the sky back; with them on,
    // the same texture makes the answer 0.
    EXPECT_EQ(1, sky->AreMaterialsLoaded());
    m_bench.Host.Resources.m_downloadEnabled = 1;
    EXPECT_EQ(0, sky->AreMaterialsLoaded());
    // A completion with result 0 also ends the waiting, so a texture that could not be loaded does
    // not block the sky for good.
    missing->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, sky->AreMaterialsLoaded());
}
