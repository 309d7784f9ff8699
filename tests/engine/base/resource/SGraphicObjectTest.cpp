/*
 * Tests how graphic resources are named, saved, loaded, queued and split into file names, using
 * fake classes and a fake host instead of real engine parts. Byte strings built with small helpers
 * go through an in-memory archive or a temporary folder, and the tests then compare fields,
 * reference counts and logged lines. The fixture holds the registry, loader, download switch and
 * log that the resource code reaches during a test. Objects are reference counted, so each test
 * releases what it made or was handed. The serialize functions for scene nodes and effects are
 * global and must be installed before an effect can be written or read.
 */
#include "engine/base/resource/SGraphicObject.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/system/SDir.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
const std::string TLVK = "TLVK";

// A material stand-in named rock (materials are not made by name).
TMaterial* NewRock()
{
    // The caller owns the returned object and must release it. The name is set at once because
    // file names and log lines are derived from it.
    TMaterial* rock = new TMaterial();
    rock->SetName("rock");
    return rock;
}

// The bytes of a resource file: header, then the body.
std::string ResourceFile(const std::string& magic, uint32_t version, const std::string& name,
                         const std::string& body)
{
    // With the name "rock" the header takes 4 + 4 + 4 + 4 = 16 bytes: magic, version, name length
    // and characters. The body follows without padding.
    return magic + TU32(version) + TStr(name) + body;
}

class SGraphicObjectTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // These functions are global and outlive the fixture, so one left installed would change
        // the outcome of later tests that expect none.
        SSetSceneNodeSerializeFunc(nullptr);
        SSetEffectResSerializeFunc(nullptr);
    }

    // GoogleTest builds a new fixture for each test, so registry entries, log lines and the loader
    // pointer do not carry over from one test to the next.
    TResourceHost m_host;
};

TEST_F(SGraphicObjectTest, FoldersFollowTheClass)
{
    struct Case
    {
        const SCRuntime* runtime;
        // The folder expected for the class; null means that the class has none.
        const char* byClass;
    };
    // The table mixes classes that share a folder, classes without one, the base class itself and
    // a null class, which must give null and not crash.
    const Case cases[] = {
        {&TStaticMesh::s_runtime, "Mesh/"},
        {&TMaterial::s_runtime, "Texture/"},
        {&TTexture::s_runtime, "Texture/"},
        {&TMap::s_runtime, "Map/"},
        {&TLightMapResource::s_runtime, "Map/"},
        {&TEffect::s_runtime, "Effect/"},
        {&TSkeletalMesh::s_runtime, "Animation/"},
        {&TSkelAnimation::s_runtime, "Animation/"},
        {&TSkeletalMeshCFG::s_runtime, "Animation/"},
        {&TCameraAction::s_runtime, nullptr},
        {&TPlainResource::s_runtime, nullptr},
        {&SGraphicObject::s_runtime, nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.runtime ? c.runtime->className : "null");
        const char* folder = SGraphicObject::GetResFolderByClass(c.runtime);
        if (c.byClass == nullptr)
            EXPECT_EQ(folder, nullptr);
        else
            EXPECT_STREQ(folder, c.byClass);
    }

    // By object, light maps have no folder: they name their own paths.
    SGraphicObject* lightMap =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SLightMapResource"));
    // Stops the test here if the class cannot be made, since the calls below use the pointer.
    ASSERT_NE(lightMap, nullptr);
    EXPECT_EQ(SGraphicObject::GetResFolder(lightMap), nullptr);
    lightMap->Release();
    TMaterial* rock = NewRock();
    EXPECT_STREQ(SGraphicObject::GetResFolder(rock), "Texture/");
    rock->Release();
    EXPECT_EQ(SGraphicObject::GetResFolder(nullptr), nullptr);
}

TEST_F(SGraphicObjectTest, ResourcesAreNotMadeByBaseOrMaterialName)
{
    // Neither name yields an object, which is why these tests make materials with new and why a
    // stored "SMaterial" later serves as a class that cannot be made.
    EXPECT_EQ(SCRuntime::CreateObjectByName("SGraphicObject"), nullptr);
    EXPECT_EQ(SCRuntime::CreateObjectByName("SMaterial"), nullptr);
}

TEST_F(SGraphicObjectTest, FileNamesJoinFolderNameAndClass)
{
    char fileName[SGraphicObject::FILE_NAME_SIZE];
    TMaterial* rock = NewRock();
    EXPECT_EQ(SGraphicObject::GetFileName(rock, fileName), 1);
    // Built as folder, name, dot, class name: "Texture/" + "rock" + "." + "SMaterial". The class
    // part is the registered name, not the C++ type name TMaterial.
    EXPECT_STREQ(fileName, "Texture/rock.SMaterial");
    EXPECT_EQ(SGraphicObject::GetFileName(rock, nullptr), 0);

    // Names that are absolute or climb out of the folder name no file.
    const char* unsafe[] = {"../rock", "a/../../b", "..", "/etc/rock", "\\rock", "a\\..\\b"};
    for (const char* name : unsafe)
    {
        SCOPED_TRACE(name);
        rock->SetName(name);
        // A leftover text is planted so that the check below proves the buffer is emptied on
        // refusal, not merely left alone.
        std::strcpy(fileName, "x");
        EXPECT_EQ(SGraphicObject::GetFileName(rock, fileName), 0);
        EXPECT_STREQ(fileName, "");
    }
    // Dots that are not a ".." segment are names like any other.
    rock->SetName("a..b/c");
    EXPECT_EQ(SGraphicObject::GetFileName(rock, fileName), 1);
    EXPECT_STREQ(fileName, "Texture/a..b/c.SMaterial");
    rock->Release();
}

