#include "engine/base/resource/SFileAsynLoader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/resource/TTrackFiles.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
constexpr uint32_t START_MS = 1000000;

uint32_t FileKey(const std::string& fileName)
{
    return SToCrc32(fileName.data(), static_cast<int32_t>(fileName.size()));
}

// The bytes of a mesh's resource file holding `value`, without a material or
// an embedded part.
std::string MeshFile(const char* name, uint32_t value)
{
    return "TLVK" + TU32(366) + TStr(name) + TU32(value) + TU32(0) + TU32(0);
}

std::string FileNameOf(SGraphicObject* object)
{
    char fileName[SGraphicObject::FILE_NAME_SIZE];
    SGraphicObject::GetFileName(object, fileName);
    return fileName;
}

// The loader runs its loop on the test thread (RunLoopPass) over a recording
// package manager, a fake facade and the test clock, in a fresh working
// folder.
class SFileAsynLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(START_MS);
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        m_host.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
        SSetAudioFileLoadFunc(&TAudioLoads::Load);
        SSetTextureUriFunc(&TTextureUri);
        SSetTextureSetImageFunc(&TTextureSetImage);
        TAudioLoads::Clear();
        TImageCodec::Clear();
        ASSERT_EQ(m_loader.StartWithoutThread(), 1);
    }

    void TearDown() override
    {
        m_loader.Stop();
        for (SGraphicObject* object : m_held)
            object->Release();
        m_held.clear();
        SSetAudioFileLoadFunc(nullptr);
        SSetTextureUriFunc(nullptr);
        SSetTextureSetImageFunc(nullptr);
        STimeClearTestClock();
    }

    // The registry's resource of that class and name; the test holds it.
    template <class T = SGraphicObject> T* Make(const char* className, const char* name)
    {
        SGraphicObject* object = SResourceFindOrCreate(&m_host.m_registry, className, name, 1);
        EXPECT_NE(object, nullptr);
        m_held.push_back(object);
        return static_cast<T*>(object);
    }

    // A mesh whose file exists with that value.
    TStaticMesh* MeshOnDisk(const char* name, uint32_t value)
    {
        TStaticMesh* mesh = Make<TStaticMesh>("SStaticMesh", name);
        TWriteGameFile(FileNameOf(mesh), MeshFile(name, value));
        return mesh;
    }

    // Posts a request with download check for a resource whose file must be
    // downloaded; its file name.
    std::string Request(const char* className, const char* name, int32_t priority)
    {
        SGraphicObject* object = Make(className, name);
        std::string fileName = FileNameOf(object);
        m_manager.NeedsDownload(fileName);
        EXPECT_EQ(m_loader.Overlapped(object, fileName.c_str(), priority), 1);
        return fileName;
    }

    // Where the file's task is: -1 downloading, 0 to 7 its queue, -2 nowhere.
    int32_t WhereIs(const std::string& fileName)
    {
        int32_t where = -2;
        if (m_loader.FindTask(FileKey(fileName), &where) == nullptr)
            return -2;
        return where;
    }

    const SDownLoadingTask* Task(const std::string& fileName)
    {
        int32_t where = 0;
        return m_loader.FindTask(FileKey(fileName), &where);
    }

    void Pass() { m_loader.RunLoopPass(); }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<SGraphicObject*> m_held;
};

TEST_F(SFileAsynLoaderTest, AFileLoadsInTheBackgroundAndAMissingOneFails)
{
    TStaticMesh* rock = MeshOnDisk("rock", 77);
    TStaticMesh* none = Make<TStaticMesh>("SStaticMesh", "none");
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    ASSERT_EQ(none->LoadOverlapped(0), 1);

    // Nothing happens before the loader's thread has read the requests and
    // a completion pass has parsed the results.
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsPending(), 1);
    Pass();
    EXPECT_EQ(rock->IsPending(), 1);
    m_loader.ProcessTasks(0);

    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(rock->m_value, 77u);
    EXPECT_EQ(none->IsFailed(), 1);
    EXPECT_EQ(none->IsPending(), 0);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{"Tolvek Graphic Warning Load File Mesh/none.SStaticMesh "
                                       "FAILED!!"});
    // Without download checking the package manager is not asked.
    EXPECT_EQ(m_manager.m_needDownloadCalls, 0);
    EXPECT_TRUE(m_manager.TakeCalls().empty());
}

// The process counts the loads under way from the request to the end of its completion, and
// forgets one whose object goes before it completes or whose request never left.
TEST_F(SFileAsynLoaderTest, LoadsUnderWayAreCountedUntilTheyEnd)
{
    const uint32_t before = SGraphicObject::GetPendingLoadCount();
    TStaticMesh* rock = MeshOnDisk("rock", 1);
    TStaticMesh* none = Make<TStaticMesh>("SStaticMesh", "none");
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    ASSERT_EQ(none->LoadOverlapped(0), 1);
    // Asked again while pending: still one load.
    EXPECT_EQ(rock->LoadOverlapped(0), 0);
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before + 2);
    Pass();
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before + 2);
    m_loader.ProcessTasks(0);
    // Loaded and failed alike have ended.
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before);

    TTexture* texture = Make<TTexture>("STexture", "remote");
    texture->m_uri = "http://127.0.0.1/" + std::string(512 - 17, 'u');
    EXPECT_EQ(texture->LoadOverlapped(0), 0);
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before);
    m_host.TakeLines();

    SGraphicObject* gone = SResourceFindOrCreate(&m_host.m_registry, "SStaticMesh", "gone", 1);
    TWriteGameFile(FileNameOf(gone), MeshFile("gone", 1));
    ASSERT_EQ(gone->LoadOverlapped(0), 1);
    Pass();
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before + 1);
    SResourceRelease(&m_host.m_registry, gone, 1);
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(SGraphicObject::GetPendingLoadCount(), before);
}

