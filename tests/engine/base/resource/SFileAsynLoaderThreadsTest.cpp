/*
 * Runs SFileAsynLoader on its own thread while other threads request, wait for, release and
 * complete resources. One fixture joins the loader to a recording package manager and to files
 * written in a temporary folder, the other to the real package manager fed with scripted HTTP
 * replies, and the last test runs it with no facade. A request enters through LoadOverlapped or
 * WaitLoaded, and its outcome is read back from IsLoaded, IsFailed and the loaded value. Tests
 * with helper threads calling ProcessTasks keep them running until the waiters, users or meshes
 * are done. Both teardowns stop the loader before releasing the objects and the host.
 */
#include "engine/base/resource/SFileAsynLoader.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/IDownload.h"
#include "tests/engine/base/pak/TDownloadData.h"
#include "tests/engine/base/pak/TFakeDownload.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/resource/TTrackFiles.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// Builds the bytes of a mesh file whose `value` the tests later read back as m_value, so a mesh
// loaded from the wrong file shows up as a wrong number.
std::string MeshFile(const std::string& name, uint32_t value)
{
    return "TLVK" + TU32(366) + TStr(name) + TU32(value) + TU32(0) + TU32(0);
}

// Asks the object for its own file name, so the files a test writes or marks for download carry
// the name the resource itself reports. The buffer is copied into the returned string before it
// goes out of scope.
std::string FileNameOf(SGraphicObject* object)
{
    char fileName[SGraphicObject::FILE_NAME_SIZE];
    SGraphicObject::GetFileName(object, fileName);
    return fileName;
}

// The loader with its own thread, a fake facade and a recording package
// manager, in a fresh working folder.
class SFileAsynLoaderThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        m_host = std::make_unique<TResourceHost>();
        m_host->m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
        SSetAudioFileLoadFunc(&TAudioLoads::Load);
        TAudioLoads::Clear();
    }

    // The order matters: the loader's thread ends first, then the held references go while the
    // registry still exists, since it is a member of the host, and the host goes last.
    void TearDown() override
    {
        m_loader.Stop();
        for (SGraphicObject* object : m_held)
            object->Release();
        m_held.clear();
        m_host.reset();
        SSetAudioFileLoadFunc(nullptr);
    }

    // A mesh of the registry held by the test; its file holds `value` when
    // `onDisk`.
    TStaticMesh* Mesh(const std::string& name, uint32_t value, bool onDisk)
    {
        // The reference is kept in m_held and given back in TearDown. The cast below is unchecked,
        // so the class name here has to be one that creates a TStaticMesh.
        SGraphicObject* object =
            SResourceFindOrCreate(&m_host->m_registry, "SStaticMesh", name.c_str(), 1);
        m_held.push_back(object);
        if (onDisk)
            TWriteGameFile(FileNameOf(object), MeshFile(name, value));
        return static_cast<TStaticMesh*>(object);
    }

    // Members are destroyed in reverse order, so the loader goes before the manager it was given,
    // and the current-folder guard goes before the folder itself.
    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    std::unique_ptr<TResourceHost> m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<SGraphicObject*> m_held;
};