TEST_F(SGraphicObjectTest, SaveWritesTheHeaderIntoTheClassFolder)
{
    TTempDir dir;
    // File names are relative, so the save lands below the current folder. cwd takes its path from
    // dir, so dir is declared first and outlives it.
    TCurrentDir cwd(dir.Path());
    TMaterial* rock = NewRock();
    // Four different bytes, so that a swapped byte order in the file would show.
    rock->m_value = 0xA1B2C3D4u;
    // The mark is set so that the test can see a successful save clear it. A failed save keeps it,
    // as the next test checks.
    rock->SetMarked();
    // Nothing in the test makes the "Texture" folder, so the save has to create it.
    ASSERT_EQ(rock->Save(), 1);
    EXPECT_EQ(rock->IsMarked(), 0u);
    // Written with the saving flag and version 0.
    EXPECT_EQ(rock->m_seenVersion, 0u);
    const std::string bytes = TReadFileBytes("Texture/rock.SMaterial");
    // The header is spelled out byte by byte here, not built with ResourceFile, so the layout is
    // checked independently of the helper that the other tests rely on.
    const unsigned char head[] = {0x54, 0x4C, 0x56, 0x4B, 0x6E, 0x01, 0x00, 0x00,
                                  0x04, 0x00, 0x00, 0x00, 0x72, 0x6F, 0x63, 0x6B};
    // 16 header bytes and the 4 bytes of m_value make 20; a longer or shorter file fails before
    // the parts are compared.
    ASSERT_EQ(bytes.size(), sizeof(head) + 4);
    EXPECT_EQ(bytes.substr(0, sizeof(head)),
              std::string(reinterpret_cast<const char*>(head), sizeof(head)));
    EXPECT_EQ(bytes.substr(sizeof(head)), TU32(0xA1B2C3D4u));
    rock->Release();

    // A class without a folder saves in the current folder.
    SGraphicObject* plain =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("TPlainResource"));
    plain->SetName("thing");
    ASSERT_EQ(plain->Save(), 1);
    // The name has no folder in front, only "thing" and the class name. The body is zero because
    // m_value was never set.
    EXPECT_EQ(TReadFileBytes("thing.TPlainResource"), ResourceFile(TLVK, 366, "thing", TU32(0)));
    plain->Release();
}

TEST_F(SGraphicObjectTest, SaveFailsWhereNoFileCanBeMade)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    TMaterial* rock = NewRock();
    rock->SetMarked();
    // A plain file where the folder should be.
    TWriteFileBytes("Texture", "not a folder");
    EXPECT_EQ(rock->Save(), 0);
    // The object still counts as marked, because its data did not reach a file.
    EXPECT_EQ(rock->IsMarked(), 1u);
    rock->SetName("../escape");
    EXPECT_EQ(rock->Save(), 0);
    // "Texture/" joined with "../escape" would resolve to the current folder, so that is where a
    // wrongly written file would turn up.
    EXPECT_FALSE(SDirIsExist("escape.SMaterial"));
    rock->Release();
}

TEST_F(SGraphicObjectTest, LoadFromBufferChecksTheHeaderAndNamesTheFile)
{
    struct Case
    {
        std::string magic;
        uint32_t version;
        int32_t result;
        // The cause after the object's file name; "" for none logged.
        std::string cause;
    };
    // 300 is the oldest version accepted, so 299 and 300 test both sides of the limit. The row
    // with a wrong magic and version 299 has two causes, and only the magic is reported.
    const Case cases[] = {
        {TLVK, 300, 1, ""},
        {TLVK, 366, 1, ""},
        {TLVK, 299, 0, "its version 299 is older than 300"},
        {TLVK, 0, 0, "its version 0 is older than 300"},
        // Noise or zeros: the magic is tested first.
        {"KVLT", 300, 0, "it is not a resource file"},
        {"KVLT", 299, 0, "it is not a resource file"},
        {std::string(4, '\0'), 0, 0, "it is not a resource file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        TMaterial* rock = NewRock();
        // The name in the file equals the object's own, so the expected log line is the same for
        // each refused row apart from its cause.
        std::string file = ResourceFile(c.magic, c.version, "rock", TU32(42));
        EXPECT_EQ(
            SGraphicObject::LoadFromBuffer(rock, file.data(), static_cast<uint32_t>(file.size())),
            c.result);
        // A refused header stops the load before the body is read, so the value and the version
        // seen by the object both stay 0.
        EXPECT_EQ(rock->m_value, c.result ? 42u : 0u);
        EXPECT_EQ(rock->m_seenVersion, c.result ? c.version : 0u);
        // Taking the lines also clears them, so each round sees only what its own load logged.
        std::vector<std::string> lines = m_host.TakeLines();
        if (!c.cause.empty())
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "Tolvek Graphic Warning  Texture/rock.SMaterial Load Failed! " +
                                 c.cause}));
        else
            EXPECT_TRUE(lines.empty());
        rock->Release();
    }
}