TEST_F(SFileAsynLoaderTest, AFileThatCannotBeReadWholeFails)
{
    // A folder opens but cannot be read: no partly filled buffer is parsed.
    TStaticMesh* mesh = Make<TStaticMesh>("SStaticMesh", "folder");
    std::filesystem::create_directories(FileNameOf(mesh));
    ASSERT_EQ(mesh->LoadOverlapped(0), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(mesh->IsFailed(), 1);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{"Tolvek Graphic Warning Load File Mesh/folder.SStaticMesh "
                                       "FAILED!!"});
}

TEST_F(SFileAsynLoaderTest, NamesAndUrisThatWouldBeCutAreRefused)
{
    TStaticMesh* mesh = Make<TStaticMesh>("SStaticMesh", "long");
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    EXPECT_EQ(m_loader.Overlapped(mesh, tooLong.c_str(), 0), 0);
    EXPECT_EQ(m_host.TakeLines(), std::vector<std::string>{"Tolvek Graphic Warning Load File " +
                                                           tooLong + " FAILED!!"});
    EXPECT_EQ(m_loader.Overlapped(mesh, longest.c_str(), 0), 1);
    EXPECT_EQ(m_loader.Overlapped(mesh, "", 0), 0);
    EXPECT_EQ(m_loader.Overlapped(nullptr, "x", 0), 0);
    EXPECT_EQ(m_loader.Overlapped(mesh, nullptr, 0), 0);

    TTexture* texture = Make<TTexture>("STexture", "remote");
    texture->m_uri = "http://127.0.0.1/" + std::string(512 - 17, 'u');
    ASSERT_EQ(texture->m_uri.size(), 512u);
    EXPECT_EQ(texture->LoadOverlapped(0), 0);
    EXPECT_EQ(texture->IsPending(), 0);
    EXPECT_EQ(m_host.TakeLines().size(), 1u);
    texture->m_uri.pop_back();
    EXPECT_EQ(texture->LoadOverlapped(0), 1);
    Pass();
    std::vector<std::string> calls = m_manager.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 8 + 511), "LoadURI " + texture->m_uri);
}

TEST_F(SFileAsynLoaderTest, ProcessTasksRunsAtMostElevenCompletions)
{
    std::vector<TStaticMesh*> meshes;
    for (uint32_t i = 0; i < 20; ++i)
    {
        meshes.push_back(MeshOnDisk(("m" + std::to_string(i)).c_str(), i));
        ASSERT_EQ(meshes.back()->LoadOverlapped(0), 1);
    }
    Pass();
    auto loaded = [&]()
    {
        return std::count_if(meshes.begin(), meshes.end(),
                             [](TStaticMesh* mesh) { return mesh->IsLoaded() != 0; });
    };
    m_loader.ProcessTasks(0);
    EXPECT_EQ(loaded(), 11);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(loaded(), 20);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(meshes[i]->m_value, i);
}

TEST_F(SFileAsynLoaderTest, TheTimeBudgetStopsAfterSevenMilliseconds)
{
    // Each sound's completion takes 4 ms of the test clock.
    std::vector<TAudioFile*> sounds;
    for (int i = 0; i < 5; ++i)
    {
        TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
        sound->SetName(("s" + std::to_string(i)).c_str());
        sound->m_completeMs = 4;
        ASSERT_EQ(sound->LoadOverlapped(0), 1);
        sounds.push_back(sound);
    }
    Pass();
    auto done = [&]()
    {
        return std::count_if(sounds.begin(), sounds.end(),
                             [](TAudioFile* sound) { return sound->m_completions.load() != 0; });
    };
    // 4 ms, then 8 ms: past the budget after the second.
    m_loader.ProcessTasks(1);
    EXPECT_EQ(done(), 2);
    // Without the flag there is no budget.
    m_loader.ProcessTasks(0);
    EXPECT_EQ(done(), 5);
    for (TAudioFile* sound : sounds)
    {
        EXPECT_EQ(sound->IsFailed(), 1); // no such file
        sound->Release();
    }
}

TEST_F(SFileAsynLoaderTest, AnOpenMapIsFoundWhenTheRegistryHasNoSuchObject)
{
    SGraphicObject* map = static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SMap"));
    map->SetName("town");
    m_host.m_openMaps[2] = map;
    TWriteGameFile(FileNameOf(map), "TLVK" + TU32(366) + TStr("town"));
    ASSERT_EQ(map->LoadOverlapped(0), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(map->IsLoaded(), 1);
    m_host.m_openMaps[2] = nullptr;
    map->Release();
}

TEST_F(SFileAsynLoaderTest, AnObjectNoLongerPendingIsNotTold)
{
    TStaticMesh* rock = MeshOnDisk("rock", 5);
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    Pass();
    rock->FileOverlapAsynComplete(nullptr, -1);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 0);
    EXPECT_EQ(rock->IsFailed(), 0);
    EXPECT_EQ(rock->m_value, 0u);
}

