/*
 * Builds map file images field by field, loads them into fresh maps and compares fields, nodes and
 * rewritten bytes. An image follows the order the reader expects: header with version and name,
 * node count and entries, light-map reference, then the settings of that version. The fixture
 * points the host at a recording loader, so a test can check which files a map asks for. Effects
 * in a map also need two global serializer functions, which a scoped object installs for one test.
 * The lookup test at the end uses plain nodes and no fixture.
 */
#include "engine/scene/map/SMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLightMapResource.h"
#include "engine/scene/node/SSceneNode.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"

// A map's file: its nodes and light-map reference, its settings as each file version holds
// them, what it writes back; and the lookups of a loaded map (nodes by name, light maps).
namespace
{
// An embedded plain scene node as files hold it.
std::string NodeEntry(const std::string& name)
{
    // The entry is the class and object name followed by the node's own written body. The body
    // comes from a fresh node's serializer, so these images follow a change of the node layout
    // without edits here.
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    TFixtureWriter entry;
    entry.Embedded("SSceneNode", name).Raw(TWritten(*node));
    return entry.Bytes();
}

// The program installs the embedded-effect serializers at start-up; a test does it while it runs.
struct TEffectSerializers
{
    // Both functions are process-wide, so they are in place for exactly the lifetime of this
    // object. Create it after any step that has to run without them.
    TEffectSerializers()
    {
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
    }
    // Back to null, so that a later test in the same process starts without serializers.
    ~TEffectSerializers()
    {
        SSetSceneNodeSerializeFunc(nullptr);
        SSetEffectResSerializeFunc(nullptr);
    }
    // A copy would uninstall the functions when it is destroyed, while the first object still
    // counts on them.
    TEffectSerializers(const TEffectSerializers&) = delete;
    TEffectSerializers& operator=(const TEffectSerializers&) = delete;
};

// The settings after the light-map reference, with distinct values, in the layout of
// `version`.
std::string Settings(uint32_t version)
{
    // Blocks add up with the version, in ascending order. The common fields take 52 bytes: 4 for
    // setting C, 28 for the bounds, 8 for the render settings, 12 for the scales. Version 302 adds
    // its 48-byte block and ends at 100; version 317 adds 4 and 24 and ends at 80; version 366
    // holds every block but the 48-byte one and ends at 124.
    TFixtureWriter file;
    file.U32(7);                                                                // setting C
    file.F32(-1.0f).F32(-2.0f).F32(-3.0f).F32(4.0f).F32(5.0f).F32(6.0f).U32(1); // bounds
    file.U32(11).U32(12);                 // render settings A, B
    file.F32(0.25f).F32(0.5f).F32(0.75f); // lighting scales
    if (version <= 302)
        file.Raw(std::string(48, '\xEE'));
    if (version >= 312)
        file.U32(1);
    if (version >= 317)
        file.F32(21.0f).F32(22.0f).F32(23.0f).F32(24.0f).F32(25.0f).F32(26.0f);
    if (version >= 323)
        file.U32(9).F32(31.0f).F32(32.0f).F32(33.0f).F32(34.0f).F32(35.0f);
    if (version >= 339)
        file.F32(41.0f).F32(42.0f).F32(43.0f).U32(0x80402010u);
    if (version >= 365)
        file.U32(2);
    return file.Bytes();
}

class SMapFileTest : public ::testing::Test
{
protected:
    // Requests go to the recorder, so a test sees the file names asked for and completes a
    // resource by hand where it needs one ready.
    void SetUp() override { m_host.Resources.m_loader = &m_loader; }

    // Reads a whole map file image into `map`; 1 when it was read.
    static int32_t Load(SMap* map, const std::string& file)
    {
        // Pointer and size are passed together because an image holds zero bytes and cannot be
        // treated as a C string.
        return SGraphicObject::LoadFromBuffer(map, file.data(), static_cast<uint32_t>(file.size()));
    }

    // Tests that load several images take a new map for each, so no field or node of an earlier
    // read can satisfy a later check.
    TObjectPtr<SMap> NewMap() { return TCreate<SMap>("SMap"); }

