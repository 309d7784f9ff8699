/*
 * Loads and writes static meshes against files built in memory. A TMeshFile is edited field by
 * field and turned into bytes, TReadMesh serializes those into a new mesh and hands back the
 * archive's failure mark, and the test then inspects the mesh or compares what TWritten gives with
 * the bytes expected. Rejected ranges are expected to leave streams and sections empty rather than
 * half filled. The last two tests use no mesh file: one checks single records byte by byte, the
 * other drives load completion and the stream layouts directly.
 */
#include "engine/scene/mesh/SStaticMesh.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/pak/SGMemArchive.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/mesh/TMeshFiles.h"

// The static mesh's file (every count and range checked before it is used), its records, its
// streams' layouts and its load completion.
namespace
{
TEST(SStaticMeshTest, AFileReadsItsArraysReferencesAndSettingsAndWritesThemBack)
{
    TSceneHost host;
    TMeshFile file;
    // One channel of four u, v pairs, so UVStreams[0] ends up with 4 vertices and UVStreams[1]
    // stays empty.
    file.channels = {{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}};
    file.materials = {{"STexture", "wall"}, {"SEffect", "not a material"}};
    // The second section starts at index 3 with one triangle, so it uses indices 3 to 5 (2, 1, 3)
    // and vertices 1 to 3, which just fits the four vertices.
    file.sections = {{0, 0, 4, 1}, {3, 1, 3, 1}};
    file.billMaterial = {"STexture", "leaves"};
    file.leafBills = 2;
    file.attachments = {{"SEffect", "smoke"}, {"STexture", "not an effect"}};
    const std::string bytes = file.Bytes();
    // The mark starts at the opposite of the expected result, so the check passes only if the load
    // really wrote it.
    int32_t failed = 1;
    TObjectPtr<SStaticMesh> mesh = TReadMesh(bytes, &failed);
    ASSERT_EQ(0, failed);

    ASSERT_EQ(4, mesh->VertexStream.GetVertexCount());
    // TMeshFile puts vertex i at (i, 0, 2i), so vertex 3 has z = 6.
    EXPECT_EQ(6.0f, mesh->VertexStream.GetVertices()[3].position.z);
    EXPECT_EQ(1u, mesh->UVChannelCount);
    EXPECT_EQ(4, mesh->UVStreams[0].GetVertexCount());
    EXPECT_EQ(0, mesh->UVStreams[1].GetVertexCount());
    EXPECT_EQ(6, mesh->IndexStream.GetIndexCount());
    ASSERT_EQ(2u, mesh->Sections.size());
    EXPECT_EQ(3u, mesh->Sections[1].firstIndex);
    EXPECT_EQ(1u, mesh->Sections[1].firstVertex);
    ASSERT_EQ(2u, mesh->Materials.size());
    EXPECT_NE(nullptr, mesh->Materials[0]);
    EXPECT_EQ(nullptr, mesh->Materials[1]);
    ASSERT_NE(nullptr, mesh->BillMaterial);
    EXPECT_STREQ("leaves", mesh->BillMaterial->GetName());
    ASSERT_EQ(2u, mesh->LeafBills.size());
    // Colours are stored alpha first.
    EXPECT_EQ(0.1f, mesh->LeafBills[0].color[0]);
    EXPECT_EQ(0.3f, mesh->LeafBills[0].color[2]);
    EXPECT_EQ(0.5f, mesh->LeafBills[0].color[3]);
    EXPECT_EQ(8.0f, mesh->LeafBills[1].height);
    // Bytes() writes the fifteen settings as 100 + i, so the last one reads 114.
    EXPECT_EQ(114u, mesh->LeafBillSettings[14]);
    EXPECT_EQ(1u, mesh->Batchable);
    EXPECT_EQ(9u, mesh->SecondFlag);
    ASSERT_EQ(2u, mesh->AttachedEffects.size());
    EXPECT_NE(nullptr, mesh->AttachedEffects.front().effect);
    // An attachment of another class stays in the list without an effect.
    EXPECT_EQ(nullptr, mesh->AttachedEffects.back().effect);
    EXPECT_EQ(20.0f, mesh->AttachedEffects.back().position.y);
    EXPECT_EQ(2.0f, mesh->AttachedEffects.back().scale.z);

    // Written back, the bytes are those read, except the references that read as null.
    TMeshFile back = file;
    // The wrong-class references were read as null, and a null reference is written with an empty
    // class and an empty name.
    back.materials[1] = {"", ""};
    back.attachments[1] = {"", ""};
    EXPECT_EQ(back.Bytes(), TWritten(*mesh));
}

TEST(SStaticMeshTest, AnEmptyLocalBoxIsKeptAsStored)
{
    TSceneHost host;
    TMeshFile file;
    file.boxState = 0;
    int32_t failed = 1;
    TObjectPtr<SStaticMesh> mesh = TReadMesh(file.Bytes(), &failed);
    ASSERT_EQ(0, failed);
    // State 0 marks the box as empty, yet its corners are not reset: the minimum keeps the -1 from
    // the file.
    EXPECT_EQ(SBox::EMPTY, mesh->LocalBox.state);
    EXPECT_EQ(-1.0f, mesh->LocalBox.minimum.x);
}

TEST(SStaticMeshTest, UVChannelCounts)
{
    TSceneHost host;
    struct SCase
    {
        uint32_t channels;
        int32_t failed;
    };
    // Four channels are the most a mesh accepts. The huge count stops one short of 0xFFFFFFFF
    // because TMeshFile reserves that value for "no override".
    const SCase cases[] = {{0, 0}, {4, 0}, {5, 1}, {0xFFFFFFFFu - 1, 1}};
    for (const SCase& c : cases)
    {
        TMeshFile file;
        // At most four channels are really written; beyond that only the count claims more. Each
        // channel holds a single pair although the mesh has four vertices, and the load accepts
        // that.
        for (uint32_t i = 0; i < c.channels && i < 4; ++i)
            file.channels.push_back({0.5f, 0.25f});
        if (c.channels > 4)
            file.channelCountOverride = c.channels;
        int32_t failed = 0;
        TObjectPtr<SStaticMesh> mesh = TReadMesh(file.Bytes(), &failed);
        EXPECT_EQ(c.failed, failed) << c.channels;
        EXPECT_EQ(c.failed != 0 ? 0u : c.channels, mesh->UVChannelCount) << c.channels;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(c.failed == 0 && i < c.channels ? 1 : 0, mesh->UVStreams[i].GetVertexCount());
    }
}

// Indices and sections that would make the device read past its buffers fail the load, and so
// does a count that the bytes after it cannot hold.
TEST(SStaticMeshTest, RangesOutsideTheArraysFailTheLoad)
{
    TSceneHost host;
    struct SCase
    {
        const char* what;
        void (*edit)(TMeshFile&);
    };
    const SCase cases[] = {
        {"an index equal to the vertex count", [](TMeshFile& f) { f.indices[5] = 4; }},
        {"a section past the index array",
         [](TMeshFile& f) {
             // Two triangles from index 3 end at 3 + 2 x 3 = 9, past the 6 indices.
             f.sections[0] = {3, 0, 4, 2};
         }},
        {"a section's vertices past the array",
         [](TMeshFile& f) {
             // Four vertices from vertex 1 end at 1 + 4 = 5, past the 4 vertices.
             f.sections[0] = {0, 1, 4, 2};
         }},
        {"vertices without indices", [](TMeshFile& f) { f.indices.clear(); }},
    };
    for (const SCase& c : cases)
    {
        TMeshFile file;
        c.edit(file);
        int32_t failed = 0;
        TObjectPtr<SStaticMesh> mesh = TReadMesh(file.Bytes(), &failed);
        EXPECT_EQ(1, failed) << c.what;
        EXPECT_EQ(0, mesh->VertexStream.GetVertexCount()) << c.what;
        EXPECT_EQ(0, mesh->IndexStream.GetIndexCount()) << c.what;
        EXPECT_TRUE(mesh->Sections.empty()) << c.what;
    }
    // The boundary itself is fine: the last index is V - 1, the section ends at the array's end.
    TMeshFile edge;
    // One triangle from index 0 ends at 3, exactly the array's length, and index 3 is the last of
    // the four vertices.
    edge.indices = {0, 1, 3};
    edge.sections = {{0, 0, 4, 1}};
    int32_t failed = 1;
    TReadMesh(edge.Bytes(), &failed);
    EXPECT_EQ(0, failed);
}

TEST(SStaticMeshTest, CountsLargerThanTheBytesLeftFailBeforeAnyAllocation)
{
    TSceneHost host;
    // The offsets follow from the sizes: 4 + 4 x 24 bytes of vertices reach 100, an empty channel
    // list adds 4, and the index count with six 16-bit indices adds 4 + 12, which gives 120.
    const std::string bytes = TMeshFile().Bytes();
    // Each count's offset in the default file: vertices, channels, indices, sections.
    for (size_t offset : {0, 100, 104, 120})
    {
        std::string cut = bytes;
        // Changes the top byte of a little-endian count: 4 vertices become 0x7F000004, far more
        // than the file holds.
        cut[offset + 3] = '\x7F';
        int32_t failed = 0;
        TObjectPtr<SStaticMesh> mesh = TReadMesh(cut, &failed);
        EXPECT_EQ(1, failed) << offset;
        EXPECT_EQ(0, mesh->VertexStream.GetVertexCount()) << offset;
    }
    // A file cut anywhere fails.
    for (size_t size : {size_t(2), bytes.size() / 2, bytes.size() - 1})
    {
        int32_t failed = 0;
        TReadMesh(bytes.substr(0, size), &failed);
        EXPECT_EQ(1, failed) << size;
    }
}

TEST(SStaticMeshTest, RecordsAreStoredInTheirFileOrder)
{
    SMeshLeafBill leaf;
    leaf.color[0] = 0.1f; // r
    leaf.color[3] = 0.4f; // a
    TWriteArchive leafOut;
    leafOut << leaf;
    ASSERT_EQ(36u, leafOut.m_bytes.size());
    // Alpha is color[3] in memory but comes first in the file, at byte 12, with red right after
    // it.
    EXPECT_EQ(TF32(0.4f) + TF32(0.1f), leafOut.m_bytes.substr(12, 8));

    SMeshInsBill bill;
    bill.newSway = 1;
    bill.swayRate = 3.0f;
    TWriteArchive billOut;
    billOut << bill;
    ASSERT_EQ(52u, billOut.m_bytes.size());
    // The last 16 bytes are newSway, two floats still at 0 and swayRate, so the record ends at 36
    // + 16 = 52.
    EXPECT_EQ(TU32(1) + TF32(0.0f) + TF32(0.0f) + TF32(3.0f), billOut.m_bytes.substr(36));
    SMeshInsBill read;
    TReadArchive billIn(billOut.m_bytes, SGraphicObject::FILE_VERSION);
    *billIn >> read;
    EXPECT_EQ(0, billIn->HasFailed());
    EXPECT_EQ(3.0f, read.swayRate);
    EXPECT_EQ(52u, billIn->Tell());

    // A plant read back is marked for new sway values and drops the stored ones.
    SRoseBill rose;
    rose.swayAmplitude = 0.5f;
    rose.swayRate = 2.0f;
    rose.param6 = 9.0f;
    rose.color[1] = 0.25f;
    TWriteArchive roseOut;
    roseOut << rose;
    ASSERT_EQ(104u, roseOut.m_bytes.size());
    SRoseBill back;
    TReadArchive roseIn(roseOut.m_bytes, SGraphicObject::FILE_VERSION);
    *roseIn >> back;
    // The sway values that are dropped are still consumed, so a record that followed would start
    // at the right byte.
    EXPECT_EQ(104u, roseIn->Tell());
    EXPECT_EQ(1u, back.prepareFlag);
    EXPECT_EQ(0.0f, back.swayAmplitude);
    EXPECT_EQ(0.0f, back.swayRate);
    EXPECT_EQ(9.0f, back.param6);
    EXPECT_EQ(0.25f, back.color[1]);
}

TEST(SStaticMeshTest, LoadCompletionAndStreamLayouts)
{
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    // The second argument decides the outcome: 1 is loaded, -1 is neither loaded nor failed, 0 is
    // failed. All three calls share one mesh, so the -1 step also shows an earlier loaded state
    // being withdrawn.
    mesh->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, mesh->IsLoaded());
    mesh->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(0, mesh->IsLoaded());
    EXPECT_EQ(0, mesh->IsFailed());
    mesh->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, mesh->IsFailed());

    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(2, mesh->VertexStream.GetVertexDecl(elements));
    EXPECT_EQ(SVertexElement::TYPE_FLOAT3, elements[1].Type);
    EXPECT_EQ(3, elements[1].Usage);
    ASSERT_EQ(1, mesh->UVStreams[2].GetVertexDecl(elements));
    EXPECT_EQ(5, elements[0].Usage);
    // A UV stream reports its channel number as the usage index, which keeps the channels apart
    // when they are bound together.
    EXPECT_EQ(2, elements[0].UsageIndex);
    // Position and normal are three floats each, 2 x 12 = 24 bytes; a u, v pair takes 8.
    EXPECT_EQ(24u, mesh->VertexStream.GetStride());
    EXPECT_EQ(8u, mesh->UVStreams[0].GetStride());
}
} // namespace