TEST_F(SFileAsynLoaderTest, ACompletionEndsOnlyTheRequestItWasMadeFor)
{
    // The requested object goes (its last user lets go with the registry-aware flag) while its
    // file is read; another object of the same name is made and asked for a newer file.
    SGraphicObject* gone = SResourceFindOrCreate(&m_host.m_registry, "SStaticMesh", "rock", 1);
    TWriteGameFile(FileNameOf(gone), MeshFile("rock", 1));
    ASSERT_EQ(gone->LoadOverlapped(0), 1);
    Pass();
    const int destroyed = TStaticMesh::s_destroyed.load();
    SResourceRelease(&m_host.m_registry, gone, 1);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), destroyed + 1);
    TWriteGameFile("Mesh/rock.SStaticMesh", MeshFile("rock", 2));
    TStaticMesh* rock = Make<TStaticMesh>("SStaticMesh", "rock");
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    // The old file's completion is not the new object's.
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsPending(), 1);
    EXPECT_EQ(rock->IsLoaded(), 0);
    EXPECT_EQ(rock->m_value, 0u);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(rock->m_value, 2u);

    // Nor is a completion of a load that was given up and asked again.
    TWriteGameFile("Mesh/rock.SStaticMesh", MeshFile("rock", 3));
    rock->FileOverlapAsynComplete(nullptr, -1);
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    Pass();
    rock->FileOverlapAsynComplete(nullptr, -1);
    TWriteGameFile("Mesh/rock.SStaticMesh", MeshFile("rock", 4));
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsPending(), 1);
    EXPECT_EQ(rock->m_value, 2u);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(rock->m_value, 4u);
}

TEST_F(SFileAsynLoaderTest, ASoundReleasedByItsOwnerWhileQueuedIsValidAtItsCompletion)
{
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("boom");
    TWriteGameFile("boom.SAudioFile", "sound bytes");
    const int destroyedBefore = TAudioFile::s_destroyed.load();
    ASSERT_EQ(sound->LoadOverlapped(0), 1);
    EXPECT_EQ(sound->GetRefCount(), 2u);
    sound->Release();

    Pass();
    ASSERT_EQ(TAudioLoads::s_files, std::vector<std::string>{"boom.SAudioFile"});
    EXPECT_EQ(TAudioLoads::s_deadSounds, 0);
    EXPECT_EQ(TAudioFile::s_destroyed.load(), destroyedBefore);
    EXPECT_EQ(sound->GetRefCount(), 1u);

    m_loader.ProcessTasks(0);
    // Completed with success, then let go by the loader as its last owner.
    EXPECT_EQ(TAudioFile::s_destroyed.load(), destroyedBefore + 1);
}

TEST_F(SFileAsynLoaderTest, DroppedCompletionsGiveBackTheirReferences)
{
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("many");
    // Completion records are 40 bytes, 44 with their length: 523,259 usable
    // bytes of the ring take 11,892 of them, the cache 4,096 more.
    const uint32_t inRing = (SFileAsynLoader::RING_SIZE - SFileAsynLoader::LARGEST_RECORD - 5) / 44;
    ASSERT_EQ(inRing, 11892u);
    const uint32_t posted = 17000;
    for (uint32_t batch = 0; batch < posted / 1000; ++batch)
    {
        for (uint32_t i = 0; i < 1000; ++i)
            ASSERT_EQ(m_loader.Overlapped(sound, "many.SAudioFile", 0), 1);
        Pass();
    }
    EXPECT_EQ(sound->GetRefCount(), 1u + inRing + SThreadParamData::CACHE_LIMIT);
    std::vector<std::string> lines = m_host.TakeLines();
    auto count = [&](const std::string& line)
    { return static_cast<uint32_t>(std::count(lines.begin(), lines.end(), line)); };
    EXPECT_EQ(count("Tolvek Graphic Warning: RingBuffer Is Full. Desc:  LoadFile DataSize: 40"),
              1u);
    EXPECT_EQ(count("Tolvek Graphic RingBuffer Cache Data Is Full Send LoadFile Failed!"),
              posted - inRing - SThreadParamData::CACHE_LIMIT);
    // Each pass from the one that filled the ring tried to move the cache in.
    EXPECT_EQ(count("Tolvek Graphic Warning: ReSend RingBufferData Failed Desc: LoadFile "
                    "DataSize: 40"),
              6u);

    // Stop runs one round of completions and drops the rest.
    m_loader.Stop();
    EXPECT_EQ(sound->GetRefCount(), 1u);
    EXPECT_EQ(sound->m_completions.load(), 0); // never pending: not told
    sound->Release();
}

TEST_F(SFileAsynLoaderTest, AFullRequestRingIsReInitialisedWhenFoundEmpty)
{
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("flood");
    // 2,000 requests of 288 bytes (292 with their length): 1,791 fit, the
    // rest is cached.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(m_loader.Overlapped(sound, "flood.SAudioFile", 0), 1);
    EXPECT_EQ(m_loader.GetRequestRing().GetCacheCount(), 209u);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning: RingBuffer Is Full. Desc:  Overlapped DataSize: 288"});
    Pass();
    EXPECT_EQ(TAudioLoads::s_files.size(), 1791u);
    // The completion side moves the cached requests in.
    m_loader.ProcessTasks(0);
    EXPECT_EQ(m_loader.GetRequestRing().GetCacheCount(), 0u);
    Pass();
    EXPECT_EQ(TAudioLoads::s_files.size(), 2000u);
    EXPECT_TRUE(m_host.TakeLines().empty());
    Pass();
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{"Tolvek Graphic TaskQueue Full ReInit! "});
    Pass();
    EXPECT_TRUE(m_host.TakeLines().empty());
    m_loader.Stop();
    EXPECT_EQ(sound->GetRefCount(), 1u);
    sound->Release();
}