TEST_F(SFileAsynLoaderThreadsTest, ThreadsWaitForTheirResourcesBesideTheRenderThread)
{
    // Indexes divisible by 6 get no file: 0, 6, up to 54, which makes 10 failing meshes and 50
    // that load.
    constexpr int COUNT = 60;
    std::vector<TStaticMesh*> meshes;
    for (int i = 0; i < COUNT; ++i)
        meshes.push_back(Mesh("m" + std::to_string(i), uint32_t(i), i % 6 != 0));
    ASSERT_EQ(m_loader.Start(), 1);
    // Starting a loader that is already running also reports success.
    EXPECT_EQ(m_loader.Start(), 1);

    std::atomic<bool> waitersDone{false};
    // Plays the render thread: it keeps completing tasks for as long as a waiter may still be
    // blocked, which is why the flag is set only after the waiters are joined.
    std::thread render(
        [&]()
        {
            while (!waitersDone.load())
            {
                m_loader.ProcessTasks(0);
                std::this_thread::yield();
            }
        });
    std::vector<std::thread> waiters;
    // The -1 differs from both outcomes of WaitLoaded, so a slot that was never written fails the
    // check. Each waiter writes only its own slots (thread 1 takes 1, 4, 7 and so on), so the
    // vector needs no lock.
    std::vector<int32_t> results(COUNT, -1);
    for (int thread = 0; thread < 3; ++thread)
    {
        waiters.emplace_back(
            [&, thread]()
            {
                for (int i = thread; i < COUNT; i += 3)
                {
                    // Some are queued first by someone else.
                    if (i % 2 == 0)
                        meshes[i]->LoadOverlapped(0);
                    // Odd indexes arrive here with no earlier request, so the wait itself has to
                    // bring the load about. The missing files all have even indexes and therefore
                    // take the queued path first.
                    results[i] = SGraphicObject::WaitLoaded(meshes[i]);
                }
            });
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    waitersDone.store(true);
    render.join();

    for (int i = 0; i < COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const bool onDisk = i % 6 != 0;
        EXPECT_EQ(results[i], onDisk ? 1 : 0);
        EXPECT_EQ(meshes[i]->IsLoaded(), onDisk ? 1 : 0);
        EXPECT_EQ(meshes[i]->IsFailed(), onDisk ? 0 : 1);
        if (onDisk)
        {
            EXPECT_EQ(meshes[i]->m_value, uint32_t(i));
        }
    }
}

// Users on several threads ask for meshes and let go of them with the registry-aware flag
// (which frees a mesh at once, also while its load is pending), while completions run on several
// threads: a completion never touches a mesh that is gone, and only ever ends the load it was
// made for.
TEST_F(SFileAsynLoaderThreadsTest, CompletionsOnSeveralThreadsMeetRegistryAwareReleases)
{
    // Mesh r0 holds 100 and r7 holds 107, so a value read from a mesh also tells which name's file
    // it came from.
    constexpr int NAMES = 8;
    for (int i = 0; i < NAMES; ++i)
        TWriteGameFile("Mesh/r" + std::to_string(i) + ".SStaticMesh",
                       MeshFile("r" + std::to_string(i), uint32_t(100 + i)));
    ASSERT_EQ(m_loader.Start(), 1);
    SResourceRegistry* registry = &m_host->m_registry;
    std::atomic<bool> usersDone{false};
    auto completions = [&]()
    {
        while (!usersDone.load())
        {
            m_loader.ProcessTasks(0);
            std::this_thread::yield();
        }
    };
    std::vector<std::thread> completers;
    for (int thread = 0; thread < 3; ++thread)
        completers.emplace_back(completions);
    std::atomic<int> wrongValues{0};
    // A load request on a loaded mesh loads it again, rewriting its value: the users of one
    // name take turns, so none reads a value while another user's reload writes it.
    std::mutex nameLocks[NAMES];
    std::vector<std::thread> users;
    for (int user = 0; user < 4; ++user)
    {
        users.emplace_back(
            [&, user]()
            {
                for (int round = 0; round < 300; ++round)
                {
                    // A step of 3 over 8 names visits each name once in eight rounds: user 0 goes
                    // 0, 3, 6, 1, 4, 7, 2, 5. The other users start one name further on each, so
                    // they keep meeting on the same names.
                    const int index = (round * 3 + user) % NAMES;
                    std::lock_guard<std::mutex> turn(nameLocks[index]);
                    auto* mesh = static_cast<TStaticMesh*>(SResourceFindOrCreate(
                        registry, "SStaticMesh", ("r" + std::to_string(index)).c_str(), 1));
                    mesh->LoadOverlapped(round % 3);
                    // Only one round in four waits for the load. The other rounds go straight on
                    // to the release, which may then hit a load that is still pending.
                    if (round % 4 == 0)
                        SGraphicObject::WaitLoaded(mesh);
                    if (mesh->IsLoaded() && mesh->m_value != uint32_t(100 + index))
                        ++wrongValues;
                    // The mesh may be freed by this call, so it must not be used afterwards. The
                    // name's lock is held until the round ends and so covers the release too.
                    SResourceRelease(registry, mesh, 1);
                }
            });
    }
    for (std::thread& user : users)
        user.join();
    // The completers outlive the users, because a user inside WaitLoaded may still depend on a
    // completion.
    usersDone.store(true);
    for (std::thread& completer : completers)
        completer.join();
    m_loader.Stop();
    EXPECT_EQ(wrongValues.load(), 0);
    // Whatever the registry still holds is held by it alone.
    SResourcePurge(registry);
    // An entry left after the purge would mean that some request or user kept a reference it
    // should have returned.
    EXPECT_TRUE(registry->m_entries.empty());
    m_host->TakeLines();
}

// Downloads are enabled in the host but not supported by the manager, and both files are marked as
// needing one. The wait must then settle from the disk alone, giving 1 for the present file and 0
// for the absent one, and leave no recorded call on the manager.
TEST_F(SFileAsynLoaderThreadsTest, WithoutADownloaderWaitLoadedReturns)
{
    m_host->m_downloadEnabled = 1;
    m_manager.m_downloadSupport = 0;
    TStaticMesh* present = Mesh("present", 3, true);
    TStaticMesh* absent = Mesh("absent", 0, false);
    m_manager.NeedsDownload(FileNameOf(present));
    m_manager.NeedsDownload(FileNameOf(absent));
    ASSERT_EQ(m_loader.Start(), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(present), 1);
    EXPECT_EQ(present->m_value, 3u);
    EXPECT_EQ(SGraphicObject::WaitLoaded(absent), 0);
    EXPECT_EQ(absent->IsFailed(), 1);
    EXPECT_TRUE(m_manager.TakeCalls().empty());
}

TEST_F(SFileAsynLoaderThreadsTest, DownloadedFilesLoadWhileRequestsComeFromEverywhere)
{
    m_host->m_downloadEnabled = 1;
    m_manager.m_autoReady = 1;
    TWriteGameFile("resbase/graphic/fullreslist.txt", "extra/one\nextra/two\n");
    m_manager.NeedsDownload("extra/one");
    m_manager.NeedsDownload("extra/two");
    // Two patterns overlap here. Index 1 is on disk and needs no download, index 2 is on disk and
    // needs one, and index 4 is marked for download but has no file, so it must end as failed.
    // That gives 36 meshes that load and 12 that do not.
    constexpr int COUNT = 48;
    std::vector<TStaticMesh*> meshes;
    for (int i = 0; i < COUNT; ++i)
    {
        meshes.push_back(Mesh("d" + std::to_string(i), uint32_t(i), i % 4 != 0));
        if (i % 2 == 0)
            m_manager.NeedsDownload(FileNameOf(meshes.back()));
    }
    // The sound is made outside the registry and is not in m_held, so the single Release below
    // gives back the test's only reference.
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("bell");
    TWriteGameFile("bell.SAudioFile", "ring");
    m_manager.NeedsDownload("bell.SAudioFile");
    ASSERT_EQ(m_loader.Start(), 1);

    // The owner lets the sound go while its download is queued.
    ASSERT_EQ(sound->LoadOverlapped(2), 1);
    sound->Release();

    std::atomic<int> posted{0};
    std::vector<std::thread> posters;
    for (int thread = 0; thread < 4; ++thread)
    {
        posters.emplace_back(
            [&, thread]()
            {
                // Each mesh is posted by exactly one thread. With a step of 4, thread 0 gets
                // precisely the meshes without a file.
                for (int i = thread; i < COUNT; i += 4)
                {
                    meshes[i]->LoadOverlapped(i % 3);
                    meshes[i]->UpdateDownLoadRevision();
                    // Cancelling happens at 0, 5, up to 45, in the middle of the other threads'
                    // requests. It must not leave a mesh pending for good, as the wait below would
                    // then never end.
                    if (i % 5 == 0)
                        m_loader.CancelDownLoad();
                    ++posted;
                }
            });
    }
    auto allDone = [&]()
    {
        for (TStaticMesh* mesh : meshes)
        {
            // A mesh is settled once nothing is pending and it is either loaded or failed. One
            // whose request has not been made yet is neither, so it counts as unfinished.
            if (mesh->IsPending() || (!mesh->IsLoaded() && !mesh->IsFailed()))
                return false;
        }
        return true;
    };
    std::atomic<bool> stop{false};
    auto completions = [&]()
    {
        while (!stop.load())
        {
            m_loader.ProcessTasks(0);
            std::this_thread::yield();
        }
    };
    std::thread render(completions);
    std::thread other(completions);
    for (std::thread& poster : posters)
        poster.join();
    // The posters have ended, so no new request can reopen a settled mesh. There is no time limit:
    // a mesh that never settles hangs the test instead of failing it.
    while (!allDone())
        std::this_thread::yield();
    stop.store(true);
    render.join();
    other.join();

    for (int i = 0; i < COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const bool onDisk = i % 4 != 0;
        // Since allDone held, a mesh that is not loaded here has failed.
        EXPECT_EQ(meshes[i]->IsLoaded(), onDisk ? 1 : 0);
        if (onDisk)
        {
            EXPECT_EQ(meshes[i]->m_value, uint32_t(i));
        }
    }
    // allDone does not look at the sound, so the loader is stopped before the count of dead sounds
    // is read.
    m_loader.Stop();
    EXPECT_EQ(TAudioLoads::s_deadSounds, 0);
    m_host->TakeLines();
}

// The real package manager over the fixture packages, with its package and
// URI downloaders on the scripted HTTP downloader, and the loader's own
// thread.
class SFileAsynLoaderEndToEndThreadsTest : public TGameData
{
protected:
    // The download test spells this host out again in its expected address, so the two have to
    // change together.
    static constexpr const char* URL = "http://fake.invalid";

    void SetUp() override
    {
        TGameData::SetUp();
        // The script and the factory are set before Init, so that downloaders the manager creates
        // from then on are the scripted ones.
        g_fakeScript = &m_script;
        SSetDownloadFactory(&TFakeDownload::Create);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, URL), 1);
        ASSERT_EQ(m_manager.DownloadSupport(), 1);
        ASSERT_EQ(m_manager.EnableURICache("Cache"), 1);
        m_host = std::make_unique<TResourceHost>();
        m_host->m_loader = &m_loader;
        m_host->m_downloadEnabled = 1;
        m_host->m_decoder = &TImageCodec::Decode;
        m_host->m_release = &TImageCodec::Release;
        TImageCodec::Clear();
        SSetTextureUriFunc(&TTextureUri);
        SSetTextureSetImageFunc(&TTextureSetImage);
    }

    void TearDown() override
    {
        // The loader's thread calls the manager: it ends first.
        m_loader.Stop();
        for (SGraphicObject* object : m_held)
            object->Release();
        m_held.clear();
        m_host.reset();
        SSetTextureUriFunc(nullptr);
        SSetTextureSetImageFunc(nullptr);
        // The manager shuts down while the factory and the script are still set. The script
        // pointer is cleared last because m_script dies with the fixture.
        m_manager.Shutdown();
        SSetDownloadFactory(nullptr);
        g_fakeScript = nullptr;
        TGameData::TearDown();
    }

    // Unlike Mesh in the other fixture, this writes no file; each test supplies the content
    // itself. T must match the class that className creates, as the cast is unchecked.
    template <class T> T* Make(const char* className, const char* name)
    {
        SGraphicObject* object = SResourceFindOrCreate(&m_host->m_registry, className, name, 1);
        m_held.push_back(object);
        return static_cast<T*>(object);
    }

    TFakeScript m_script;
    std::unique_ptr<TResourceHost> m_host;
    SFileAsynLoader m_loader;
    std::vector<SGraphicObject*> m_held;
};

