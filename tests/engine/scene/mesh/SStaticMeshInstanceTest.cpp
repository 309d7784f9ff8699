/*
 * Checks the static-mesh instance against hand-built input and recorded output: file bytes are put
 * together field by field for a chosen version, and drawing is judged by the list of calls that
 * the test render interface records. InstanceBytes builds on CommonPart, and ReadInstance turns
 * the bytes into an instance while reporting the failure flag and the read position. The render
 * fixture owns a two-section mesh and an instance bound to it; the batch fixture adds a map with
 * two batches, so the same Render call either draws or queues. Tests that point the shared host at
 * a local object clear that pointer before they end.
 */
#include "engine/scene/mesh/SStaticMeshInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SProjectMaterial.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/IShadowProject.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/mesh/TMeshBench.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The static-mesh instance: its file across versions, copies, its own draw section by section,
// the batched path through the map, its leaf bills and its rose sets.
namespace
{
using TInstancePtr = TObjectPtr<SStaticMeshInstance>;

TInstancePtr MakeInstance()
{
    return TCreate<SStaticMeshInstance>("SStaticMeshInstance");
}

// The common node fields as a file of `version` holds them: the versioned group shrinks with
// the version (auto-rotation from 302, extended values from 308, instance values from 338,
// bound radius from 341); the links (no corona, no materials) close it.
std::string CommonPart(uint32_t version)
{
    // A fresh instance supplies the newest layout, and older versions are made by cutting bytes
    // out of it. The cut is measured from the end, so fields placed before the versioned group can
    // change size without harm, while a change inside the group or after it needs new numbers
    // here.
    TInstancePtr source = MakeInstance();
    TWriteArchive common;
    SSceneNode::SerializeNodePart(source.get(), common);
    const std::string& all = common.m_bytes;
    const size_t links = 8;
    // Bytes of the whole versioned group: 16 + 64 + 8 + 4 = 92, directly in front of the 8 bytes
    // of links.
    const size_t group = 16 + 64 + 8 + 4;
    size_t kept = 0;
    // The thresholds rise in the same order as the fields lie in the group, so what a version
    // keeps is a plain prefix. Version 326 keeps 16 + 64 = 80 bytes and loses the last 12; version
    // 301 keeps none; version 366 keeps all 92.
    if (version >= 302)
        kept += 16;
    if (version >= 308)
        kept += 64;
    if (version >= 338)
        kept += 8;
    if (version >= 341)
        kept += 4;
    const size_t start = all.size() - links - group;
    return all.substr(0, start) + all.substr(start, kept) + all.substr(all.size() - links);
}

// Twenty four-byte values in file order, with no version gate among them. The values that the
// version test reads back (0.25, 5, 40, 0.4, 4, 0.1) are spread over the block, so a reader that
// skips or adds a field shows up as a wrong value further on.
void WriteSettings(TFixtureWriter& w)
{
    w.F32(0.25f).F32(0.0f).F32(0.0f).F32(1.0f).F32(5.0f).F32(6.0f).F32(7.0f).F32(40.0f);
    w.F32(2.0f).U32(0).U32(0).F32(3.0f).F32(1.0f).F32(0.4f).F32(0.2f).F32(9.0f).U32(4);
    w.F32(0.9f).F32(0.6f).F32(0.1f);
}

// One sprite of a rose set as the file stores it: 26 values of four bytes. It has no count or
// reference of its own; InstanceBytes writes those in front of it.
std::string RoseBillBytes()
{
    TFixtureWriter w;
    w.F32(1.0f).F32(2.0f).F32(3.0f).F32(1.0f).F32(2.0f).F32(0.5f);
    w.F32(1.0f).F32(1.0f).F32(1.0f);
    w.F32(0.5f).F32(1.0f).F32(0.0f).F32(0.0f); // colour a, r, g, b
    w.F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f);
    w.F32(0.0f).F32(0.0f).F32(4.0f).U32(0).F32(0.0f);
    w.F32(0.7f).F32(0.8f); // stored sway: dropped
    w.F32(150.0f).F32(1.0f);
    return w.Bytes();
}

// Builds a complete file of the given version. The order of the writes is the format itself: a
// value added or moved shifts everything behind it, and CountsLargerThanTheFileFailTheRead also
// computes an offset into this layout. Passing another meshClass changes just the class name in
// the mesh reference.
std::string InstanceBytes(uint32_t version, const std::string& meshClass = "SStaticMesh")
{
    TFixtureWriter w;
    w.Raw(CommonPart(version));
    w.U32(1).U32(1);
    // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix, so it is twice the identity,
    // including m[15], which an affine scale would leave at 1.
    for (int i = 0; i < 16; ++i)
        w.F32(i % 5 == 0 ? 2.0f : 0.0f);
    w.F32(2.0f).F32(0.25f).F32(0.5f);
    // One leaf bill, led by its count. Its colour is stored alpha first: 1.0 ends up in color[3]
    // and the 0.5 after it in color[0].
    w.U32(1).F32(1.0f).F32(2.0f).F32(3.0f).F32(1.0f).F32(0.5f).F32(0.5f).F32(0.5f);
    w.F32(10.0f).F32(20.0f).U32(1).F32(0.0f).F32(0.3f).F32(0.4f);
    WriteSettings(w);
    // These two words exist from different versions on: Bucket5 from 326, CastShadow from 366. A
    // file of 326 therefore goes straight from the first word to the mesh reference.
    if (version >= 326)
        w.U32(1);
    if (version >= 366)
        w.U32(1);
    w.Ref(meshClass, "rock");
    if (version >= 302)
    {
        // One set: its count, its material reference, the sprite count and the sprite, then the
        // set's own values. The larger sway limit comes first, so 30 is swayAmplitudeMax, and the
        // fourth value, 1, is swayRateMin.
        w.U32(1).Ref("STexture", "grass").U32(1).Raw(RoseBillBytes());
        w.F32(30.0f).F32(10.0f).F32(2.0f).F32(1.0f).F32(3.0f).U32(7).F32(4.0f).U32(5);
    }
    return w.Bytes();
}