TEST_F(SFileAsynLoaderTest, TheCameraTracksAreReadWithTheFirstLoad)
{
    TWriteTrackList("town\r\n");
    TWriteTrack("town", TTrackFile(TEmbeddedAction("intro", 3), 1));
    TStaticMesh* rock = MeshOnDisk("rock", 1);
    ASSERT_EQ(rock->LoadOverlapped(0), 1);
    Pass();
    EXPECT_EQ(m_host.m_store->GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(m_host.m_store->GetMapCount(), 1u);
    m_loader.ProcessTasks(0);
}

TEST_F(SFileAsynLoaderTest, StopDropsWaitingWorkAndItsSounds)
{
    m_host.m_downloadEnabled = 1;
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("far");
    m_manager.NeedsDownload("far.SAudioFile");
    ASSERT_EQ(sound->LoadOverlapped(2), 1);
    Pass();
    EXPECT_EQ(WhereIs("far.SAudioFile"), -1);
    EXPECT_EQ(Task("far.SAudioFile")->group, 6);
    EXPECT_EQ(sound->GetRefCount(), 2u);
    m_loader.Stop();
    EXPECT_EQ(sound->GetRefCount(), 1u);
    EXPECT_EQ(m_loader.GetDownloadingCount(), 0u);
    sound->Release();
    // Not started any more: nothing is accepted.
    TStaticMesh* rock = MeshOnDisk("rock", 1);
    EXPECT_EQ(rock->LoadOverlapped(0), 0);
}

TEST_F(SFileAsynLoaderTest, StopEndsEveryLoadItDropsAsCancelled)
{
    m_host.m_downloadEnabled = 1;
    m_host.m_decoder = &TImageCodec::Decode;
    m_host.m_release = &TImageCodec::Release;
    // Read and waiting for a completion pass: more than one pass runs.
    std::vector<SGraphicObject*> waiting;
    for (uint32_t i = 0; i < SFileAsynLoader::MAX_COMPLETIONS + 2; ++i)
        waiting.push_back(MeshOnDisk(("read" + std::to_string(i)).c_str(), i));
    for (SGraphicObject* mesh : waiting)
        ASSERT_EQ(mesh->LoadOverlapped(0), 1);
    // A download that runs, and one that waits because the downloader takes no more.
    TStaticMesh* running = Make<TStaticMesh>("SStaticMesh", "running");
    m_manager.NeedsDownload(FileNameOf(running));
    ASSERT_EQ(running->LoadOverlapped(2), 1);
    // A picture being fetched.
    TTexture* picture = Make<TTexture>("STexture", "picture");
    picture->m_uri = "http://127.0.0.1/picture.png";
    ASSERT_EQ(picture->LoadOverlapped(0), 1);
    Pass();
    m_manager.m_acceptDownloads = 0;
    TStaticMesh* queued = Make<TStaticMesh>("SStaticMesh", "queued");
    m_manager.NeedsDownload(FileNameOf(queued));
    ASSERT_EQ(queued->LoadOverlapped(2), 1);
    Pass();
    ASSERT_EQ(WhereIs(FileNameOf(running)), -1);
    ASSERT_EQ(WhereIs(FileNameOf(queued)), 0);
    ASSERT_EQ(m_loader.GetURIRequestCount(), 1u);
    // Requests the loader never read, one of them a sound.
    TStaticMesh* unread = MeshOnDisk("unread", 9);
    ASSERT_EQ(unread->LoadOverlapped(0), 1);
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("unheard");
    ASSERT_EQ(sound->LoadOverlapped(0), 1);

    m_loader.Stop();
    // The first pass of completions ran; everything else ended as cancelled, and a thread that
    // waits for any of them returns.
    std::vector<SGraphicObject*> dropped = {running, picture, queued, unread, sound};
    for (size_t i = 0; i < waiting.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (i < SFileAsynLoader::MAX_COMPLETIONS)
            EXPECT_EQ(waiting[i]->IsLoaded(), 1);
        else
            dropped.push_back(waiting[i]);
    }
    for (SGraphicObject* object : dropped)
    {
        SCOPED_TRACE(object->GetName());
        ASSERT_EQ(object->IsPending(), 0);
        EXPECT_EQ(object->IsLoaded(), 0);
        EXPECT_EQ(object->IsFailed(), 0);
        EXPECT_EQ(SGraphicObject::WaitLoaded(object), 0);
    }
    EXPECT_EQ(sound->m_lastResult.load(), -1);
    EXPECT_EQ(sound->GetRefCount(), 1u);
    sound->Release();
    m_host.TakeLines();
}

// Download scheduling.

class SFileAsynLoaderDownloadTest : public SFileAsynLoaderTest
{
protected:
    void SetUp() override
    {
        SFileAsynLoaderTest::SetUp();
        m_host.m_downloadEnabled = 1;
    }
};

TEST_F(SFileAsynLoaderDownloadTest, ClassesGoToTheirGroups)
{
    struct Case
    {
        const char* className;
        int32_t group;
    };
    const Case cases[] = {
        {"STexture", 2},         {"SStaticMesh", 3},       {"SMap", 1},
        {"SEffect", 5},          {"SSkeletalMesh", 4},     {"SSkelAnimation", 4},
        {"SSkeletalMeshCFG", 4}, {"SLightMapResource", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        std::string fileName = Request(c.className, "g", 2);
        Pass();
        ASSERT_NE(Task(fileName), nullptr);
        EXPECT_EQ(Task(fileName)->group, c.group);
        EXPECT_EQ(Task(fileName)->priority, 2);
        EXPECT_EQ(Task(fileName)->time, START_MS);
        EXPECT_EQ(Task(fileName)->loadAfterDownload, 1);
    }
}

TEST_F(SFileAsynLoaderDownloadTest, AFileAskedForTwiceWhileDownloadingKeepsOneEntry)
{
    TStaticMesh* mesh = Make<TStaticMesh>("SStaticMesh", "twice");
    const std::string fileName = FileNameOf(mesh);
    m_manager.NeedsDownload(fileName);
    ASSERT_EQ(m_loader.Overlapped(mesh, fileName.c_str(), 2), 1);
    Pass();
    STimeAdvanceTestMilliSecondes(5);
    ASSERT_EQ(m_loader.Overlapped(mesh, fileName.c_str(), 2), 1);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + fileName});
    EXPECT_EQ(m_loader.GetDownloadingCount(), 1u);
    // The later request replaced the task.
    EXPECT_EQ(Task(fileName)->time, START_MS + 5);
}