TEST_F(SFileAsynLoaderEndToEndThreadsTest, AResourceIsDownloadedAsItsPieceAndLoaded)
{
    TStaticMesh* far = Make<TStaticMesh>("SStaticMesh", "far");
    const std::string fileName = FileNameOf(far);
    const std::string content = MeshFile("far", 4242);
    // The row gives the piece's name, the CRC of its content and its folder, from which the
    // address URL/pieces/far.bin results.
    TWriteDescriptor(m_manager, fileName.c_str(),
                     "far.bin\t" + std::to_string(TCrc(content)) + "\t\tpieces\r\n");
    {
        // The script is shared with the downloader, so its bodies are changed under its lock. The
        // reply is the compressed piece, carrying the same CRC as the row above.
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.bodies[std::string(URL) + "/pieces/far.bin"] =
            TLzma(TPieceBytes(content, TCrc(content)));
    }
    ASSERT_EQ(m_manager.NeedDownload(fileName.c_str()), 1);
    ASSERT_EQ(m_loader.Start(), 1);

    EXPECT_EQ(SGraphicObject::WaitLoaded(far), 1);
    EXPECT_EQ(far->m_value, 4242u);
    EXPECT_EQ(m_script.StartedUrls(),
              std::vector<std::string>{"http://fake.invalid/pieces/far.bin"});
    // Once loaded, the file no longer counts as needing a download, where the same call gave 1
    // before.
    EXPECT_EQ(m_manager.NeedDownload(fileName.c_str()), 0);
}