// Returns the instance even when the read failed, so a test can look at what was kept. Both output
// pointers are written without a check and must not be null.
TInstancePtr ReadInstance(const std::string& bytes, uint32_t version, int32_t* failed,
                          uint32_t* position)
{
    TInstancePtr instance = MakeInstance();
    TReadArchive archive(bytes, version);
    instance->Serialize(*archive);
    *failed = archive->HasFailed();
    *position = archive->Tell();
    return instance;
}

TEST(SStaticMeshInstanceTest, ANewInstanceHasTheDefaults)
{
    TInstancePtr instance = MakeInstance();
    const SBox& box = instance->GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(-100.0f, box.minimum.x);
    EXPECT_EQ(100.0f, box.maximum.z);
    EXPECT_EQ(1u, instance->IsReplaceNeeded());
    EXPECT_EQ(SStaticMeshInstance::FLAG_BOX_DIRTY, instance->Flags);
    EXPECT_EQ(0.5f, instance->BillSettings.pivot);
    EXPECT_EQ(-1.0f, instance->BillSettings.lightDirection.y);
    EXPECT_EQ(0.0f, instance->BillSettings.shadingRadius);
    EXPECT_EQ(1u, instance->BillSettings.fixedAxis);
    EXPECT_EQ(0xFFFFFFFFu, instance->BillColor.ToWord());
    EXPECT_EQ(1.0f, instance->LightMapScale);
    EXPECT_EQ(0u, instance->GetRenderLayer());
    instance->Bucket5 = 1;
    EXPECT_EQ(5u, instance->GetRenderLayer());
    // 0xFF and 0xFD differ only in the bit of value 2, so the pair shows that this is the one bit
    // the instance answers to.
    EXPECT_EQ(2u, instance->AcceptCheckFlags(0xFF));
    EXPECT_EQ(0u, instance->AcceptCheckFlags(0xFD));
}

TEST(SStaticMeshInstanceTest, TheFileReadsTheFlagsAndSetsOfItsVersion)
{
    struct SCase
    {
        uint32_t version;
        uint32_t bucket5;
        uint32_t castShadow;
        size_t roseSets;
    };
    // Each version sits on a different side of the gates: 301 is the last without rose sets, 326
    // the first with Bucket5 but still without CastShadow, and 366 the first with both.
    const SCase cases[] = {{301, 0, 0, 0}, {326, 1, 0, 1}, {366, 1, 1, 1}};
    for (const SCase& c : cases)
    {
        TSceneHost host;
        const std::string bytes = InstanceBytes(c.version);
        int32_t failed = 1;
        uint32_t position = 0;
        TInstancePtr instance = ReadInstance(bytes, c.version, &failed, &position);
        ASSERT_EQ(0, failed) << c.version;
        // A position equal to the size shows that nothing was left unread; a reader that stops
        // early would not set the failure flag.
        EXPECT_EQ(bytes.size(), position) << c.version;
        EXPECT_EQ(c.bucket5, instance->Bucket5) << c.version;
        EXPECT_EQ(c.castShadow, instance->CastShadow) << c.version;
        ASSERT_EQ(c.roseSets, instance->RoseSets.size()) << c.version;
        EXPECT_EQ(1u, instance->MatrixFlag);
        EXPECT_EQ(1u, instance->NoBatch);
        EXPECT_EQ(2.0f, instance->Matrix.m[15]);
        EXPECT_EQ(2.0f, instance->LightMapScale);
        EXPECT_EQ(0.5f, instance->LightMapOffset[1]);
        ASSERT_EQ(1u, instance->Bills.size());
        EXPECT_EQ(1.0f, instance->Bills[0].color[3]);
        EXPECT_EQ(0.5f, instance->Bills[0].color[0]);
        EXPECT_EQ(0.4f, instance->Bills[0].swayRate);
        const SMeshBillSettings& s = instance->BillSettings;
        EXPECT_EQ(0.25f, s.pivot);
        EXPECT_EQ(5.0f, s.shadingCentre.x);
        EXPECT_EQ(40.0f, s.shadingRadius);
        EXPECT_EQ(0u, s.fixedAxis);
        EXPECT_EQ(0.4f, s.swayAmplitudeMax);
        EXPECT_EQ(4u, s.setting3);
        EXPECT_EQ(0.1f, s.shadeMin);
        ASSERT_NE(nullptr, instance->GetMesh());
        EXPECT_STREQ("rock", instance->GetMesh()->GetName());
        // A file of 301 holds no set, so indexing RoseSets below would run past an empty vector.
        if (c.roseSets == 0)
            continue;
        const SRoseSet& set = *instance->RoseSets[0];
        ASSERT_NE(nullptr, set.material);
        ASSERT_EQ(1u, set.sprites.size());
        // The stored sway (0.7 and 0.8) is not taken over: the amplitude stays 0 and the flag is
        // left at 1, which asks PrepareRoseSet to draw new values.
        EXPECT_EQ(1u, set.sprites[0].prepareFlag);
        EXPECT_EQ(0.0f, set.sprites[0].swayAmplitude);
        EXPECT_EQ(30.0f, set.swayAmplitudeMax);
        EXPECT_EQ(1.0f, set.swayRateMin);
        EXPECT_EQ(7u, set.drawMode);
        EXPECT_EQ(5u, set.param3);
    }
}

