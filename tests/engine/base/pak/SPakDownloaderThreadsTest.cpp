#include "engine/base/pak/SPakDownloader.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPieceFile.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/pak/TDownloadData.h"
#include "tests/engine/base/pak/TFakeDownload.h"

namespace
{
constexpr const char* URL = "http://fake.invalid";
constexpr const char* PATH = "data/p.bin";

// The game data with a package downloader on the scripted HTTP downloader.
class SPakDownloaderThreadsTest : public TGameData
{
protected:
    void SetUp() override
    {
        TGameData::SetUp();
        g_fakeScript = &m_script;
        SSetDownloadFactory(&TFakeDownload::Create);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, URL), 1);
        ASSERT_EQ(m_manager.DownloadSupport(), 1);
    }

    void TearDown() override
    {
        m_manager.Shutdown();
        SSetDownloadFactory(nullptr);
        g_fakeScript = nullptr;
        STimeClearTestClock();
        TGameData::TearDown();
    }

    // Puts the LZMA-alone encoding of a piece of `content` on the fake server at `file`.
    void Serve(const std::string& file, const std::string& content, uint32_t trailerCrc)
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.bodies[std::string(URL) + "/pieces/" + file] =
            TLzma(TPieceBytes(content, trailerCrc));
    }

    std::string PieceOf(const char* path) { return PiecePath(path); }

    // One round trip of a path that needs no download. A download behind a running transfer
    // waits, and the downloader takes tasks only at the start of a pass: once the second of two
    // round trips has come back, the transfer has ended and the pass that took the first one
    // has also retried its installs.
    void SyncWithTheDownloader()
    {
        for (int trip = 0; trip < 2; ++trip)
        {
            ASSERT_EQ(m_manager.AddDownloadTask("sentinel.txt", 1), 1);
            ASSERT_EQ(TReadPakMessages(m_manager, 1),
                      (std::vector<TPakMsg>{{0, "sentinel.txt", 0, 0}}));
        }
    }

    // Reads messages without pausing until an outcome (0 or 1) comes, and lists the download
    // folder the moment it is read: what the reader of an outcome finds there.
    std::vector<std::string> FolderAtOutcome(TPakMsg* outcome)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TWAIT_MS);
        while (std::chrono::steady_clock::now() < end)
        {
            // No pause: the folder is listed as close to the post as the reader can be.
            const SPakDownloader::SPakDownloadMsg* message = m_manager.GetDownloadMessage();
            if (message == nullptr)
                continue;
            if (message->type != SPakDownloader::MSG_READY &&
                message->type != SPakDownloader::MSG_FAILED)
                continue;
            std::vector<std::string> folder = TListFolder("download");
            *outcome = TPakMsg{message->type, message->path, message->a, message->b};
            return folder;
        }
        *outcome = TPakMsg{-1, "", 0, 0};
        return {};
    }

    TFakeScript m_script;
};

TEST_F(SPakDownloaderThreadsTest, FetchesUnpacksChecksAndInstallsAPiece)
{
    const std::string content = TSampleText(5000, 3);
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    Serve("p.bin", content, Crc(content));

    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    std::vector<TPakMsg> messages = TReadPakMessages(m_manager, 1);
    ASSERT_EQ(messages, (std::vector<TPakMsg>{{0, PATH, 0, 0}}));

    EXPECT_EQ(PieceOf(PATH), "./data/1877380478_0_0.ssk");
    EXPECT_EQ(SPieceFile::Verify(PieceOf(PATH).c_str()), 1);
    ASSERT_EQ(m_script.started.size(), 1u);
    EXPECT_STREQ(m_script.started[0].url, "http://fake.invalid/pieces/p.bin");
    EXPECT_STREQ(m_script.started[0].path, "./download/p.bin");
    EXPECT_EQ(m_script.started[0].crc, 0u);
    EXPECT_EQ(m_script.started[0].size, 0);
    EXPECT_EQ(m_script.flags[0], (std::vector<int32_t>{1, 0}));
    // Nothing stays behind: the download, its unpacked form and the lock are gone.
    EXPECT_TRUE(TListFolder("download").empty());

    // With a downloader the piece is what the file handle finds.
    SPakfile file;
    ASSERT_EQ(file.Open(PATH), 1);
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_PIECE);
    std::string read(content.size() + 10, '\0');
    uint32_t count = 0;
    ASSERT_EQ(file.ReadFile(read.data(), static_cast<uint32_t>(read.size()), &count), 1);
    EXPECT_EQ(read.substr(0, count), content);
    // And it need not be downloaded again.
    EXPECT_EQ(m_manager.NeedDownload(PATH), 0);
}