TEST_F(SFileAsynLoaderEndToEndThreadsTest, AFileInAPackageLoadsAndAMissingOneFails)
{
    // SetUp has already initialised the manager with the fixture's list, so it is shut down and
    // initialised again with a list naming only meshes.spk.
    m_manager.Shutdown();
    std::filesystem::create_directories("res");
    ASSERT_EQ(
        TMakeZip("res/meshes.spk", {{"Mesh/packed.SStaticMesh", MeshFile("packed", 31), 8}}).size(),
        1u);
    TWriteFileBytes("paklist.txt", "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                   "[AutoDownload]\r\n./autodownload\r\n"
                                   "[AutoDownloadDir]\r\n./download\r\n[Paks]\r\nmeshes.spk\r\n");
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, URL), 1);
    TStaticMesh* packed = Make<TStaticMesh>("SStaticMesh", "packed");
    TStaticMesh* missing = Make<TStaticMesh>("SStaticMesh", "missing");
    ASSERT_EQ(m_loader.Start(), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(packed), 1);
    EXPECT_EQ(packed->m_value, 31u);
    EXPECT_EQ(SGraphicObject::WaitLoaded(missing), 0);
    // Exactly one warning is expected, for the missing mesh. The packed one loads silently, and no
    // download is started for either.
    EXPECT_EQ(m_host->TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning Load File Mesh/missing.SStaticMesh FAILED!!"});
    EXPECT_EQ(m_script.StartedCount(), 0u);
}