// What a damaged file holds never renames the object: the line names the file the object was
// loaded from, and a later load finds the same file again.
TEST_F(SGraphicObjectTest, LoadFromBufferTakesTheFilesNameOnlyFromAValidHeader)
{
    TMaterial* rock = NewRock();
    // The file's name differs from the object's, which makes a rename visible.
    std::string file = ResourceFile(TLVK, 366, "stone", TU32(1));
    // Cut short before its name, inside it, or inside its version.
    for (uint32_t count : {6u, 8u, 12u})
    {
        SCOPED_TRACE(count);
        EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, file.data(), count), 0);
        EXPECT_STREQ(rock->GetName(), "rock");
        EXPECT_EQ(m_host.TakeLines(),
                  (std::vector<std::string>{"Tolvek Graphic Warning  Texture/rock.SMaterial Load "
                                            "Failed! it is cut short or damaged"}));
    }
    // A zero-filled file's name is empty: the object keeps its own.
    const std::string zeros(file.size(), '\0');
    EXPECT_EQ(
        SGraphicObject::LoadFromBuffer(rock, zeros.data(), static_cast<uint32_t>(zeros.size())), 0);
    EXPECT_STREQ(rock->GetName(), "rock");
    // So does an old file's.
    std::string old = ResourceFile(TLVK, 200, "pebble", "");
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, old.data(), static_cast<uint32_t>(old.size())),
              0);
    EXPECT_STREQ(rock->GetName(), "rock");
    // Two loads failed since the last take, so two lines are expected, in the order of the loads.
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{
                  "Tolvek Graphic Warning  Texture/rock.SMaterial Load Failed! it is not a "
                  "resource file",
                  "Tolvek Graphic Warning  Texture/rock.SMaterial Load Failed! its version 200 "
                  "is older than 300"}));
    // A valid file's name is taken.
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, file.data(), static_cast<uint32_t>(file.size())),
              1);
    EXPECT_STREQ(rock->GetName(), "stone");
    EXPECT_EQ(rock->m_value, 1u);
    EXPECT_TRUE(m_host.TakeLines().empty());

    // An empty file is named; no object or no buffer has nothing to name.
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, file.data(), 0), 0);
    // The line now says "stone", because the successful load above changed the name from which the
    // file name is built.
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{
                  "Tolvek Graphic Warning  Texture/stone.SMaterial Load Failed! it is empty"}));
    // Both calls return 0 without a log line, even though the count is 10.
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, nullptr, 10), 0);
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(nullptr, file.data(), 10), 0);
    EXPECT_TRUE(m_host.TakeLines().empty());
    rock->Release();
}

TEST_F(SGraphicObjectTest, AHeaderNameOver127BytesFailsTheLoad)
{
    TMaterial* rock = NewRock();
    // One byte over the limit. The name is refused rather than shortened, and the load ends before
    // the body, so m_value stays 0.
    std::string file = ResourceFile(TLVK, 366, std::string(128, 'n'), TU32(5));
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, file.data(), static_cast<uint32_t>(file.size())),
              0);
    EXPECT_STREQ(rock->GetName(), "rock");
    EXPECT_EQ(rock->m_value, 0u);
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Warning  Texture/rock.SMaterial Load "
                                        "Failed! it is cut short or damaged"}));
    // The longest name that is still accepted; it must come back whole.
    file = ResourceFile(TLVK, 366, std::string(127, 'n'), TU32(5));
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(rock, file.data(), static_cast<uint32_t>(file.size())),
              1);
    EXPECT_EQ(std::string(rock->GetName()), std::string(127, 'n'));
    rock->Release();
}

