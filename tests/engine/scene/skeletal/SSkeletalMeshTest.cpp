// The skeletal mesh and its levels of detail: the fixture mesh read and written back; every
// guarded version; the bind pose (inverse bind matrices, placement, boxes); bone maps and their
// caches; trigger pruning on save; parents, skinning numbers and counts that cannot be trusted;
// the class registrations; the load through the registry and the background loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/pipeline/TReleaseRecordingAdapter.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/skeletal/TSkeletalFixtures.h"
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

namespace
{
// Reads a body that has no file header. The header is what carries the name in a real file, so the
// name is set by hand before the read. The object is returned even after a failure, for a look at
// what was left.
template <class T>
TObjectPtr<T> ReadSkel(const char* className, const std::string& bytes, uint32_t version,
                       int32_t* failed, const char* name = "hero")
{
    TObjectPtr<T> object = TCreate<T>(className);
    object->SetName(name);
    TReadArchive archive(bytes, version);
    object->Serialize(*archive);
    *failed = archive->HasFailed();
    return object;
}

// Builds and reads the body at the same version. A mismatch would move every guarded field behind
// the first one that differs.
TObjectPtr<SSkeletalMesh> ReadMesh(const TSkelMesh& mesh, uint32_t version, int32_t* failed)
{
    return ReadSkel<SSkeletalMesh>("SSkeletalMesh", mesh.Body(version), version, failed);
}

// The translation row of the inverse: where the inverse bind matrix puts the bone in the bind
// pose.
SVector3 BindPosition(const SMatrix4& inverseBind)
{
    SMatrix4 bind = SMatrix4::IDENTITY;
    // Inverting again gives the bone's own matrix, whose translation can be compared with
    // positions worked out by hand.
    SM4Inverse(&bind, nullptr, &inverseBind);
    return SVector3{bind.m[12], bind.m[13], bind.m[14]};
}

class SSkeletalMeshTest : public ::testing::Test
{
protected:
    // The log is shared by all recording triggers, so lines from an earlier test must not reach
    // this one.
    void SetUp() override { TRecordingTrigger::Log().clear(); }
    // Owns the registry that the tests search. The meshes are locals of the test bodies and are
    // gone before it is destroyed.
    TSceneHost m_host;
};

TEST_F(SSkeletalMeshTest, FixtureMeshReadsEveryFieldAndSavesBackByteForByte)
{
    const TSkelMesh fixture = TSkelMesh::Chain(366);
    const std::string bytes = fixture.Body(366);
    int32_t failed = 1;
    // `failed` starts at 1, so the assertion below cannot pass unless the read reported success.
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
    ASSERT_EQ(0, failed);
    // Compares every stored field at once. The checks below then show that the values also reached
    // the right members, which equal bytes alone would not prove.
    EXPECT_EQ(bytes, TWritten(*mesh));

    ASSERT_EQ(3u, mesh->bones.size());
    EXPECT_STREQ("Bip01 Head", mesh->bones[2].name);
    EXPECT_EQ(TSkelKey("Bip01 Head"), mesh->bones[2].nameCrc);
    // Parents are indices into the same list: the head at 2 names the spine at 1.
    EXPECT_EQ(1, mesh->bones[2].parent);
    EXPECT_EQ(2.0f, mesh->bones[0].node.scale.y);
    EXPECT_EQ(3u, mesh->boneSetValue);
    EXPECT_EQ(4u, mesh->lodSetValue);
    EXPECT_EQ(1.5f, mesh->lodScale);
    EXPECT_EQ(175.0f, mesh->height);
    EXPECT_EQ(2u, mesh->edgePassValue);
    EXPECT_EQ(0xFF445566u, mesh->uiLightColor);
    EXPECT_EQ(6.0f, mesh->boxExpandMax.z);
    EXPECT_EQ(8.0f, mesh->drawParamB);
    ASSERT_EQ(1u, mesh->vertexOffsets.size());
    EXPECT_EQ("blink", mesh->vertexOffsets[TSkelKey("blink")].name);
    EXPECT_EQ(2u, mesh->vertexOffsets[TSkelKey("blink")].offsets[0].index);

    ASSERT_EQ(2u, mesh->materials.size());
    EXPECT_NE(nullptr, mesh->materials[0].material);
    EXPECT_STREQ("hero_body_d", mesh->materials[0].texture1->GetName());
    EXPECT_STREQ("hero_body_n", mesh->materials[0].texture2->GetName());
    // A material may come without textures. The empty reference reads as null and is no failure.
    EXPECT_EQ(nullptr, mesh->materials[1].texture1);

    ASSERT_EQ(2u, mesh->lodModels.size());
    // The mesh takes each model once its own read has succeeded. This link later decides whether
    // it may release the model's device copies.
    for (SSkeletalMeshLODModel* model : mesh->lodModels)
    {
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(mesh.get(), model->GetOwnerMesh());
    }
    ASSERT_EQ(1u, mesh->lodModels[0]->GetSections().size());
    // The two levels cover both kinds of section: level 0 has a plain one and level 1 a
    // normal-mapped one.
    EXPECT_EQ(1u, mesh->lodModels[0]->GetSections()[0].materialIndex);
    EXPECT_EQ(1u, mesh->lodModels[1]->GetNormalMapSections().size());
    SHWSkinningVertexStream& chunk = *mesh->lodModels[0]->GetSections()[0].chunks[0];
    // The chunk's own bone list. Vertices do not name mesh bones directly: their bone indices are
    // slots in this list, and the list holds the mesh's bone indices.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), chunk.GetBones());
    EXPECT_EQ(3, chunk.GetIndexStream().GetIndexCount());
    ASSERT_EQ(3, chunk.GetVertices().GetVertexCount());
    EXPECT_EQ(207.0f, chunk.GetVertices().GetVertices()[2].texCoord[1]);
    EXPECT_EQ(1, chunk.GetVertices().GetVertices()[1].boneIndices[1]);

    ASSERT_NE(nullptr, mesh->animation);
    EXPECT_STREQ("hero_anim", mesh->animation->GetName());
    EXPECT_EQ(nullptr, mesh->secondAnimation);
    // The flag follows the second set: 0 here, where there is none, and 1 in the test of dropped
    // references, where one is named.
    EXPECT_EQ(0u, mesh->hasSecondAnimation);
    ASSERT_NE(nullptr, mesh->config);
    EXPECT_STREQ("hero", mesh->config->GetName());
    // The configuration comes from the registry under the mesh's own name, so its pointer equals
    // the registered object.
    EXPECT_EQ(mesh->config, m_host.FindRegistered("SSkeletalMeshCFG", "hero"));
    // Naming the sets and the configuration does not start their loads when the mesh is read
    // straight from an archive.
    EXPECT_EQ(0, mesh->IsLoading());
    // Keeps the version that was read, although a save always uses the current one.
    EXPECT_EQ(366u, mesh->fileVersion);
}

TEST_F(SSkeletalMeshTest, GuardedVersionsReadTheirFieldsAndSaveAsCurrent)
{
    // Mostly pairs on both sides of a guard, such as 330 and 331, 335 and 336, or 349 and 350, so
    // that a condition off by one shows at once.
    for (uint32_t version :
         {313u, 318u, 330u, 331u, 333u, 334u, 335u, 336u, 349u, 350u, 354u, 358u, 364u, 366u})
    {
        int32_t failed = 1;
        TObjectPtr<SSkeletalMesh> mesh = ReadMesh(TSkelMesh::Chain(version), version, &failed);
        ASSERT_EQ(0, failed) << version;
        EXPECT_EQ(version, mesh->fileVersion);

        // What the current form of that file holds: the fields it lacks at their defaults.
        TSkelMesh expected = TSkelMesh::Chain(366);
        if (version < 331)
            expected.edgePassValue = 0;
        // The fixture's bounds run from z 0 to z 190, which gives 190 and not the 175 stored in
        // current files.
        if (version < 334)
            expected.height = 190.0f; // the bounds' height
        if (version < 336)
        {
            expected.extraPassEnabled = 0;
            expected.extraPassValue = 0.0f;
        }
        if (version < 354)
        {
            expected.uiColor = 0xFF57595C;
            expected.uiLightColor = 0xFF383C3E;
            expected.uiLightPitch = 30.0f;
            expected.uiLightYaw = 30.0f;
        }
        // The six box margins came with 358. Zero leaves the box as it is.
        if (version < 358)
            for (float& value : expected.boxExpand)
                value = 0.0f;
        if (version < 364)
        {
            expected.drawParams[0] = 1.0f;
            expected.drawParams[1] = 16.0f;
        }
        // These files hold a second material reference where the textures stand now, so both
        // texture references are saved empty.
        if (version <= 330)
            for (auto& material : expected.materials)
                material[1] = material[2] = {"", ""};
        TSkelSection plain;
        plain.chunks = {TSkelChunk()};
        // The fixture's section stores material 1. Before 336 the index is not taken from the
        // file, and the only section stands at position 0.
        plain.materialIndex = version >= 336 ? 1 : 0; // older: the section's position
        TSkelSection normalMapped;
        normalMapped.chunks = {TSkelChunk()};
        // The models are embedded in the mesh and are saved in the current form too, so their
        // expected bodies are built again at 366.
        expected.lods[0].second = TSkelLodBody(366, {plain}, {});
        // Before 331 the file has no normal-mapped sections, so the second level is saved with
        // both lists empty.
        expected.lods[1].second = TSkelLodBody(
            366, {},
            version >= 331 ? std::vector<TSkelSection>{normalMapped} : std::vector<TSkelSection>{});
        EXPECT_EQ(expected.Body(366), TWritten(*mesh)) << version;
    }
}

TEST_F(SSkeletalMeshTest, OldFilesDeriveTheHeightFromTheBounds)
{
    // One case for each box state. An empty box has no height, a finite one gives 190 - 0 = 190,
    // and an infinite one has no usable corners and gives infinity.
    struct Case
    {
        int32_t state;
        float height;
    } cases[] = {{SBox::EMPTY, 0.0f},
                 {SBox::FINITE, 190.0f},
                 {SBox::INFINITE, std::numeric_limits<float>::infinity()}};
    for (const Case& c : cases)
    {
        // 333 is the last version without a stored height.
        TSkelMesh fixture = TSkelMesh::Chain(333);
        fixture.boundsState = c.state;
        int32_t failed = 1;
        TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 333, &failed);
        ASSERT_EQ(0, failed) << c.state;
        EXPECT_EQ(c.height, mesh->height) << c.state;
    }
}

