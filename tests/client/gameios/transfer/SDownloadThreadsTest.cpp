/*
 * Runs the package manager's file and URI downloads over real HTTP against a local server. A test
 * writes a descriptor and usually a compressed piece under the served folder, queues a task on
 * m_manager, then reads the manager's messages until the outcome arrives. It then compares three
 * records: the messages, the server's request log, and the files left on disk. The transfers run
 * beside the test, so tests that act in the middle of one first wait for its request to appear in
 * the log.
 */
#include "client/gameios/transfer/SDownload.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SMD5.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPieceFile.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/pak/TDownloadData.h"

// The engine's package and URI downloaders on the HTTP downloader, against the test server.
namespace
{
using Gets = std::vector<std::string>;
constexpr const char* PATH = "data/p.bin";

class SDownloadThreadsTest : public TGameData
{
protected:
    static void SetUpTestSuite()
    {
        // Proxy variables go before HTTP starts up, because unsetenv must not run while another
        // thread may read the environment, and a proxy would take the requests meant for
        // 127.0.0.1.
        TClearProxies();
        ASSERT_EQ(SInitHttp(), 1);
    }
    static void TearDownTestSuite() { SUninitHttp(); }

    void SetUp() override
    {
        // The base runs first because the relative paths below and m_dir / "srv" have to name the
        // same tree, which needs m_dir as the working directory.
        TGameData::SetUp();
        SDirCreate("srv/pieces", 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        // The port stays 0 when the server did not start. Stopping here skips the test body, but
        // gtest still runs TearDown.
        ASSERT_GT(m_server->Port(), 0);
        SSetDownloadFactory(&SCreateDownload);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, m_server->Url("").c_str()), 1);
        ASSERT_EQ(m_manager.DownloadSupport(), 1);
    }

    void TearDown() override
    {
        // The manager stops first, while the factory and the server it uses still exist. One test
        // has already called Shutdown itself, so a second call has to be harmless.
        m_manager.Shutdown();
        SSetDownloadFactory(nullptr);
        m_server.reset();
        TGameData::TearDown();
    }

    // Serves the LZMA-alone encoding of a piece of `content` as pieces/`name`.
    void ServePiece(const std::string& name, const std::string& content, uint32_t trailerCrc)
    {
        // The trailer CRC is passed separately from the content so that a test can serve a piece
        // whose two parts disagree.
        TWriteFileBytes("srv/pieces/" + name, TLzma(TPieceBytes(content, trailerCrc)));
    }

    std::unique_ptr<THttpServer> m_server;
};

TEST_F(SDownloadThreadsTest, ADescribedGameFileEndsAsItsPiece)
{
    const std::string content = TSampleText(50000, 9);
    // The tab-separated fields are the file name, the CRC in decimal, an empty field and the
    // server folder. Folder and name give the request path, here /pieces/p.bin.
    TWriteDescriptor(m_manager, PATH, "p.bin\t" + std::to_string(Crc(content)) + "\t\tpieces\r\n");
    ServePiece("p.bin", content, Crc(content));
    EXPECT_EQ(ShadowPath(PATH), "./autodownload/1877380478.shw");

    ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
    std::vector<TPakMsg> messages = TReadPakMessages(m_manager, 1);
    ASSERT_FALSE(messages.empty());
    // Other messages may come before the outcome, so the last one is compared. Its first field is
    // 0 for success and 1 for a refused or cancelled file.
    EXPECT_EQ(messages.back(), (TPakMsg{0, PATH, 0, 0}));
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /pieces/p.bin"}));
    EXPECT_EQ(PiecePath(PATH), "./data/1877380478_0_0.ssk");
    EXPECT_EQ(SPieceFile::Verify("./data/1877380478_0_0.ssk"), 1);
    EXPECT_TRUE(TListFolder("download").empty());

    SPakfile file;
    ASSERT_EQ(file.Open(PATH), 1);
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_PIECE);
    // The size reported is that of the 50000 bytes of content, without the piece's trailer or its
    // compression.
    EXPECT_EQ(file.GetFileSize(nullptr), content.size());

    // A plain file needs no download.
    TWriteDescriptor(m_manager, "plain.txt", "plain.txt\t1\t\tpieces\r\n");
    TWriteFileBytes("plain.txt", "plain");
    ASSERT_EQ(m_manager.AddDownloadTask("plain.txt", 1), 1);
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, "plain.txt", 0, 0}}));
    // Still the single GET made for p.bin.
    EXPECT_EQ(m_server->Gets().size(), 1u);
}