TEST(SStaticMeshInstanceTest, AMeshReferenceOfAnotherClassReadsAsNoneAndAWrittenFileReadsBack)
{
    TSceneHost host;
    int32_t failed = 1;
    uint32_t position = 0;
    // The bytes of the reference are still consumed and the read does not fail; the instance
    // merely ends up without a mesh.
    TInstancePtr other = ReadInstance(InstanceBytes(366, "STexture"), 366, &failed, &position);
    EXPECT_EQ(0, failed);
    EXPECT_EQ(nullptr, other->GetMesh());

    TInstancePtr instance = ReadInstance(InstanceBytes(366), 366, &failed, &position);
    const std::string written = TWritten(*instance);
    TInstancePtr back = ReadInstance(written, 366, &failed, &position);
    EXPECT_EQ(0, failed);
    EXPECT_EQ(written.size(), position);
    // Writing the copy again and comparing bytes covers every field that is written, without
    // naming them one by one.
    EXPECT_EQ(written, TWritten(*back));
}

TEST(SStaticMeshInstanceTest, CountsLargerThanTheFileFailTheRead)
{
    TSceneHost host;
    std::string bytes = InstanceBytes(366);
    // The offset of the bill count: the common part, two flag words (8), the matrix (64) and the
    // light-map scale with its two offsets (12).
    const size_t billCount = CommonPart(366).size() + 8 + 64 + 12;
    // Sets the top byte of the little-endian count, turning 1 into 0x40000001. That is far more
    // bills than the remaining bytes can hold, so the reader has to reject the count before sizing
    // the vector by it.
    bytes[billCount + 3] = '\x40';
    int32_t failed = 0;
    uint32_t position = 0;
    TInstancePtr instance = ReadInstance(bytes, 366, &failed, &position);
    EXPECT_EQ(1, failed);
    EXPECT_TRUE(instance->Bills.empty());
}

TEST(SStaticMeshInstanceTest, CopyFromTakesThePlacementAndBillsButNotTheLightMapOrSets)
{
    TSceneHost host;
    int32_t failed = 1;
    uint32_t position = 0;
    TInstancePtr source = ReadInstance(InstanceBytes(366), 366, &failed, &position);
    TInstancePtr copy = MakeInstance();
    ASSERT_EQ(1, copy->CopyFrom(source.get()));
    EXPECT_EQ(1u, copy->NoBatch);
    EXPECT_EQ(1u, copy->MatrixFlag);
    EXPECT_EQ(2.0f, copy->Matrix.m[0]);
    EXPECT_EQ(1u, copy->Bills.size());
    EXPECT_EQ(0.25f, copy->BillSettings.pivot);
    EXPECT_EQ(source->GetMesh(), copy->GetMesh());
    // The source has 2 here and 1 in both Bucket5 and CastShadow, so these defaults prove that the
    // values were left behind, not that they happened to agree.
    EXPECT_EQ(1.0f, copy->LightMapScale);
    EXPECT_EQ(0u, copy->Bucket5);
    EXPECT_EQ(0u, copy->CastShadow);
    EXPECT_TRUE(copy->RoseSets.empty());
    TObjectPtr<SMaterial> texture = TLoadedMaterial();
    // A source of another class is refused with 0.
    EXPECT_EQ(0, copy->CopyFrom(texture.get()));
}

