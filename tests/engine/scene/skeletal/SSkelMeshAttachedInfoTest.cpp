// Attach points read from bytes built field by field and written back, their defaults, the
// materials they reference, the per-group visibility reset and the suffix test.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SDynamicAttachInfo.h"
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// A point with every field set; `materials` writes the material list (count and references).
TFixtureWriter& PointBody(TFixtureWriter& out)
{
    out.F32(1).F32(2).F32(3); // angles
    out.F32(4).F32(5).F32(6); // offset
    out.Str("Bip01 R Hand").Str("weapon").Str("SStaticMesh").Str("sword").Str("OwnerStatic");
    out.F32(0.5f).F32(0.25f).F32(2).F32(3); // scale, uniformScale
    out.U32(1).U32(1).Str("idle");          // shareSkeleton, playDefaultAction, defaultAction
    // Two links, each a number and two names. The number becomes the key in actionLinks and the
    // second name its linkedAction, so key 7 gives "swing" and key 9 gives "sway".
    out.U32(2).U32(7).Str("run").Str("swing").U32(9).Str("walk").Str("sway");
    out.Str("mounted").U32(1);              // sequenceGroupName, effectParamsEnabled
    out.F32(7).F32(8).F32(9);               // effectOffset
    out.F32(10).F32(11).F32(12);            // effectAngles
    out.F32(13).F32(14).F32(15).F32(16);    // effectScale, effectUniformScale
    out.Str("glow").U32(21).U32(22).U32(1); // effectGroupName, values, sequenceBound
    // One entry: key 5 with the name "attack", read back as boundSequences[5].
    out.U32(1).U32(5).Str("attack");        // boundSequences
    out.U32(23).U32(1);                     // pointValue3, focus
    out.U32(1).Str("b").Str("a").Str("c");  // controlAttachments, stored B, A, C
    // The body stops before the material list, so each caller adds the count and the references
    // that suit its version.
    return out;
}

// A point that received a material holds a reference to it, so the tests that get one end with
// ReleaseMaterials.
SSkelMeshAttachedInfo ReadPoint(const std::string& bytes, uint32_t version, int32_t* failed)
{
    TReadArchive archive(bytes, version);
    SSkelMeshAttachedInfo info;
    *archive >> info;
    *failed = archive->HasFailed();
    return info;
}

TEST(SSkelMeshAttachedInfoTest, NewPointHasTheDefaults)
{
    // Scales start at 1, so a point nobody filled in leaves sizes as they are; angles and flags
    // start at 0.
    SSkelMeshAttachedInfo info;
    EXPECT_EQ(1.0f, info.scale.x);
    EXPECT_EQ(1.0f, info.scale.z);
    EXPECT_EQ(1.0f, info.uniformScale);
    EXPECT_EQ(1.0f, info.effectScale.y);
    EXPECT_EQ(1.0f, info.effectUniformScale);
    EXPECT_EQ(0.0f, info.angles.x);
    EXPECT_EQ(0u, info.shareSkeleton);
    EXPECT_TRUE(info.materials.empty());
}