TEST_F(SPakDownloaderThreadsTest, EveryFailureEndsInMessageOneWithoutAPiece)
{
    const std::string content = "piece content";
    const std::string crc = std::to_string(Crc(content));
    struct Case
    {
        const char* name;
        std::string descriptor;
        std::string serve; // the server file that exists, "" for none
        uint32_t trailerCrc;
        bool fetched;
    };
    const std::string longFolder(250, 'f');
    const std::vector<Case> cases = {
        {"not on the server", "p.bin\t" + crc + "\t\tpieces\r\n", "", Crc(content), true},
        {"content differs from its trailer", "p.bin\t" + crc + "\t\tpieces\r\n", "p.bin",
         Crc(content) + 1, true},
        {"trailer differs from the descriptor",
         "p.bin\t" + std::to_string(Crc(content) + 7) + "\t\tpieces\r\n", "p.bin", Crc(content),
         true},
        {"name leaves the folder", "../x\t" + crc + "\t\tpieces\r\n", "", 0, false},
        {"name with a folder", "a/p.bin\t" + crc + "\t\tpieces\r\n", "", 0, false},
        {"name is a dot", ".\t" + crc + "\t\tpieces\r\n", "", 0, false},
        {"absolute folder", "p.bin\t" + crc + "\t\t/pieces\r\n", "", 0, false},
        {"folder climbs", "p.bin\t" + crc + "\t\tpieces/../..\r\n", "", 0, false},
        {"URL too long", "p.bin\t" + crc + "\t\t" + longFolder + "\r\n", "", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> guard(m_script.lock);
            m_script.bodies.clear();
            m_script.started.clear();
        }
        if (!c.serve.empty())
            Serve(c.serve, content, c.trailerCrc);
        TWriteDescriptor(m_manager, PATH, c.descriptor);
        ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
        EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{1, PATH, 0, 0}}));
        EXPECT_EQ(m_script.StartedCount(), c.fetched ? 1u : 0u);
        EXPECT_EQ(SDirIsExist(PieceOf(PATH).c_str()), 0);
        EXPECT_TRUE(TListFolder("download").empty());
    }
}

TEST_F(SPakDownloaderThreadsTest, FilesThatNeedNoDownloadAreReadyAtOnce)
{
    // A plain file, and a file without a descriptor (never downloaded: the manager says it need
    // not be, so it is as ready as it will ever be).
    TWriteDescriptor(m_manager, "plain.txt", "plain.txt\t5\t\tpieces\r\n");
    TWriteFileBytes("plain.txt", "on disk");
    ASSERT_EQ(m_manager.AddDownloadTask("plain.txt", 1), 1);
    ASSERT_EQ(m_manager.AddDownloadTask("nodescriptor.txt", 1), 1);
    // A piece delivered with the packages is moved into place and is then current.
    const std::string content = "delivered";
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    uint32_t key[3];
    ASSERT_EQ(m_manager.GetNameKey(PATH, key), 1);
    const std::string delivered = "res/" + std::to_string(key[0]) + "_0_0.ssk";
    TWriteFileBytes(delivered, TPieceBytes(content, Crc(content)));
    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);

    EXPECT_EQ(TReadPakMessages(m_manager, 3),
              (std::vector<TPakMsg>{
                  {0, "plain.txt", 0, 0}, {0, "nodescriptor.txt", 0, 0}, {0, PATH, 0, 0}}));
    EXPECT_EQ(m_script.StartedCount(), 0u);
    EXPECT_EQ(SDirIsExist(delivered.c_str()), 0);
    EXPECT_EQ(SPieceFile::Verify(PieceOf(PATH).c_str()), 1);
}

TEST_F(SPakDownloaderThreadsTest, OnlyEventsOfTheRunningTransferCount)
{
    const std::string content = "piece content";
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    Serve("p.bin", content, Crc(content));
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.before[std::string(URL) + "/pieces/p.bin"] = {
            TEvent(SDTE_FILE_DONE, "./download/other.bin"),
            TEvent(SDTE_PROGRESS, "./download/other.bin", 1, 2),
            TEvent(SDTE_PROGRESS, "./download/p.bin", 10, 20, 99),
            TEvent(SDTE_TOTAL, "", 10, 20),
            TEvent(SDTE_SPEED, "", 5, 3),
        };
    }
    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    // Progress carries received and total bytes; speed turns bytes per ms into bytes per s.
    EXPECT_EQ(TReadPakMessages(m_manager, 1),
              (std::vector<TPakMsg>{{2, PATH, 10, 20}, {3, PATH, 5000, 0}, {0, PATH, 0, 0}}));
}