TEST(SStaticMeshInstanceTest, TheStreamsPlaceTheLightMapCoordinates)
{
    TObjectPtr<SMaterial> material = TLoadedMaterial();
    TInstancePtr instance = MakeInstance();
    // Both streams can be asked before a mesh is set: they report no data instead of reading
    // through a null mesh.
    EXPECT_EQ(0, instance->LightMapUVStream.GetData(nullptr));
    EXPECT_EQ(0, instance->DeviceStream.GetVertexCount());
    {
        TObjectPtr<SStaticMesh> mesh = TMakeMesh({{0, 0, 4, 2}}, {material.get()});
        // The local reference ends with this block, so the checks that follow also depend on the
        // instance keeping the mesh alive by its own reference.
        instance->SetMesh(mesh.get());
    }
    EXPECT_EQ(2u, instance->DeviceStream.GetRevision());
    instance->LightMapScale = 2.0f;
    instance->LightMapOffset[0] = 0.125f;
    instance->LightMapOffset[1] = -1.0f;
    // Four vertices with two floats each: 4 x 8 = 32 bytes.
    ASSERT_EQ(32, instance->LightMapUVStream.GetDataSize());
    SStaticMeshUV uvs[4];
    ASSERT_EQ(1, instance->LightMapUVStream.GetData(uvs));
    // u x scale + offset of the last channel (channel 1: u = 0.25 i, v = 1.5).
    EXPECT_EQ(0.5f * 3 + 0.125f, uvs[3].u);
    EXPECT_EQ(1.5f * 2.0f - 1.0f, uvs[3].v);

    // Four vertices of 40 bytes: position 12, normal 12, and 8 for each of the two coordinate
    // pairs.
    ASSERT_EQ(160, instance->DeviceStream.GetDataSize());
    SStaticMeshVertexHW vertices[4];
    ASSERT_EQ(1, instance->DeviceStream.GetData(vertices));
    EXPECT_EQ(2.0f, vertices[2].position.x);
    EXPECT_EQ(1.0f, vertices[2].normal.y);
    EXPECT_EQ(0.5f, vertices[2].texCoord[0]);
    EXPECT_EQ(0.5f, vertices[2].texCoord[1]);
    // Vertex 2 has u = 0.5 in channel 1, so 0.5 x 2 + 0.125 = 1.125, and v is 1.5 x 2 - 1 = 2. The
    // texture coordinates above are passed on without the scale and offset.
    EXPECT_EQ(1.0f + 0.125f, vertices[2].lightMapCoord[0]);
    EXPECT_EQ(2.0f, vertices[2].lightMapCoord[1]);
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(4, instance->DeviceStream.GetVertexDecl(elements));
    EXPECT_EQ(1, elements[3].UsageIndex);

    // One channel: no light-map coordinates (0, 0); none: the light-map stream has no data.
    TObjectPtr<SStaticMesh> single = TMakeMesh({{0, 0, 4, 2}}, {material.get()}, 1);
    instance->SetMesh(single.get());
    ASSERT_EQ(1, instance->DeviceStream.GetData(vertices));
    // Plain zeros, not the offsets 0.125 and -1 that are still set: without a second channel the
    // placement is not applied at all.
    EXPECT_EQ(0.0f, vertices[3].lightMapCoord[0]);
    EXPECT_EQ(0.0f, vertices[3].lightMapCoord[1]);
    EXPECT_EQ(0.75f, vertices[3].texCoord[0]);
    TObjectPtr<SStaticMesh> bare = TMakeMesh({{0, 0, 4, 2}}, {material.get()}, 0);
    instance->SetMesh(bare.get());
    EXPECT_EQ(0, instance->LightMapUVStream.GetDataSize());
    EXPECT_EQ(0, instance->LightMapUVStream.GetData(uvs));
    instance->SetMesh(nullptr);
}

// The instance's own draw.
class SStaticMeshInstanceRenderTest : public ::testing::Test
{
protected:
    // Two sections of one triangle and three vertices each, both with the same material, so a test
    // can tell per-section work from per-material work.
    SStaticMeshInstanceRenderTest()
    {
        Material = TLoadedMaterial();
        Mesh = TMakeMesh({{0, 0, 3, 1}, {3, 1, 3, 1}}, {Material.get(), Material.get()});
        Instance = MakeInstance();
        Instance->SetMesh(Mesh.get());
    }

    std::vector<std::string> Draws() const { return Ri.Of("DrawPrimitive"); }

    // Declared first, so it is built before the constructor creates the other objects and
    // destroyed after them.
    TSceneHost Host;
    TObjectPtr<SMaterial> Material;
    TObjectPtr<SStaticMesh> Mesh;
    TInstancePtr Instance;
    SViewport View;
    TSceneRenderInterface Ri;
};

TEST_F(SStaticMeshInstanceRenderTest, SectionsDrawWithTheirMaterialsAroundTheMatrixStateWords)
{
    // With the matrix flag set the draws are enclosed by the two SetMirror calls; the closing one
    // has to come after the last section.
    Instance->MatrixFlag = 1;
    Instance->Render(&Ri, &View);
    // The section {3, 1, 3, 1} shows in the second draw: its first two values are the fourth and
    // sixth arguments, where the first section has 0 and 0. The material is set again for the
    // second section although it is the same one.
    const std::vector<std::string> expected = {"SetTransform 0",
                                               "SetVertexFormat 13",
                                               "SetIndexStream",
                                               "SetLighting 0 1 0 0 none 1",
                                               "SetMirror 1",
                                               "SetMaterial material",
                                               "DrawPrimitive 3 0 1 0 3 0",
                                               "SetMaterial material",
                                               "DrawPrimitive 3 0 1 3 3 1",
                                               "SetMirror 2"};
    std::vector<std::string> calls;
    // Cuts off the bracketed detail of each call. The comparison below then tests only for a
    // matching start, as rfind with position 0 does, so trailing arguments do not matter.
    for (const std::string& call : Ri.Calls)
        calls.push_back(call.substr(0, call.find(" (")));
    ASSERT_EQ(expected.size(), calls.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0u, calls[i].rfind(expected[i], 0)) << calls[i];
}

TEST_F(SStaticMeshInstanceRenderTest, AnUnreadyMaterialDrawsGreyOnlyWhileDownloadingOnDemand)
{
    TObjectPtr<SMaterial> loading = TCreate<SMaterial>("STexture");
    TObjectPtr<SStaticMesh> mesh = TMakeMesh({{0, 0, 4, 2}}, {loading.get()});
    Instance->SetMesh(mesh.get());
    // Without download on demand the section is skipped outright; the same instance and mesh draw
    // once the host's switch is on.
    Instance->Render(&Ri, &View);
    EXPECT_TRUE(Draws().empty());

    Host.DownloadOnDemand = 1;
    Instance->Render(&Ri, &View);
    ASSERT_EQ(1u, Draws().size());
    ASSERT_EQ(1u, Ri.Materials.size());
    EXPECT_EQ(GetStaticMeshPlaceholder(), Ri.Materials[0]);
    ReleaseStaticMeshPlaceholder();
}

