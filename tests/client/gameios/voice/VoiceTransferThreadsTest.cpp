/*
 * Runs single uploads and downloads, mostly against the local HTTP test server, and checks the
 * report, the requests made and the files left behind. TTransferReports is the delegate for both
 * directions: it flattens each callback into one string and queues it, and Next hands the strings
 * back in order of arrival. The tests take a transfer's report before they look at the server or
 * the disk, because that report tells them the transfer is over.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "client/gameios/voice/DownLoading.h"
#include "client/gameios/voice/DownLoadingDelegate.h"
#include "client/gameios/voice/UpLoadDelegate.h"
#include "client/gameios/voice/UpLoadOperation.h"
#include "tests/client/gameios/voice/TVoiceServiceFixture.h"

namespace
{
// Collects transfer reports from any thread.
class TTransferReports final : public UpLoadDelegate, public DownLoadingDelegate
{
public:
    void upLoadSuccess(const std::string& result) override { Add("upload:" + result); }
    void downLoadingSuccess(const std::string& path, const std::string& id) override
    {
        Add("saved:" + path + ":" + id);
    }
    void downLoadingFail(const std::string& code, const std::string& id) override
    {
        Add("failed:" + code + ":" + id);
    }
    // Waits (30 s at most) for the next report.
    std::string Next()
    {
        // Removes the oldest report, so each call consumes one. A timeout gives "none", which
        // equals no expected report, so a missing callback fails the comparison instead of hanging
        // the test.
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return !m_reports.empty(); }))
            return "none";
        std::string report = m_reports.front();
        m_reports.erase(m_reports.begin());
        return report;
    }

private:
    void Add(const std::string& report)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reports.push_back(report);
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_reports;
};

class VoiceTransferThreadsTest : public TVoiceServiceFixture
{
protected:
    TTransferReports m_reports;
};

TEST_F(VoiceTransferThreadsTest, UploadSendsTheExactFormAndHeaders)
{
    // The explicit length of 15 keeps the zero byte and what follows it: 4 letters, the zero, a
    // line break of 2 and 8 characters that look like the form's boundary. The content must arrive
    // unchanged despite both.
    const std::string file = std::string("OggS\0\r\n--AaB03x", 15);
    const std::string path = m_dir / "voice.spx";
    TVoiceFiles::WriteFile(path, file);
    UpLoadOperation upload(&m_reports);
    upload.UpLoadingT(path, Server(), ID);
    EXPECT_EQ(m_reports.Next(), std::string("upload:1:0:") + ID);

    const std::string expected =
        "--AaB03x\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n7_10234_1418371200\r\n"
        "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; "
        "filename=\"7_10234_1418371200\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
        file + "\r\n--AaB03x--";
    EXPECT_EQ(m_server.PostBody(1), expected);
    // The form builder is checked against the same text, which tells a fault in building the body
    // from one in sending it.
    EXPECT_EQ(UpLoadOperation::makeBody(ID, file), expected);
    const std::string headers = m_server.PostHeaders(1);
    EXPECT_NE(headers.find("Content-Type: multipart/form-data; boundary=AaB03x\n"),
              std::string::npos);
    EXPECT_NE(headers.find("Content-Length: " + std::to_string(expected.size()) + "\n"),
              std::string::npos);
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_EQ(headers.find("Expect"), std::string::npos);
    EXPECT_EQ(m_server.Gets(), std::vector<std::string>{"POST /acceptVoice/index.php"});
}

// Failures also arrive through upLoadSuccess, with 0 in place of the leading 1. A caller must
// therefore read the result string and cannot go by which callback ran.
TEST_F(VoiceTransferThreadsTest, UploadFailuresReportStatusZero)
{
    const std::string path = m_dir / "voice.spx";
    TVoiceFiles::WriteFile(path, "voice");
    struct TCase
    {
        const char* name;
        std::string server;
        std::string file;
    };
    // A port where nothing listens: the server's, once it is gone, is too racy; port 1 is not.
    const std::vector<TCase> cases = {
        {"not http", "ftp://127.0.0.1:" + std::to_string(m_server.Port()), path},
        {"empty server", "", path},
        {"no listener", "http://127.0.0.1:1", path},
        {"no file", Server(), m_dir / "absent"},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        UpLoadOperation upload(&m_reports);
        upload.UpLoadingT(test.file, test.server, "v1");
        EXPECT_EQ(m_reports.Next(), "upload:0:0:v1");
    }
    // None of the four cases may leave a request here, not even the missing file, whose server
    // address is valid.
    EXPECT_TRUE(m_server.Gets().empty());

    for (int status : {404, 500, 302})
    {
        // For 404 this gives {"/acceptVoice/index.php": {"status": [404]}}. The list includes 302
        // because a redirect counts as a failed upload too.
        m_server.SetSwitches("{\"/acceptVoice/index.php\": {\"status\": [" +
                             std::to_string(status) + "]}}");
        UpLoadOperation upload(&m_reports);
        upload.UpLoadingT(path, Server(), "v1");
        EXPECT_EQ(m_reports.Next(), "upload:0:0:v1") << status;
    }
}

// A failed download must leave an earlier copy untouched, and a complete one must replace it. The
// first argument picks the folder: "2" saves under the temporary path, "1" under the persistent
// one.
TEST_F(VoiceTransferThreadsTest, DownloadSavesOnlyWholeSuccessfulAnswers)
{
    const std::string stored = FileHelper::sharedInstance()->defaultTempFileName("v5");
    TVoiceFiles::WriteFile(stored, "older copy");
    // The server's root is m_dir, so this is the file it sends for v5. Its 3000 bytes differ from
    // the older copy in length and content.
    TVoiceFiles::WriteFile(m_dir / "v5", std::string(3000, 'n'));
    const std::string query = "/acceptVoice/index.php?act=sendVoice&file=v5";

    // Not found, an error status, a peer that closes in the middle: the older copy stays whole.
    struct TCase
    {
        const char* switches;
        const char* report;
    };
    // The code in the report is the HTTP status for 404 and 503, but 18 when the connection drops
    // after 1000 of the 3000 bytes, so it is not always a status.
    const TCase cases[] = {
        {"{\"/acceptVoice/index.php?act=sendVoice&file=v5\": {\"status\": [404]}}",
         "failed:404:v5"},
        {"{\"/acceptVoice/index.php?act=sendVoice&file=v5\": {\"status\": [503]}}",
         "failed:503:v5"},
        {"{\"/acceptVoice/index.php?act=sendVoice&file=v5\": {\"drop_after\": 1000}}",
         "failed:18:v5"},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.switches);
        m_server.SetSwitches(test.switches);
        DownLoading download(&m_reports);
        download.download("2", Server(), "v5");
        EXPECT_EQ(m_reports.Next(), test.report);
        // Writing straight into the stored file would already have destroyed the older copy by the
        // time the transfer broke off.
        EXPECT_EQ(TVoiceFiles::ReadFile(stored), "older copy");
    }

    m_server.SetSwitches("");
    {
        DownLoading download(&m_reports);
        download.download("2", Server(), "v5");
        EXPECT_EQ(m_reports.Next(), "saved:" + stored + ":v5");
    }
    EXPECT_EQ(TVoiceFiles::ReadFile(stored), std::string(3000, 'n'));
    {
        DownLoading download(&m_reports);
        download.download("1", Server(), "v5");
        EXPECT_EQ(m_reports.Next(), "saved:" + PersistentPath("v5") + ":v5");
    }
    EXPECT_EQ(TVoiceFiles::ReadFile(PersistentPath("v5")), std::string(3000, 'n'));
    const std::vector<std::string> gets = m_server.Gets();
    // The failed attempts made requests as well, so just the last one is compared.
    EXPECT_EQ(gets.back(), "GET " + query);
    // No file of the transfers is left beside the stored copies.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "tmp/voice"))
        entries += entry.is_regular_file() ? 1 : 0;
    // The one file is the stored v5; the copy saved with "1" lies under Documents and is not
    // counted. A leftover partial file would make it 2.
    EXPECT_EQ(entries, 1u);
}

TEST_F(VoiceTransferThreadsTest, DownloadRefusesWhatItCannotFetchSafely)
{
    // An answer beyond the largest voice file is not kept.
    TVoiceFiles::WriteFile(m_dir / "big", std::string(DownLoading::MAX_FILE_BYTES + 1, 'b'));
    {
        // The file is one byte over the limit, the smallest size that must be refused.
        DownLoading download(&m_reports);
        download.download("2", Server(), "big");
        EXPECT_EQ(m_reports.Next(), "failed:63:big");
    }
    EXPECT_FALSE(FileHelper::sharedInstance()->isExistPath(TemporaryPath("big")));

    // Ids that are no file names and servers that are not http(s) make no request.
    for (const char* id : {"../big", "a b", ""})
    {
        // Each id breaks the rule in its own way: a path that climbs out of the folder, a space,
        // and no name at all. The report still carries the id as given, so the empty one yields
        // "failed:-1:".
        DownLoading download(&m_reports);
        download.download("2", Server(), id);
        EXPECT_EQ(m_reports.Next(), std::string("failed:-1:") + id);
    }
    // The id is valid here and was requested above, so the refusal can come only from the server's
    // address.
    DownLoading download(&m_reports);
    download.download("2", "file:///etc", "big");
    EXPECT_EQ(m_reports.Next(), "failed:-1:big");
    // The one request is the oversized download; the four refused calls added none.
    EXPECT_EQ(m_server.Gets().size(), 1u);
}
} // namespace
