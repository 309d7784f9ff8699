/*
 * Drives the manager's URI cache with a scripted transfer in place of the network. A request
 * returns at once whether it was accepted, and its outcome arrives later as a message with a
 * status, a local path and the request's id. Files are cached under the MD5 of their URI, in an
 * optional sub-folder. The tests cover answers without a transfer, reuse of fetched files, refused
 * paths, and starting or stopping the cache while another thread uses it.
 */
#include "engine/base/pak/SURIDownloader.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SMD5.h"
#include "tests/engine/base/pak/TDownloadData.h"
#include "tests/engine/base/pak/TFakeDownload.h"

namespace
{
// The game data with a URI cache on the scripted HTTP downloader.
class SURIDownloaderThreadsTest : public TGameData
{
protected:
    void SetUp() override
    {
        TGameData::SetUp();
        // The script and the factory must be set before the cache is enabled, since enabling fails
        // without a factory.
        g_fakeScript = &m_script;
        SSetDownloadFactory(&TFakeDownload::Create);
        ASSERT_EQ(m_manager.EnableURICache("Cache"), 1);
    }

    void TearDown() override
    {
        // The manager is shut down first, while the script and factory that its downloader uses
        // are still in place.
        m_manager.Shutdown();
        SSetDownloadFactory(nullptr);
        g_fakeScript = nullptr;
        TGameData::TearDown();
    }

    static std::string Md5(const std::string& text)
    {
        // Room for 32 hex digits and the terminator.
        char digest[33];
        SMD5String(text.data(), static_cast<uint32_t>(text.size()), digest, sizeof(digest));
        return digest;
    }

    TFakeScript m_script;
};

TEST_F(SURIDownloaderThreadsTest, LocalReferencesAndCachedFilesAreAnsweredAtOnce)
{
    const std::string uri = "http://127.0.0.1:8000/pic.png";
    // Ties the literal file name below to the URI, so a wrong digest stops the test here and not
    // as a puzzling cache miss.
    ASSERT_EQ(Md5(uri), "D74F741A03D857B1311A652AA81D307F");
    TWriteFileBytes("Cache/D74F741A03D857B1311A652AA81D307F", "cached");
    ASSERT_EQ(m_manager.LoadURI("file://./Cache/Pic.png", 1, nullptr), 1);
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 2, nullptr), 1);
    // Only a URI that begins with the local scheme is local, and only inside the game's folder.
    ASSERT_EQ(m_manager.LoadURI("file:///etc/passwd", 3, nullptr), 1);
    ASSERT_EQ(m_manager.LoadURI("file://../outside.png", 4, nullptr), 1);
    ASSERT_EQ(m_manager.LoadURI("file://", 5, nullptr), 1);
    // Answers keep the order of the requests. Status 0 carries the path to read and 1 means
    // failure, with an empty path for refused local references. The local path comes back in lower
    // case without its "./".
    EXPECT_EQ(TReadUriMessages(m_manager, 5),
              (std::vector<TUriMsg>{{0, "cache/pic.png", 1},
                                    {0, "Cache/D74F741A03D857B1311A652AA81D307F", 2},
                                    {1, "", 3},
                                    {1, "", 4},
                                    {1, "", 5}}));
    EXPECT_EQ(m_script.StartedCount(), 0u);
    // Anything else is a transfer: the scheme's case does not make it local.
    ASSERT_EQ(m_manager.LoadURI("FILE:///etc/passwd", 6, nullptr), 1);
    // A failed transfer, unlike a refused local reference, still names the cache path it was meant
    // for.
    EXPECT_EQ(TReadUriMessages(m_manager, 1),
              (std::vector<TUriMsg>{{1, "Cache/" + Md5("FILE:///etc/passwd"), 6}}));
    EXPECT_EQ(m_script.StartedUrls(), (std::vector<std::string>{"FILE:///etc/passwd"}));
}