TEST_F(SGraphicObjectTest, ASavedResourceReadsBackEqualWithSharedReferences)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    SResourceRegistry* registry = &m_host.m_registry;
    TStaticMesh* mesh =
        static_cast<TStaticMesh*>(SResourceFindOrCreate(registry, "SStaticMesh", "tree01", 1));
    ASSERT_NE(mesh, nullptr);
    // The value, the material reference and the embedded part are what a mesh stores, in that
    // order. All three are filled so that the round trip covers each of them.
    mesh->m_value = 77;
    mesh->m_material = SResourceFindOrCreate(registry, "STexture", "bark", 1);
    TStaticMesh* part = static_cast<TStaticMesh*>(SCRuntime::CreateObjectByName("SStaticMesh"));
    part->SetName("branch");
    part->m_value = 5;
    // Finds the same "bark" object as above and takes another reference to it, this time for the
    // part.
    part->m_material = SResourceFindOrCreate(registry, "STexture", "bark", 1);
    // The mesh takes over the test's only reference to the part, so the test does not release the
    // part itself.
    mesh->m_part = part;
    ASSERT_EQ(mesh->Save(), 1);

    const std::string file = TReadFileBytes("Mesh/tree01.SStaticMesh");
    // Made by class name and not through the registry, so it is a separate object although its
    // name becomes "tree01" like that of the registered mesh.
    TStaticMesh* copy = static_cast<TStaticMesh*>(SCRuntime::CreateObjectByName("SStaticMesh"));
    ASSERT_EQ(SGraphicObject::LoadFromBuffer(copy, file.data(), static_cast<uint32_t>(file.size())),
              1);
    EXPECT_STREQ(copy->GetName(), "tree01");
    EXPECT_EQ(copy->m_value, 77u);
    EXPECT_EQ(copy->m_seenVersion, 366u);
    // The reference resolves to the one registry object.
    EXPECT_EQ(copy->m_material, mesh->m_material);
    // The embedded part is a new object of its own, equal to the saved one.
    TStaticMesh* copiedPart = static_cast<TStaticMesh*>(copy->m_part);
    ASSERT_NE(copiedPart, nullptr);
    EXPECT_NE(copiedPart, part);
    EXPECT_STREQ(copiedPart->GetName(), "branch");
    EXPECT_EQ(copiedPart->m_value, 5u);
    EXPECT_EQ(copiedPart->m_material, mesh->m_material);
    // An embedded object does not enter the registry: it has no key and belongs only to the mesh
    // that holds it.
    EXPECT_EQ(copiedPart->GetRegistryKey(), SGraphicObject::NO_KEY);
    // Registry, mesh, part, copy and copied part.
    EXPECT_EQ(mesh->m_material->GetRefCount(), 5u);
    // Releasing the copy also gives up its part, and with that both of their references to "bark".
    copy->Release();
    mesh->Release();
    // The registry keeps its own references, so the mesh "tree01" and the texture "bark" remain.
    // The two parts and the copy were never in it.
    EXPECT_EQ(m_host.m_registry.m_entries.size(), 2u);
}

TEST_F(SGraphicObjectTest, CompletionSetsTheLoadFlags)
{
    struct Case
    {
        int32_t result;
        int32_t loaded;
        int32_t failed;
    };
    // A positive result means loaded, not just 1, as the 7 shows. Zero means failed, and a
    // negative result ends the wait with neither flag set.
    const Case cases[] = {{-1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {7, 1, 0}};
    TRecordingLoader loader;
    m_host.m_loader = &loader;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        TMaterial* rock = NewRock();
        // A completion belongs to a queued load, so each row first queues a new object.
        ASSERT_EQ(rock->LoadOverlapped(2), 1);
        EXPECT_EQ(rock->IsPending(), 1);
        rock->FileOverlapAsynComplete(nullptr, c.result);
        EXPECT_EQ(rock->IsPending(), 0);
        EXPECT_EQ(rock->IsLoaded(), c.loaded);
        EXPECT_EQ(rock->IsFailed(), c.failed);
        rock->Release();
    }
}

TEST_F(SGraphicObjectTest, LoadOverlappedHandsTheFileToTheLoader)
{
    TMaterial* rock = NewRock();
    // Without a loader nothing can take the request.
    EXPECT_EQ(rock->LoadOverlapped(2), 0);
    EXPECT_EQ(rock->IsPending(), 0);

    TRecordingLoader loader;
    m_host.m_loader = &loader;
    loader.m_accept = 0;
    // The refused request must leave pending cleared; otherwise the object would wait for a
    // completion that never comes and could not be queued again.
    EXPECT_EQ(rock->LoadOverlapped(2), 0);
    EXPECT_EQ(rock->IsPending(), 0);

    loader.m_accept = 1;
    EXPECT_EQ(rock->LoadOverlapped(2), 1);
    EXPECT_EQ(rock->IsPending(), 1);
    // A second request while one is pending is not posted.
    EXPECT_EQ(rock->LoadOverlapped(0), 0);
    // The fake loader records refused requests too. Index 0 is the refused one and index 1 the
    // accepted one; the call without a loader and the call while pending posted nothing.
    ASSERT_EQ(loader.m_requests.size(), 2u);
    EXPECT_EQ(loader.m_requests[1].object, rock);
    EXPECT_EQ(loader.m_requests[1].fileName, "Texture/rock.SMaterial");
    EXPECT_EQ(loader.m_requests[1].priority, 2);
    // Pending is already set when the loader sees the request, so a completion
    // on another thread cannot come too early.
    EXPECT_EQ(loader.m_requests[1].pendingWhenPosted, 1);

    // A loaded resource can be queued again; loaded is cleared first.
    rock->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(rock->LoadOverlapped(1), 1);
    EXPECT_EQ(rock->IsLoaded(), 0);
    // Result 0 ends the second load as failed, which sets up the checks below.
    rock->FileOverlapAsynComplete(nullptr, 0);

    // A failed resource is not loaded again this way.
    EXPECT_EQ(rock->LoadOverlapped(2), 0);
    EXPECT_EQ(SGraphicObject::WaitLoaded(rock), 0);
    // The third request is the repeat with priority 1. Neither LoadOverlapped nor WaitLoaded
    // posted another for the failed object.
    EXPECT_EQ(loader.m_requests.size(), 3u);
    // WaitLoaded returns at once for a failed object, without running the loader's completions.
    EXPECT_TRUE(loader.m_budgets.empty());
    rock->Release();
}