TEST_F(SStaticMeshInstanceRenderTest, NothingIsDrawnWithoutALoadedMesh)
{
    TObjectPtr<SStaticMesh> loading = TCreate<SStaticMesh>("SStaticMesh");
    Instance->SetMesh(loading.get());
    Instance->Render(&Ri, &View);
    EXPECT_TRUE(Ri.Calls.empty());
    Instance->SetMesh(nullptr);
    Instance->Render(&Ri, &View);
    EXPECT_TRUE(Ri.Calls.empty());
}

// The map's batches: an instance with a slot per section is queued into them instead of drawn.
class SStaticMeshInstanceBatchTest : public SStaticMeshInstanceRenderTest
{
protected:
    SStaticMeshInstanceBatchTest()
    {
        Map.reset(new TMeshMap());
        Map->FileOverlapAsynComplete(nullptr, 1);
        Host.Map = Map.get();
        // Two batches with two elements each, so the batch numbers 0 and 1 and the element
        // positions 0 and 1 used by the tests all exist.
        for (int i = 0; i < 2; ++i)
        {
            Map->List.batches.push_back(std::make_unique<SStaticMeshBatch>(nullptr, 0, nullptr));
            Map->List.batches.back()->AddElement(Instance.get(), 0);
            Map->List.batches.back()->AddElement(Instance.get(), 1);
        }
        Instance->SetCullEnabled(1);
    }

    TObjectPtr<TMeshMap> Map;
};

TEST_F(SStaticMeshInstanceBatchTest, ABatchedInstanceMarksItsBatchesAndDrawsNothing)
{
    Map->Slots = {{1, 0}, {SStaticMeshBatchSlot::NO_SLOT, 1}};
    // Only an instance in an octree cell is offered: here the test fills the slots itself.
    Instance->Render(&Ri, &View);
    EXPECT_TRUE(Map->Offered.empty());
    // The render before the slots were filled is not part of what follows, so its calls are
    // dropped.
    Ri.Calls.clear();
    // Each entry is a batch and a position inside it, one per mesh section. The first section goes
    // to batch 1 at position 0; the second names no batch and is neither queued nor drawn by the
    // instance.
    Instance->BatchSlots = Map->Slots;
    Instance->Render(&Ri, &View);
    EXPECT_TRUE(Draws().empty());
    // One flag per batch, indexed by batch number: batch 0 stays 0 because no slot refers to it.
    ASSERT_EQ(2u, Map->List.visible.size());
    EXPECT_EQ(0, Map->List.visible[0]);
    EXPECT_EQ(1, Map->List.visible[1]);
    EXPECT_EQ(std::vector<uint32_t>{0}, Map->List.descs[1].positions);
    ASSERT_EQ(1u, Map->List.seenInstances.size());
    // A second instance in the same frame adds its element to the same list.
    TInstancePtr second = MakeInstance();
    second->SetMesh(Mesh.get());
    second->SetCullEnabled(1);
    // The second entry names no batch but is still needed: the number of slots must match the two
    // sections, or the instance would draw itself.
    second->BatchSlots = {{1, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    second->Render(&Ri, &View);
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), Map->List.descs[1].positions);
    EXPECT_EQ(2u, Map->List.seenInstances.size());
}

TEST_F(SStaticMeshInstanceBatchTest, FewerSlotsThanSectionsOrBucketFiveDrawThemselves)
{
    // One slot for two sections: the instance draws both sections itself and does not queue the
    // one that has a slot.
    Instance->BatchSlots = {{0, 0}};
    Instance->Render(&Ri, &View);
    EXPECT_EQ(2u, Draws().size());

    Ri.Calls.clear();
    // Now the slots are complete, so Bucket5 alone keeps the instance out of the batches.
    Instance->BatchSlots = {{0, 0}, {0, 1}};
    Instance->Bucket5 = 1;
    Instance->Render(&Ri, &View);
    EXPECT_EQ(2u, Draws().size());
    // Covers both renders: neither the short slot list nor Bucket5 left a trace in the list.
    EXPECT_TRUE(Map->List.seenInstances.empty());
}