    TSceneHost m_host;
    TMaterialServices m_services;
    TRecordingLoader m_loader;
};

// These values are what a file of an older version leaves in the fields it does not hold, so
// changing a default also changes how old maps look after loading.
TEST_F(SMapFileTest, ANewMapHoldsTheDefaults)
{
    TObjectPtr<SMap> map = NewMap();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(3u, map->RenderSettingA);
    EXPECT_EQ(-50000.0f, map->Bounds.minimum.y);
    EXPECT_EQ(50000.0f, map->Bounds.maximum.z);
    EXPECT_EQ(SBox::FINITE, map->Bounds.state);
    EXPECT_EQ(0.0f, map->LightingScales[0]);
    EXPECT_EQ(1.3f, map->BloomIntensity);
    EXPECT_EQ(0.85f, map->BaseIntensity);
    EXPECT_EQ(0.55f, map->BloomThreshold);
    EXPECT_EQ(28000.0f, map->DofDistances[2]);
    EXPECT_EQ(1.5f, map->DofBlurSpread);
    EXPECT_EQ(0.3f, map->GlobalLightVector.x);
    EXPECT_EQ(0xFFFFFFFFu, map->GlobalColor);
    EXPECT_EQ(1u, map->GlobalLightMode);
    EXPECT_EQ(nullptr, map->GetLightMapResource());
}

TEST_F(SMapFileTest, EachVersionReadsItsOwnFieldsAndKeepsTheDefaultsOfLaterOnes)
{
    // The list holds the first version of each added block, and 311 and 364 sit just below a
    // boundary: 311 must leave the switch at 0 where 312 reads 1, and 364 must keep light mode 1
    // where 365 reads 2.
    const uint32_t versions[] = {302, 311, 312, 317, 323, 339, 364, 365, 366};
    for (uint32_t version : versions)
    {
        SCOPED_TRACE(version);
        TFixtureWriter file;
        file.Header(version, "town").U32(0).Ref("", "").Raw(Settings(version));
        TObjectPtr<SMap> map = NewMap();
        ASSERT_EQ(1, Load(map.get(), file.Bytes()));
        // The fields every version has, after the skipped block of the oldest.
        EXPECT_EQ(7u, map->SettingC);
        EXPECT_EQ(-3.0f, map->Bounds.minimum.z);
        EXPECT_EQ(6.0f, map->Bounds.maximum.z);
        EXPECT_EQ(12u, map->RenderSettingB);
        EXPECT_EQ(0.75f, map->LightingScales[2]);
        // The file stores 1 and the default is 0, so the check tells a field that was read from
        // one that was left alone.
        EXPECT_EQ(version >= 312 ? 1u : 0u, map->SkeletalBucketSwitch);
        if (version >= 317)
        {
            EXPECT_EQ(21.0f, map->BaseIntensity);
            EXPECT_EQ(22.0f, map->BaseSaturation);
            EXPECT_EQ(23.0f, map->BloomIntensity);
            EXPECT_EQ(24.0f, map->BloomSaturation);
            EXPECT_EQ(25.0f, map->BloomThreshold);
            EXPECT_EQ(26.0f, map->BloomBlurSpread);
        }
        else
        {
            EXPECT_EQ(0.85f, map->BaseIntensity);
            EXPECT_EQ(0.55f, map->BloomThreshold);
        }
        if (version >= 323)
        {
            EXPECT_EQ(9u, map->SettingD);
            EXPECT_EQ(31.0f, map->DofBlurSpread);
            EXPECT_EQ(32.0f, map->DofStepScale);
            // The file holds these distances in reverse index order: 33 goes to index 2, 34 to
            // index 1 and 35 to index 0. A writer has to keep the same reversal.
            EXPECT_EQ(33.0f, map->DofDistances[2]);
            EXPECT_EQ(34.0f, map->DofDistances[1]);
            EXPECT_EQ(35.0f, map->DofDistances[0]);
        }
        else
        {
            EXPECT_EQ(1.5f, map->DofBlurSpread);
            EXPECT_EQ(40.0f, map->DofDistances[0]);
        }
        EXPECT_EQ(version >= 339 ? 42.0f : 1.0f, map->GlobalLightVector.y);
        EXPECT_EQ(version >= 339 ? 0x80402010u : 0xFFFFFFFFu, map->GlobalColor);
        EXPECT_EQ(version >= 365 ? 2u : 1u, map->GlobalLightMode);
    }
}

TEST_F(SMapFileTest, AnOldFileCutInsideItsSkippedBlockFails)
{
    // The settings of version 302 are 100 bytes and the block fills bytes 52 to 99. Dropping 20
    // leaves 80, so the file ends 28 bytes into the block. No field comes after it, which means
    // only a check on the skip itself can notice the missing bytes.
    TFixtureWriter file;
    file.Header(302, "town").U32(0).Ref("", "");
    const std::string settings = Settings(302);
    file.Raw(settings.substr(0, settings.size() - 20));
    TObjectPtr<SMap> map = NewMap();
    EXPECT_EQ(0, Load(map.get(), file.Bytes()));
}

TEST_F(SMapFileTest, AWrittenMapReadsBackUnchanged)
{
    TFixtureWriter body;
    // Three entries, the middle one a lone 0 that stands for an empty place. It is read as a null
    // node and still counts, so the entries after it keep their index.
    body.U32(3).Raw(NodeEntry("tree")).U32(0).Raw(NodeEntry("rock"));
    body.Ref("SLightMapResource", "lights").Raw(Settings(366));
    TFixtureWriter file;
    file.Header(366, "town").Raw(body.Bytes());

    TObjectPtr<SMap> map = NewMap();
    ASSERT_EQ(1, Load(map.get(), file.Bytes()));
    ASSERT_EQ(3u, map->GetSceneNodes().size());
    EXPECT_STREQ("tree", map->GetSceneNodes()[0]->GetName());
    EXPECT_EQ(nullptr, map->GetSceneNodes()[1]);
    ASSERT_NE(nullptr, map->GetLightMapResource());
    EXPECT_EQ(map.get(), map->GetLightMapResource()->GetOwnerMap());
    // The comparison is with the body alone, because the map's serializer does not write the
    // header. It holds only while 366 has the layout that the map writes; a new settings block
    // must be added to Settings() too.
    EXPECT_EQ(body.Bytes(), TWritten(*map));

    // An older file is written in the current layout.
    TFixtureWriter old;
    old.Header(302, "town").U32(0).Ref("", "").Raw(Settings(302));
    TObjectPtr<SMap> oldMap = NewMap();
    ASSERT_EQ(1, Load(oldMap.get(), old.Bytes()));
    // The old map's later fields hold defaults instead of the numbers of Settings(366), so its
    // bytes are compared with a second write and not with a prepared image.
    const std::string written = TWritten(*oldMap);
    TObjectPtr<SMap> again = NewMap();
    TFixtureWriter rewritten;
    rewritten.Header(366, "town").Raw(written);
    ASSERT_EQ(1, Load(again.get(), rewritten.Bytes()));
    EXPECT_EQ(written, TWritten(*again));
}

TEST_F(SMapFileTest, AnEffectPlacedInAMapNeedsTheEffectSerializersBothWays)
{
    TObjectPtr<SMap> map = NewMap();
    map->SetName("town");
    SEffect* placed = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    placed->SetName("smoke");
    placed->SetPosition({1.0f, 2.0f, 3.0f}, 0);
    // The placed effect holds its template's reference; the map releases both.
    placed->Template = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    placed->Template->SetName("torch");
    map->AddSceneNode(placed);
    // The released pointer passes the node's reference to the map, which then owns it.
    map->AddSceneNode(TCreate<SSceneNode>("SSceneNode").release());

    // Without them an effect's body cannot be written: the archive says so, and a writer that
    // kept the bytes anyway would leave a file whose nodes cannot be read.
    TWriteArchive refused;
    // This has to run before the serializers are installed below, since it relies on both
    // functions being null.
    map->Serialize(refused);
    EXPECT_EQ(1, refused.HasFailed());
    TFixtureWriter broken;
    broken.Header(366, "town").Raw(refused.m_bytes);
    EXPECT_EQ(0, Load(NewMap().get(), broken.Bytes()));

    TEffectSerializers serializers;
    TWriteArchive written;
    map->Serialize(written);
    ASSERT_EQ(0, written.HasFailed());
    TFixtureWriter file;
    file.Header(366, "town").Raw(written.m_bytes);
    TObjectPtr<SMap> read = NewMap();
    ASSERT_EQ(1, Load(read.get(), file.Bytes()));
    // The node after the effect is there to show that the effect's body was read to its exact end;
    // a byte too many or too few would shift everything behind it.
    ASSERT_EQ(2u, read->GetSceneNodes().size());
    SEffect* effect = dynamic_cast<SEffect*>(read->GetSceneNodes()[0]);
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ("smoke", effect->GetName());
    EXPECT_EQ(2.0f, effect->GetPosition().y);
    EXPECT_STREQ("torch", effect->GetEffectResName());
    ASSERT_EQ(1u, m_loader.m_requests.size());
    // Only the template's name travels in the map file. Reading the effect turns "torch" into a
    // path and asks the loader for it once.
    EXPECT_EQ("Effect/torch.SEffect", m_loader.m_requests[0].fileName);
    EXPECT_NE(nullptr, read->GetSceneNodes()[1]);
    EXPECT_EQ(written.m_bytes, TWritten(*read));
}

TEST_F(SMapFileTest, EntriesOfAnotherClassAreDropped)
{
    // The load still succeeds, so the stray texture's body has to be consumed even though the
    // object is dropped: the reference and settings behind it are read from the right place. Its
    // slot stays as null, and the count remains 2.
    TFixtureWriter file;
    file.Header(366, "town").U32(2).Raw(NodeEntry("tree"));
    file.Embedded("STexture", "stray").Raw(TTextureBody().Bytes());
    file.Ref("STexture", "notlights").Raw(Settings(366));
    TObjectPtr<SMap> map = NewMap();
    ASSERT_EQ(1, Load(map.get(), file.Bytes()));
    ASSERT_EQ(2u, map->GetSceneNodes().size());
    EXPECT_NE(nullptr, map->GetSceneNodes()[0]);
    EXPECT_EQ(nullptr, map->GetSceneNodes()[1]);
    EXPECT_EQ(nullptr, map->GetLightMapResource());
}

TEST_F(SMapFileTest, CountsAndNamesBeyondTheBytesLeftFailTheRead)
{
    struct Case
    {
        const char* what;
        std::string body;
    };
    // Each body breaks one length. The node count 0x40000000 faces a single entry, the light-map
    // name claims 1000 bytes and has two, and the settings stop after 30 of 124 bytes, inside the
    // last field of the bounds. The read has to return 0 in each case, without relying on the
    // stated size.
    const std::string node = NodeEntry("tree");
    const std::vector<Case> cases = {
        {"a node count beyond the file", TFixtureWriter().U32(0x40000000u).Raw(node).Bytes()},
        {"one node more than the file holds", TFixtureWriter().U32(2).Raw(node).Bytes()},
        {"a node name longer than the file",
         TFixtureWriter().U32(1).U32(1).Str("SSceneNode").U32(0x7FFFFFF0u).Bytes()},
        {"a light-map name longer than the file",
         TFixtureWriter().U32(0).U32(1).Str("SLightMapResource").U32(1000).Raw("ab").Bytes()},
        {"settings cut short",
         TFixtureWriter().U32(0).U32(0).Raw(Settings(366).substr(0, 30)).Bytes()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TFixtureWriter file;
        file.Header(366, "town").Raw(c.body);
        TObjectPtr<SMap> map = NewMap();
        EXPECT_EQ(0, Load(map.get(), file.Bytes()));
    }
}

TEST_F(SMapFileTest, NodesAreFoundByTheirWholeNameOnceTheMapIsReady)
{
    TFixtureWriter file;
    file.Header(366, "town").U32(3).Raw(NodeEntry("tree")).Raw(NodeEntry("rock"));
    file.Raw(NodeEntry("tree")).Ref("", "").Raw(Settings(366));
    TObjectPtr<SMap> map = NewMap();
    ASSERT_EQ(1, Load(map.get(), file.Bytes()));
    // Building the names is not enough: the lookup also depends on the map being ready, which only
    // the completion below brings about.
    map->BuildNameMap();
    EXPECT_EQ(nullptr, map->FindSceneNodeByName("tree"));

    map->FileOverlapAsynComplete(nullptr, 1);
    // "tree" is at index 0 and index 2, and the later entry replaces the earlier one in the name
    // map.
    EXPECT_EQ(map->GetSceneNodes()[2], map->FindSceneNodeByName("tree"));
    EXPECT_EQ(map->GetSceneNodes()[1], map->FindSceneNodeByName("rock"));
    EXPECT_EQ(nullptr, map->FindSceneNodeByName("tre"));
    EXPECT_EQ(nullptr, map->FindSceneNodeByName(nullptr));
}

TEST_F(SMapFileTest, ALightMapIsAskedForOnlyThroughItsResource)
{
    TObjectPtr<SMap> map = NewMap();
    // The map's name becomes the folder in the light-map path, so it must be set before the first
    // request.
    map->SetName("town");
    EXPECT_EQ(nullptr, map->GetLightMap(0));
    EXPECT_TRUE(m_loader.m_requests.empty());

    // With the request accepted, the resource counts as loading after the first call, which the
    // second call depends on.
    m_loader.m_accept = 1;
    SLightMapResource* resource =
        static_cast<SLightMapResource*>(SCRuntime::CreateObjectByName("SLightMapResource"));
    resource->SetName("lights");
    map->SetLightMapResource(resource);
    // Neither ready nor loading: asked to load.
    EXPECT_EQ(nullptr, map->GetLightMap(0));
    ASSERT_EQ(1u, m_loader.m_requests.size());
    EXPECT_EQ("Map/town/lights.SLightMapResource", m_loader.m_requests[0].fileName);
    EXPECT_EQ(0, m_loader.m_requests[0].priority);

    // Loading: its download is refreshed, no second load.
    m_host.Resources.m_downloadEnabled = 1;
    EXPECT_EQ(nullptr, map->GetLightMap(0));
    EXPECT_EQ(1u, m_loader.m_requests.size());
    ASSERT_EQ(1u, m_loader.m_revisions.size());
    EXPECT_EQ("Map/town/lights.SLightMapResource", m_loader.m_revisions[0]);

    // Ready: its light map of the index (none in an empty resource).
    resource->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(nullptr, map->GetLightMap(0));
    EXPECT_EQ(1u, m_loader.m_requests.size());
}

// This search walks the list and returns the first match, unlike the map's name lookup, where the
// last of two equal names wins. Null entries are passed over, and a null name or an empty list
// gives null.
TEST(SFindGraphicObjectByNameTest, TheFirstObjectOfTheWholeName)
{
    TObjectPtr<SSceneNode> a = TCreate<SSceneNode>("SSceneNode");
    TObjectPtr<SSceneNode> b = TCreate<SSceneNode>("SSceneNode");
    TObjectPtr<SSceneNode> c = TCreate<SSceneNode>("SSceneNode");
    a->SetName("lake");
    b->SetName("lake2");
    c->SetName("lake");
    const std::vector<SGraphicObject*> objects = {nullptr, a.get(), b.get(), c.get()};
    EXPECT_EQ(a.get(), SFindGraphicObjectByName(objects, "lake"));
    EXPECT_EQ(b.get(), SFindGraphicObjectByName(objects, "lake2"));
    EXPECT_EQ(nullptr, SFindGraphicObjectByName(objects, "lak"));
    EXPECT_EQ(nullptr, SFindGraphicObjectByName(objects, nullptr));
    EXPECT_EQ(nullptr, SFindGraphicObjectByName({}, "lake"));
}
} // namespace