TEST_F(SSkeletalMeshTest, OldMaterialsReleaseTheirSecondReference)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(TSkelMesh::Chain(330), 330, &failed);
    ASSERT_EQ(0, failed);
    // The registry holds the dropped references alone.
    SGraphicObject* old = m_host.FindRegistered("SFinalMaterial", "hero_body_old");
    ASSERT_NE(nullptr, old);
    // A count of 1 is the registry's own reference. Had the read kept the old one or forgotten to
    // release it, the count would be 2.
    EXPECT_EQ(1u, old->GetRefCount());
    EXPECT_EQ(nullptr, mesh->materials[0].texture1);
    EXPECT_EQ(nullptr, mesh->materials[0].texture2);
    SGraphicObject* kept = m_host.FindRegistered("SFinalMaterial", "hero_body");
    ASSERT_NE(nullptr, kept);
    // One reference from the registry and one from the mesh's first material. The second goes with
    // the mesh, which the check after the reset shows.
    EXPECT_EQ(2u, kept->GetRefCount());
    mesh.reset();
    EXPECT_EQ(1u, kept->GetRefCount());
}

TEST_F(SSkeletalMeshTest, ReferencesOfOtherClassesAreDropped)
{
    TSkelMesh fixture = TSkelMesh::Chain(366);
    // Each edit puts an object of a valid class where another is expected: an animation set as a
    // material, then a material as a texture.
    fixture.materials[0][0] = {"SSkelAnimation", "not_a_material_skin"};
    fixture.materials[0][1] = {"SFinalMaterial", "not_a_texture"};
    fixture.animation.clear();
    // Only the second set is named, so the flag must follow that reference and not the first one.
    fixture.secondAnimation = "fallback";
    fixture.lods[1].first = "SSkeletalMeshCFG";
    // The wrong object has a complete body. It must be read to its end before it is dropped, or
    // the fields behind it would be read from the wrong place.
    fixture.lods[1].second = TSkelConfigBody();
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(nullptr, mesh->materials[0].material);
    EXPECT_EQ(nullptr, mesh->materials[0].texture1);
    // The texture beside the dropped one is kept, so each reference is judged by itself.
    EXPECT_NE(nullptr, mesh->materials[0].texture2);
    // The list keeps its length with null at the bad level, so the other levels keep their index.
    // Code that walks the models must allow for null.
    ASSERT_EQ(2u, mesh->lodModels.size());
    EXPECT_EQ(nullptr, mesh->lodModels[1]);
    EXPECT_EQ(nullptr, mesh->animation);
    ASSERT_NE(nullptr, mesh->secondAnimation);
    EXPECT_EQ(1u, mesh->hasSecondAnimation);
}