TEST_F(SGraphicObjectTest, WaitLoadedRunsCompletionsUntilTheLoadEnds)
{
    struct Case
    {
        int32_t downloadEnabled;
        int32_t result;
        // How many times the download revision is expected to be updated during the wait.
        size_t revisions;
    };
    // The load ends in the third completion pass, so the wait updates the revision after the first
    // and second pass only: 2 times with downloads enabled, 0 times without. A failing load is
    // kept alive in the same way.
    const Case cases[] = {{1, 1, 2}, {0, 1, 0}, {1, 0, 2}};
    for (const Case& c : cases)
    {
        // Puts both inputs into one number: 11, 1 and 10 for the three rows.
        SCOPED_TRACE(c.downloadEnabled * 10 + c.result);
        TRecordingLoader loader;
        loader.m_completeAfter = 3;
        loader.m_result = c.result;
        // The loader lives for one round only, so the host gets the new one before anything is
        // queued.
        m_host.m_loader = &loader;
        m_host.m_downloadEnabled = c.downloadEnabled;
        TMaterial* rock = NewRock();
        EXPECT_EQ(SGraphicObject::WaitLoaded(rock), c.result);
        ASSERT_EQ(loader.m_requests.size(), 1u);
        // The object was not queued before, so WaitLoaded posts the request itself, once, with
        // priority 1.
        EXPECT_EQ(loader.m_requests[0].priority, 1);
        // One entry for each of the three passes, and each pass asks with budget 0.
        EXPECT_EQ(loader.m_budgets, (std::vector<int32_t>{0, 0, 0}));
        // Kept alive while waiting, and not after the load ended.
        EXPECT_EQ(loader.m_revisions,
                  std::vector<std::string>(c.revisions, "Texture/rock.SMaterial"));
        rock->Release();
    }
    // The last round's loader is gone by now, so the host must not keep a pointer to it.
    m_host.m_loader = nullptr;
}

TEST_F(SGraphicObjectTest, WaitLoadedOnALoadedObjectQueuesNothing)
{
    TRecordingLoader loader;
    m_host.m_loader = &loader;
    TMaterial* rock = NewRock();
    ASSERT_EQ(rock->LoadOverlapped(2), 1);
    rock->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(rock), 1);
    // The one request is the explicit LoadOverlapped above. Waiting on a loaded object adds none
    // and returns 1 straight away.
    EXPECT_EQ(loader.m_requests.size(), 1u);
    EXPECT_TRUE(loader.m_budgets.empty());
    EXPECT_EQ(SGraphicObject::WaitLoaded(nullptr), 0);
    rock->Release();

    // Refused by the loader: nothing to wait for.
    loader.m_accept = 0;
    TMaterial* other = NewRock();
    EXPECT_EQ(SGraphicObject::WaitLoaded(other), 0);
    EXPECT_TRUE(loader.m_budgets.empty());
    other->Release();
}

TEST_F(SGraphicObjectTest, UpdateDownLoadRevisionNeedsDownloadsAndAPendingLoad)
{
    TRecordingLoader loader;
    m_host.m_loader = &loader;
    TMaterial* rock = NewRock();
    m_host.m_downloadEnabled = 1;
    // Downloads are enabled but nothing is pending, so no revision is sent. The next step turns
    // this round: pending, with downloads disabled.
    rock->UpdateDownLoadRevision();
    EXPECT_TRUE(loader.m_revisions.empty());
    ASSERT_EQ(rock->LoadOverlapped(2), 1);
    m_host.m_downloadEnabled = 0;
    rock->UpdateDownLoadRevision();
    EXPECT_TRUE(loader.m_revisions.empty());
    m_host.m_downloadEnabled = 1;
    rock->UpdateDownLoadRevision();
    EXPECT_EQ(loader.m_revisions, (std::vector<std::string>{"Texture/rock.SMaterial"}));
    // Result -1 ends the load without marking it loaded or failed, so the object is released with
    // nothing pending.
    rock->FileOverlapAsynComplete(nullptr, -1);
    rock->Release();
}

TEST_F(SGraphicObjectTest, ReferencesWriteNullAsFourZeroBytes)
{
    TWriteArchive out;
    SWriteObjectRef(out, nullptr);
    EXPECT_EQ(out.m_bytes, std::string(4, '\0'));
    SGMemArchive in(out.m_bytes.data(), 4, 0);
    TMaterial* rock = NewRock();
    // The output starts non-null to prove that reading a null reference overwrites it. The read
    // does not release the old object, so the test keeps its own pointer and releases it below.
    SGraphicObject* object = rock;
    EXPECT_EQ(SReadObjectRef(in, object), 1);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(in.IsEOF(), 1);
    rock->Release();
}

TEST_F(SGraphicObjectTest, ReferencesReadBackAsTheOneRegistryObject)
{
    TTexture* bark =
        static_cast<TTexture*>(SResourceFindOrCreate(&m_host.m_registry, "STexture", "bark", 1));
    TWriteArchive out;
    SWriteObjectRef(out, bark);
    EXPECT_EQ(out.m_bytes, TU32(1) + TStr("STexture") + TStr("bark"));
    // Two identical records in a row: the second read succeeds only if the first consumed exactly
    // its own bytes.
    out.m_bytes += out.m_bytes;
    SGMemArchive in(out.m_bytes.data(), static_cast<uint32_t>(out.m_bytes.size()), 0);
    SGraphicObject* first = nullptr;
    SGraphicObject* second = nullptr;
    EXPECT_EQ(SReadObjectRef(in, first), 1);
    EXPECT_EQ(SReadObjectRef(in, second), 1);
    EXPECT_EQ(first, bark);
    EXPECT_EQ(second, bark);
    // The registry, the test, and one for each read.
    EXPECT_EQ(bark->GetRefCount(), 4u);
    // The caller owns one reference for each successful read and must give it back.
    first->Release();
    second->Release();
    bark->Release();
}

