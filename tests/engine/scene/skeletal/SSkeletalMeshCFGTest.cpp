// The skeletal mesh configuration: files of every guarded version built field by field, read
// and written back in the current form; lookups by name and key; the triggers' naming and
// completion after a load through the registry and the background loader; counts and names
// that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

// A registered resource that is no trigger, stored with no fields.
class TSkelPlainResource : public SGraphicObject
{
    S_DECLARE_CLASS(TSkelPlainResource)
};
// Registering the class lets an embedded trigger entry name it and have the object created, so the
// trigger test below meets an object of the wrong class and not an unknown class name.
S_IMPLEMENT_CLASS(TSkelPlainResource, SGraphicObject);

namespace
{
// CRC of the name's characters without the terminator. The tables are keyed by this value, so the
// tests can index the maps directly and compare a lookup by key with one by name.
uint32_t Key(const std::string& name)
{
    return SToCrc32(name.data(), static_cast<int32_t>(name.size()));
}

// Writes the entries (name, writer) in ascending order of their names' keys, after the count.
void Map(TFixtureWriter& out,
         std::vector<std::pair<std::string, std::function<void(TFixtureWriter&)>>> entries)
{
    // Key order differs from alphabetical order. The saved bytes are compared with this output, so
    // the entries must stand in the order in which the configuration writes its maps.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return Key(a.first) < Key(b.first); });
    out.U32(static_cast<uint32_t>(entries.size()));
    for (auto& entry : entries)
    {
        // Only the key is written here. Records that also store their name write it themselves, at
        // the place their layout needs it.
        out.U32(Key(entry.first));
        entry.second(out);
    }
}

// The base fields of a recording trigger at `version`.
void TriggerBody(TFixtureWriter& out, uint32_t version, float time)
{
    // Files up to 319 hold one more word after these four fields. It has no place in the current
    // form, so it must be read past and not saved again.
    out.F32(time).Str("swing").U32(1).U32(4);
    if (version <= 319)
        out.U32(0x01020304);
    // The second time is derived from the first, so a trigger at 3 stores 8 and the two cannot be
    // mistaken for each other in a comparison.
    out.U32(1).F32(time + 5).U32(0).U32(1);
}

// Writes one attach point without its key, which Map has already put in front. Only the material
// list at the end depends on the version.
void PointBody(TFixtureWriter& out, uint32_t version)
{
    out.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    out.Str("Bip01 R Hand").Str("weapon").Str("SStaticMesh").Str("sword").Str("OwnerStatic");
    out.F32(1).F32(1).F32(1).F32(2).U32(0).U32(1).Str("idle");
    // A map with one entry, written by hand: the count, the key, then the entry's strings.
    out.U32(1).U32(Key("run")).Str("run").Str("swing");
    out.Str("mounted").U32(1);
    // Ten different values, so that a float that is skipped or saved out of place changes the
    // bytes.
    for (int i = 0; i < 10; ++i)
        out.F32(static_cast<float>(i));
    out.Str("glow").U32(1).U32(2).U32(1);
    out.U32(1).U32(Key("attack")).Str("attack");
    out.U32(3).U32(0);
    out.U32(1).Str("b").Str("a").Str("c");
    // One material. Files up to 330 follow its reference with a second one, which the current form
    // no longer stores.
    out.U32(1).Ref("SFinalMaterial", "skin");
    if (version <= 330)
        out.Ref("SFinalMaterial", "skin_old");
}

// A configuration with every table filled, as a file of `version` holds it. `defaultHead`
// writes the head box's height and offset with their defaults (what a file older than the
// head fields becomes).
std::string Config(uint32_t version, bool defaultHead = false)
{
    // The tables have no tags or sizes between them, so the order of the writes below is the
    // format. Tests that write a shorter file by hand must put a zero count or an empty string for
    // each table they leave out.
    TFixtureWriter out;
    Map(out, {{"OwnerStatic", [&](TFixtureWriter& o)
               {
                   // The group's name follows its key, and the points inside it form a nested map
                   // with keys of their own.
                   o.Str("OwnerStatic");
                   Map(o, {{"weapon", [&](TFixtureWriter& p) { PointBody(p, version); }}});
               }}});
    Map(out, {{"mounted", [](TFixtureWriter& o)
               {
                   o.Str("mounted");
                   Map(o,
                       {{"run", [](TFixtureWriter& i) { i.Str("ride_run").U32(5).Str("alt"); }},
                        {"idle", [](TFixtureWriter& i) { i.Str("ride_idle").U32(6).Str("x"); }}});
               }}});
    // The default group's name stands alone between the sequence groups and the trigger
    // descriptors.
    out.Str("mounted");
    Map(out, {{"attack",
               [&](TFixtureWriter& o)
               {
                   // The sequence name and the number of triggers. Each trigger is then an
                   // embedded object, its class and name first and its fields straight after.
                   o.Str("attack").U32(2);
                   o.Embedded("TRecordingTrigger", "hit");
                   TriggerBody(o, version, 3);
                   o.Embedded("TRecordingTrigger", "sound");
                   TriggerBody(o, version, 7);
               }},
              {"idle", [&](TFixtureWriter& o)
               {
                   o.Str("idle").U32(1);
                   o.Embedded("TRecordingTrigger", "blink");
                   TriggerBody(o, version, 1);
               }}});
    // Two bones with three values each. The middle one is the base share, so bone 0 reads 0.25 and
    // bone 1 reads 0.
    out.U32(2).U32(1).F32(0.25f).F32(1.0f).U32(0).F32(0.0f).F32(0.5f);
    Map(out, {{"run", [&](TFixtureWriter& o)
               {
                   // Files up to 318 store a name before the offsets. Leaving it unread would make
                   // its length look like the offset count.
                   if (version <= 318)
                       o.Str("run_offsets");
                   // Two vectors: (1, 2, 3) and (4, 5, 6).
                   o.U32(2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
               }}});
    Map(out, {{"run", [](TFixtureWriter& o)
               { o.F32(300).Str("run").U32(1).U32(2).F32(0.5f).F32(0.75f); }}});
    Map(out, {{"armour", [](TFixtureWriter& o)
               {
                   o.Str("armour");
                   Map(o, {{"red", [](TFixtureWriter& c) { c.U32(0xFF102030).Str("red"); }}});
               }}});
    // A word found only in files up to 349, between the colour maps and the vertex tracks. Its
    // value must not turn up in the saved form.
    if (version <= 349)
        out.U32(0xAAAAAAAA);
    Map(out, {{"smile", [](TFixtureWriter& o)
               {
                   o.F32(1.5f).U32(1).F32(0.25f).Str("open").U32(1).Str("jaw").F32(0.5f);
                   o.Str("smile");
               }}});
    // The old box list: a count, then 28 bytes for its one entry. The reader passes over it, and
    // the saved form has no trace of it.
    if (version <= 313)
    {
        out.U32(1);
        for (int i = 0; i < 6; ++i)
            out.F32(9);
        out.U32(9);
    }
    // Version 313 meets both conditions, so its file holds the old list and the new one behind it.
    if (version >= 313)
    {
        out.U32(1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).Str("head");
        if (version >= 348)
        {
            // The values that the reader fills in for files without head fields: a height of 20
            // and a zero offset.
            if (defaultHead)
                out.F32(20).F32(0).F32(0).F32(0);
            else
                out.F32(30).F32(7).F32(8).F32(9); // stored y, z, x
        }
    }
    return out.Bytes();
}

// The configuration is returned even when the read failed, so that a test can look at what a
// broken file left behind. Callers must check `failed` before they rely on the contents.
TObjectPtr<SSkeletalMeshCFG> Read(const std::string& bytes, uint32_t version, int32_t* failed)
{
    TObjectPtr<SSkeletalMeshCFG> config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    TReadArchive archive(bytes, version);
    config->Serialize(*archive);
    *failed = archive->HasFailed();
    return config;
}

// The recording triggers write to one log shared by the whole program, so it is cleared before
// each test.
class SSkeletalMeshCFGTest : public ::testing::Test
{
protected:
    void SetUp() override { TRecordingTrigger::Log().clear(); }
    // A member and not a local, so it outlives the configurations that the test bodies create and
    // the references these hold.
    TSceneHost m_host;
};

TEST_F(SSkeletalMeshCFGTest, CurrentFileReadsEveryTableAndSavesBackByteForByte)
{
    const std::string bytes = Config(366);
    int32_t failed = 1;
    // `failed` starts at 1, so the assertion below passes only if the read really stored a 0.
    TObjectPtr<SSkeletalMeshCFG> config = Read(bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    // Covers the fields not looked at below: a value lost or moved by the read or the save changes
    // the bytes.
    EXPECT_EQ(bytes, TWritten(*config));

    SSkelMeshAttachedInfo* point = config->FindAttachPointByName("OwnerStatic", "weapon");
    ASSERT_NE(nullptr, point);
    EXPECT_EQ("sword", point->resourceName);
    // The same pointer from both calls shows that the lookup by name ends at the entry stored
    // under the two keys.
    EXPECT_EQ(point, config->FindAttachPoint(Key("OwnerStatic"), Key("weapon")));
    ASSERT_EQ(1u, point->materials.size());
    EXPECT_NE(nullptr, point->materials[0].material);
    EXPECT_EQ("mounted", config->defaultGroupName);
    EXPECT_EQ(0.25f, config->boneProperties[0].baseShare);
    const SMeshAnimOffsetTranslationDesc& offsets = config->offsetTranslations[Key("run")];
    ASSERT_EQ(2u, offsets.offsets.size());
    // The fourth of the six stored floats, which shows that the vectors are read one after the
    // other with x first.
    EXPECT_EQ(4.0f, offsets.offsets[1].x);
    SSequenceSpeed* speed = config->FindSequenceSpeed("run");
    ASSERT_NE(nullptr, speed);
    EXPECT_EQ(300.0f, speed->speed);
    ASSERT_EQ(2u, speed->values.size());
    EXPECT_STREQ("red", config->groupColorMaps[Key("armour")].colors[Key("red")].name);
    EXPECT_STREQ("jaw", config->vertexTracks[Key("smile")].keyFrames[0].refs[0].name);
    ASSERT_EQ(1u, config->uiBoxes.size());
    EXPECT_EQ(30.0f, config->uiBoxes[0].headHeight);
    // The head offset is stored as y, z, x after the height. The stored 30, 7, 8, 9 must therefore
    // read as height 30 and offset (9, 7, 8).
    EXPECT_EQ(9.0f, config->uiBoxes[0].headOffset.x);
    EXPECT_EQ(7.0f, config->uiBoxes[0].headOffset.y);
    EXPECT_EQ(8.0f, config->uiBoxes[0].headOffset.z);
    // The tables' contents count towards the size, so a filled configuration must report more than
    // the bare object.
    EXPECT_GT(config->GetMemorySize(), sizeof(SSkeletalMeshCFG));
}

TEST_F(SSkeletalMeshCFGTest, OlderVersionsReadWithDefaultsAndSaveAsCurrent)
{
    // The versions stand at the edges of the guards. 318, 319, 330 and 349 are the last to hold an
    // old field, 348 is the first with head fields, 350 the first without the extra word, and 313
    // holds both box lists.
    for (uint32_t version : {313u, 318u, 319u, 330u, 348u, 349u, 350u})
    {
        int32_t failed = 1;
        TObjectPtr<SSkeletalMeshCFG> config = Read(Config(version), version, &failed);
        ASSERT_EQ(0, failed) << version;
        // Whatever version was read, the save is in the current form. The expected file has
        // default head fields for versions below 348, because those files had none to give.
        EXPECT_EQ(Config(366, version < 348), TWritten(*config)) << version;
        ASSERT_EQ(1u, config->uiBoxes.size()) << version;
        if (version < 348)
        {
            EXPECT_EQ(20.0f, config->uiBoxes[0].headHeight) << version;
            EXPECT_EQ(0.0f, config->uiBoxes[0].headOffset.x) << version;
        }
    }
}

TEST_F(SSkeletalMeshCFGTest, VersionsBeforeHeadBoxesReadNone)
{
    // Before head boxes the file ends after the vertex tracks.
    std::string bytes = Config(313);
    // 32 bytes for the old box list and 36 for the head box list: its count, six floats, and
    // "head" as a length and four characters.
    const size_t tail = 4 + 7 * 4 + 4 + 6 * 4 + 8; // legacy box list, head box list
    // Takes off both lists and adds the old one's 32 bytes back, so only the last 36 bytes are
    // cut. Read as 312, the file must end there without a failure.
    bytes.resize(bytes.size() - tail + 4 + 7 * 4);
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshCFG> config = Read(bytes, 312, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_TRUE(config->uiBoxes.empty());
}

TEST_F(SSkeletalMeshCFGTest, InfosWithoutBothNamesAreDroppedOnRead)
{
    TFixtureWriter out;
    out.U32(0);
    Map(out, {{"mounted", [](TFixtureWriter& o)
               {
                   o.Str("mounted");
                   // Only "run" has both of its names. "walk" lacks the second and "idle" the
                   // first, so one entry of three is left. The dropped entries must still be read
                   // in full, or the next one would start at the wrong place.
                   Map(o, {{"run", [](TFixtureWriter& i) { i.Str("ride_run").U32(5).Str("alt"); }},
                           {"walk", [](TFixtureWriter& i) { i.Str("ride_walk").U32(5).Str(""); }},
                           {"idle", [](TFixtureWriter& i) { i.Str("").U32(6).Str("x"); }}});
               }}});
    // Empty values for what follows the sequence groups: the default name, then seven tables from
    // the triggers to the head boxes.
    out.Str("").U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshCFG> config = Read(out.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    SSequenceGroupDesc* group = config->FindSequenceGroup("mounted");
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1u, group->infos.size());
    EXPECT_EQ("ride_run", group->infos[Key("run")].sequenceName);
    // An empty name and a null one both answer null, without a failure.
    EXPECT_EQ(nullptr, config->FindSequenceGroup(""));
    EXPECT_EQ(nullptr, config->FindSequenceGroup(nullptr));
}

TEST_F(SSkeletalMeshCFGTest, LookupsByNameUseTheNameKeysAndRefuseNullNames)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshCFG> config = Read(Config(366), 366, &failed);
    ASSERT_EQ(0, failed);
    // A value no lookup here returns, so a count of 2 or 0 must have been written by the call.
    uint32_t count = 99;
    SMeshAnimTrigger** triggers = config->GetSequenceTriggersByName("attack", &count);
    ASSERT_NE(nullptr, triggers);
    ASSERT_EQ(2u, count);
    EXPECT_STREQ("hit", static_cast<SObject*>(triggers[0])->GetName());
    // The list itself is returned and not a copy, so both ways of asking give the same address.
    EXPECT_EQ(triggers, config->GetSequenceTriggers(Key("attack"), &count));
    count = 99;
    EXPECT_EQ(nullptr, config->GetSequenceTriggersByName("", &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(nullptr, config->GetSequenceTriggersByName(nullptr, &count));
    EXPECT_EQ(nullptr, config->GetSequenceTriggersByName("jump", &count));
    EXPECT_EQ(nullptr, config->FindAttachPointByName(nullptr, "weapon"));
    EXPECT_EQ(nullptr, config->FindAttachPointByName("OwnerStatic", nullptr));
    EXPECT_EQ(nullptr, config->FindAttachGroup(nullptr));
    ASSERT_NE(nullptr, config->FindAttachGroup("OwnerStatic"));
    EXPECT_EQ(1u, config->FindAttachGroup("OwnerStatic")->count(Key("weapon")));
    EXPECT_EQ(nullptr, config->FindSequenceSpeed(nullptr));
    EXPECT_EQ(nullptr, config->FindSequenceSpeed("walk"));

    // An empty list answers null as an absent one.
    config->triggerDescs[Key("jump")].sequenceName = "jump";
    EXPECT_EQ(nullptr, config->GetSequenceTriggers(Key("jump"), &count));
    EXPECT_EQ(0u, count);
}

TEST_F(SSkeletalMeshCFGTest, TriggersAreNamedCompletedAndReleasedWithTheConfiguration)
{
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshCFG> config = Read(Config(366), 366, &failed);
    ASSERT_EQ(0, failed);
    // The raw pointer is borrowed from the configuration and must not be used after the reset
    // below.
    SMeshAnimTrigger* hit = config->triggerDescs[Key("attack")].triggers[0];
    EXPECT_EQ("attack", hit->sequenceName);
    EXPECT_EQ(1, hit->IsLoaded());
    // An embedded trigger belongs to its configuration. It has no registry key and cannot be found
    // by name, so two configurations may hold triggers with the same name.
    EXPECT_EQ(SGraphicObject::NO_KEY, hit->GetRegistryKey());
    EXPECT_EQ(nullptr, m_host.FindRegistered("TRecordingTrigger", "hit"));
    // Drops the lines recorded during the load, so that only the destruction is left to compare.
    TRecordingTrigger::Log().clear();
    config.reset();
    std::vector<std::string> log = TRecordingTrigger::Log();
    // Sorted because the order in which the triggers are destroyed is not part of what is checked.
    std::sort(log.begin(), log.end());
    EXPECT_EQ((std::vector<std::string>{"Destroy blink", "Destroy hit", "Destroy sound"}), log);
}

TEST_F(SSkeletalMeshCFGTest, TriggerEntriesOfOtherClassesAreNullAndUnknownClassesFail)
{
    TFixtureWriter out;
    out.U32(0).U32(0).Str("");
    // One descriptor that claims three entries: an object of another class, no object, and a real
    // trigger.
    out.U32(1).U32(Key("attack")).Str("attack").U32(3);
    // This class stores no fields, so the next entry follows its header directly.
    out.Embedded("TSkelPlainResource", "plain");
    out.U32(0); // no object
    out.Embedded("TRecordingTrigger", "hit");
    TriggerBody(out, 366, 2);
    out.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    int32_t failed = 1;
    TObjectPtr<SSkeletalMeshCFG> config = Read(out.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    const std::vector<SMeshAnimTrigger*>& triggers = config->triggerDescs[Key("attack")].triggers;
    // Unusable entries keep their place as null, so the real trigger stays at index 2. Code that
    // walks the list must expect null.
    ASSERT_EQ(3u, triggers.size());
    EXPECT_EQ(nullptr, triggers[0]);
    EXPECT_EQ(nullptr, triggers[1]);
    ASSERT_NE(nullptr, triggers[2]);
    EXPECT_EQ("attack", triggers[2]->sequenceName);

    TFixtureWriter unknown;
    unknown.U32(0).U32(0).Str("");
    unknown.U32(1).U32(Key("attack")).Str("attack").U32(1);
    // No class is registered under this name, so no object can be created to read the entry. The
    // whole load fails, unlike the entry above, whose class was known but wrong.
    unknown.Embedded("SAnimSoundTriggerOfNoOne", "x");
    unknown.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    Read(unknown.Bytes(), 366, &failed);
    EXPECT_EQ(1, failed);
}

TEST_F(SSkeletalMeshCFGTest, NamesTooLongForTheirBuffersFailTheLoad)
{
    // 63 characters and the terminator take 64 bytes, the most that loads. One character more must
    // fail the load and not be cut short.
    for (size_t length : {63u, 64u})
    {
        TFixtureWriter out;
        out.U32(0).U32(0).Str("").U32(0).U32(0).U32(0).U32(0);
        // One colour group with the long name and no colours. The tables around it are empty, so
        // the name alone decides the result.
        out.U32(1).U32(Key("armour")).Str(std::string(length, 'n')).U32(0);
        out.U32(0).U32(0);
        int32_t failed = 0;
        Read(out.Bytes(), 366, &failed);
        EXPECT_EQ(length >= 64 ? 1 : 0, failed) << length;
    }
}

TEST_F(SSkeletalMeshCFGTest, CountsThatCannotFitFailWithoutSizing)
{
    // Each 100-byte file claims a huge list somewhere in its tables.
    const std::vector<std::pair<const char*, std::function<void(TFixtureWriter&)>>> cases = {
        {"offsets",
         [](TFixtureWriter& o)
         {
             // Five empty values lead to the offset table, whose one entry then claims its huge
             // count.
             o.U32(0).U32(0).Str("").U32(0).U32(0);
             o.U32(1).U32(Key("run")).U32(0x7FFFFFFF);
         }},
        {"trigger entries",
         [](TFixtureWriter& o)
         {
             o.U32(0).U32(0).Str("");
             o.U32(1).U32(Key("attack")).Str("attack").U32(0x7FFFFFFF);
         }},
        {"trigger lists", [](TFixtureWriter& o) { o.U32(0).U32(0).Str("").U32(0x7FFFFFFF); }},
        {"bone properties",
         [](TFixtureWriter& o) { o.U32(0).U32(0).Str("").U32(0).U32(0x7FFFFFFF); }},
        {"speed values",
         [](TFixtureWriter& o)
         {
             // The speed record has a word of its own before its count, so the zero here is that
             // field and the huge value is the count.
             o.U32(0).U32(0).Str("").U32(0).U32(0).U32(0);
             o.U32(1).U32(Key("run")).F32(1).Str("run").U32(0).U32(0x7FFFFFFF);
         }},
        {"attach points", [](TFixtureWriter& o) { o.U32(1).U32(1).Str("g").U32(0x7FFFFFFF); }},
        {"sequence infos",
         [](TFixtureWriter& o) { o.U32(0).U32(1).U32(1).Str("g").U32(0x7FFFFFFF); }},
        {"vertex refs",
         [](TFixtureWriter& o)
         {
             // Eight empty values lead to the vertex tracks. The huge count sits two levels down,
             // in the references of the first key frame.
             o.U32(0).U32(0).Str("").U32(0).U32(0).U32(0).U32(0).U32(0);
             o.U32(1).U32(Key("smile")).F32(1).U32(1).F32(0).Str("k").U32(0x7FFFFFFF);
         }},
    };
    for (const auto& test : cases)
    {
        TFixtureWriter out;
        test.second(out);
        std::string bytes = out.Bytes();
        // The zeros put data behind the count, so it does not simply stand at the end of the file.
        // What remains is still far too little for 0x7FFFFFFF entries.
        bytes.resize(100, '\0');
        int32_t failed = 0;
        TObjectPtr<SSkeletalMeshCFG> config = Read(bytes, 366, &failed);
        EXPECT_EQ(1, failed) << test.first;
        // The entry may exist by the time its count is refused, but its list must not have been
        // sized. The check for an empty map comes first because begin() cannot be dereferenced on
        // one.
        EXPECT_TRUE(config->offsetTranslations.empty() ||
                    config->offsetTranslations.begin()->second.offsets.empty())
            << test.first;
        EXPECT_TRUE(config->boneProperties.empty()) << test.first;
    }
}

// Through the registry and the background loader (its loop run on the test thread).
class SSkeletalMeshCFGLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TRecordingTrigger::Log().clear();
        ASSERT_FALSE(m_dir.Path().empty());
        // Created only after the folder is known to exist. The relative paths of the tests and the
        // loader depend on it.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Animation");
        m_host.Resources.m_loader = &m_loader;
        // Set before the start, so that the loader works with the test's package manager from its
        // first pass.
        m_loader.SetTestPakfileMgr(&m_manager);
        ASSERT_EQ(1, m_loader.StartWithoutThread());
    }
    // Stops the loader while the objects it uses are still there. The members are destroyed only
    // after this.
    void TearDown() override { m_loader.Stop(); }

    TTempDir m_dir;
    // Declared after the folder, so it is destroyed first and the working directory is given up
    // before the folder goes.
    std::unique_ptr<TCurrentDir> m_cwd;
    TSceneHost m_host;
    // The loader holds a pointer to this manager. It is declared earlier and so outlives the
    // loader.
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
};

TEST_F(SSkeletalMeshCFGLoadTest, LoadedConfigurationNamesAndCompletesItsTriggersInKeyOrder)
{
    TFixtureWriter file;
    file.Header(366, "hero").Raw(Config(366));
    {
        // The inner block closes the stream, so the whole file is written before the loader opens
        // it.
        std::ofstream out("Animation/hero.SSkeletalMeshCFG", std::ios::binary);
        out.write(file.Bytes().data(), static_cast<std::streamsize>(file.Bytes().size()));
    }
    TObjectPtr<SGraphicObject> config(SResourceFindOrCreate(m_host.Resources.GetResourceRegistry(),
                                                            "SSkeletalMeshCFG", "hero", 1));
    ASSERT_NE(nullptr, config);
    TRecordingTrigger::Log().clear();
    ASSERT_EQ(1, config->LoadOverlapped(0));
    // The number of passes is limited, so a load that never ends fails the assertion below and
    // does not hang the test.
    for (int pass = 0; pass < 4 && config->IsLoaded() == 0; ++pass)
    {
        m_loader.RunLoopPass();
        m_loader.ProcessTasks(0);
    }
    ASSERT_EQ(1, config->IsLoaded());

    // Descriptors in key order, each list in its stored order.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> expected = {
        {Key("attack"),
         {"SetName hit attack", "Complete hit 1", "PostLoad hit", "SetName sound attack",
          "Complete sound 1", "PostLoad sound"}},
        {Key("idle"), {"SetName blink idle", "Complete blink 1", "PostLoad blink"}}};
    // Pairs compare by key first, which gives the order of the descriptors without writing the
    // keys' numeric order into the test.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> lines;
    for (const auto& entry : expected)
        lines.insert(lines.end(), entry.second.begin(), entry.second.end());
    // Each trigger gets its sequence name before it is completed, and is finished before the next
    // one starts. A trigger may therefore use the name while it completes.
    EXPECT_EQ(lines, TRecordingTrigger::Log());
}
} // namespace