TEST_F(SSkeletalMeshTest, PlacementAndInverseBindMatricesFollowTheChain)
{
    TSkelMesh fixture = TSkelMesh::Chain(366);
    // Scale and position change on x alone, so the checks below can tell the scaled row from the
    // unscaled one and the order of the steps.
    fixture.scale[0] = 2.0f;
    fixture.position[0] = 7.0f;
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
    ASSERT_EQ(0, failed);

    // Euler (0, 0, 90) degrees.
    EXPECT_NEAR(0.0f, mesh->rotation.x, 1e-6f);
    // The third angle turns about y. Half of 90 degrees is 45, whose sine and cosine are both
    // 0.70710678, so y and w are equal.
    EXPECT_NEAR(0.70710678f, mesh->rotation.y, 1e-6f);
    EXPECT_NEAR(0.0f, mesh->rotation.z, 1e-6f);
    EXPECT_NEAR(0.70710678f, mesh->rotation.w, 1e-6f);
    const SMatrix4 turn = SMatrix4::FromRotation(mesh->rotation);
    const SMatrix4& placement = mesh->GetMeshMatrix();
    for (int column = 0; column < 3; ++column)
    {
        EXPECT_NEAR(2.0f * turn.m[column], placement.m[column], 1e-6f); // x scaled first
        // The second row has no factor, because the scale changed on x only. Scaling after the
        // turn would have stretched a column instead.
        EXPECT_NEAR(turn.m[4 + column], placement.m[4 + column], 1e-6f);
    }
    // The position is neither scaled nor turned: 7 stays 7 in spite of the factor of 2.
    EXPECT_EQ(7.0f, placement.m[12]);

    // By hand: the root scales by 2, turns x onto y and stands at z 10; the spine's stored turn
    // (w negated: x onto -y, y onto x) and its offset (5, 0, 0); the head 3 up the spine's y.
    ASSERT_EQ(3u, mesh->inverseBindMatrices.size());
    // The matrices must start on a 16-byte boundary. Another container or allocator has to keep
    // this alignment.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(mesh->inverseBindMatrices.data()) % 16);
    // The mesh's own position 7 and scale 2 do not show up here. The bind matrices hold only the
    // bones' chain, and the placement stays a separate matrix.
    TExpectNear({0.0f, 0.0f, 10.0f}, BindPosition(mesh->inverseBindMatrices[0]), "root");
    // Spine: (5, 0, 0) * 2 = (10, 0, 0), turned (0, 10, 0), raised to z 10.
    TExpectNear({0.0f, 10.0f, 10.0f}, BindPosition(mesh->inverseBindMatrices[1]), "spine");
    // Head: (0, 3, 0) turned by the spine (3, 0, 0), plus (5, 0, 0), then as the spine.
    TExpectNear({0.0f, 16.0f, 10.0f}, BindPosition(mesh->inverseBindMatrices[2]), "head");
}

TEST_F(SSkeletalMeshTest, SingularBindMatricesInvertToIdentity)
{
    TSkelMesh fixture = TSkelMesh::Chain(366);
    // A zero scale makes the root's matrix singular, so it has no inverse.
    for (float& value : fixture.bones[0].scale)
        value = 0.0f;
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
    ASSERT_EQ(0, failed);
    // Compared bit by bit, because the identity is put in place and not calculated. This also
    // rules out leftovers such as NaN or infinity.
    EXPECT_EQ(0, std::memcmp(&SMatrix4::IDENTITY, &mesh->inverseBindMatrices[0], sizeof(SMatrix4)));
}