TEST_F(SStaticMeshInstanceRenderTest, LeafBillsGoToTheTreeTintedByTheVolumeOrAFifth)
{
    TObjectPtr<SMaterial> leaves = TLoadedMaterial();
    // The mesh gets a reference of its own through the AddRef below, beside the one that the local
    // pointer drops at the end of the test.
    Mesh->BillMaterial = leaves.get();
    leaves->AddRef();
    std::unique_ptr<SStaticMeshTree, TReleaseTree> tree(
        static_cast<SStaticMeshTree*>(SStaticMeshTree::Create(Host.Parts())));
    Host.StaticMeshTree = tree.get();
    // An instance without bills adds no entry, even though the mesh has a bill material and the
    // tree is there.
    Instance->SubmitLeafBills(&Ri, &View);
    EXPECT_EQ(0u, tree->GetSlot(tree->GetBuildSlot()).entryCount);

    Instance->Bills.resize(10);
    Instance->SubmitLeafBills(&Ri, &View);
    const SStaticMeshTree::Slot& slot = tree->GetSlot(tree->GetBuildSlot());
    ASSERT_EQ(1u, slot.entryCount);
    // Ten bills of 6 vertices make 60, and 60 vertices of 24 bytes make the 1440 below.
    EXPECT_EQ(60u, slot.entries[0].vertexCount);
    EXPECT_EQ(1440u, slot.byteTotal);
    EXPECT_EQ(leaves.get(), slot.entries[0].material);
    // Outside a scene the white tint is scaled by 0.2: 255 x 51 / 255 per channel.
    EXPECT_EQ(0x33333333u, Instance->BillColor.ToWord());
    // The tree is local and is destroyed before the fixture's host, which must not keep pointing
    // at it.
    Host.StaticMeshTree = nullptr;
}

TEST_F(SStaticMeshInstanceRenderTest, LineChecksHitTheWorldBoxOfALoadedMesh)
{
    Instance->SetLocalBox(SBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, SBox::FINITE});
    SCheckResult result;
    EXPECT_EQ(1, Instance->LineCheck({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, &result));
    EXPECT_EQ(Instance.get(), result.node);
    // The reported point is where the segment enters the box: the face at x = -1, not the box's
    // centre or far side.
    EXPECT_NEAR(-1.0f, result.point.x, 1e-5f);
    // A segment that ends before the box misses.
    EXPECT_EQ(0, Instance->LineCheck({-5.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, &result));
    TObjectPtr<SStaticMesh> loading = TCreate<SStaticMesh>("SStaticMesh");
    Instance->SetMesh(loading.get());
    // The same segment that hit before finds nothing while the mesh is not loaded.
    EXPECT_EQ(0, Instance->LineCheck({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, &result));
    Instance->SetMesh(nullptr);
}

// A shadow projector that takes every caster it is offered.
class TCasterProjector : public TShadowProjectDefaults
{
public:
    uint32_t GetShadowMapSize() override { return 256; }
    void SetShadowMapSize(int32_t) override {}
    void ResetForMap() override {}
    SBox GetCasterBox() override { return Box; }
    // Accepts whatever is offered, so a caster missing from Casters was held back before this
    // point, by a switch or by the comparison with Box.
    int32_t TestCaster(SGraphicObject*, const SBox&) override { return 1; }
    void AddCaster(SGraphicObject* caster) override { Casters.push_back(caster); }

    SBox Box{{-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f}, SBox::FINITE};
    std::vector<SGraphicObject*> Casters;
};

TEST_F(SStaticMeshInstanceRenderTest, ShadowCastersAreOfferedWhenEverySwitchAllowsIt)
{
    TCasterProjector projector;
    Host.ShadowProject = &projector;
    Host.CurrentRow().ProjectorEnable = 1;
    View.Flags |= SStaticMeshInstance::VIEW_SHADOW_CASTERS;
    Instance->SetLocalBox(SBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, SBox::FINITE});
    Instance->Render(&Ri, &View);
    // The host, the view and the boxes already allow a caster here; CastShadow is the one switch
    // still off.
    EXPECT_TRUE(projector.Casters.empty());
    Instance->CastShadow = 1;
    Instance->Render(&Ri, &View);
    EXPECT_EQ(1u, projector.Casters.size());
    // Boxes apart, the view's switch off or the quality's off: no caster.
    projector.Box = SBox{{20.0f, 20.0f, 20.0f}, {30.0f, 30.0f, 30.0f}, SBox::FINITE};
    Instance->Render(&Ri, &View);
    projector.Box.state = SBox::INFINITE;
    // The box was made infinite first, so that the view's flag, and after it the quality row, are
    // tested without distant boxes as the reason.
    View.Flags &= ~SStaticMeshInstance::VIEW_SHADOW_CASTERS;
    Instance->Render(&Ri, &View);
    View.Flags |= SStaticMeshInstance::VIEW_SHADOW_CASTERS;
    Host.CurrentRow().ProjectorEnable = 0;
    Instance->Render(&Ri, &View);
    // Still the caster of the second render: the three renders since then added none.
    EXPECT_EQ(1u, projector.Casters.size());
    // The projector is local, so the host must let go of it before it is destroyed.
    Host.ShadowProject = nullptr;
}

// A projector that casts a texture over its receivers.
class TCastingProjector final : public SGraphicObject, public TShadowProjectDefaults
{
public:
    uint32_t GetShadowMapSize() override { return 256; }
    void SetShadowMapSize(int32_t) override {}
    void ResetForMap() override {}
    // Copies the matrix into the caller's storage; a test marks one element of Rows to follow it
    // into the projected material.
    int32_t GetProjectorMatrix(SMatrix4* rows) override
    {
        *rows = Rows;
        return 1;
    }
    SGraphicObject* GetProjectorTexture() override { return Texture; }
    void SetDrawViewport(SViewport* view) override { Viewport = view; }

    SMatrix4 Rows = SMatrix4::IDENTITY;
    SGraphicObject* Texture = nullptr;
    SViewport* Viewport = nullptr;
};

// Keeps what the projected material held while it was set.
class TProjectedRenderInterface : public TSceneRenderInterface
{
public:
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // Copies the values during the call, before the base class records or refuses it.
        // Materials of another class pass through and leave the kept values alone.
        if (auto* projected = dynamic_cast<SProjectMaterial*>(material))
        {
            Matrix = projected->ProjMatrix;
            Texture = projected->Material;
            Combines = {projected->ColorCombine, projected->AlphaCombine};
        }
        return TSceneRenderInterface::SetMaterial(material);
    }
    SMatrix4 Matrix = SMatrix4::IDENTITY;
    SMaterial* Texture = nullptr;
    std::vector<uint32_t> Combines;
};