TEST_F(SGraphicObjectTest, ReferencesToClassesWithoutFolderReadAsNull)
{
    const std::string cases[] = {
        TU32(1) + TStr("TPlainResource") + TStr("thing"), // no folder
        TU32(1) + TStr("TNotResource") + TStr("thing"),   // not a resource
        TU32(1) + TStr("SNoSuchClass") + TStr("thing"),   // not registered
        TU32(1) + TStr("SMaterial") + TStr("thing"),      // cannot be made
    };
    for (const std::string& bytes : cases)
    {
        SGMemArchive in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        SGraphicObject* object = nullptr;
        // An unusable class is not an error for a reference: the read succeeds with null. The
        // whole record is still consumed, so the data after it would be read from the right place.
        EXPECT_EQ(SReadObjectRef(in, object), 1);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(in.HasFailed(), 0);
        EXPECT_EQ(in.IsEOF(), 1);
    }
    // None of these names left an entry behind.
    EXPECT_TRUE(m_host.m_registry.m_entries.empty());
}

TEST_F(SGraphicObjectTest, ReferenceNamesOver255BytesFailTheRead)
{
    // A class name that is too long, an object name one byte over the limit, and a name that
    // claims 10 bytes where only 4 follow.
    const std::string cases[] = {
        TU32(1) + TStr(std::string(300, 'C')) + TStr("bark"),
        TU32(1) + TStr("STexture") + TStr(std::string(256, 'b')),
        TU32(1) + TStr("STexture") + TU32(10) + "bark", // ends early
    };
    for (const std::string& bytes : cases)
    {
        SGMemArchive in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        SGraphicObject* object = NewRock();
        // The failed read sets object to null, so this second pointer is needed to release the
        // material.
        SGraphicObject* rock = object;
        EXPECT_EQ(SReadObjectRef(in, object), 0);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(in.HasFailed(), 1);
        rock->Release();
    }
    EXPECT_TRUE(m_host.m_registry.m_entries.empty());

    // 255 bytes fit; the registry then refuses a name its objects cannot hold.
    std::string bytes = TU32(1) + TStr("STexture") + TStr(std::string(255, 'b'));
    SGMemArchive in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    SGraphicObject* object = nullptr;
    // The bytes themselves are well formed, so the read counts as a success although no object
    // comes back.
    EXPECT_EQ(SReadObjectRef(in, object), 1);
    EXPECT_EQ(object, nullptr);
}

TEST_F(SGraphicObjectTest, AMeshWithAnOverLongReferenceFailsToLoadWithoutLeaks)
{
    // The mesh fields in order: value 9, a reference whose class name has 300 bytes, then a null
    // part. The failure in the reference ends the load before the part.
    std::string body = TU32(9) + TU32(1) + TStr(std::string(300, 'C')) + TStr("bark") + TU32(0);
    std::string file = ResourceFile(TLVK, 366, "tree01", body);
    TStaticMesh* mesh = static_cast<TStaticMesh*>(SCRuntime::CreateObjectByName("SStaticMesh"));
    // The header names the file only after a valid load, so the object needs its name beforehand
    // for the log line to match.
    mesh->SetName("tree01");
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(mesh, file.data(), static_cast<uint32_t>(file.size())),
              0);
    EXPECT_EQ(mesh->m_material, nullptr);
    EXPECT_EQ(mesh->m_part, nullptr);
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Warning  Mesh/tree01.SStaticMesh Load "
                                        "Failed! it is cut short or damaged"}));
    mesh->Release();
}

TEST_F(SGraphicObjectTest, EmbeddedObjectsAreNewAndOwned)
{
    TPlainResource* thing =
        static_cast<TPlainResource*>(SCRuntime::CreateObjectByName("TPlainResource"));
    thing->SetName("thing");
    thing->m_value = 12;
    TWriteArchive out;
    SWriteEmbeddedObject(out, thing);
    SWriteEmbeddedObject(out, nullptr);
    // Unlike a file, an embedded object has no magic or version: a 1, its class, its name, then
    // its body. Null is just a zero.
    EXPECT_EQ(out.m_bytes, TU32(1) + TStr("TPlainResource") + TStr("thing") + TU32(12) + TU32(0));

    SGMemArchive in(out.m_bytes.data(), static_cast<uint32_t>(out.m_bytes.size()), 0);
    SGraphicObject* first = nullptr;
    // Starts non-null so that reading the zero record must overwrite it with null.
    SGraphicObject* second = thing;
    EXPECT_EQ(SReadEmbeddedObject(in, first), 1);
    EXPECT_EQ(SReadEmbeddedObject(in, second), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, thing);
    EXPECT_STREQ(first->GetName(), "thing");
    EXPECT_EQ(static_cast<TPlainResource*>(first)->m_value, 12u);
    // The only reference belongs to the caller, since the registry does not hold embedded objects.
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(m_host.m_registry.m_entries.empty());
    first->Release();
    thing->Release();
}