TEST_F(SSkeletalMeshTest, BoxesAreKeptOnlyWhenBothAreStored)
{
    // `bindBox` is what the file stores, and `expected` is the box after the bones have been taken
    // into account.
    struct Case
    {
        const char* what;
        int32_t bindState;
        int32_t boundsState;
        float bindBox[6];
        SBox expected;
    } cases[] = {
        {"both stored", 1, 1, {-1, -1, -1, 1, 1, 1}, {{-1, -1, -1}, {1, 1, 1}, 1}},
        {"bounds null", 1, 0, {-1, -1, -1, 1, 1, 1}, {{-1, -1, -1}, {1, 16, 10}, 1}},
        {"bind box null", 0, 1, {-1, -1, -1, 1, 1, 1}, {{0, 0, 10}, {0, 16, 10}, 1}},
        {"bind box infinite", 2, 0, {-1, -1, -1, 1, 1, 1}, {{-1, -1, -1}, {1, 1, 1}, 2}},
    };
    // The bones stand at (0, 0, 10), (0, 10, 10) and (0, 16, 10). Added to a stored box from -1 to
    // 1, they raise its maximum to (1, 16, 10) and leave the minimum alone. With no bind box, they
    // alone give (0, 0, 10) to (0, 16, 10). An infinite box cannot grow and keeps its corners.
    for (const Case& c : cases)
    {
        TSkelMesh fixture = TSkelMesh::Chain(366);
        fixture.bindState = c.bindState;
        fixture.boundsState = c.boundsState;
        std::memcpy(fixture.bindBox, c.bindBox, sizeof(c.bindBox));
        int32_t failed = 1;
        TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
        ASSERT_EQ(0, failed) << c.what;
        EXPECT_EQ(c.expected.state, mesh->bindBox.state) << c.what;
        TExpectNear(c.expected.minimum, mesh->bindBox.minimum, c.what);
        TExpectNear(c.expected.maximum, mesh->bindBox.maximum, c.what);
        if (c.bindState != 0 && c.boundsState != 0)
        {
            // With both boxes stored, nothing is measured, so the bounds keep the file's minimum.
            TExpectNear({-20, -20, 0}, mesh->bounds.minimum, c.what);
            continue;
        }
        // If either box is missing, the bounds take over the measured bind box, even where the
        // file had bounds of its own.
        EXPECT_EQ(mesh->bindBox.state, mesh->bounds.state) << c.what;
        TExpectNear(mesh->bindBox.maximum, mesh->bounds.maximum, c.what);
    }

    // Without bones there is nothing to measure: both stored boxes stay.
    TSkelMesh boneless = TSkelMesh::Chain(366);
    boneless.bones.clear();
    // The levels have to go as well: their chunks name bones 0 to 2, which would fail the load of
    // a mesh without bones.
    boneless.lods.clear();
    boneless.boundsState = 0;
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(boneless, 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_TRUE(mesh->inverseBindMatrices.empty());
    // The empty state stays as stored, and the corners beside it are kept untouched.
    EXPECT_EQ(SBox::EMPTY, mesh->bounds.state);
    TExpectNear({20, 20, 190}, mesh->bounds.maximum, "boneless");
    TExpectNear({10, 10, 180}, mesh->bindBox.maximum, "boneless");
}

TEST_F(SSkeletalMeshTest, BoneNamesMustFitTheirBuffer)
{
    // With the terminator, 63 characters take 64 bytes and still load. 64 characters must fail and
    // not be cut, since a shortened name would no longer match its key.
    for (size_t length : {63u, 64u})
    {
        TSkelMesh fixture = TSkelMesh::Chain(366);
        fixture.bones[2].name = std::string(length, 'b');
        // The value -1 is never an expected result, so each pass must store its own.
        int32_t failed = -1;
        ReadMesh(fixture, 366, &failed);
        EXPECT_EQ(length >= 64 ? 1 : 0, failed) << length;
    }
}

TEST_F(SSkeletalMeshTest, UntrustworthyParentsAndSkinningNumbersFailTheLoad)
{
    // Each edit changes one number of a valid mesh or chunk, so the result can come only from that
    // number.
    struct Case
    {
        const char* what;
        void (*edit)(TSkelMesh&, TSkelChunk&);
        int32_t failed;
    } cases[] = {
        {"the fixture", [](TSkelMesh&, TSkelChunk&) {}, 0},
        {"head on the root", [](TSkelMesh& m, TSkelChunk&) { m.bones[2].parent = 0; }, 0},
        {"parent after the bone", [](TSkelMesh& m, TSkelChunk&) { m.bones[1].parent = 2; }, 1},
        {"parent is the bone", [](TSkelMesh& m, TSkelChunk&) { m.bones[1].parent = 1; }, 1},
        {"negative parent", [](TSkelMesh& m, TSkelChunk&) { m.bones[1].parent = -5; }, 1},
        {"bone list entry beyond the bones", [](TSkelMesh&, TSkelChunk& c) { c.bones[2] = 3; }, 1},
        {"24 bone list entries", [](TSkelMesh&, TSkelChunk& c) { c.bones.assign(24, 1); }, 0},
        {"25 bone list entries", [](TSkelMesh&, TSkelChunk& c) { c.bones.assign(25, 1); }, 1},
        {"index at the vertex count", [](TSkelMesh&, TSkelChunk& c) { c.indices[1] = 3; }, 1},
        {"weighted slot beyond the list", [](TSkelMesh&, TSkelChunk& c) { c.slots[1] = 3; }, 1},
        {"unweighted slot beyond the list",
         [](TSkelMesh&, TSkelChunk& c)
         {
             // The slot is far outside the list, but its weight is 0 and the bone never counts.
             // The check therefore looks at weighted slots only, and code that reads slots must
             // skip those without weight.
             c.slots[1] = 200;
             c.weights[1] = 0.0f;
         },
         0},
    };
    // A parent must stand before its child, because the chain is worked out in one pass from the
    // front. A bone may still skip a level, as the head on the root does. Bone list entries must
    // name an existing bone, a chunk takes at most 24 of them, and indices must stay below the
    // vertex count, which is 3 here.
    for (const Case& c : cases)
    {
        TSkelMesh fixture = TSkelMesh::Chain(366);
        TSkelChunk chunk;
        c.edit(fixture, chunk);
        TSkelSection section;
        section.chunks = {chunk};
        // The bad chunk in the normal-mapped level, as checked as the plain one.
        fixture.lods[1].second = TSkelLodBody(366, {}, {section});
        int32_t failed = -1;
        TObjectPtr<SSkeletalMesh> mesh = ReadMesh(fixture, 366, &failed);
        EXPECT_EQ(c.failed, failed) << c.what;
        if (c.failed)
        {
            // The numbers are checked before the bind matrices are built, so a bad parent is never
            // used as an index.
            EXPECT_TRUE(mesh->inverseBindMatrices.empty()) << c.what;
            // Models of a failed mesh are never drawn: none was taken.
            for (SSkeletalMeshLODModel* model : mesh->lodModels)
                EXPECT_EQ(nullptr, model->GetOwnerMesh()) << c.what;
        }
    }
}

TEST_F(SSkeletalMeshTest, CountsThatCannotFitFailWithoutSizing)
{
    const std::string full = TSkelMesh::Chain(366).Body(366);
    // Where the counts sit in the fixture body (the bone count first).
    const size_t bones = 0;
    TSkelMesh boneless = TSkelMesh::Chain(366);
    boneless.bones.clear();
    const std::string head = boneless.Body(366);
    const size_t vertexOffsetsAt = 4 + 4 + 4 + 3 * 12 + 28 + 4 + 16 + 28 + 4 + 4;
    const std::vector<std::pair<const char*, size_t>> cases = {
        {"bones", bones},
        {"vertex offset sets", vertexOffsetsAt},
        {"vertex offsets", vertexOffsetsAt + 4 + 4 + 4 + 5},
    };
    for (const auto& test : cases)
    {
        std::string bytes = (test.second == 0 ? full : head).substr(0, test.second);
        bytes += TFixtureWriter().U32(0x7FFFFFFF).Bytes();
        bytes.resize(100, '\0');
        int32_t failed = 0;
        TObjectPtr<SSkeletalMesh> mesh =
            ReadSkel<SSkeletalMesh>("SSkeletalMesh", bytes, 366, &failed);
        EXPECT_EQ(1, failed) << test.first;
        EXPECT_TRUE(mesh->bones.empty()) << test.first;
        EXPECT_TRUE(mesh->vertexOffsets.empty() ||
                    mesh->vertexOffsets.begin()->second.offsets.empty())
            << test.first;
    }

    // The lists after the fixed fields: materials and levels of detail.
    TSkelMesh bare = boneless;
    bare.materials.clear();
    bare.lods.clear();
    bare.animation.clear();
    const std::string tail = bare.Body(366);
    // The bare body ends with four 4-byte values: the counts of materials and levels, then two
    // empty animation names. The first count stands 16 bytes before the end and the second 12.
    const size_t materialsAt = tail.size() - 4 - 4 - 4 - 4;
    for (size_t at : {materialsAt, materialsAt + 4})
    {
        // Cuts the file right behind the huge count, so no entry follows. The count must be
        // refused without making room for it.
        std::string bytes = tail.substr(0, at) + TFixtureWriter().U32(0x7FFFFFFF).Bytes();
        int32_t failed = 0;
        TObjectPtr<SSkeletalMesh> mesh =
            ReadSkel<SSkeletalMesh>("SSkeletalMesh", bytes, 366, &failed);
        EXPECT_EQ(1, failed) << at;
        EXPECT_TRUE(mesh->materials.empty()) << at;
        EXPECT_TRUE(mesh->lodModels.empty()) << at;
    }
}

TEST_F(SSkeletalMeshTest, BoneMapsMatchFirstNamesAndAreCachedByTheOtherName)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    ASSERT_EQ(0, failed);
    // Finishes the load without a file. Bone maps are built only when both sides are loaded.
    mesh->FileOverlapAsynComplete(nullptr, 1);
    TObjectPtr<SSkelAnimation> set = TCreate<SSkelAnimation>("SSkelAnimation");
    set->SetName("hero_anim");
    // "Bip01" appears twice and "Tail" is not in the mesh, which covers repeated names and names
    // without a partner.
    for (const char* name : {"Bip01 Head", "Tail", "Bip01", "Bip01"})
    {
        SAnimBone bone;
        bone.name = name;
        bone.nameCrc = TSkelKey(name);
        set->bones.push_back(bone);
    }

    uint32_t count = 0;
    // Not loaded yet: nothing built.
    EXPECT_EQ(nullptr, mesh->GetAnimationBoneMap(set.get(), &count, 0));
    set->FileOverlapAsynComplete(nullptr, 1);
    // With 1 as the last argument the call only searches the cache. Nothing has been built yet, so
    // it returns null although both sides are loaded.
    EXPECT_EQ(nullptr, mesh->GetAnimationBoneMap(set.get(), &count, 1)); // lookup only
    uint16_t* table = mesh->GetAnimationBoneMap(set.get(), &count, 0);
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(3u, count);
    // The table has one entry for each mesh bone and holds that bone's index in the set. The set
    // lists Head 0, Tail 1 and Bip01 at 2 and 3.
    EXPECT_EQ(2, table[0]);      // the first "Bip01"
    // 0xFFFF marks a bone without a partner and must be tested before the entry is used as an
    // index.
    EXPECT_EQ(0xFFFF, table[1]); // no "Bip01 Spine"
    EXPECT_EQ(0, table[2]);
    // Building the table stores the name's key in the set, and the cache uses the same key.
    EXPECT_EQ(TSkelKey("hero_anim"), set->nameCrc);
    EXPECT_EQ(1u, mesh->animationBoneMaps.count(TSkelKey("hero_anim")));
    // The key is computed once and kept in the set: a stale one finds the old table.
    set->SetName("renamed");
    // Reset so that the 3 below must come from the cached table and not from the earlier call.
    count = 0;
    EXPECT_EQ(table, mesh->GetAnimationBoneMap(set.get(), &count, 1));
    EXPECT_EQ(3u, count);

    TObjectPtr<SSkeletalMesh> other = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    other->SetName("rider");
    // Swapping the root and the head makes the right table differ from a plain 0, 1, 2.
    std::swap(other->bones[0], other->bones[2]);
    EXPECT_EQ(nullptr, mesh->GetMeshBoneMap(other.get(), &count, 0)); // not loaded
    other->FileOverlapAsynComplete(nullptr, 1);
    // The count may be left out. The table has as many entries as this mesh has bones.
    table = mesh->GetMeshBoneMap(other.get(), nullptr, 0);
    ASSERT_NE(nullptr, table);
    // The root is found at 2 in the other mesh and the head at 0, while the spine keeps its place.
    EXPECT_EQ(2, table[0]);
    EXPECT_EQ(1, table[1]);
    EXPECT_EQ(0, table[2]);
    EXPECT_EQ(TSkelKey("rider"), other->nameCrc);
    // Both cached tables count: two tables of three 2-byte entries add 12 bytes to the object.
    EXPECT_GT(mesh->GetMemorySize(), sizeof(SSkeletalMesh) + 2 * 3 * sizeof(uint16_t));
}