TEST_F(SDownloadThreadsTest, APieceFetchedAfterAnOverlongAnswerIsInstalled)
{
    // The server keeps the connection and sends bytes beyond the first piece's Content-Length a
    // moment after its body, where the next, unrelated transfer would read them.
    const std::string first = TSampleText(3000, 4);
    const std::string second = TSampleText(4000, 5);
    TWriteDescriptor(m_manager, "data/first.bin",
                     "first.bin\t" + std::to_string(Crc(first)) + "\t\tpieces\r\n");
    TWriteDescriptor(m_manager, "data/second.bin",
                     "second.bin\t" + std::to_string(Crc(second)) + "\t\tpieces\r\n");
    ServePiece("first.bin", first, Crc(first));
    ServePiece("second.bin", second, Crc(second));
    // The delay of 0.2 seconds lets the first transfer finish before the extra bytes arrive on the
    // kept connection, about when the second transfer could reuse it.
    m_server->SetSwitches(R"({"/pieces/first.bin": {"keep_alive": true, "extra": "leftover",)"
                          R"( "extra_delay": 0.2}})");
    ASSERT_EQ(m_manager.AddDownloadTask("data/first.bin", 1), 1);
    ASSERT_EQ(m_manager.AddDownloadTask("data/second.bin", 1), 1);
    std::vector<TPakMsg> outcomes;
    for (const TPakMsg& message : TReadPakMessages(m_manager, 2))
    {
        if (message.type == SPakDownloader::MSG_READY || message.type == SPakDownloader::MSG_FAILED)
            outcomes.push_back(message);
    }
    EXPECT_EQ(outcomes,
              (std::vector<TPakMsg>{{0, "data/first.bin", 0, 0}, {0, "data/second.bin", 0, 0}}));
    EXPECT_EQ(SPieceFile::Verify(PiecePath("data/second.bin").c_str()), 1);
    EXPECT_TRUE(TListFolder("download").empty());
}

TEST_F(SDownloadThreadsTest, AFileThatIsNotTheDescribedPieceIsRefused)
{
    const std::string content = "piece content";
    const std::string crc = std::to_string(Crc(content));
    struct Case
    {
        const char* name;
        std::string descriptor;
        bool served;
        uint32_t trailerCrc;
        size_t gets;
    };
    // XOR with 1 or 2 flips one bit, so the altered CRC is certain to differ from the real one.
    // The last case expects 0 requests: the name has to be refused before anything is sent.
    const std::vector<Case> cases = {
        {"not on the server", "p.bin\t" + crc + "\t\tpieces\r\n", false, 0, 1},
        {"content differs from its trailer", "p.bin\t" + crc + "\t\tpieces\r\n", true,
         Crc(content) ^ 1, 1},
        {"trailer differs from the descriptor",
         "p.bin\t" + std::to_string(Crc(content) ^ 2) + "\t\tpieces\r\n", true, Crc(content), 1},
        {"name leaves the download folder", "../x\t" + crc + "\t\tpieces\r\n", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the piece served by the previous case, so that an unserved case cannot find it.
        SDirDelete("srv/pieces/p.bin");
        if (c.served)
            ServePiece("p.bin", content, c.trailerCrc);
        TWriteDescriptor(m_manager, PATH, c.descriptor);
        // The server's log grows across the cases, so each case counts from its own starting
        // point.
        const size_t before = m_server->Gets().size();
        ASSERT_EQ(m_manager.AddDownloadTask(PATH, 1), 1);
        std::vector<TPakMsg> messages = TReadPakMessages(m_manager, 1);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), (TPakMsg{1, PATH, 0, 0}));
        EXPECT_EQ(m_server->Gets().size(), before + c.gets);
        // A refused piece must not be installed. One left here could also satisfy the next case
        // without a request.
        EXPECT_EQ(SDirIsExist(PiecePath(PATH).c_str()), 0);
        EXPECT_TRUE(TListFolder("download").empty());
    }
}