TEST(SSkelMeshAttachedInfoTest, PointReadsInFileOrderAndWritesTheSameBytes)
{
    TSceneHost host;
    TFixtureWriter out;
    // The second reference has neither class nor name. It still takes a place in the list as a
    // null material, so later materials would keep their index.
    PointBody(out).U32(2).Ref("SFinalMaterial", "skin").Ref("", "");
    int32_t failed = 1;
    SSkelMeshAttachedInfo info = ReadPoint(out.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(3.0f, info.angles.z);
    EXPECT_EQ(4.0f, info.offset.x);
    EXPECT_EQ("OwnerStatic", info.groupName);
    EXPECT_EQ(3.0f, info.uniformScale);
    EXPECT_EQ("swing", info.actionLinks[7].linkedAction);
    EXPECT_EQ(7.0f, info.effectOffset.x);
    EXPECT_EQ(10.0f, info.effectAngles.x);
    EXPECT_EQ(16.0f, info.effectUniformScale);
    EXPECT_EQ("attack", info.boundSequences[5]);
    EXPECT_EQ(1u, info.focus);
    ASSERT_EQ(1u, info.controlAttachments.size());
    // The bytes hold b, a, c. A reader that followed the letters would put "b" into controlNameA.
    EXPECT_EQ("a", info.controlAttachments[0].controlNameA);
    EXPECT_EQ("b", info.controlAttachments[0].controlNameB);
    EXPECT_EQ("c", info.controlAttachments[0].controlNameC);
    ASSERT_EQ(2u, info.materials.size());
    ASSERT_NE(nullptr, info.materials[0].material);
    EXPECT_EQ(nullptr, info.materials[1].material);

    TWriteArchive written;
    written << info;
    // For the bytes to match, the null material must be written back as an empty reference, not
    // left out.
    EXPECT_EQ(out.Bytes(), written.m_bytes);

    SSkelMeshAttachedInfo copy = info;
    // The copy shares the material pointer. Only info is released below, and the copy is not used
    // after that.
    EXPECT_EQ(info.materials[0].material, copy.materials[0].material);
    EXPECT_EQ("sway", copy.actionLinks[9].linkedAction);
    info.ReleaseMaterials();
}

TEST(SSkelMeshAttachedInfoTest, Version330KeepsTheFirstReferenceAndReleasesTheSecond)
{
    TSceneHost host;
    TFixtureWriter out;
    // At version 330 each material is stored as two references, and the count is that of
    // materials: 1 here, with two references behind it.
    PointBody(out).U32(1).Ref("SFinalMaterial", "first").Ref("SFinalMaterial", "second");
    int32_t failed = 1;
    SSkelMeshAttachedInfo info = ReadPoint(out.Bytes(), 330, &failed);
    ASSERT_EQ(0, failed);
    SGraphicObject* first = host.FindRegistered("SFinalMaterial", "first");
    SGraphicObject* second = host.FindRegistered("SFinalMaterial", "second");
    ASSERT_NE(nullptr, first);
    // Both references are resolved and registered, even though the point keeps just the first.
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(1u, info.materials.size());
    EXPECT_EQ(static_cast<SGraphicObject*>(info.materials[0].material), first);
    EXPECT_EQ(2u, first->GetRefCount());  // the registry and the point
    EXPECT_EQ(1u, second->GetRefCount()); // the registry alone

    // Saved, the point holds one reference per material.
    TWriteArchive written;
    written << info;
    TFixtureWriter expected;
    PointBody(expected).U32(1).Ref("SFinalMaterial", "first");
    EXPECT_EQ(expected.Bytes(), written.m_bytes);
    // Gives back the point's reference, the second of the two counted above, while the host and
    // its registry still exist.
    info.ReleaseMaterials();
}

TEST(SSkelMeshAttachedInfoTest, ReferenceToANonMaterialLeavesNoMaterial)
{
    TSceneHost host;
    TFixtureWriter out;
    PointBody(out).U32(1).Ref("SSkeletalMeshCFG", "stone");
    int32_t failed = 1;
    SSkelMeshAttachedInfo info = ReadPoint(out.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    ASSERT_EQ(1u, info.materials.size());
    // The object is found but is no material, so its place stays null and the read does not fail.
    EXPECT_EQ(nullptr, info.materials[0].material);
    SGraphicObject* texture = host.FindRegistered("SSkeletalMeshCFG", "stone");
    ASSERT_NE(nullptr, texture);
    // A count of 1 is the registry's own, which shows that the reader gave back the reference it
    // took before it turned the object down.
    EXPECT_EQ(1u, texture->GetRefCount());
}

TEST(SSkelMeshAttachedInfoTest, CountsThatCannotFitFailWithoutSizing)
{
    // Each list in turn claims far more entries than the bytes left could hold.
    struct Case
    {
        const char* what;
        uint32_t links;
        uint32_t bound;
        uint32_t controls;
        uint32_t materials;
    };
    // Each row has one huge count, and the zeros before it let the reader get as far as that list.
    const Case cases[] = {{"links", 0x7FFFFFFF, 0, 0, 0},
                          {"bound sequences", 0, 0x7FFFFFFF, 0, 0},
                          {"controls", 0, 0, 0x10000000, 0},
                          {"materials", 0, 0, 0, 0x7FFFFFFF}};
    for (const Case& test : cases)
    {
        TSceneHost host;
        TFixtureWriter out;
        out.F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
        // An empty string is just its length word, which keeps the fields before the lists short.
        out.Str("").Str("").Str("").Str("").Str("");
        out.F32(1).F32(1).F32(1).F32(1).U32(0).U32(0).Str("");
        out.U32(test.links);
        // The body ends right after the huge count, so no bytes are left for even one entry. The
        // nested tests write the next part only while the counts so far are 0.
        if (test.links == 0)
        {
            out.Str("").U32(0);
            // Ten floats cover effectOffset, effectAngles and effectScale with three each, and
            // effectUniformScale with one.
            for (int i = 0; i < 10; ++i)
                out.F32(0);
            out.Str("").U32(0).U32(0).U32(0).U32(test.bound);
            if (test.bound == 0)
            {
                out.U32(0).U32(0).U32(test.controls);
                if (test.controls == 0)
                    out.U32(test.materials);
            }
        }
        int32_t failed = 0;
        SSkelMeshAttachedInfo info = ReadPoint(out.Bytes(), 366, &failed);
        EXPECT_EQ(1, failed) << test.what;
        // The refused list must stay empty, and the lists before it were stored with a count of 0.
        EXPECT_TRUE(info.controlAttachments.empty()) << test.what;
        EXPECT_TRUE(info.materials.empty()) << test.what;
        EXPECT_TRUE(info.actionLinks.empty()) << test.what;
    }
}

TEST(SDynamicAttachInfoTest, InitMakesTheGroupVisibleAndUnnamed)
{
    SDynamicAttachInfo info;
    // Every field gets a value other than its initial one first, so the checks below prove that
    // Init wrote it.
    info.visible = 0;
    info.forceHidden = 3;
    info.groupCrc = 99;
    info.groupName = "Effect";
    info.textA = "x";
    info.laterIndex = 4;
    info.Init();
    EXPECT_EQ(1, info.visible);
    EXPECT_EQ(0, info.forceHidden);
    EXPECT_EQ(0u, info.groupCrc);
    EXPECT_TRUE(info.groupName.empty());
    EXPECT_TRUE(info.textA.empty());
    // The index goes back to -1, unlike the other numbers, which return to 0 or 1.
    EXPECT_EQ(-1, info.laterIndex);
}

TEST(EndsWithTest, ComparesFromTheEnd)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        int32_t expected;
    };
    // An empty suffix matches any text, even an empty one, and a text equal to the suffix matches
    // too. "fx" is shorter than ".eff" and gives 0 without a comparison reaching before its start.
    // "sword.efx" has the right length of ending but differs in its last letter.
    const Case cases[] = {
        {"sword_fx.eff", ".eff", 1}, {"fx", ".eff", 0},  {"sword", "", 1}, {"", "", 1},
        {"sword.efx", ".eff", 0},    {".eff", ".eff", 1}};
    for (const Case& test : cases)
        EXPECT_EQ(test.expected, EndsWith(test.text, test.suffix))
            << test.text << " / " << test.suffix;
}
} // namespace