TEST_F(SStaticMeshInstanceRenderTest, AProjectorDrawsEverySectionWithItsTextureBetweenTheBiases)
{
    TObjectPtr<TCastingProjector> projector{new TCastingProjector()};
    // A marker in an otherwise plain identity, checked again below in the material's matrix.
    projector->Rows.m[12] = 7.0f;
    projector->Texture = Material.get();
    TProjectedRenderInterface ri;
    Instance->RenderProjected(&ri, &View, projector.get());
    std::vector<std::string> calls;
    for (const std::string& call : ri.Calls)
        calls.push_back(call.substr(0, call.find(' ')));
    // The projected material is set once for both sections, unlike the instance's own draw, which
    // sets one per section. The depth bias is turned on before the first draw and off after the
    // last.
    EXPECT_EQ((std::vector<std::string>{"SetTransform", "SetVertexFormat", "SetIndexStream",
                                        "SetDepthBias", "SetLighting", "SetMaterial",
                                        "DrawPrimitive", "DrawPrimitive", "SetDepthBias"}),
              calls);
    EXPECT_EQ(0u, ri.Calls[1].rfind("SetVertexFormat 16", 0)) << ri.Calls[1];
    EXPECT_EQ(0u, ri.Calls[3].rfind("SetDepthBias 1", 0)) << ri.Calls[3];
    EXPECT_EQ(0u, ri.Calls[4].rfind("SetLighting 0 0 0 0 none 0", 0)) << ri.Calls[4];
    EXPECT_EQ(0u, ri.Calls[7].rfind("DrawPrimitive 3 0 1 3 3 1", 0)) << ri.Calls[7];
    EXPECT_EQ(0u, ri.Calls[8].rfind("SetDepthBias 0", 0)) << ri.Calls[8];
    EXPECT_EQ(7.0f, ri.Matrix.m[12]);
    EXPECT_EQ(Material.get(), ri.Texture);
    EXPECT_EQ((std::vector<uint32_t>{6, 6}), ri.Combines);
    EXPECT_EQ(&View, projector->Viewport);

    // A refused material draws nothing and still turns the bias off; no projector, nothing.
    TProjectedRenderInterface refusing;
    refusing.FailingSlots = {"SetMaterial"};
    Instance->RenderProjected(&refusing, &View, projector.get());
    EXPECT_TRUE(refusing.Of("DrawPrimitive").empty());
    // If the bias stayed on after a refused material, whatever is drawn next would inherit it.
    EXPECT_EQ(0u, refusing.Calls.back().rfind("SetDepthBias 0", 0));
    TProjectedRenderInterface none;
    Instance->RenderProjected(&none, &View, nullptr);
    Instance->RenderProjected(&none, &View, Material.get()); // not a projector
    // Both calls stop before touching the device: not even the transform is set.
    EXPECT_TRUE(none.Calls.empty());
}

TEST(SStaticMeshInstanceEffectTest, TheMeshsEffectsAreAttachedOnceInTheScene)
{
    TSceneHost host;
    TOctreeScenePtr scene(new SOctreeSceneManager(TCurrentSceneParts()));
    TObjectPtr<SMaterial> material = TLoadedMaterial();
    TObjectPtr<SStaticMesh> mesh = TMakeMesh({{0, 0, 4, 2}}, {material.get()});
    mesh->LocalBox = SBox{{-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 2.0f}, SBox::FINITE};
    mesh->AttachedEffects.emplace_back();
    mesh->AttachedEffects.back().position = {0.0f, 5.0f, 0.0f};
    TInstancePtr instance = MakeInstance();
    instance->SetMesh(mesh.get());
    instance->SetPosition(SVector3{10.0f, 0.0f, 0.0f}, 0);
    instance->Update(0.0f);
    // Outside a scene the box follows the mesh, but no effect can be made.
    EXPECT_EQ(2.0f, instance->GetLocalBox().maximum.x);
    EXPECT_TRUE(instance->AttachedEffects.empty());
    ASSERT_NE(0, scene->AddSceneNode(instance.get()));
    instance->Update(0.0f);
    ASSERT_EQ(1u, instance->AttachedEffects.size());
    SEffect* effect = instance->AttachedEffects[0].effect;
    ASSERT_NE(nullptr, effect);
    // The instance keeps the address of the mesh's own entry, so growing the mesh's
    // AttachedEffects while instances are attached would leave that pointer dangling.
    EXPECT_EQ(&mesh->AttachedEffects.front(), instance->AttachedEffects[0].attachment);
    // The attachment's offset (0, 5, 0) is added to the instance's position (10, 0, 0).
    EXPECT_NEAR(10.0f, effect->GetWorldPosition().x, 1e-5f);
    EXPECT_NEAR(5.0f, effect->GetWorldPosition().y, 1e-5f);
    // A further update must not create the effect a second time.
    instance->Update(0.0f);
    EXPECT_EQ(1u, instance->AttachedEffects.size());
    // Released effects are marked dead for the scene to drop.
    effect->AddRef();
    // The reference taken just above keeps the effect readable once the instance has let go of it;
    // the Release below gives it back.
    instance->ReleaseAttachedEffects();
    EXPECT_EQ(1u, effect->IsDead());
    effect->Release();
    scene->RemoveSceneNode(instance.get());
}