TEST_F(SSkeletalMeshTest, LevelsOfDetailDropChunksWithoutIndicesAndEmptySectionsOnSave)
{
    // A chunk that still has vertices and bones but no indices, so there is nothing to draw.
    TSkelChunk empty;
    empty.indices.clear();
    TSkelSection emptied;
    emptied.chunks = {empty, empty};
    emptied.materialIndex = 4;
    TSkelSection kept;
    kept.chunks = {empty, TSkelChunk()};
    kept.materialIndex = 5;
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshLODModel> model = ReadSkel<SSkeletalMeshLODModel>(
        "SSkeletalMeshLODModel", TSkelLodBody(366, {emptied, kept}, {}), 366, &failed);
    ASSERT_EQ(0, failed);
    ASSERT_EQ(2u, model->GetSections().size());
    // The read drops the two chunks but keeps the section with its material index. Sections
    // therefore keep their positions until the model is saved.
    EXPECT_TRUE(model->GetSections()[0].chunks.empty());
    EXPECT_EQ(4u, model->GetSections()[0].materialIndex);
    EXPECT_EQ(1u, model->GetSections()[1].chunks.size());
    TSkelSection saved;
    saved.chunks = {TSkelChunk()};
    saved.materialIndex = 5;
    // The section left without chunks is not written, and the kept one is saved with its single
    // useful chunk.
    EXPECT_EQ(TSkelLodBody(366, {saved}, {}), TWritten(*model));
    // Saving changes the model itself: two sections before, one after. Indices or pointers to
    // sections must not be kept across a save.
    EXPECT_EQ(1u, model->GetSections().size());
}