TEST_F(SPakDownloaderThreadsTest, CancelEndsOnlyTheRunningPathAndDropsQueuedOnes)
{
    const std::string content = "piece content";
    const std::string line = "\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n";
    TWriteDescriptor(m_manager, "data/held.bin", "held.bin" + line);
    TWriteDescriptor(m_manager, "data/queued.bin", "queued.bin" + line);
    TWriteDescriptor(m_manager, "data/other.bin", "other.bin" + line);
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.held.push_back(std::string(URL) + "/pieces/held.bin");
    }
    TWriteFileBytes("sentinel.txt", "plain");
    TWriteDescriptor(m_manager, "sentinel.txt", "sentinel.txt" + line);

    ASSERT_EQ(m_manager.AddDownloadTask("data/held.bin", 1), 1);
    ASSERT_TRUE(TWaitUntil([&] { return m_script.StartedCount() == 1; }));
    // Queued twice behind the running transfer, then cancelled: never started.
    ASSERT_EQ(m_manager.AddDownloadTask("data/queued.bin", 1), 1);
    ASSERT_EQ(m_manager.AddDownloadTask("data/queued.bin", 0), 1);
    m_manager.CancelDownload("data/queued.bin");
    // A cancel of a path that is not running does nothing.
    m_manager.CancelDownload("data/other.bin");
    // A path that needs no download is not cancelled.
    m_manager.CancelDownload("sentinel.txt");
    m_manager.CancelDownload("data/held.bin");
    // The held transfer reports progress at every poll: the cancel is taken all the same.
    std::vector<TPakMsg> messages = TReadPakMessages(m_manager, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (TPakMsg{1, "data/held.bin", 0, 0}));
    ASSERT_EQ(m_manager.AddDownloadTask("sentinel.txt", 1), 1);
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, "sentinel.txt", 0, 0}}));
    EXPECT_EQ(m_script.StartedUrls(),
              (std::vector<std::string>{std::string(URL) + "/pieces/held.bin"}));
    std::lock_guard<std::mutex> guard(m_script.lock);
    EXPECT_EQ(m_script.clears, 1);
}

TEST_F(SPakDownloaderThreadsTest, AFailedInstallIsRetriedAHundredMillisecondsLater)
{
    STimeSetTestMilliSecondes(5000);
    const std::string content = "piece content";
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    Serve("p.bin", content, Crc(content));
    // A folder in the piece's place makes the installation fail.
    const std::string piece = PieceOf(PATH);
    SDirCreate((piece + "/blocker").c_str(), 0);
    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    ASSERT_TRUE(TWaitUntil([&] { return m_script.StartedCount() == 1; }));
    // The next download runs while the install waits; the retry time has not come.
    TWriteFileBytes("sentinel.txt", "plain");
    TWriteDescriptor(m_manager, "sentinel.txt", "sentinel.txt\t1\t\tpieces\r\n");
    ASSERT_EQ(m_manager.AddDownloadTask("sentinel.txt", 1), 1);
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, "sentinel.txt", 0, 0}}));
    SDirDelete(piece.c_str());
    STimeAdvanceTestMilliSecondes(99);
    ASSERT_EQ(m_manager.AddDownloadTask("sentinel.txt", 1), 1);
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, "sentinel.txt", 0, 0}}));
    EXPECT_EQ(SDirIsExist(piece.c_str()), 0);
    STimeAdvanceTestMilliSecondes(1);
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, PATH, 0, 0}}));
    EXPECT_EQ(SPieceFile::Verify(piece.c_str()), 1);
    EXPECT_TRUE(TListFolder("download").empty());
}

TEST_F(SPakDownloaderThreadsTest, APieceThatCanNeverBeInstalledFailsAfterItsRetries)
{
    STimeSetTestMilliSecondes(5000);
    TWriteFileBytes("sentinel.txt", "plain");
    TWriteDescriptor(m_manager, "sentinel.txt", "sentinel.txt\t1\t\tpieces\r\n");
    const std::string content = "piece content";
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    Serve("p.bin", content, Crc(content));
    // A folder in the piece's place makes every installation fail.
    const std::string piece = PieceOf(PATH);
    SDirCreate((piece + "/blocker").c_str(), 0);
    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    SyncWithTheDownloader();
    EXPECT_EQ(TListFolder("download"), (std::vector<std::string>{"p.bin.ctmp"}));
    // Every retry fails; the last one ends the download.
    for (uint32_t retry = 1; retry < SPakDownloader::MAX_INSTALL_RETRIES; ++retry)
    {
        STimeAdvanceTestMilliSecondes(100);
        SyncWithTheDownloader();
        ASSERT_EQ(TListFolder("download"), (std::vector<std::string>{"p.bin.ctmp"})) << retry;
    }
    STimeAdvanceTestMilliSecondes(100);
    TPakMsg outcome;
    EXPECT_TRUE(FolderAtOutcome(&outcome).empty());
    EXPECT_EQ(outcome, (TPakMsg{1, PATH, 0, 0}));
    EXPECT_EQ(SDirIsDirectory(piece.c_str()), 1);
    // Asked again once the way is clear, it is fetched and installed.
    SDirDelete(piece.c_str());
    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    EXPECT_TRUE(FolderAtOutcome(&outcome).empty());
    EXPECT_EQ(outcome, (TPakMsg{0, PATH, 0, 0}));
    EXPECT_EQ(SPieceFile::Verify(piece.c_str()), 1);
}