TEST_F(SGraphicObjectTest, EmbeddedObjectsOfUnusableClassesFailAndLeaveNothing)
{
    // The counters are static and run on across tests, so only the difference from here on means
    // anything.
    int notResourcesBefore = TNotResource::s_destroyed.load();
    int meshesBefore = TStaticMesh::s_destroyed.load();
    const std::string cases[] = {
        TU32(1) + TStr("SNoSuchClass") + TStr("x") + TU32(5),
        TU32(1) + TStr("TNotResource") + TStr("x") + TU32(5),
        TU32(1) + TStr("SMaterial") + TStr("x") + TU32(5),
        TU32(1) + TStr("TPlainResource") + TStr(std::string(256, 'x')) + TU32(5),
        // A mesh whose own embedded part fails: the mesh is released too.
        TU32(1) + TStr("SStaticMesh") + TStr("outer") + TU32(3) + TU32(0) + TU32(1) +
            TStr("SNoSuchClass") + TStr("inner"),
    };
    for (const std::string& bytes : cases)
    {
        SGMemArchive in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        SGraphicObject* object = nullptr;
        // An unusable class fails here, where a reference would read as null. The body of an
        // unknown class has no known length, so the reader could not find the data that follows
        // it.
        EXPECT_EQ(SReadEmbeddedObject(in, object), 0);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(in.HasFailed(), 1);
    }
    // The object was made before it turned out not to be a resource, and it must be destroyed
    // again. The mesh below is the "outer" one, given up when its part failed.
    EXPECT_EQ(TNotResource::s_destroyed.load(), notResourcesBefore + 1);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), meshesBefore + 1);
}

TEST_F(SGraphicObjectTest, AnUnknownEmbeddedClassFailsTheWholeLoad)
{
    // Value 9, no material, then a part of an unknown class. The error inside the part must reach
    // the outermost load.
    std::string body = TU32(9) + TU32(0) + TU32(1) + TStr("SNoSuchClass") + TStr("p") + TU32(1);
    std::string file = ResourceFile(TLVK, 366, "tree01", body);
    TStaticMesh* mesh = static_cast<TStaticMesh*>(SCRuntime::CreateObjectByName("SStaticMesh"));
    EXPECT_EQ(SGraphicObject::LoadFromBuffer(mesh, file.data(), static_cast<uint32_t>(file.size())),
              0);
    EXPECT_EQ(mesh->m_part, nullptr);
    // One line for the whole load, not a second one for the part.
    EXPECT_EQ(m_host.TakeLines().size(), 1u);
    mesh->Release();
}

// A mesh file whose part embeds a part, `levels` deep.
std::string NestedMeshFile(int levels)
{
    // Each step writes a value, a null material and the start of the next part; the last mesh ends
    // the chain with a null part. For levels = 1 that is one mesh holding one part, with the
    // values 0 and 1.
    std::string body;
    for (int level = 0; level < levels; ++level)
        body += TU32(uint32_t(level)) + TU32(0) + TU32(1) + TStr("SStaticMesh") + TStr("p");
    body += TU32(uint32_t(levels)) + TU32(0) + TU32(0);
    return ResourceFile(TLVK, 366, "tree01", body);
}

TEST_F(SGraphicObjectTest, EmbeddedObjectsNestAtMost64Deep)
{
    // The reader goes down one call per level: a file nested this deep used
    // to overflow the stack instead of failing.
    for (int levels : {SArchive::MAX_EMBEDDED_DEPTH, SArchive::MAX_EMBEDDED_DEPTH + 1, 200000})
    {
        SCOPED_TRACE(levels);
        const bool fits = levels <= SArchive::MAX_EMBEDDED_DEPTH;
        std::string file = NestedMeshFile(levels);
        TStaticMesh* mesh = static_cast<TStaticMesh*>(SCRuntime::CreateObjectByName("SStaticMesh"));
        EXPECT_EQ(
            SGraphicObject::LoadFromBuffer(mesh, file.data(), static_cast<uint32_t>(file.size())),
            fits ? 1 : 0);
        int depth = 0;
        // Counts the parts below the outer mesh. After a refused load the count must be 0: the
        // levels already read are dropped, not left attached as a partial tree.
        for (TStaticMesh* part = mesh; part->m_part != nullptr;
             part = static_cast<TStaticMesh*>(part->m_part))
            ++depth;
        EXPECT_EQ(depth, fits ? levels : 0);
        EXPECT_EQ(m_host.TakeLines().size(), fits ? 0u : 1u);
        mesh->Release();
    }
}

// Records the order of the calls the installed functions receive.
std::vector<std::string> g_calls;

// Stands in for the scene node's share of an effect. It writes 31 when saving; when reading, the
// value is replaced by the stored one before it is recorded, so the log shows what went through
// the archive.
void SceneNodePart(SGraphicObject* node, SArchive& archive)
{
    g_calls.push_back(std::string("node ") + node->GetName());
    uint32_t value = 31;
    if (archive.IsSaving())
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
    g_calls.push_back("node value " + std::to_string(value));
}