TEST_F(SSkeletalMeshTest, LevelsOfDetailOfOldVersions)
{
    TSkelSection a;
    a.chunks = {TSkelChunk()};
    // Neither section may end up with this 7: at 335 the first gets 0 and the second 1.
    a.materialIndex = 7;
    TSkelSection b = a;
    int32_t failed = 1;
    // 335: material indices are the positions; 330: no normal-mapped sections stored.
    TObjectPtr<SSkeletalMeshLODModel> model = ReadSkel<SSkeletalMeshLODModel>(
        "SSkeletalMeshLODModel", TSkelLodBody(335, {a, b}, {a}), 335, &failed);
    ASSERT_EQ(0, failed);
    // The first section stands at position 0 and takes 0 as its material, whatever index the
    // fixture was given.
    EXPECT_EQ(0u, model->GetSections()[0].materialIndex);
    EXPECT_EQ(1u, model->GetSections()[1].materialIndex);
    EXPECT_EQ(1u, model->GetNormalMapSections().size());
    const std::string v330 = TSkelLodBody(330, {a}, {a});
    model = ReadSkel<SSkeletalMeshLODModel>("SSkeletalMeshLODModel", v330, 330, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(1u, model->GetSections().size());
    EXPECT_TRUE(model->GetNormalMapSections().empty());

    // 309 and older: the legacy record is read to its end and dropped.
    TFixtureWriter legacy;
    // The parts of the old record have different sizes: 4-byte counts, 36 raw bytes and three
    // 2-byte indices. A part skipped with the wrong size would leave the read in the wrong place.
    legacy.U32(2).Raw(std::string(2 * 18, '\1')).U32(9).U32(3).U16(1).U16(2).U16(3);
    legacy.U32(1).U32(0xAA).U32(0).U32(2).U32(1).U32(2);
    TReadArchive archive(legacy.Bytes(), 309);
    model = TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel");
    model->Serialize(*archive);
    EXPECT_EQ(0, archive->HasFailed());
    // The read must end exactly at the last byte. In a mesh, the next level follows directly and
    // would otherwise be read from the wrong offset.
    EXPECT_EQ(archive->GetSize(), archive->Tell());
    EXPECT_TRUE(model->GetSections().empty());
}

TEST_F(SSkeletalMeshTest, LevelOfDetailMemoryCountsPlainSectionsOnly)
{
    TSkelSection section;
    section.chunks = {TSkelChunk()};
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshLODModel> model = ReadSkel<SSkeletalMeshLODModel>(
        "SSkeletalMeshLODModel", TSkelLodBody(366, {}, {section}), 366, &failed);
    ASSERT_EQ(0, failed);
    // The model has a normal-mapped section with a full chunk, yet it reports only the bare
    // object. The figure is therefore too low for such models.
    EXPECT_EQ(sizeof(SSkeletalMeshLODModel), model->GetMemorySize());
    model = ReadSkel<SSkeletalMeshLODModel>("SSkeletalMeshLODModel",
                                            TSkelLodBody(366, {section}, {}), 366, &failed);
    // The chunk's three vertices of 52 bytes, three 2-byte indices and three 4-byte bone entries
    // make 156 + 6 + 12 = 174 bytes, on top of the section and the stream object.
    EXPECT_EQ(sizeof(SSkeletalMeshLODModel) + sizeof(SHWMatSection) + 3 * 52 + 3 * 2 + 3 * 4 +
                  sizeof(SHWSkinningVertexStream),
              model->GetMemorySize());

    // A new model is named with a GUID: 32 hexadecimal digits.
    TObjectPtr<SSkeletalMeshLODModel> fresh =
        TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel");
    const std::string name = fresh->GetName();
    // The digits are upper case, without braces or dashes, so a GUID in its usual text form would
    // not pass.
    EXPECT_EQ(32u, name.size());
    EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789ABCDEF"));
}

TEST_F(SSkeletalMeshTest, ReleasingTheSectionsFreesEveryLoadedChunksKeys)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    ASSERT_EQ(0, failed);
    // Collected in the order in which the release is expected: level by level, plain sections
    // before normal-mapped ones, and the vertex key before the index key of each chunk.
    std::vector<uint64_t> expected;
    for (SSkeletalMeshLODModel* model : mesh->lodModels)
    {
        for (auto& section : model->GetSections())
            for (auto& chunk : section.chunks)
                expected.insert(expected.end(), {chunk->GetVertexStream()->GetResourceKey(),
                                                 chunk->GetIndexStream().GetResourceKey()});
        for (auto& section : model->GetNormalMapSections())
            for (auto& chunk : section.chunks)
                expected.insert(expected.end(), {chunk->GetVertexStream()->GetResourceKey(),
                                                 chunk->GetIndexStream().GetResourceKey()});
    }
    // One chunk in each of the two levels and two keys for each chunk. The count also guards
    // against comparing two empty lists below.
    ASSERT_EQ(4u, expected.size());
    TReleaseRecordingAdapter adapter;
    for (SSkeletalMeshLODModel* model : mesh->lodModels)
        model->ReleaseHWSections(&adapter);
    // Compares the order as well as the keys, so a key released twice or left out shows up.
    EXPECT_EQ(expected, adapter.Released);
}