TEST_F(SFileAsynLoaderDownloadTest, AnUrgentRequestTakesBackEveryOtherBackgroundDownload)
{
    // Urgent requests come first: they would take the others back.
    const std::string b = Request("STexture", "b", 0);
    const std::string c = Request("SEffect", "c", 1);
    const std::string a = Request("SStaticMesh", "a", 2);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(),
              (std::vector<std::string>{"Add " + b, "Add " + c, "Add " + a}));

    const std::string d = Request("SStaticMesh", "d", 1);
    Pass();
    std::vector<std::string> calls = m_manager.TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    std::sort(calls.begin(), calls.begin() + 2);
    std::vector<std::string> cancels = {"Cancel " + a, "Cancel " + c};
    std::sort(cancels.begin(), cancels.end());
    EXPECT_EQ(calls[0], cancels[0]);
    EXPECT_EQ(calls[1], cancels[1]);
    EXPECT_EQ(calls[2], "Add " + d);
    EXPECT_EQ(WhereIs(a), 3);
    EXPECT_EQ(WhereIs(c), 5);
    EXPECT_EQ(WhereIs(b), -1); // priority 0 keeps running
    EXPECT_EQ(WhereIs(d), -1);
}

TEST_F(SFileAsynLoaderDownloadTest, ABackgroundRequestTakesBackADownloadRunningTenSeconds)
{
    struct Case
    {
        uint32_t running;
        bool takenBack;
    };
    const Case cases[] = {{9999, false}, {10000, true}};
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.running);
        const std::string suffix = std::to_string(round++);
        const std::string a = Request("SStaticMesh", ("a" + suffix).c_str(), 2);
        Pass();
        m_manager.TakeCalls();
        STimeAdvanceTestMilliSecondes(c.running);
        const std::string b = Request("SStaticMesh", ("b" + suffix).c_str(), 2);
        Pass();
        if (c.takenBack)
        {
            EXPECT_EQ(m_manager.TakeCalls(), (std::vector<std::string>{"Cancel " + a, "Add " + b}));
            EXPECT_EQ(m_host.TakeLines(),
                      std::vector<std::string>{"Tolvek Graphic DownLoad Time Too Long " + a});
            EXPECT_EQ(WhereIs(a), 3);
        }
        else
        {
            EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + b});
            EXPECT_TRUE(m_host.TakeLines().empty());
            EXPECT_EQ(WhereIs(a), -1);
        }
        // Clear the stage for the next case (a taken back starts again once
        // b is done).
        for (int i = 0; i < 3 && m_loader.GetDownloadingCount() != 0; ++i)
        {
            m_manager.Ready(a);
            m_manager.Ready(b);
            Pass();
            Pass();
            m_loader.ProcessTasks(0);
        }
        m_host.TakeLines();
        m_manager.TakeCalls();
        ASSERT_EQ(m_loader.GetDownloadingCount(), 0u);
    }
}

TEST_F(SFileAsynLoaderDownloadTest, CancelDownLoadTurnsPriorityOneIntoTwo)
{
    const std::string b = Request("STexture", "b", 0);
    const std::string a = Request("SStaticMesh", "a", 1);
    Pass();
    m_manager.TakeCalls();
    m_loader.CancelDownLoad();
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Cancel " + a});
    EXPECT_EQ(WhereIs(a), 3);
    EXPECT_EQ(Task(a)->priority, 2);
    EXPECT_EQ(WhereIs(b), -1);
}

TEST_F(SFileAsynLoaderDownloadTest, WaitingQueuesStartInOrderNewestFirstSixPerQueue)
{
    std::vector<std::string> meshes;
    for (int i = 0; i < 8; ++i)
    {
        meshes.push_back(Request("SStaticMesh", ("m" + std::to_string(i)).c_str(), 2));
        STimeAdvanceTestMilliSecondes(1);
    }
    const std::string t0 = Request("STexture", "t0", 2);
    STimeAdvanceTestMilliSecondes(1);
    const std::string t1 = Request("STexture", "t1", 2);
    STimeAdvanceTestMilliSecondes(1);
    const std::string light = Request("SLightMapResource", "l0", 2);
    STimeAdvanceTestMilliSecondes(1);
    const std::string effect = Request("SEffect", "e0", 2);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls().size(), 12u);

    // Everything goes back to its queue and, the downloader being free,
    // starts again in the same pass.
    m_loader.CancelDownLoad();
    Pass();
    std::vector<std::string> calls = m_manager.TakeCalls();
    ASSERT_EQ(calls.size(), 12u + 10u);
    const std::vector<std::string> starts(calls.begin() + 12, calls.end());
    EXPECT_EQ(starts, (std::vector<std::string>{
                          "Add " + light, "Add " + t1, "Add " + t0, "Add " + meshes[7],
                          "Add " + meshes[6], "Add " + meshes[5], "Add " + meshes[4],
                          "Add " + meshes[3], "Add " + meshes[2], "Add " + effect}));
    EXPECT_EQ(m_loader.GetWaitingCount(3), 2u);
    EXPECT_EQ(WhereIs(meshes[0]), 3);
    EXPECT_EQ(WhereIs(meshes[1]), 3);
}