// Stands in for the effect's own share, which here is one reference. The tests store only null in
// it, so the object read needs no release.
void EffectResPart(SGraphicObject* effect, SArchive& archive)
{
    g_calls.push_back(std::string("effect ") + effect->GetName());
    SGraphicObject* resource = nullptr;
    if (archive.IsSaving())
    {
        SWriteObjectRef(archive, nullptr);
        return;
    }
    SReadObjectRef(archive, resource);
}

TEST_F(SGraphicObjectTest, EmbeddedEffectsUseTheSceneAndEffectFunctions)
{
    TEffect* effect = static_cast<TEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    effect->SetName("fire");
    TWriteArchive out;
    SWriteEmbeddedObject(out, effect);
    // Without the owners' functions the data cannot be written.
    EXPECT_EQ(out.HasFailed(), 1);

    SSetSceneNodeSerializeFunc(&SceneNodePart);
    SSetEffectResSerializeFunc(&EffectResPart);
    // g_calls is shared by both functions and grows until it is cleared, so it is emptied before
    // each sequence under test.
    g_calls.clear();
    TWriteArchive good;
    SWriteEmbeddedObject(good, effect);
    EXPECT_EQ(good.HasFailed(), 0);
    // After class and name comes the node's 31, then the effect's null reference as 0. The order
    // must match the reading side.
    EXPECT_EQ(good.m_bytes, TU32(1) + TStr("SEffect") + TStr("fire") + TU32(31) + TU32(0));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"node fire", "node value 31", "effect fire"}));

    g_calls.clear();
    std::string bytes = TU32(1) + TStr("SEffect") + TStr("smoke") + TU32(8) + TU32(0);
    SGMemArchive in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    SGraphicObject* read = nullptr;
    EXPECT_EQ(SReadEmbeddedObject(in, read), 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"node smoke", "node value 8", "effect smoke"}));
    EXPECT_EQ(in.IsEOF(), 1);
    // Embedded effects go through the two installed functions, never through the object's own
    // serialize method, when writing or when reading.
    EXPECT_EQ(static_cast<TEffect*>(read)->m_serializeCalls, 0u);
    EXPECT_EQ(effect->m_serializeCalls, 0u);
    read->Release();
    effect->Release();

    // Reading one without the functions fails.
    SSetSceneNodeSerializeFunc(nullptr);
    int before = TEffect::s_destroyed.load();
    SGMemArchive again(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_EQ(SReadEmbeddedObject(again, read), 0);
    EXPECT_EQ(read, nullptr);
    // The effect had already been made when the read failed, so it must be destroyed and not
    // handed out.
    EXPECT_EQ(TEffect::s_destroyed.load(), before + 1);
}

TEST(SSplitFileExtTest, SplitsAtTheLastDot)
{
    struct Case
    {
        const char* path;
        int32_t result;
        const char* name;
        const char* extension;
    };
    // A split needs at least one character before the last dot and at least two after it. "a.bc.d"
    // fails because only "d" follows the last dot; the earlier dot is not tried instead.
    const Case cases[] = {
        {"tree01.SStaticMesh", 1, "tree01", "SStaticMesh"},
        {"x.ab", 1, "x", "ab"},
        {"a.b.cd", 1, "a.b", "cd"},
        {"Mesh/tree01.SStaticMesh", 1, "Mesh/tree01", "SStaticMesh"},
        {"a.b", 0, "", ""},
        {"ab.c", 0, "", ""},
        {"a.bc.d", 0, "", ""},
        {"noext", 0, "", ""},
        {".abc", 0, "", ""},
        {"abc.", 0, "", ""},
        {"ab", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Both buffers start with a text so that a refused path is seen to empty them.
        char name[64] = "x";
        char extension[64] = "x";
        EXPECT_EQ(SSplitFileExt(c.path, extension, sizeof(extension), name, sizeof(name)),
                  c.result);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(extension, c.extension);
    }
}

TEST(SSplitFileExtTest, RefusesOutputsThatDoNotFit)
{
    // Just large enough with the closing zero: "tree01" needs 6 + 1 = 7 and "SStaticMesh" 11 + 1 =
    // 12. Passing 6 or 11 leaves no room for the zero, and the split is refused instead of cut
    // short.
    char name[7];
    char extension[12];
    EXPECT_EQ(SSplitFileExt("tree01.SStaticMesh", extension, sizeof(extension), name, 6), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(SSplitFileExt("tree01.SStaticMesh", extension, 11, name, sizeof(name)), 0);
    EXPECT_EQ(SSplitFileExt("tree01.SStaticMesh", extension, sizeof(extension), name, sizeof(name)),
              1);
    EXPECT_EQ(SSplitFileExt(nullptr, extension, sizeof(extension), name, sizeof(name)), 0);
}

TEST(SNewResourceKeyTest, TypeCodeBelowACounterThatAdvances)
{
    // The low 16 bits hold the type code and the bits above them a counter shared by all types. If
    // the first key is 0x00050007, the second is 0x0006ABCD. The test compares the two counters
    // because earlier calls may already have advanced it.
    uint32_t first = SNewResourceKey(0x0007);
    uint32_t second = SNewResourceKey(0xABCD);
    EXPECT_EQ(first & 0xFFFFu, 0x0007u);
    EXPECT_EQ(second & 0xFFFFu, 0xABCDu);
    EXPECT_EQ((second >> 16), (first >> 16) + 1);
}
} // namespace