TEST_F(SDownloadThreadsTest, CancelStopsTheStalledTransferAndQueuedPathsAreNeverFetched)
{
    const std::string line = "\t1\t\tpieces\r\n";
    TWriteDescriptor(m_manager, "data/held.bin", "held.bin" + line);
    TWriteDescriptor(m_manager, "data/queued.bin", "queued.bin" + line);
    TWriteDescriptor(m_manager, "data/other.bin", "other.bin" + line);
    ServePiece("held.bin", TSampleText(20000, 1), 1);
    ServePiece("queued.bin", "queued", 1);
    m_server->SetSwitches(R"({"/pieces/held.bin": {"stall": true, "stall_after": 100}})");
    TWriteFileBytes("sentinel.txt", "plain");
    TWriteDescriptor(m_manager, "sentinel.txt", "sentinel.txt" + line);

    ASSERT_EQ(m_manager.AddDownloadTask("data/held.bin", 1), 1);
    // The transfer has to be under way before the others are queued, so that they wait behind it.
    ASSERT_TRUE(TWaitUntil([&] { return m_server->Gets().size() == 1; }));
    ASSERT_EQ(m_manager.AddDownloadTask("data/queued.bin", 1), 1);
    ASSERT_EQ(m_manager.AddDownloadTask("data/queued.bin", 1), 1);
    // One cancel has to cover both queued entries. other.bin was not queued at all, so cancelling
    // it must change nothing. held.bin goes last, because ending it sooner could let queued.bin
    // start.
    m_manager.CancelDownload("data/queued.bin");
    m_manager.CancelDownload("data/other.bin");
    m_manager.CancelDownload("data/held.bin");
    std::vector<TPakMsg> messages = TReadPakMessages(m_manager, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (TPakMsg{1, "data/held.bin", 0, 0}));
    ASSERT_EQ(m_manager.AddDownloadTask("sentinel.txt", 1), 1);
    // The sentinel is a plain file that needs no request. Had a cancelled path reported anything
    // late, that message would come before this one and break the comparison.
    EXPECT_EQ(TReadPakMessages(m_manager, 1), (std::vector<TPakMsg>{{0, "sentinel.txt", 0, 0}}));
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /pieces/held.bin"}));
    EXPECT_TRUE(TListFolder("download").empty());
}

TEST_F(SDownloadThreadsTest, ShutdownDuringATransferStopsAndJoinsBothWorkers)
{
    TWriteDescriptor(m_manager, "data/held.bin", "held.bin\t1\t\tpieces\r\n");
    ServePiece("held.bin", TSampleText(20000, 1), 1);
    TWriteFileBytes("srv/pic.png", "picture");
    m_server->SetSwitches(R"({"/pieces/held.bin": {"stall": true, "stall_after": 100},)"
                          R"( "/pic.png": {"stall": true}})");
    ASSERT_EQ(m_manager.EnableURICache("Cache"), 1);
    ASSERT_EQ(m_manager.AddDownloadTask("data/held.bin", 1), 1);
    ASSERT_EQ(m_manager.LoadURI(m_server->Url("/pic.png").c_str(), 7, nullptr), 1);
    // Two logged requests mean that the package transfer and the URI transfer have both reached
    // the server, where both stall.
    ASSERT_TRUE(TWaitUntil([&] { return m_server->Gets().size() == 2; }));
    m_manager.Shutdown();
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
    // Neither the temporary files nor the locks stay.
    EXPECT_TRUE(TListFolder("download").empty());
    for (const std::string& name : TListFolder("Cache"))
        ADD_FAILURE() << name;
}

TEST_F(SDownloadThreadsTest, UrisAreFetchedOnceAndCachedByTheirDigest)
{
    TWriteFileBytes("srv/pic.png", "picture");
    ASSERT_EQ(m_manager.EnableURICache("Cache"), 1);
    const std::string uri = m_server->Url("/pic.png");
    char digest[33];
    // The cache name is the MD5 of the URI text, not of the picture: 32 hex digits and the
    // terminator fill the 33 chars.
    SMD5String(uri.data(), static_cast<uint32_t>(uri.size()), digest, sizeof(digest));
    const std::string cached = std::string("Cache/") + digest;
    // A longer temporary file left by an earlier run leaves nothing of itself in the cache.
    TWriteFileBytes(cached + ".tmp", "a longer picture of an earlier run");
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 1, nullptr), 1);
    ASSERT_EQ(m_manager.LoadURI(uri.c_str(), 2, nullptr), 1);
    // Both requests are answered with the same cached path, each under its own id, though the
    // server sees one GET.
    EXPECT_EQ(TReadUriMessages(m_manager, 2),
              (std::vector<TUriMsg>{{0, cached, 1}, {0, cached, 2}}));
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /pic.png"}));
    // The old temporary file has 34 bytes and the picture 7, so writing over it without truncation
    // would leave 27 stale bytes at the end.
    EXPECT_EQ(TReadFileBytes(cached), "picture");
    EXPECT_EQ(SDirIsExist((cached + ".lok").c_str()), 0);
    EXPECT_EQ(SDirIsExist((cached + ".tmp").c_str()), 0);

    // Other schemes are refused by the transfer itself, whatever their case.
    ASSERT_EQ(m_manager.LoadURI("FILE:///etc/passwd", 3, nullptr), 1);
    // LoadURI accepted the request, so the refusal arrives as a message with status 1, and no file
    // may exist at the path it names.
    std::vector<TUriMsg> answers = TReadUriMessages(m_manager, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 1);
    EXPECT_EQ(answers[0].id, 3);
    EXPECT_EQ(SDirIsExist(answers[0].path.c_str()), 0);
}
} // namespace