TEST(SStaticMeshInstanceColorTest, ScalingAColourIsIntegral)
{
    // The factor 0.2 becomes 51 of 255 and every division truncates, alpha included: 255 gives 51,
    // 128 gives 25, 64 gives 12 and 32 gives 6, so the word is 0x33190C06.
    SColorI color = SColorI::FromWord(0xFF804020u);
    color *= 0.2f;
    EXPECT_EQ(uint32_t(255 * 51 / 255) << 24 | uint32_t(128 * 51 / 255) << 16 |
                  uint32_t(64 * 51 / 255) << 8 | uint32_t(32 * 51 / 255),
              color.ToWord());
}

TEST_F(SStaticMeshInstanceRenderTest, RoseSetsArePreparedOnceAndHandedToTheirBatch)
{
    TObjectPtr<SMaterial> grass = TLoadedMaterial();
    std::unique_ptr<SRoseSet> set(new SRoseSet());
    set->material = grass.get();
    grass->AddRef();
    set->swayRateMin = 1.0f;
    set->swayRateMax = 3.0f;
    set->swayAmplitudeMin = 10.0f;
    set->swayAmplitudeMax = 30.0f;
    SRoseBill sprite;
    sprite.offset = {1.0f, 2.0f, 3.0f};
    sprite.scale = {1.0f, 2.0f, 0.5f};
    // Packs to 0xFFFF7F00: 1.0 becomes FF, 0.5 is 127.5 cut to 7F, and 0 stays 00. The top byte is
    // FF although color[3] is 0.5, so the sprite's alpha does not enter the packed colour.
    sprite.color[0] = 1.0f;
    sprite.color[1] = 0.5f;
    sprite.color[2] = 0.0f;
    sprite.color[3] = 0.5f;
    sprite.prepareFlag = 1;
    set->sprites.push_back(sprite);
    Instance->RoseSets.push_back(std::move(set));
    Instance->SetPosition(SVector3{100.0f, 0.0f, 0.0f}, 0);

    // Draws: rate, amplitude, phase, each r = draw x 2^-31.
    TScriptedRandom random({1 << 30, 0, 3 << 29});
    // The scripted draws give r = 0.5, 0 and 0.75. The rate is 1 + 0.5 x (3 - 1) = 2; the
    // amplitude stays at its minimum of 10 degrees, stored in radians; the phase is half of pi, as
    // 0.75 of the way from -pi to pi.
    Instance->PrepareRoseSet(*Instance->RoseSets[0]);
    const SRoseBill& prepared = Instance->RoseSets[0]->sprites[0];
    // Exactly one draw per sway value, and the order matters: swapping two of them would change
    // every result below.
    EXPECT_EQ(3u, TScriptedRandom::Drawn());
    EXPECT_FLOAT_EQ(2.0f, prepared.swayRate);
    EXPECT_FLOAT_EQ(10.0f * 3.14159265f / 180.0f, prepared.swayAmplitude);
    EXPECT_FLOAT_EQ(3.14159265f * 0.5f, prepared.swayPhase);
    // Cleared once the sprite has its values, so that a later pass can tell that it needs no new
    // ones.
    EXPECT_EQ(0u, prepared.prepareFlag);
    // A texture without size data reports 0 x 0; no texture at all gives 256 x 256.
    EXPECT_EQ(0xFFFF7F00u, prepared.packedColor);
    // The sprite's offset of 1 is added to the instance's position of 100.
    EXPECT_EQ(101.0f, prepared.worldPosition.x);
    // A bare pointer back to the set. The vector holds the sets through unique_ptr, so growing it
    // moves the pointers and leaves the sets where they are.
    EXPECT_EQ(Instance->RoseSets[0].get(), prepared.owner);
    EXPECT_EQ(1u, Instance->RoseSets[0]->prepared);

    TObjectPtr<SMaterial> plain = TLoadedMaterial("SFinalMaterial");
    SRoseSet untextured;
    untextured.material = plain.get();
    plain->AddRef();
    untextured.sprites.resize(1);
    untextured.sprites[0].scale = {1.0f, 2.0f, 0.5f};
    // Channels outside 0 .. 1 are limited, never spilled into the next one.
    untextured.sprites[0].color[0] = 1.2f;
    untextured.sprites[0].color[1] = -0.5f;
    untextured.sprites[0].color[2] = 0.5f;
    Instance->PrepareRoseSet(untextured);
    // 1.2 is held at FF; unlimited it would be 306 = 0x132 and set a bit in the top byte. -0.5
    // becomes 00 and 0.5 is cut to 7F.
    EXPECT_EQ(0xFFFF007Fu, untextured.sprites[0].packedColor);
    EXPECT_EQ(512.0f, untextured.sprites[0].spriteSize[0]);
    EXPECT_EQ(512.0f, untextured.sprites[0].spriteSize[1]);
}
} // namespace