TEST_F(SFileAsynLoaderDownloadTest, WithDownloadsNotAllowedMessagesAreDroppedAndNothingStarts)
{
    const std::string a = Request("SStaticMesh", "a", 2);
    Pass();
    m_manager.m_acceptDownloads = 0;
    const std::string b = Request("STexture", "b", 2);
    Pass();
    EXPECT_EQ(WhereIs(b), 0);
    m_manager.TakeCalls();

    m_host.m_downloadAllowed = 0;
    m_manager.m_acceptDownloads = 1;
    m_manager.Ready(a);
    Pass();
    EXPECT_TRUE(m_manager.TakeCalls().empty());
    EXPECT_EQ(WhereIs(a), -1);
    EXPECT_EQ(WhereIs(b), 0);
    m_host.m_downloadAllowed = 1;
    Pass();
    EXPECT_EQ(WhereIs(a), -1); // its message is gone

    // Requests made meanwhile load without a download check.
    m_host.m_downloadAllowed = 0;
    TStaticMesh* c = Make<TStaticMesh>("SStaticMesh", "c");
    m_manager.NeedsDownload(FileNameOf(c));
    const int checks = m_manager.m_needDownloadCalls;
    ASSERT_EQ(c->LoadOverlapped(2), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(c->IsFailed(), 1);
    EXPECT_EQ(m_manager.m_needDownloadCalls, checks);
}

TEST_F(SFileAsynLoaderDownloadTest, AFailedFileWaitsLongerAfterEachFailure)
{
    const std::string a = Request("SStaticMesh", "a", 2);
    Pass();
    m_manager.TakeCalls();
    // 1 s, 2 s, 4 s, ... up to 60 s.
    const uint32_t waits[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (uint32_t wait : waits)
    {
        SCOPED_TRACE(wait);
        m_manager.Failed(a);
        Pass();
        EXPECT_EQ(WhereIs(a), 0);
        EXPECT_EQ(Task(a)->time, SGetMilliSecondes());
        STimeAdvanceTestMilliSecondes(wait - 1);
        Pass();
        EXPECT_TRUE(m_manager.TakeCalls().empty());
        STimeAdvanceTestMilliSecondes(1);
        Pass();
        EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + a});
        EXPECT_EQ(WhereIs(a), -1);
    }
    // A failure after the file was ready once waits 1 s again.
    m_manager.Ready(a);
    Pass();
    m_loader.ProcessTasks(0);
    Request("SStaticMesh", "a", 2);
    Pass();
    m_manager.TakeCalls();
    m_manager.Failed(a);
    Pass();
    STimeAdvanceTestMilliSecondes(1000);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + a});
    m_host.TakeLines();
}

TEST_F(SFileAsynLoaderDownloadTest, ARefreshMovesAWaitingDownloadToQueueZero)
{
    const std::string b = Request("STexture", "b", 0);
    const std::string a = Request("SStaticMesh", "a", 2);
    const std::string c = Request("SEffect", "c", 2);
    Pass();
    m_loader.CancelDownLoad();
    Pass();
    ASSERT_EQ(WhereIs(a), 3);
    ASSERT_EQ(WhereIs(c), 5);

    STimeAdvanceTestMilliSecondes(50);
    m_loader.UpdateDownLoadRevision(a.c_str());
    m_loader.UpdateDownLoadRevision(b.c_str());
    m_loader.UpdateDownLoadRevision("Mesh/unknown.SStaticMesh");
    Pass();
    EXPECT_EQ(WhereIs(a), 0);
    EXPECT_EQ(Task(a)->time, START_MS + 50);
    EXPECT_EQ(WhereIs(b), -1);
    EXPECT_EQ(Task(b)->time, START_MS + 50);
    EXPECT_EQ(WhereIs(c), 5);
    EXPECT_EQ(Task(c)->time, START_MS);

    // Refreshed again in queue 0: only its time changes.
    STimeAdvanceTestMilliSecondes(10);
    m_loader.UpdateDownLoadRevision(a.c_str());
    Pass();
    EXPECT_EQ(WhereIs(a), 0);
    EXPECT_EQ(Task(a)->time, START_MS + 60);
}

TEST_F(SFileAsynLoaderDownloadTest, AReadyFileIsLoaded)
{
    TStaticMesh* rock = MeshOnDisk("rock", 9);
    const std::string fileName = FileNameOf(rock);
    m_manager.NeedsDownload(fileName);
    ASSERT_EQ(rock->LoadOverlapped(2), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsPending(), 1);
    // Messages of paths nobody downloads change nothing.
    m_manager.Ready("Mesh/other.SStaticMesh");
    Pass();
    m_manager.Failed("Mesh/other.SStaticMesh");
    Pass();
    EXPECT_EQ(WhereIs(fileName), -1);
    m_manager.Ready(fileName);
    Pass();
    EXPECT_EQ(WhereIs(fileName), -2);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(rock->m_value, 9u);
}

TEST_F(SFileAsynLoaderDownloadTest, AFileThatNeedsNoDownloadLoadsAtOnce)
{
    TStaticMesh* rock = MeshOnDisk("rock", 4);
    ASSERT_EQ(rock->LoadOverlapped(2), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(m_manager.m_needDownloadCalls, 1);
    EXPECT_TRUE(m_manager.TakeCalls().empty());
}

TEST_F(SFileAsynLoaderDownloadTest, WithoutADownloaderWhatExistsLoadsAndTheRestFails)
{
    m_manager.m_downloadSupport = 0;
    TStaticMesh* rock = MeshOnDisk("rock", 6);
    TStaticMesh* gone = Make<TStaticMesh>("SStaticMesh", "gone");
    m_manager.NeedsDownload(FileNameOf(rock));
    m_manager.NeedsDownload(FileNameOf(gone));
    ASSERT_EQ(rock->LoadOverlapped(1), 1);
    ASSERT_EQ(gone->LoadOverlapped(1), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(rock->IsLoaded(), 1);
    EXPECT_EQ(gone->IsFailed(), 1);
    EXPECT_TRUE(m_manager.TakeCalls().empty());
    EXPECT_EQ(m_loader.GetWaitingCount(0), 0u);
    m_host.TakeLines();
}

TEST_F(SFileAsynLoaderDownloadTest, ARefusedDownloadWaitsInQueueZero)
{
    m_manager.m_acceptDownloads = 0;
    const std::string a = Request("SStaticMesh", "a", 2);
    Pass();
    EXPECT_EQ(WhereIs(a), 0);
    EXPECT_EQ(Task(a)->time, START_MS);
    m_manager.TakeCalls();
    // Tried again on every pass while the downloader is free.
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + a});
    m_manager.m_acceptDownloads = 1;
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + a});
    EXPECT_EQ(WhereIs(a), -1);
}

