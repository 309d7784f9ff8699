#include "client/gameios/transfer/SUpload.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/SDir.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TWaitUntil.h"

// The uploader against the test server, which logs each PUT's length and SHA-256.
namespace
{
using Lines = std::vector<std::string>;

// 200,000 bytes of a fixed pattern and their SHA-256.
std::string Pattern()
{
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}
constexpr const char* PATTERN_SHA =
    "d1c71896dc379a7f1037e8a3a194eeb147a8e0e789ed6f2708e0983f1226bb66";
const std::string PATTERN_PUT = std::string("200000 ") + PATTERN_SHA;

class SUploadThreadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TClearProxies(); }

    void SetUp() override
    {
        SDirCreate((m_dir / "srv").c_str(), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
        m_upload = SCreateUpload();
        ASSERT_NE(m_upload, nullptr);
        ASSERT_EQ(m_upload->Init(&m_log), 1);
        TWriteFileBytes(m_dir / "a.bin", Pattern());
    }

    void TearDown() override
    {
        if (m_upload != nullptr)
        {
            m_upload->Uninit();
            m_upload->Release();
        }
        m_server.reset();
    }

    SUTaskInfo Task(const std::string& urlPath, const std::string& file) const
    {
        SUTaskInfo task = {};
        snprintf(task.url, sizeof(task.url), "%s", m_server->Url(urlPath).c_str());
        snprintf(task.path, sizeof(task.path), "%s", (m_dir / file).c_str());
        return task;
    }

    // Pops until the batch ends (SDTE_ALL_DONE or SDTE_FAILED), or fails after a generous wait;
    // the events in the order taken. A pop need not wait for the server, so the wait is counted
    // in time rather than in pops: a loaded machine may leave the server thread unscheduled for
    // many of them.
    std::vector<SUTaskEvent> Drain()
    {
        std::vector<SUTaskEvent> events;
        bool ended = false;
        TWaitUntil(
            [&]
            {
                SUTaskEvent event = {};
                while (m_upload->PopTaskEvent(&event) == 1)
                {
                    events.push_back(event);
                    if (event.type == SDTE_ALL_DONE || event.type == SDTE_FAILED)
                        return ended = true;
                }
                return false;
            },
            3 * TWAIT_MS);
        if (!ended)
            ADD_FAILURE() << "the batch did not end";
        return events;
    }

    // The event types of `events` without the progress reports.
    static std::vector<int32_t> Types(const std::vector<SUTaskEvent>& events)
    {
        std::vector<int32_t> types;
        for (const SUTaskEvent& event : events)
        {
            if (event.type != SDTE_PROGRESS)
                types.push_back(event.type);
        }
        return types;
    }

    // Every progress report of `events` counts against the whole file: libcurl calls the
    // progress callback before it knows the size it sends (while it connects, and again after a
    // retry starts the transfer over), and a report then would say 0 bytes to send.
    static void ExpectWholeFileProgress(const std::vector<SUTaskEvent>& events)
    {
        for (const SUTaskEvent& event : events)
        {
            if (event.type != SDTE_PROGRESS)
                continue;
            EXPECT_EQ(event.value2, 200000) << "sent " << event.value1;
            EXPECT_GE(event.value1, 0);
            EXPECT_LE(event.value1, event.value2);
        }
    }

    Lines Puts(const std::string& path, int times) const
    {
        return Lines(static_cast<size_t>(times), path + " " + PATTERN_PUT);
    }

    TTempDir m_dir;
    std::unique_ptr<THttpServer> m_server;
    SStrOutput m_log;
    IUpload* m_upload = nullptr;
};