// Downloads are on, but neither file has a descriptor, so the disk alone decides: no request may
// be started, not even for the missing file.
TEST_F(SFileAsynLoaderEndToEndThreadsTest, AFileWithoutADescriptorIsLoadedOrFailsAtOnce)
{
    TStaticMesh* plain = Make<TStaticMesh>("SStaticMesh", "plain");
    TStaticMesh* missing = Make<TStaticMesh>("SStaticMesh", "missing");
    TWriteGameFile(FileNameOf(plain), MeshFile("plain", 8));
    ASSERT_EQ(m_loader.Start(), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(plain), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(missing), 0);
    EXPECT_EQ(m_host->TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning Load File Mesh/missing.SStaticMesh FAILED!!"});
    EXPECT_EQ(m_script.StartedCount(), 0u);
}

TEST_F(SFileAsynLoaderEndToEndThreadsTest, AUriTextureIsFetchedDecodedAndLoaded)
{
    TTexture* local = Make<TTexture>("STexture", "local");
    local->m_uri = "file://./Pics/Local.png";
    TTexture* remote = Make<TTexture>("STexture", "remote");
    remote->m_uri = "http://pictures.invalid/remote.png";
    TTexture* lost = Make<TTexture>("STexture", "lost");
    lost->m_uri = "http://pictures.invalid/lost.png";
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        // The key must equal the texture's address exactly. The bytes need not be a real picture,
        // since the host decodes through TImageCodec. The lost texture gets no body and so has to
        // fail.
        m_script.bodies[remote->m_uri] = "png bytes";
    }
    ASSERT_EQ(m_loader.Start(), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(local), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(remote), 1);
    EXPECT_EQ(SGraphicObject::WaitLoaded(lost), 0);
    EXPECT_EQ(remote->m_mip.size(), 16u);
    // Two of the three textures reach the decoder, the local and the remote one, and each decoded
    // image must be released again.
    EXPECT_EQ(TImageCodec::s_decodes, 2);
    EXPECT_EQ(TImageCodec::s_releases, 2);
}

// No TResourceHost exists here, so the loader's thread finds no facade and returns by itself,
// which lets Join succeed without a Stop.
TEST(SFileAsynLoaderNoFacadeThreadsTest, WithoutAFacadeTheThreadEndsAtOnce)
{
    SFileAsynLoader loader;
    ASSERT_EQ(loader.Start(), 1);
    // The thread has ended by itself.
    EXPECT_EQ(loader.Join(), 1);
    TAudioFile* sound = static_cast<TAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    sound->SetName("lost");
    // A request is still accepted although the thread is gone. It takes its own reference, raising
    // the count from 1 to 2, and Stop has to give that reference back even though nothing was
    // loaded.
    ASSERT_EQ(loader.Overlapped(sound, "lost.SAudioFile", 0), 1);
    EXPECT_EQ(sound->GetRefCount(), 2u);
    loader.Stop();
    EXPECT_EQ(sound->GetRefCount(), 1u);
    sound->Release();
}
} // namespace