// The full-resource list.

TEST_F(SFileAsynLoaderDownloadTest, TheFullResourceListHasOneItemPerLine)
{
    TWriteGameFile("resbase/graphic/fullreslist.txt",
                   "a\r\n\r\nb\rc\n" + std::string(256, 'x') + "\n" + std::string(255, 'y'));
    m_loader.LoadFullResList();
    const std::vector<SDownLoadingTask>& list = m_loader.GetFullResList();
    ASSERT_EQ(list.size(), 4u);
    const std::string names[] = {"a", "b", "c", std::string(255, 'y')};
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].fileName, names[i]);
        EXPECT_EQ(list[i].key, 0xFFFFFFFFu);
        EXPECT_EQ(list[i].group, 7);
        EXPECT_EQ(list[i].priority, 3);
        EXPECT_EQ(list[i].time, 0u);
        EXPECT_EQ(list[i].loadAfterDownload, 0);
        EXPECT_EQ(list[i].sound, nullptr);
        EXPECT_EQ(list[i].request, 0u);
        EXPECT_EQ(list[i].classDesc, nullptr);
    }
    // A later read replaces the list.
    TWriteGameFile("resbase/graphic/fullreslist.txt", "d");
    m_loader.LoadFullResList();
    ASSERT_EQ(m_loader.GetFullResList().size(), 1u);
}

TEST_F(SFileAsynLoaderDownloadTest, FullResourceItemsStartOnlyWhenNothingElseWaits)
{
    TWriteGameFile("resbase/graphic/fullreslist.txt", "a\nb\nc\n");
    m_loader.LoadFullResList();
    m_manager.NeedsDownload("b");
    m_manager.NeedsDownload("c");

    // A request waiting in queue 0 keeps the list back (it is tried again
    // in the same pass).
    m_manager.m_acceptDownloads = 0;
    const std::string w = Request("SStaticMesh", "w", 2);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), (std::vector<std::string>{"Add " + w, "Add " + w}));
    EXPECT_EQ(m_loader.GetFullResList().size(), 3u);
    // So does a running download.
    m_manager.m_acceptDownloads = 1;
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add " + w});
    EXPECT_EQ(m_loader.GetFullResList().size(), 3u);

    // The downloader refuses the first item needing it: it stays first.
    m_manager.Ready(w);
    m_manager.m_acceptDownloads = 0;
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"Add b"});
    ASSERT_EQ(m_loader.GetFullResList().size(), 2u);
    EXPECT_STREQ(m_loader.GetFullResList()[0].fileName, "b");

    // "a" existed and was dropped without a download; b and c start.
    m_manager.m_acceptDownloads = 1;
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), (std::vector<std::string>{"Add b", "Add c"}));
    EXPECT_TRUE(m_loader.GetFullResList().empty());
    EXPECT_EQ(WhereIs("b"), -1);
    EXPECT_EQ(Task("b")->time, SGetMilliSecondes());

    // A ready item is only fetched, not loaded.
    m_manager.Ready("b");
    Pass();
    EXPECT_EQ(WhereIs("b"), -2);
    std::vector<uint8_t> record;
    EXPECT_EQ(m_loader.GetCompletionRing().ReadCopy(record), 0);
    m_host.TakeLines();
}

TEST_F(SFileAsynLoaderDownloadTest, AtMostFortyFullResourceItemsAreTakenPerPass)
{
    std::string text;
    for (int i = 0; i < 50; ++i)
    {
        const std::string name = "f" + std::to_string(i);
        text += name + "\r\n";
        m_manager.NeedsDownload(name);
    }
    TWriteGameFile("resbase/graphic/fullreslist.txt", text);
    m_loader.LoadFullResList();
    Pass();
    std::vector<std::string> calls = m_manager.TakeCalls();
    ASSERT_EQ(calls.size(), 40u);
    EXPECT_EQ(calls.front(), "Add f0");
    EXPECT_EQ(calls.back(), "Add f39");
    EXPECT_EQ(m_loader.GetFullResList().size(), 10u);
    // Nothing more while those download.
    Pass();
    EXPECT_TRUE(m_manager.TakeCalls().empty());
}

// URI textures.

class SFileAsynLoaderUriTest : public SFileAsynLoaderTest
{
protected:
    void SetUp() override
    {
        SFileAsynLoaderTest::SetUp();
        m_host.m_decoder = &TImageCodec::Decode;
        m_host.m_release = &TImageCodec::Release;
    }

    TTexture* Remote(const char* name)
    {
        TTexture* texture = Make<TTexture>("STexture", name);
        texture->m_uri = std::string("http://127.0.0.1/") + name + ".png";
        return texture;
    }

    int32_t IdOf(TTexture* texture)
    {
        return static_cast<int32_t>(SResourceKey(nullptr, "STexture", texture->GetName()));
    }
};

TEST_F(SFileAsynLoaderUriTest, ATextureAskedForTwiceIsFetchedOnce)
{
    TTexture* pic = Remote("pic");
    ASSERT_EQ(pic->LoadOverlapped(0), 1);
    ASSERT_EQ(m_loader.Overlapped(pic, "Texture/pic.STexture", 0), 1);
    Pass();
    EXPECT_EQ(m_manager.TakeCalls(), std::vector<std::string>{"LoadURI http://127.0.0.1/pic.png " +
                                                              std::to_string(IdOf(pic))});
    EXPECT_EQ(m_loader.GetURIRequestCount(), 1u);
}