TEST_F(SUploadThreadsTest, BlockUploadSendsEachFileWhole)
{
    TWriteFileBytes(m_dir / "empty.bin", "");
    SUTaskInfo tasks[] = {Task("/up/a.bin", "a.bin"), Task("/up/e", "empty.bin")};
    EXPECT_EQ(m_upload->BlockUpload(tasks, 2), 1);
    EXPECT_EQ(m_server->Puts(),
              (Lines{"/up/a.bin " + PATTERN_PUT,
                     "/up/e 0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}));
    EXPECT_EQ(m_upload->GetLastError(), 0);
    // No task: nothing is sent, and that is no failure.
    EXPECT_EQ(m_upload->BlockUpload(tasks, 0), 1);
    EXPECT_EQ(m_server->Puts().size(), 2u);
}

TEST_F(SUploadThreadsTest, BlockUploadOfAMissingFileFailsBeforeAnyRequest)
{
    SUTaskInfo tasks[] = {Task("/up/gone", "gone.bin")};
    EXPECT_EQ(m_upload->BlockUpload(tasks, 1), 0);
    EXPECT_EQ(m_upload->GetLastError(), 2);
    EXPECT_TRUE(m_server->Requests().empty());
    EXPECT_NE(m_log.GetString().find("Can't find file in the processing of upload!\r\n"),
              std::string::npos);
    // The failure is queued as an event named after the path; without a batch it is not popped.
    SUTaskEvent event = {};
    EXPECT_EQ(m_upload->PopTaskEvent(&event), 0);
}

// Server errors 500, 502, 503 and 504 are retried from the object's budget of five retries,
// each attempt with the whole body; other failures end the upload at once.
TEST_F(SUploadThreadsTest, BlockUploadRetriesServerErrorsWithinItsBudget)
{
    struct Case
    {
        const char* switches;
        int32_t result;
        int puts;
        int32_t lastError;
    };
    const Case cases[] = {
        {R"({"/up/a": {"status": [503, 503, 503, 503, 503]}})", 1, 6, 0},
        {R"({"/up/a": {"status": [500, 502, 504, 503, 500, 503]}})", 0, 6, 22},
        {R"({"/up/a": {"status": [501]}})", 0, 1, 22},
        {R"({"/up/a": {"status": [404]}})", 0, 1, 22},
        {R"({"/up/a": {"drop_after": 0}})", 0, 1, 52},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.switches);
        IUpload* upload = SCreateUpload();
        ASSERT_EQ(upload->Init(nullptr), 1);
        TWriteFileBytes(m_dir / "requests.log", "");
        m_server->SetSwitches(test.switches);
        SUTaskInfo task = Task("/up/a", "a.bin");
        EXPECT_EQ(upload->BlockUpload(&task, 1), test.result);
        EXPECT_EQ(m_server->Puts(), Puts("/up/a", test.puts));
        EXPECT_EQ(upload->GetLastError(), test.lastError);
        upload->Uninit();
        upload->Release();
    }
}

TEST_F(SUploadThreadsTest, TheBlockingBudgetIsSharedByAllCalls)
{
    m_server->SetSwitches(
        R"({"/up/a": {"status": [503, 503, 503]}, "/up/b": {"status": [503, 503, 503]}})");
    SUTaskInfo first = Task("/up/a", "a.bin");
    SUTaskInfo second = Task("/up/b", "a.bin");
    EXPECT_EQ(m_upload->BlockUpload(&first, 1), 1);
    // Two retries are left for the second upload, which needs three.
    EXPECT_EQ(m_upload->BlockUpload(&second, 1), 0);
    Lines expected = Puts("/up/a", 4);
    for (const std::string& line : Puts("/up/b", 3))
        expected.push_back(line);
    EXPECT_EQ(m_server->Puts(), expected);
}

TEST_F(SUploadThreadsTest, ARedirectResendsTheWholeBody)
{
    m_server->SetSwitches(R"({"/up/r": {"redirect": "/up/there"}})");
    SUTaskInfo task = Task("/up/r", "a.bin");
    EXPECT_EQ(m_upload->BlockUpload(&task, 1), 1);
    EXPECT_EQ(m_server->Puts(), (Lines{"/up/r " + PATTERN_PUT, "/up/there " + PATTERN_PUT}));
}

TEST_F(SUploadThreadsTest, ARedirectToAnotherProtocolIsRefused)
{
    const std::string target = "file://" + (m_dir / "copy.bin");
    m_server->SetSwitches(R"({"/up/r": {"redirect": ")" + target + R"("}})");
    SUTaskInfo task = Task("/up/r", "a.bin");
    EXPECT_EQ(m_upload->BlockUpload(&task, 1), 0);
    EXPECT_EQ(m_upload->GetLastError(), 1); // CURLE_UNSUPPORTED_PROTOCOL
    EXPECT_FALSE(SDirIsExist((m_dir / "copy.bin").c_str()));
}

TEST_F(SUploadThreadsTest, ABatchOfOneReportsItsFileAndEnds)
{
    SUTaskInfo task = Task("/up/dir/a.bin", "a.bin");
    ASSERT_EQ(m_upload->UnblockUpload(&task, 1), 1);
    SUTaskEvent event = {};
    ASSERT_EQ(m_upload->PopTaskEvent(&event), 1);
    EXPECT_EQ(event.type, SDTE_FILE_NAME);
    EXPECT_STREQ(event.name, "a.bin");
    ASSERT_EQ(m_upload->PopTaskEvent(&event), 1);
    EXPECT_EQ(event.type, SDTE_START);
    EXPECT_EQ(event.value1, 1);
    std::vector<SUTaskEvent> events = Drain();
    ASSERT_EQ(Types(events), (std::vector<int32_t>{SDTE_FILE_DONE, SDTE_ALL_DONE}));
    EXPECT_EQ(std::string(events[events.size() - 2].name), m_dir / "a.bin");
    EXPECT_EQ(m_server->Puts(), Puts("/up/dir/a.bin", 1));
    ExpectWholeFileProgress(events);
    // Nothing follows the end of the batch.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_upload->PopTaskEvent(&event), 0);
}

TEST_F(SUploadThreadsTest, ABatchRetriesEveryTransferAndStopsWhenTheTaskBudgetIsSpent)
{
    m_upload->SetTryTimes(1, 5);
    m_server->SetSwitches(R"({"/up/a": {"status": [503]}, "/up/b": {"status": [503, 503]}})");
    SUTaskInfo task = Task("/up/a", "a.bin");
    ASSERT_EQ(m_upload->UnblockUpload(&task, 1), 1);
    std::vector<SUTaskEvent> retried = Drain();
    EXPECT_EQ(Types(retried),
              (std::vector<int32_t>{SDTE_FILE_NAME, SDTE_START, SDTE_FILE_DONE, SDTE_ALL_DONE}));
    EXPECT_EQ(m_server->Puts(), Puts("/up/a", 2));
    // The retry waited a second, so the transfer that starts over reports its progress at once.
    ExpectWholeFileProgress(retried);

    task = Task("/up/b", "a.bin");
    ASSERT_EQ(m_upload->UnblockUpload(&task, 1), 1);
    std::vector<SUTaskEvent> events = Drain();
    ASSERT_EQ(Types(events), (std::vector<int32_t>{SDTE_FILE_NAME, SDTE_START, SDTE_FAILED}));
    EXPECT_EQ(std::string(events.back().name), m_dir / "a.bin");
    EXPECT_EQ(m_upload->GetLastError(), 22);
}

TEST_F(SUploadThreadsTest, ABatchWithAMissingFileFails)
{
    SUTaskInfo tasks[] = {Task("/up/a", "a.bin"), Task("/up/gone", "gone.bin")};
    EXPECT_EQ(m_upload->UnblockUpload(tasks, 2), 0);
    EXPECT_EQ(m_upload->GetLastError(), 2);
    // The failure is the newest event, then the start; the task queued before the missing one
    // does not go on sending.
    std::vector<SUTaskEvent> events;
    SUTaskEvent event = {};
    for (int i = 0; i < 20; ++i)
    {
        if (m_upload->PopTaskEvent(&event) == 1)
            events.push_back(event);
    }
    ASSERT_EQ(Types(events), (std::vector<int32_t>{SDTE_FAILED, SDTE_START}));
    EXPECT_EQ(std::string(events[0].name), m_dir / "gone.bin");
    EXPECT_EQ(events[1].value1, 2);
    EXPECT_TRUE(m_server->Puts().empty());
}

TEST_F(SUploadThreadsTest, APausedBatchSendsNothingUntilResumed)
{
    EXPECT_EQ(m_upload->Pause(), 0);
    EXPECT_EQ(m_upload->Resume(), 0);
    SUTaskInfo task = Task("/up/a", "a.bin");
    ASSERT_EQ(m_upload->UnblockUpload(&task, 1), 1);
    ASSERT_EQ(m_upload->Pause(), 1);
    EXPECT_EQ(m_upload->Pause(), 0);
    SUTaskEvent event = {};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_upload->PopTaskEvent(&event), 0);
    ASSERT_EQ(m_upload->Resume(), 1);
    EXPECT_EQ(Types(Drain()).back(), SDTE_ALL_DONE);
    EXPECT_EQ(m_server->Puts(), Puts("/up/a", 1));
}

TEST_F(SUploadThreadsTest, SetTryTimesWithZeroTriesKeepsTheBudget)
{
    m_upload->SetTryTimes(0, 5);
    m_server->SetSwitches(R"({"/up/a": {"status": [503, 503, 503, 503, 503]}})");
    SUTaskInfo task = Task("/up/a", "a.bin");
    EXPECT_EQ(m_upload->BlockUpload(&task, 1), 1);
    EXPECT_EQ(m_server->Puts(), Puts("/up/a", 6));
}

TEST_F(SUploadThreadsTest, OnlyHttpAndHttpsAreSpoken)
{
    SUTaskInfo task = Task("/up/a", "a.bin");
    snprintf(task.url, sizeof(task.url), "file://%s", (m_dir / "copy.bin").c_str());
    EXPECT_EQ(m_upload->BlockUpload(&task, 1), 0);
    EXPECT_EQ(m_upload->GetLastError(), 1); // CURLE_UNSUPPORTED_PROTOCOL
    EXPECT_FALSE(SDirIsExist((m_dir / "copy.bin").c_str()));
}
} // namespace