TEST_F(SURIDownloaderThreadsTest, FetchesEachUriOncePerFolder)
{
    const std::string uri = "http://pictures.invalid/a.png";
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.bodies[uri] = "picture";
    }
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 1, nullptr), 1);
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 2, nullptr), 1);
    // The sub-folder is part of a file's identity: the same URI in "faces" is fetched again, so
    // three requests start two transfers.
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 3, "faces"), 1);
    const std::string plain = "Cache/" + Md5(uri);
    const std::string faces = "Cache/faces/" + Md5(uri);
    EXPECT_EQ(TReadUriMessages(m_manager, 3),
              (std::vector<TUriMsg>{{0, plain, 1}, {0, plain, 2}, {0, faces, 3}}));
    ASSERT_EQ(m_script.started.size(), 2u);
    EXPECT_STREQ(m_script.started[0].path, plain.c_str());
    EXPECT_EQ(m_script.started[0].crc, 0u);
    EXPECT_EQ(m_script.flags[0], (std::vector<int32_t>{1, 0}));
    EXPECT_STREQ(m_script.started[1].path, faces.c_str());
    EXPECT_EQ(TReadFileBytes(plain), "picture");
    EXPECT_EQ(TReadFileBytes(faces), "picture");
    // No lock files stay.
    EXPECT_EQ(SDirIsExist((plain + ".lok").c_str()), 0);

    // A failed transfer leaves no cache file, so the next request tries again.
    const std::string missing = "http://pictures.invalid/missing.png";
    ASSERT_EQ(m_manager.LoadURI(missing.c_str(), 4, nullptr), 1);
    EXPECT_EQ(TReadUriMessages(m_manager, 1),
              (std::vector<TUriMsg>{{1, "Cache/" + Md5(missing), 4}}));
    EXPECT_EQ(SDirIsExist(("Cache/" + Md5(missing)).c_str()), 0);

    // Clearing a sub-folder keeps the rest; clearing all removes the folder.
    EXPECT_EQ(m_manager.ClearURICache("faces"), 1);
    EXPECT_EQ(SDirIsExist(faces.c_str()), 0);
    EXPECT_EQ(SDirIsExist(plain.c_str()), 1);
    EXPECT_EQ(m_manager.ClearURICache(nullptr), 1);
    EXPECT_EQ(SDirIsExist("Cache"), 0);
}

TEST_F(SURIDownloaderThreadsTest, RefusesWhatLeavesTheCache)
{
    EXPECT_EQ(m_manager.LoadURI("", 1, nullptr), 0);
    EXPECT_EQ(m_manager.LoadURI(nullptr, 1, nullptr), 0);
    // 17 characters of scheme and host plus 250 make a URI of 267, which is too long to be
    // accepted.
    EXPECT_EQ(m_manager.LoadURI(("http://a.invalid/" + std::string(250, 'x')).c_str(), 1, nullptr),
              0);
    // Absolute paths and climbing ones are refused with either kind of slash. In "a/../../b" the
    // first ".." only undoes "a"; the second one leaves the cache.
    for (const char* folder : {"../x", "/abs", "a/../../b", "a\\..\\b", "\\abs"})
    {
        SCOPED_TRACE(folder);
        EXPECT_EQ(m_manager.LoadURI("http://a.invalid/x.png", 1, folder), 0);
        EXPECT_EQ(m_manager.ClearURICache(folder), 0);
    }
    TWriteFileBytes("keep.txt", "kept");
    EXPECT_EQ(m_manager.ClearURICache("../keep.txt"), 0);
    EXPECT_EQ(TReadFileBytes("keep.txt"), "kept");
    // A second enable keeps the folder it has.
    EXPECT_EQ(m_manager.EnableURICache("Other"), 1);
    EXPECT_EQ(SDirIsExist("Other"), 0);
}

// The loader's thread asks the manager for the URI downloader at any moment while a script
// enables the cache: it only ever sees a downloader that runs.
TEST_F(SURIDownloaderThreadsTest, TheLoaderSeesOnlyAUriDownloaderThatRuns)
{
    m_manager.Shutdown();
    // Without a factory no downloader can start.
    SSetDownloadFactory(nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> accepted{0};
    std::thread loader(
        [&]
        {
            while (!done.load())
            {
                // Refused requests return 0, so the counter rises only when a URI downloader took
                // the request.
                if (m_manager.LoadURI("http://a.invalid/x.png", 7, nullptr))
                    ++accepted;
                // Reading messages here also runs that call against the enabling thread.
                m_manager.GetURIMessage();
            }
        });
    // Each attempt fails for want of a factory, and none may expose a downloader to the loader
    // even briefly; one accepted request would show in the counter.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(m_manager.EnableURICache("Cache"), 0);
    EXPECT_EQ(accepted.load(), 0);
    SSetDownloadFactory(&TFakeDownload::Create);
    EXPECT_EQ(m_manager.EnableURICache("Cache"), 1);
    // Waits for an accepted request, as the loader may not have run since the cache came up.
    EXPECT_TRUE(TWaitUntil([&] { return accepted.load() > 0; }));
    done.store(true);
    // The thread uses this function's locals and the manager, so it must end before either is torn
    // down.
    loader.join();
}

TEST_F(SURIDownloaderThreadsTest, WithoutACacheNothingIsQueued)
{
    m_manager.Shutdown();
    EXPECT_EQ(m_manager.LoadURI("http://a.invalid/x.png", 1, nullptr), 0);
    EXPECT_EQ(m_manager.ClearURICache(nullptr), 0);
    EXPECT_EQ(m_manager.GetURIMessage(), nullptr);
    EXPECT_EQ(m_manager.EnableURICache(""), 0);
    EXPECT_EQ(m_manager.EnableURICache(nullptr), 0);
    std::lock_guard<std::mutex> guard(m_script.lock);
    // The only downloader was the one from SetUp, released by the shutdown. The empty and null
    // folder names were refused without making another.
    EXPECT_EQ(m_script.made, 1);
    EXPECT_EQ(m_script.released, 1);
}
} // namespace