TEST_F(SFileAsynLoaderUriTest, ADecodedPictureBecomesTheOnlyMipLevel)
{
    TTexture* pic = Remote("pic");
    ASSERT_EQ(pic->LoadOverlapped(0), 1);
    Pass();
    m_manager.Answer(0, "cache/0123", IdOf(pic));
    Pass();
    EXPECT_EQ(m_loader.GetURIRequestCount(), 0u);
    EXPECT_EQ(TImageCodec::s_releases, 1);
    m_loader.ProcessTasks(0);
    EXPECT_EQ(pic->IsLoaded(), 1);
    EXPECT_EQ(pic->m_setImageCalls, 1);
    EXPECT_EQ(pic->m_mipWidth, 2u);
    EXPECT_EQ(pic->m_mipHeight, 2u);
    ASSERT_EQ(pic->m_mip.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<uint8_t>(pic->m_mip[i]), i);
}

TEST_F(SFileAsynLoaderUriTest, AFailedAnswerEndsThatPass)
{
    TTexture* first = Remote("first");
    TTexture* second = Remote("second");
    ASSERT_EQ(first->LoadOverlapped(0), 1);
    ASSERT_EQ(second->LoadOverlapped(0), 1);
    Pass();
    // An answer nobody asked for is passed over.
    m_manager.Answer(0, "cache/stray", 12345);
    m_manager.Answer(1, "", IdOf(first));
    m_manager.Answer(0, "cache/second", IdOf(second));
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(first->IsFailed(), 1);
    EXPECT_EQ(first->m_setImageCalls, 0);
    EXPECT_EQ(second->IsPending(), 1);
    EXPECT_EQ(m_loader.GetURIRequestCount(), 1u);
    EXPECT_EQ(TImageCodec::s_decodes, 0);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(second->IsLoaded(), 1);
}

TEST_F(SFileAsynLoaderUriTest, WithoutAUriDownloaderOrADecoderTheTextureFails)
{
    struct Case
    {
        const char* name;
        int32_t uriSupport;
        bool decoder;
        int32_t decoderFails;
        int releases;
    };
    const Case cases[] = {
        {"no URI downloader", 0, true, 0, 0},
        {"no decoder", 1, false, 0, 0},
        {"decoder fails", 1, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TImageCodec::Clear();
        TImageCodec::s_fail = c.decoderFails;
        m_manager.m_uriSupport = c.uriSupport;
        m_host.m_decoder = c.decoder ? &TImageCodec::Decode : nullptr;
        TTexture* pic = Remote(c.name);
        ASSERT_EQ(pic->LoadOverlapped(0), 1);
        Pass();
        m_manager.Answer(0, "cache/x", IdOf(pic));
        Pass();
        m_loader.ProcessTasks(0);
        EXPECT_EQ(pic->IsFailed(), 1);
        EXPECT_EQ(TImageCodec::s_releases, c.releases);
        EXPECT_EQ(m_loader.GetURIRequestCount(), 0u);
        m_manager.TakeCalls();
        // Drop an answer left unread.
        while (m_manager.GetURIMessage() != nullptr)
        {
        }
    }
}

TEST_F(SFileAsynLoaderUriTest, ATextureWithoutAUriLoadsFromItsFile)
{
    TTexture* plain = Make<TTexture>("STexture", "plain");
    TWriteGameFile(FileNameOf(plain), "TLVK" + TU32(366) + TStr("plain") + TU32(12));
    ASSERT_EQ(plain->LoadOverlapped(0), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(plain->IsLoaded(), 1);
    EXPECT_EQ(plain->m_value, 12u);
    EXPECT_TRUE(m_manager.TakeCalls().empty());
}

// The real package manager over a fixture package.

class SFileAsynLoaderPackageTest : public SFileAsynLoaderTest
{
protected:
    void SetUp() override
    {
        SFileAsynLoaderTest::SetUp();
        std::filesystem::create_directories("res");
        ASSERT_EQ(TMakeZip("res/base.spk", {{"Mesh/packed.SStaticMesh", MeshFile("packed", 31), 8},
                                            {"mesh/stored.sstaticmesh", MeshFile("stored", 32), 0}})
                      .size(),
                  2u);
        TWriteFileBytes("paklist.txt", "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[AutoDownload]\r\n./autodownload\r\n"
                                       "[AutoDownloadDir]\r\n./download\r\n[Paks]\r\nbase.spk\r\n");
        ASSERT_EQ(m_pakfiles.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_pakfiles);
    }

    void TearDown() override
    {
        SFileAsynLoaderTest::TearDown();
        SPakfileMgr::SetInstance(nullptr);
        m_pakfiles.Shutdown();
    }

    SPakfileMgr m_pakfiles;
};

TEST_F(SFileAsynLoaderPackageTest, FilesInAPackageLoadAndAMissingOneFails)
{
    TStaticMesh* packed = Make<TStaticMesh>("SStaticMesh", "packed");
    TStaticMesh* stored = Make<TStaticMesh>("SStaticMesh", "stored");
    TStaticMesh* missing = Make<TStaticMesh>("SStaticMesh", "missing");
    ASSERT_EQ(packed->LoadOverlapped(0), 1);
    ASSERT_EQ(stored->LoadOverlapped(0), 1);
    ASSERT_EQ(missing->LoadOverlapped(0), 1);
    Pass();
    m_loader.ProcessTasks(0);
    EXPECT_EQ(packed->IsLoaded(), 1);
    EXPECT_EQ(packed->m_value, 31u);
    EXPECT_EQ(stored->IsLoaded(), 1);
    EXPECT_EQ(stored->m_value, 32u);
    EXPECT_EQ(missing->IsFailed(), 1);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning Load File Mesh/missing.SStaticMesh FAILED!!"});
}
} // namespace