// The mesh, not the model, hands over the device: a model the mesh took (and holds alone)
// has its chunks' keys released; one it never took, or one still held elsewhere, is not
// touched, and the mesh's list is emptied either way.
TEST_F(SSkeletalMeshTest, TheMeshReleasesTheGpuCopiesOfTheModelsItTookAndHoldsAlone)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    ASSERT_EQ(0, failed);
    std::vector<uint64_t> expected;
    for (SSkeletalMeshLODModel* model : mesh->lodModels)
    {
        // The expected keys count only if the mesh really took its models, so this is checked
        // before anything is released.
        ASSERT_EQ(mesh.get(), model->GetOwnerMesh());
        for (auto& section : model->GetSections())
            for (auto& chunk : section.chunks)
                expected.insert(expected.end(), {chunk->GetVertexStream()->GetResourceKey(),
                                                 chunk->GetIndexStream().GetResourceKey()});
        for (auto& section : model->GetNormalMapSections())
            for (auto& chunk : section.chunks)
                expected.insert(expected.end(), {chunk->GetVertexStream()->GetResourceKey(),
                                                 chunk->GetIndexStream().GetResourceKey()});
    }
    ASSERT_EQ(4u, expected.size());

    // Two more copies of the same file: one whose models the mesh never took, one whose models
    // someone else still holds.
    TObjectPtr<SSkeletalMesh> untaken = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    ASSERT_EQ(0, failed);
    for (SSkeletalMeshLODModel* model : untaken->lodModels)
        model->SetOwnerMesh(nullptr);
    TObjectPtr<SSkeletalMesh> shared = ReadMesh(TSkelMesh::Chain(366), 366, &failed);
    ASSERT_EQ(0, failed);
    // A copy of the list, because the release below empties the mesh's own.
    std::vector<SSkeletalMeshLODModel*> held = shared->lodModels;
    for (SSkeletalMeshLODModel* model : held)
        model->AddRef();

    TReleaseRecordingAdapter adapter;
    // These two go first, so the adapter must still be empty after them. Releasing the taken
    // models earlier would hide a wrong release here.
    untaken->ReleaseLodModels(&adapter);
    shared->ReleaseLodModels(&adapter);
    EXPECT_TRUE(adapter.Released.empty());
    mesh->ReleaseLodModels(&adapter);
    EXPECT_EQ(expected, adapter.Released);
    EXPECT_TRUE(mesh->lodModels.empty());
    EXPECT_TRUE(untaken->lodModels.empty());
    EXPECT_TRUE(shared->lodModels.empty());
    for (SSkeletalMeshLODModel* model : held)
        model->Release();
}

TEST_F(SSkeletalMeshTest, SkeletalClassesAreRegisteredInTheirOrder)
{
    std::vector<std::string> names;
    // Follows the registration list itself, because a lookup by name would not show the order.
    for (SCRuntime* runtime = SCRuntime::GetFirst(); runtime != nullptr; runtime = runtime->next)
    {
        const std::string name = runtime->className;
        // Other classes in the list are passed over, so only the order of these five among
        // themselves is fixed.
        if (name == "SSkeletalMeshLODModel" || name == "SSkeletalMesh" ||
            name == "SSkelAnimation" || name == "SAnimSequence" || name == "SSkeletalMeshCFG")
            names.push_back(name);
    }
    // The list runs from the last registered.
    EXPECT_EQ((std::vector<std::string>{"SSkeletalMeshCFG", "SAnimSequence", "SSkelAnimation",
                                        "SSkeletalMesh", "SSkeletalMeshLODModel"}),
              names);
    SCRuntime* mesh = SCRuntime::FindClass("SSkeletalMesh");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(&SSkeletalMesh::s_runtime, mesh);
    EXPECT_EQ(&SGraphicObject::s_runtime, SSkeletalMeshLODModel::s_runtime.base);
    EXPECT_EQ(&SSkeletalMeshLODModel::s_runtime, SCRuntime::FindClass("SSkeletalMeshLODModel"));
    // The group keys are fixed constants. If a name or the key function changes, they must change
    // with it, or lookups by these keys find nothing.
    EXPECT_EQ(TSkelKey("OwnerStatic"), SSkelAttachGroups::OWNER_STATIC_KEY);
    EXPECT_EQ(TSkelKey("Effect"), SSkelAttachGroups::EFFECT_KEY);
    EXPECT_EQ(TSkelKey("AttachedTo"), SSkelAttachGroups::ATTACHED_TO_KEY);
}

// Saving and loading through files (the test's own temporary folder).
class SSkeletalMeshFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TRecordingTrigger::Log().clear();
        ASSERT_FALSE(m_dir.Path().empty());
        // The folder must exist before it becomes the working directory, and everything below uses
        // relative paths.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Animation");
        m_host.Resources.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
        ASSERT_EQ(1, m_loader.StartWithoutThread());
    }
    // Stops the loader before the members it points to are destroyed.
    void TearDown() override { m_loader.Stop(); }

    // The stream is closed when the function returns, so the loader can open a complete file
    // straight afterwards.
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadFile(const std::string& path)
    {
        // A missing file gives an empty string, so comparing it with the expected bytes fails and
        // needs no separate check.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One round of the loader on the test's own thread: first a pass of its loop, then the waiting
    // tasks. With no second thread, the states between two rounds can be checked reliably.
    void RunLoader()
    {
        m_loader.RunLoopPass();
        m_loader.ProcessTasks(0);
    }

    TTempDir m_dir;
    // Destroyed before the folder declared above it, so the folder is no longer the working
    // directory when it goes.
    std::unique_ptr<TCurrentDir> m_cwd;
    TSceneHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
};

