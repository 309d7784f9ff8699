/*
 * Runs one GET and one PUT at the same time on a single pump and checks that neither disturbs the
 * other. The fixture starts a local HTTP server over a temporary directory and keeps the easy
 * handles, the pump and the upload file until tear-down. The test adds both handles to the pump,
 * then alternates stepping it with draining finished transfers until two have been handed out. It
 * then compares the results, the received bytes and the server's own log.
 */
#include "client/gameios/transfer/SCurlPump.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "client/gameios/transfer/SHttpOptions.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TWaitUntil.h"

// The transfer set on its own: transfers of either direction share it, against the test
// server (which logs each PUT's length and SHA-256).
namespace
{
class SCurlPumpThreadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TClearProxies();
        ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
    }
    static void TearDownTestSuite() { curl_global_cleanup(); }

    void SetUp() override
    {
        SDirCreate((m_dir / "srv").c_str(), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
    }

    // The order matters: libcurl requires an easy handle to leave its multi handle before it is
    // cleaned up, and the upload file stays open until no transfer can read it.
    void TearDown() override
    {
        for (CURL* easy : m_handles)
        {
            m_pump.Remove(easy);
            curl_easy_cleanup(easy);
        }
        SFile::Close(m_file);
        m_server.reset();
    }

    // 200,000 bytes of a fixed pattern (the uploader tests' one, whose SHA-256 is known).
    static std::string UploadBytes()
    {
        std::string bytes(200000, '\0');
        // The i / 256 term shifts each 256-byte block by one, so blocks differ: byte 0 is 0, while
        // byte 256 is (33536 + 1) & 0xff = 1. A misplaced block therefore changes the hash.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
        return bytes;
    }

    // 300,000 bytes of another pattern.
    static std::string DownloadBytes()
    {
        std::string bytes(300000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 1000) & 0xff);
        return bytes;
    }

    // libcurl treats a return value other than the byte count it passed as a write error, so the
    // full size * count is reported.
    static size_t Append(char* data, size_t size, size_t count, void* target)
    {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    }

    // Without a write callback libcurl would print the response body to stdout.
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    // A new easy handle with the options every transfer shares, kept for the tear-down.
    CURL* NewTransfer(const std::string& urlPath)
    {
        CURL* easy = curl_easy_init();
        if (easy == nullptr)
            return nullptr;
        // Stored before the options are set, so a handle whose setup fails is still cleaned up by
        // TearDown.
        m_handles.push_back(easy);
        const std::string url = m_server->Url(urlPath);
        if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L) != CURLE_OK ||
            SHttpSetSafetyOptions(easy, SHTTP_DEFAULT_STALL_SECONDS) != CURLE_OK)
            return nullptr;
        return easy;
    }

    TTempDir m_dir;
    std::unique_ptr<THttpServer> m_server;
    SCurlPump m_pump;
    std::vector<CURL*> m_handles;
    int32_t m_file = -1;
};

TEST_F(SCurlPumpThreadsTest, AnUploadAndADownloadRunAtOnceOnOnePump)
{
    const std::string served = DownloadBytes();
    TWriteFileBytes(m_dir / "srv/get.bin", served);
    const std::string sent = UploadBytes();
    TWriteFileBytes(m_dir / "put.bin", sent);
    m_file = SFile::Open((m_dir / "put.bin").c_str(), 0);
    ASSERT_NE(m_file, -1);
    ASSERT_TRUE(m_pump.Open());

    std::string received;
    CURL* get = NewTransfer("/get.bin");
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(curl_easy_setopt(get, CURLOPT_WRITEFUNCTION, &Append), CURLE_OK);
    ASSERT_EQ(curl_easy_setopt(get, CURLOPT_WRITEDATA, &received), CURLE_OK);
    CURL* put = NewTransfer("/up/put.bin");
    ASSERT_NE(put, nullptr);
    // The body setup gets the address of m_file, a member that outlives the transfer.
    ASSERT_EQ(SHttpSetFileBody(put, &m_file, static_cast<int64_t>(sent.size())), CURLE_OK);
    ASSERT_EQ(curl_easy_setopt(put, CURLOPT_WRITEFUNCTION, &Discard), CURLE_OK);
    ASSERT_EQ(m_pump.Add(get), CURLM_OK);
    ASSERT_EQ(m_pump.Add(put), CURLM_OK);

    // Each ended transfer is handed out once, with its own result.
    std::map<void*, int32_t> results;
    // Counted apart from the map, where a transfer handed out twice would only overwrite its own
    // entry.
    int32_t handedOut = 0;
    // Starts at 2 so that the later check for 0 passes only if Step has updated it.
    int32_t running = 2;
    const bool ended = TWaitUntil(
        [&]
        {
            const SCurlPump::SStepResult step = m_pump.Step(running, true);
            EXPECT_TRUE(step.Ok()) << step.LogText() << step.code;
            void* easy = nullptr;
            int32_t result = -1;
            while (m_pump.NextDone(easy, result))
            {
                results[easy] = result;
                ++handedOut;
            }
            // A failed step ends the wait early, and the count check below then reports any
            // missing transfer.
            return handedOut >= 2 || !step.Ok();
        },
        3 * TWAIT_MS);
    ASSERT_TRUE(ended);
    EXPECT_EQ(handedOut, 2);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(results, (std::map<void*, int32_t>{{get, CURLE_OK}, {put, CURLE_OK}}));
    // Compared as a bool so that a mismatch does not print 300,000 bytes of binary data.
    EXPECT_TRUE(received == served) << received.size() << " bytes received";
    EXPECT_EQ(m_server->Puts(),
              (std::vector<std::string>{
                  "/up/put.bin 200000 "
                  "d1c71896dc379a7f1037e8a3a194eeb147a8e0e789ed6f2708e0983f1226bb66"}));
    // Either may reach the server's log first.
    std::vector<std::string> requests = m_server->Gets();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /get.bin", "PUT /up/put.bin"}));
}
} // namespace