// Whoever reads an outcome finds the download folder as the outcome leaves it: no download,
// unpacked file or lock of that path is left there once message 0 or 1 is out.
TEST_F(SPakDownloaderThreadsTest, AnOutcomeIsPostedOnlyOnceItsFilesAreGone)
{
    const std::string content = "piece content";
    const std::string line = "\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n";
    TWriteDescriptor(m_manager, "data/good.bin", "good.bin" + line);
    TWriteDescriptor(m_manager, "data/damaged.bin", "damaged.bin" + line);
    TWriteDescriptor(m_manager, "data/missing.bin", "missing.bin" + line);
    Serve("good.bin", content, Crc(content));
    Serve("damaged.bin", content, Crc(content) + 1);
    struct Case
    {
        const char* path;
        int32_t outcome;
    };
    const Case cases[] = {{"data/damaged.bin", 1}, {"data/good.bin", 0}, {"data/missing.bin", 1}};
    for (int round = 0; round < 100; ++round)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.path) + " round " + std::to_string(round));
            // The installed piece goes again, so that every round downloads.
            SDirDelete(PieceOf(c.path).c_str());
            ASSERT_EQ(m_manager.AddDownloadTask(c.path, 1), 1);
            TPakMsg outcome;
            ASSERT_EQ(FolderAtOutcome(&outcome), std::vector<std::string>{});
            ASSERT_EQ(outcome, (TPakMsg{c.outcome, c.path, 0, 0}));
        }
    }
}

TEST_F(SPakDownloaderThreadsTest, OutcomesAreKeptWhenTheRingIsFull)
{
    // More outcomes than the ring holds, none read until all are posted.
    TWriteFileBytes("plain.txt", "on disk");
    TWriteDescriptor(m_manager, "data/held.bin", "held.bin\t1\t\tpieces\r\n");
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.held.push_back(std::string(URL) + "/pieces/held.bin");
    }
    const int count = 7500;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(m_manager.AddDownloadTask("plain.txt", 1), 1);
    // The held transfer behind them starts once every outcome was posted.
    ASSERT_EQ(m_manager.AddDownloadTask("data/held.bin", 1), 1);
    ASSERT_TRUE(TWaitUntil([&] { return m_script.StartedCount() == 1; }, 120000));
    std::vector<TPakMsg> messages = TReadPakMessages(m_manager, count);
    // The held transfer's progress may follow them once there is room again.
    std::vector<TPakMsg> outcomes;
    for (const TPakMsg& message : messages)
    {
        if (message.type != SPakDownloader::MSG_PROGRESS)
            outcomes.push_back(message);
    }
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(count));
    for (const TPakMsg& message : outcomes)
        ASSERT_EQ(message, (TPakMsg{0, "plain.txt", 0, 0}));
}

TEST_F(SPakDownloaderThreadsTest, TheManagerOwnsTheDownloader)
{
    EXPECT_EQ(m_manager.AddDownloadTask(nullptr, 1), 0);
    EXPECT_EQ(m_manager.AddDownloadTask("", 1), 0);
    EXPECT_EQ(m_manager.AddDownloadTask(std::string(256, 'a').c_str(), 1), 0);
    // Shut down during a transfer that never ends: the thread stops, and its lock goes.
    TWriteDescriptor(m_manager, "data/held.bin", "held.bin\t1\t\tpieces\r\n");
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.held.push_back(std::string(URL) + "/pieces/held.bin");
    }
    ASSERT_EQ(m_manager.AddDownloadTask("data/held.bin", 1), 1);
    ASSERT_TRUE(TWaitUntil([&] { return m_script.StartedCount() == 1; }));
    EXPECT_EQ(TListFolder("download"), (std::vector<std::string>{"held.bin.lok"}));
    m_manager.Shutdown();
    EXPECT_TRUE(TListFolder("download").empty());
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
    EXPECT_EQ(m_manager.AddDownloadTask(PATH, 1), 0);
    EXPECT_EQ(m_manager.GetDownloadMessage(), nullptr);
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        EXPECT_EQ(m_script.made, 1);
        EXPECT_EQ(m_script.released, 1);
        EXPECT_EQ(m_script.pauses, 1);
    }
    // A downloader that cannot start is not kept: without a factory there is none.
    SSetDownloadFactory(nullptr);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, URL), 1);
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
    EXPECT_EQ(m_manager.AddDownloadTask(PATH, 1), 0);
    // Nor without a URL.
    SSetDownloadFactory(&TFakeDownload::Create);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, ""), 1);
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
}
} // namespace