TEST_F(SSkeletalMeshFileTest, MeshConfigurationAndSetLoadInTheBackgroundAndSaveBack)
{
    const std::string meshFile = TSkelFile(366, "hero", TSkelMesh::Chain(366).Body(366));
    const std::string configFile = TSkelFile(366, "hero", TSkelConfigBody());
    const std::string setFile = TSkelFile(366, "hero_anim", TSkelAnimationBody(366));
    WriteFile("Animation/hero.SSkeletalMesh", meshFile);
    WriteFile("Animation/hero.SSkeletalMeshCFG", configFile);
    WriteFile("Animation/hero_anim.SSkelAnimation", setFile);
    SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
    // If the registry returned another class, the cast gives null, which the assertion below
    // catches.
    TObjectPtr<SSkeletalMesh> mesh(
        dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", "hero", 1)));
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(1, mesh->LoadOverlapped(0));
    EXPECT_EQ(1, mesh->IsLoading());
    // At most four rounds, so a load that stalls fails the assertion and does not loop forever.
    for (int pass = 0; pass < 4 && mesh->IsLoaded() == 0; ++pass)
        RunLoader();
    ASSERT_EQ(1, mesh->IsLoaded());
    ASSERT_NE(nullptr, mesh->config);
    // The configuration's load was started by the mesh and ends after it.
    EXPECT_EQ(1, mesh->config->IsPending());
    // The mesh is loaded but still counts as loading while its configuration is on its way. Code
    // that needs the configuration must wait for IsLoading to reach 0, since IsLoaded alone is not
    // enough.
    EXPECT_EQ(1, mesh->IsLoading());
    for (int pass = 0; pass < 4 && mesh->config->IsLoaded() == 0; ++pass)
        RunLoader();
    ASSERT_EQ(1, mesh->config->IsLoaded());
    EXPECT_EQ(0, mesh->IsLoading());
    // One entry for each of the mesh's three bones.
    EXPECT_EQ(3u, mesh->config->boneProperties.size());

    SSkelAnimation* set = mesh->animation;
    ASSERT_NE(nullptr, set);
    // The test starts the set's own load: loading the mesh has named the set but not read it.
    ASSERT_EQ(1, set->LoadOverlapped(0));
    for (int pass = 0; pass < 4 && set->IsLoaded() == 0; ++pass)
        RunLoader();
    ASSERT_EQ(1, set->IsLoaded());
    EXPECT_EQ(3u, set->sequences.size());

    // Saving the mesh saves the loaded set and the configuration beside it.
    std::filesystem::remove("Animation/hero_anim.SSkelAnimation");
    std::filesystem::remove("Animation/hero.SSkeletalMeshCFG");
    ASSERT_EQ(1, mesh->Save());
    EXPECT_EQ(meshFile, ReadFile("Animation/hero.SSkeletalMesh"));
    EXPECT_EQ(setFile, ReadFile("Animation/hero_anim.SSkelAnimation"));
    EXPECT_EQ(configFile, ReadFile("Animation/hero.SSkeletalMeshCFG"));
    // No message means that the save found no trigger to remove, in agreement with the unchanged
    // configuration file.
    EXPECT_TRUE(m_host.Resources.TakeLines().empty());
}

TEST_F(SSkeletalMeshFileTest, SavingPrunesTriggersOfMissingSequencesAndGrowsBoneProperties)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMesh> mesh;
    {
        mesh =
            ReadSkel<SSkeletalMesh>("SSkeletalMesh", TSkelMesh::Chain(366).Body(366), 366, &failed);
        ASSERT_EQ(0, failed);
    }
    SSkelAnimation* set = mesh->animation;
    ASSERT_NE(nullptr, set);
    // The set gets its sequences here but is not marked as loaded yet, so the first save below
    // meets a set with contents that must not be relied on.
    TReadArchive setArchive(TSkelAnimationBody(366), 366);
    set->Serialize(*setArchive);
    SSkeletalMeshCFG* config = mesh->config;
    ASSERT_NE(nullptr, config);
    config->FileOverlapAsynComplete(nullptr, 1);
    // Fewer properties than the mesh has bones, so that the save has two to add.
    config->boneProperties.resize(1);
    // Only "idle" is among the set's sequences, so the other two descriptors are the ones to go.
    for (const char* sequence : {"idle", "jump", "swim"})
    {
        SMeshAnimTriggersDesc& desc = config->triggerDescs[TSkelKey(sequence)];
        desc.sequenceName = sequence;
        TObjectPtr<SMeshAnimTrigger> trigger = TCreate<SMeshAnimTrigger>("TRecordingTrigger");
        static_cast<SObject*>(trigger.get())->SetName(sequence);
        // The descriptor's list holds raw pointers. Releasing the smart pointer hands its
        // reference to the configuration, which destroys the trigger later.
        desc.triggers.push_back(trigger.release());
    }
    TRecordingTrigger::Log().clear();

    // While the set has not loaded it cannot tell which sequences are missing: nothing goes.
    TWritten(*mesh);
    EXPECT_TRUE(m_host.Resources.TakeLines().empty());
    EXPECT_EQ(3u, config->triggerDescs.size());

    // Marking the set as loaded is the only change before the second save, so everything that
    // differs below depends on it.
    set->FileOverlapAsynComplete(nullptr, 1);
    TWritten(*mesh);
    std::vector<std::string> lines = m_host.Resources.TakeLines();
    // The messages follow the descriptors' key order. Sorting them spares the test from knowing
    // which key is lower.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic Mesh: hero Sequence: jump Not Found Remove It's Trigger ",
                  "Tolvek Graphic Mesh: hero Sequence: swim Not Found Remove It's Trigger "}),
              lines);
    EXPECT_EQ(1u, config->triggerDescs.size());
    EXPECT_EQ(1u, config->triggerDescs.count(TSkelKey("idle")));
    std::vector<std::string> log = TRecordingTrigger::Log();
    std::sort(log.begin(), log.end());
    // Removing a descriptor also destroys its triggers. The trigger of "idle" has no line here and
    // is still alive.
    EXPECT_EQ((std::vector<std::string>{"Destroy jump", "Destroy swim"}), log);
    // Grown from one entry to one for each bone. The new ones start with no upper body flag, no
    // base share and a full aim weight of 1.
    ASSERT_EQ(3u, config->boneProperties.size());
    EXPECT_EQ(0u, config->boneProperties[2].upperBody);
    EXPECT_EQ(0.0f, config->boneProperties[2].baseShare);
    EXPECT_EQ(1.0f, config->boneProperties[2].aimWeight);
    // Only the mesh was written, and to memory, yet both files exist. Serializing a mesh for
    // saving also saves its loaded configuration and set to disk.
    EXPECT_TRUE(std::filesystem::exists("Animation/hero.SSkeletalMeshCFG"));
    EXPECT_TRUE(std::filesystem::exists("Animation/hero_anim.SSkelAnimation"));
}
} // namespace
