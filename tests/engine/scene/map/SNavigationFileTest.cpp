/*
 * Checks how navigation files are read, written back and converted between world and logic
 * coordinates, and how SNavigation objects are shared by name. Tests either load a layout through
 * the fixture and look at the navigation, or pass raw bytes to SNavigationFile::Read and look at
 * the data it fills. Writing the navigation into a byte buffer serves as a full image of its
 * state, which is then compared with the bytes a layout should give. A read takes effect as a
 * whole or not at all, and the failure tests are built around that rule. The registry tests need
 * no file, since creating a navigation by name does not read it.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/scene/map/SNavigationFile.h"
#include "tests/engine/scene/map/TNavFixture.h"

namespace
{
// Groups and point tags are stored as the CRC of their name, taken without the terminating zero.
// The name must not be null, because strlen reads it.
uint32_t FileCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Collects written bytes.
class TByteOutput : public SOutput
{
public:
    TByteOutput() : SOutput(1) {}
    // Reports the full count as written, so the writer sees a sink that does not fail or run
    // short.
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    std::string m_bytes;
};

// A file with every item: two path nodes with a square table and two groups (keys out of
// order in the file).
TNavFileLayout FullSpec()
{
    TNavFileLayout layout;
    layout.boundaryMode = 1;
    layout.nodes = {{-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}};
    layout.costs = {{0, 1000}, {1000, 0}};
    layout.groups = {{FileCrc("b"), {{1, 2, 3, FileCrc("p")}}},
                     {FileCrc("a"), {{4, 5, 6, 0}, {7, 8, 9, 1}}}};
    // The file lists them in descending key order.
    std::sort(layout.groups.begin(), layout.groups.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    return layout;
}

// Feeds the reader from memory and bypasses the navigation, so a test sees exactly what Read did
// to the data it was given.
int32_t ReadBytes(const std::string& bytes, SNavigationData* data)
{
    SGMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    return SNavigationFile::Read(archive, data);
}

using SNavigationFileTest = TNavFixture;

// Logic x is world x minus the box minimum, logic y is the box maximum z minus world z, and logic
// z is world y minus the box minimum. The z axis is therefore mirrored, and world height becomes
// the third logic coordinate.
TEST_F(SNavigationFileTest, WorldAndLogicPointsConvertAroundTheBox)
{
    TNavFileLayout layout;
    layout.box[0] = -300.0f;
    layout.box[1] = -50.0f;
    layout.box[5] = 400.0f;
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    int32_t logic[3] = {9, 9, 9};
    // Traced: -300 + 300 = 0, 400 - 400 = 0 and 70 + 50 = 120.
    EXPECT_EQ(nav->WorldToLogic(logic, SVector3{-300.0f, 70.0f, 400.0f}), 1);
    EXPECT_EQ(logic[0], 0);
    EXPECT_EQ(logic[1], 0);
    EXPECT_EQ(logic[2], 120);

    struct Case
    {
        SVector3 world;
        int32_t logic[3];
        SVector3 back;
    };
    // Fractions are lost on the way to integers, so the way back gives the whole unit: x = 10.75
    // becomes 310.75, then 310, then 10. For z, 400 + 20.5 = 420.5 becomes 420 and returns as -20.
    const Case cases[] = {
        {{-299.5f, -49.9f, 399.25f}, {0, 0, 0}, {-300.0f, -50.0f, 400.0f}},
        {{10.75f, 0.5f, -20.5f}, {310, 420, 50}, {10.0f, 0.0f, -20.0f}},
        // Below the box minimum: truncation goes towards zero.
        {{-300.5f, -50.5f, 400.5f}, {0, 0, 0}, {-300.0f, -50.0f, 400.0f}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(nav->WorldToLogic(logic, c.world), 1);
        EXPECT_EQ(logic[0], c.logic[0]);
        EXPECT_EQ(logic[1], c.logic[1]);
        EXPECT_EQ(logic[2], c.logic[2]);
        SVector3 back = SVector3::ZERO;
        ASSERT_EQ(nav->LogicToWorld(&back, logic), 1);
        EXPECT_FLOAT_EQ(back.x, c.back.x);
        EXPECT_FLOAT_EQ(back.y, c.back.y);
        EXPECT_FLOAT_EQ(back.z, c.back.z);
    }
    float logicF[3] = {0.0f, 0.0f, 0.0f};
    // The float variant keeps the fractions. It answers 0 here although it fills the output, the
    // same value as for an unloaded navigation, so the return value does not tell the two apart.
    EXPECT_EQ(nav->WorldToLogicF(logicF, SVector3{10.75f, 0.5f, -20.5f}), 0);
    EXPECT_FLOAT_EQ(logicF[0], 310.75f);
    EXPECT_FLOAT_EQ(logicF[1], 420.5f);
    EXPECT_FLOAT_EQ(logicF[2], 50.5f);
}

// Callers may keep earlier values in the outputs: when the navigation is not loaded, the
// conversions answer 0 and write nothing.
TEST_F(SNavigationFileTest, ANavigationNotLoadedLeavesConversionOutputsUntouched)
{
    SNavigation* nav = Load(TNavFileLayout());
    nav->SetLoaded(0);
    int32_t logic[3] = {7, 8, 9};
    EXPECT_EQ(nav->WorldToLogic(logic, SVector3{1.0f, 2.0f, 3.0f}), 0);
    EXPECT_EQ(logic[0], 7);
    EXPECT_EQ(logic[2], 9);
    SVector3 world{5.0f, 6.0f, 7.0f};
    EXPECT_EQ(nav->LogicToWorld(&world, logic), 0);
    const float logicF[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(nav->LogicToWorldF(&world, logicF), 0);
    EXPECT_FLOAT_EQ(world.x, 5.0f);
    float outF[3] = {4.0f, 4.0f, 4.0f};
    EXPECT_EQ(nav->WorldToLogicF(outF, world), 0);
    EXPECT_FLOAT_EQ(outF[0], 4.0f);
}

TEST_F(SNavigationFileTest, TheWriterEmitsTheBodyWithASquareTableAndGroupsInKeyOrder)
{
    const TNavFileLayout layout = FullSpec();
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    TByteOutput written;
    nav->Write(written);

    TNavFileLayout sorted = layout;
    // The file lists the groups in descending key order and the navigation writes them ascending,
    // so the expected layout has them exchanged. The assertion after it confirms that the swap
    // really gave ascending keys.
    std::swap(sorted.groups[0], sorted.groups[1]);
    ASSERT_LT(sorted.groups[0].first, sorted.groups[1].first);
    // Write emits the body alone, so the first 8 bytes of a complete file are cut off before
    // comparing.
    const std::string expected = TNavFileBytes(sorted).substr(8);
    EXPECT_EQ(written.m_bytes, expected);
}

// A file of this version carries no boundary block, so the mode 1 set in the layout does not reach
// the navigation. The written body has the current form, with rectangle mode and 5000 for both
// circle values.
TEST_F(SNavigationFileTest, AVersion334FileKeepsTheRectangleBoundary)
{
    TNavFileLayout layout = FullSpec();
    layout.version = 334;
    layout.ground[1] = 25.0f;
    layout.halfExtents[0] = 300.0f;
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    TByteOutput written;
    nav->Write(written);

    // The body as a current file would hold it: the boundary block at its defaults.
    TNavFileLayout current = layout;
    current.version = 366;
    current.boundaryMode = 0;
    current.circleValue = 5000.0f;
    current.circleRadius = 5000.0f;
    // The groups are still in descending order in the copied layout, while the writer puts them in
    // key order.
    std::swap(current.groups[0], current.groups[1]);
    EXPECT_EQ(written.m_bytes, TNavFileBytes(current).substr(8));
    EXPECT_FLOAT_EQ(nav->GetLogicOrigin().y, 25.0f);
}

// Without tags neither "p" nor "q" can be found, and a range with no known end falls back to the
// whole group.
TEST_F(SNavigationFileTest, Version314PointsHaveNoTagsSoNamedRangesReturnTheWholeGroup)
{
    TNavFileLayout layout;
    layout.version = 314;
    layout.groups = {{FileCrc("cam"), {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}}}};
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->GetLogicVectors("cam", points, &count, 8, "p", "q"), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(points[3].z, 4);
    // A capacity below the group size is no failure: the first three points are copied and count
    // tells how many.
    EXPECT_EQ(nav->GetLogicVectors("cam", points, &count, 3, "p", "q"), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points[0].x, 1);
}

// The layout does define group "a", but this version has no place for groups in the file, so the
// lookup finds nothing.
TEST_F(SNavigationFileTest, Version304FilesHaveNoGroups)
{
    TNavFileLayout layout = FullSpec();
    layout.version = 304;
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    SLogicVectorBase points[4];
    int32_t count = 0;
    EXPECT_EQ(nav->GetLogicVectors("a", points, &count, 4, nullptr, nullptr), 0);
}

TEST_F(SNavigationFileTest, EveryCutOfTheFileFailsTheRead)
{
    const std::string bytes = TNavFileBytes(FullSpec());
    SNavigationData data;
    // The uncut file has to read first; otherwise the failures in the loop would prove nothing
    // about the cuts.
    ASSERT_EQ(ReadBytes(bytes, &data), 1);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SNavigationData cut;
        // A marker value: if a failed read had already stored part of its result, the 123 would be
        // gone.
        cut.halfExtentX = 123.0f;
        EXPECT_EQ(ReadBytes(bytes.substr(0, length), &cut), 0) << length;
        EXPECT_FLOAT_EQ(cut.halfExtentX, 123.0f) << length;
        EXPECT_TRUE(cut.pathNodes.empty());
    }
}

TEST_F(SNavigationFileTest, CountsBeyondTheBytesLeftFailBeforeAnyAllocation)
{
    // Each huge count would ask for gigabytes: the sanitizer aborts on such an allocation.
    TNavFileLayout layout;
    // These 80 bytes are everything in front of the path node count, so a tail below begins with
    // that count and goes on as far as the count it inflates.
    const std::string head = TNavFileBytes(layout).substr(0, 8 + 28 + 20 + 24);
    struct Case
    {
        const char* what;
        std::string tail;
    };
    // 0x7FFFFFFF is the largest positive 32-bit integer, so a check for negative counts would let
    // it pass. As path nodes of three floats it would need about 25 GB.
    const Case cases[] = {
        {"path nodes", TFixtureWriter().U32(0x7FFFFFFF).Bytes()},
        {"rows", TFixtureWriter().U32(0).U32(0x7FFFFFFF).Bytes()},
        {"row costs", TFixtureWriter().U32(1).F32(0).F32(0).F32(0).U32(1).U32(0x7FFFFFFF).Bytes()},
        {"groups", TFixtureWriter().U32(0).U32(0).U32(0x7FFFFFFF).Bytes()},
        {"points", TFixtureWriter().U32(0).U32(0).U32(1).U32(5).U32(0x7FFFFFFF).Bytes()},
    };
    for (const Case& c : cases)
    {
        SNavigationData data;
        // Sixteen bytes follow the count, enough for one path node, so it must be refused by
        // comparison with the bytes left and not just because the data has ended.
        EXPECT_EQ(ReadBytes(head + c.tail + std::string(16, '\0'), &data), 0) << c.what;
    }
}

TEST_F(SNavigationFileTest, AShortFileLeavesTheNavigationAsItWas)
{
    SNavigation* nav = Load(FullSpec());
    ASSERT_EQ(m_readResult, 1);
    TByteOutput before;
    nav->Write(before);
    TNavFileLayout huge;
    std::string bytes = TNavFileBytes(huge);
    // A layout without nodes, rows and groups ends in three counts of 4 bytes. Cutting 12 bytes
    // brings the file back to the path node count, which is then written as a huge one.
    bytes.resize(bytes.size() - 12);
    bytes += TFixtureWriter().U32(0x7FFFFFFF).Bytes();
    TWriteFileBytesIn(m_name, bytes);
    // Read goes back to the file under the navigation's own name, now overwritten. That file has
    // the default boundary while the loaded one has a circle, so a partly adopted read would show
    // in the bytes.
    EXPECT_EQ(nav->Read(), 0);
    TByteOutput after;
    nav->Write(after);
    EXPECT_EQ(after.m_bytes, before.m_bytes);
}

// With two path nodes the table has to be exactly two rows of two. Anything else is discarded as a
// whole while the read still succeeds, so costs is either empty or safe to index by node.
TEST_F(SNavigationFileTest, ANonSquareCostTableIsDropped)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint32_t>> costs;
    };
    const Case cases[] = {
        {"fewer rows", {{0, 1}}},
        {"more rows", {{0, 1}, {1, 0}, {2, 2}}},
        {"short row", {{0, 1}, {1}}},
        {"long row", {{0, 1, 2}, {1, 0}}},
    };
    for (const Case& c : cases)
    {
        TNavFileLayout layout = FullSpec();
        layout.costs = c.costs;
        SNavigationData data;
        ASSERT_EQ(ReadBytes(TNavFileBytes(layout), &data), 1) << c.what;
        EXPECT_TRUE(data.costs.empty()) << c.what;
        EXPECT_EQ(data.pathNodes.size(), 2u) << c.what;
        // What follows the table is still read.
        EXPECT_EQ(data.groups.size(), 2u) << c.what;
    }
}

TEST_F(SNavigationFileTest, AMissingFileOrNoCurrentMapFailsTheRead)
{
    SNavigation* nav = Load(FullSpec());
    ASSERT_EQ(m_readResult, 1);
    m_host.Map = nullptr;
    EXPECT_EQ(nav->Read(), 0);
    // The map is put back first, so that the next failure can come from the missing file alone.
    m_host.Map = &m_map;
    SNavigation* missing = SNavigation::LoadByMapName("Map/none.Nav");
    EXPECT_EQ(missing->Read(), 0);
    // Nothing read: the defaults stay.
    EXPECT_FLOAT_EQ(missing->GetNavigationBox().maximum.x, 5000.0f);
    missing->Release();
}

// Loading and finding by name each add a reference that the caller has to release. The count of
// the shared navigation runs 1, 2, 1, 2, 1, 0, and at 0 its name leaves the registry.
TEST(SNavigationRegistryTest, NavigationsAreSharedByNameAndGoWithTheLastRelease)
{
    EXPECT_EQ(SNavigation::LoadByMapName(nullptr), nullptr);
    SNavigation* first = SNavigation::LoadByMapName("Map/shared.Nav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1u);
    INavigation* second = SNavigation::LoadNavigation("Map/shared.Nav");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    SNavigation* other = SNavigation::LoadByMapName("Map/other.Nav");
    EXPECT_NE(other, first);
    EXPECT_EQ(second->Release(), 1u);
    SNavigation* found = SNavigation::FindRegistered("Map/shared.Nav");
    EXPECT_EQ(found, first);
    EXPECT_EQ(found->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(SNavigation::FindRegistered("Map/shared.Nav"), nullptr);
    // The name is free again, so this makes a new navigation with a count of 1 instead of reviving
    // the old one.
    SNavigation* again = SNavigation::LoadByMapName("Map/shared.Nav");
    EXPECT_EQ(again->GetRefCount(), 1u);
    // References left over here would keep the names registered for later tests in the same
    // process.
    again->Release();
    other->Release();
}

// A navigation found in the registry stays alive while the finder holds it, whoever releases the
// reference that made it.
TEST(SNavigationRegistryTest, AFoundNavigationOutlivesTheReleaseOfItsMaker)
{
    SNavigation* made = SNavigation::LoadByMapName("Map/found.Nav");
    ASSERT_NE(made, nullptr);
    SNavigation* found = SNavigation::FindRegistered("Map/found.Nav");
    ASSERT_EQ(found, made);
    EXPECT_EQ(made->Release(), 1u);
    EXPECT_EQ(found->GetName(), "Map/found.Nav");
    EXPECT_EQ(found->GetRefCount(), 1u);
    EXPECT_EQ(found->Release(), 0u);
    EXPECT_EQ(SNavigation::FindRegistered("Map/found.Nav"), nullptr);
    EXPECT_EQ(SNavigation::FindRegistered(nullptr), nullptr);
}
} // namespace
