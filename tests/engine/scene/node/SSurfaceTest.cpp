/*
 * Checks a scene surface of zero height through its public calls: its default box, the pick flags
 * it answers to, its line check and the reading of its fields from an archive. Each test makes its
 * own surface by class name, so no state carries over between tests. The line-check tests set a
 * position and call NotifyMoved before they try a segment. The file test lets a surface write the
 * common part and appends the remaining fields by hand.
 */
#include "engine/scene/node/SSurface.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node/SCheckResult.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// The flat surface of a map: its box from its width and depth, the picks that see it, its line
// check and its file fields after the common ones.
namespace
{
TObjectPtr<SSurface> MakeSurface()
{
    return TCreate<SSurface>("SSurface");
}

TEST(SSurfaceTest, ANewSurfaceHasAFlatBoxOfItsDefaultSize)
{
    TObjectPtr<SSurface> surface = MakeSurface();
    ASSERT_NE(nullptr, surface);
    const SBox& box = surface->GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(-128.0f, box.minimum.x);
    EXPECT_EQ(0.0f, box.minimum.y);
    EXPECT_EQ(-0.5f, box.minimum.z);
    EXPECT_EQ(128.0f, box.maximum.x);
    EXPECT_EQ(0.0f, box.maximum.y);
    EXPECT_EQ(0.5f, box.maximum.z);
}

TEST(SSurfaceTest, OnlyPicksAskingForSurfacesSeeThem)
{
    TObjectPtr<SSurface> surface = MakeSurface();
    EXPECT_EQ(0x1000u, surface->AcceptCheckFlags(0x1000));
    // The answer is the matching bit alone, not the whole request: 0x1303 comes back as 0x1000.
    EXPECT_EQ(0x1000u, surface->AcceptCheckFlags(0x1303));
    EXPECT_EQ(0u, surface->AcceptCheckFlags(0x0303));
}

TEST(SSurfaceTest, ASegmentHitsAtTheBoxsEntryOnlyWhenItReachesIt)
{
    TObjectPtr<SSurface> surface = MakeSurface();
    surface->SetPosition(SVector3{0.0f, 10.0f, 0.0f}, 0);
    surface->NotifyMoved();
    struct SCase
    {
        const char* why;
        SVector3 start;
        SVector3 end;
        int32_t hit;
        SVector3 point;
    };
    // The surface lies at y = 10 and reaches 128 to each side in x. A segment ending at y = 11
    // stops one unit short, and one at x = 200 passes outside.
    const SCase cases[] = {
        {"ends above", {5.0f, 30.0f, 0.0f}, {5.0f, 11.0f, 0.0f}, 0, {}},
        {"passes through", {5.0f, 30.0f, 0.0f}, {5.0f, -30.0f, 0.0f}, 1, {5.0f, 10.0f, 0.0f}},
        {"passes beside", {200.0f, 30.0f, 0.0f}, {200.0f, -30.0f, 0.0f}, 0, {}},
    };
    for (const SCase& c : cases)
    {
        SCheckResult result;
        EXPECT_EQ(c.hit, surface->LineCheck(c.start, c.end, &result)) << c.why;
        if (c.hit == 0)
            continue;
        EXPECT_EQ(surface.get(), result.node) << c.why;
        EXPECT_NEAR(c.point.x, result.point.x, 1e-4f) << c.why;
        EXPECT_NEAR(c.point.y, result.point.y, 1e-4f) << c.why;
        EXPECT_NEAR(c.point.z, result.point.z, 1e-4f) << c.why;
    }
}

TEST(SSurfaceTest, AHitCarriesItsDistanceFromTheSegmentsStart)
{
    TObjectPtr<SSurface> surface = MakeSurface();
    surface->SetPosition(SVector3{0.0f, 10.0f, 0.0f}, 0);
    surface->NotifyMoved();
    SCheckResult result;
    // Preset to a value that no distance can have, so a line check that leaves the field alone
    // fails the test.
    result.distance = -1.0f;
    ASSERT_EQ(
        1, surface->LineCheck(SVector3{5.0f, 30.0f, 0.0f}, SVector3{5.0f, -30.0f, 0.0f}, &result));
    // Callers order the hits of one pick by this distance.
    EXPECT_NEAR(20.0f, result.distance, 1e-4f);
}

TEST(SSurfaceTest, ItsFieldsFollowTheCommonOnesAndOnlyABitmapMaterialIsKept)
{
    TSceneHost host;
    struct SCase
    {
        const char* className;
        int32_t kept;
    };
    for (const SCase& c : {SCase{"STexture", 1}, SCase{"SConstColor", 0}})
    {
        SCOPED_TRACE(c.className);
        TObjectPtr<SSurface> surface = MakeSurface();
        // Width 64 puts a box of half width 32 into the common fields, while the width appended
        // below is 512. A box rebuilt from that would start at -256.
        surface->SetSize(64, 32);
        TWriteArchive written;
        SSceneNode::SerializeNodePart(surface.get(), written);
        const std::string& common = written.m_bytes;
        // The order is part of the format: value 9, width 512 and depth 8 are read in turn, ahead
        // of the material.
        const std::string bytes =
            common + TU32(9) + TU32(512) + TU32(8) + TU32(1) + TStr(c.className) + TStr("ground");
        TObjectPtr<SSurface> read = MakeSurface();
        TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
        read->Serialize(*archive);
        // A material that is not kept is no read error, so this holds for both classes.
        EXPECT_EQ(0, archive->HasFailed());
        EXPECT_EQ(9u, read->GetValue());
        EXPECT_EQ(512u, read->GetWidth());
        EXPECT_EQ(8u, read->GetDepth());
        EXPECT_EQ(c.kept, read->GetSurfaceMaterial() != nullptr ? 1 : 0);
        // The box is the one of the common fields, not rebuilt from the size read.
        EXPECT_EQ(-32.0f, read->GetLocalBox().minimum.x);
    }
}
} // namespace
