/*
 * Runs the downloader against the fixture's HTTP server, whose contents are set with Serve and
 * whose faults are scripted as JSON through SetSwitches. A blocking download is judged by its
 * return value, GetLastError, the log and the files left on disk. A batch is started by
 * UnblockDownload and then moves on only while PopTaskEvent is polled, which is what RunBatch does
 * until an end event comes. The fixture's m_download keeps its attempt budget between calls, and
 * the server's list of GETs grows through a whole test, so tests set the budget anew or compare
 * just the tail of that list. Watched downloads use a downloader of their own, created with a
 * TTryNotes that must outlive it.
 */
#include "client/gameios/transfer/SDownload.h"

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/transfer/IDownloadTryWatch.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/STime.h"
#include "tests/client/gameios/transfer/TTransferFixture.h"

namespace
{
using Gets = std::vector<std::string>;

// Adds to the fixture the few steps that the tests share: one blocking download, a file check, and
// a poll loop with a filter for its events. Block goes through the fixture's downloader, so tests
// with a watch call BlockDownload on their own instance instead.
class SDownloadTest : public TTransferFixture
{
protected:
    // One blocking download of a single task.
    int32_t Block(const SDTaskInfo& task) { return m_download->BlockDownload(&task, 1); }

    // Used for files as well as temporary files; a nonzero answer counts as present.
    bool Exists(const std::string& path) const { return SDirIsExist(path.c_str()) != 0; }

    // Pops events until the batch ends (SDTE_ALL_DONE or SDTE_FAILED) or too many rounds passed.
    std::vector<SDTaskEvent> RunBatch(IDownload* download = nullptr)
    {
        // A default argument cannot name a non-static member, so null stands for the fixture's own
        // downloader.
        if (download == nullptr)
            download = m_download;
        std::vector<SDTaskEvent> events;
        // The limit keeps a batch that never ends from hanging the test run. The list then lacks
        // an end event, so callers first assert that it is not empty, because back() on an empty
        // vector is undefined, and then check the type of its last event.
        for (int round = 0; round < 2000; ++round)
        {
            SDTaskEvent event;
            // Zero means that no event is ready at the moment, not that the batch is over. The
            // empty round still counts towards the limit.
            if (!download->PopTaskEvent(&event))
                continue;
            // Stored before the type is looked at, so the end event itself is the last element of
            // the result.
            events.push_back(event);
            if (event.type == SDTE_ALL_DONE || event.type == SDTE_FAILED)
                break;
        }
        return events;
    }

    // The events of these types only, as "type name" texts.
    static std::vector<std::string> Only(const std::vector<SDTaskEvent>& events,
                                         std::vector<int32_t> types)
    {
        // The result follows the order of the events; the order in which the types are passed has
        // no influence.
        std::vector<std::string> kept;
        for (const SDTaskEvent& event : events)
        {
            for (int32_t type : types)
            {
                // The type goes into the text as its number: 0 is SDTE_START, 2 SDTE_FILE_NAME, 4
                // SDTE_FILE_DONE and 10 SDTE_ALL_DONE in the expected lists below. An event
                // without a name keeps the separating space, hence texts such as "10 ".
                if (event.type == type)
                    kept.push_back(std::to_string(type) + " " + event.name);
            }
        }
        return kept;
    }
};

// The status list is used up one entry per request: the first GET gets 503, the second 502, and
// the third finds the list empty and receives the file. That makes three GETs for one successful
// call.
TEST_F(SDownloadTest, ServerErrorsAreRetriedUntilTheFileArrives)
{
    const std::string content = TSampleText(30000, 1);
    Serve("a.bin", content);
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 502]}})");
    ASSERT_EQ(Block(Task("a.bin", 0, 0)), 1);
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /a.bin", "GET /a.bin", "GET /a.bin"}));
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), content);
    EXPECT_FALSE(Exists(Local("a.bin.tmp")));
    ASSERT_FALSE(m_server->Requests().empty());
    // The raw record is separated by tabs and ends with the agent name the client sent. The two
    // tabs in a row enclose a field that is empty for this plain request.
    EXPECT_EQ(m_server->Requests()[0], "GET\t/a.bin\t\tlibcurl-agent/1.0");
}

// A watch that notes every failed attempt it is told of, and what ended the download, and asks
// the call to end once `stop` says so.
class TTryNotes : public IDownloadTryWatch
{
public:
    // The function is called from inside the download, so whatever it captures by reference has to
    // live until the download calls are over.
    explicit TTryNotes(std::function<bool()> stop) : m_stop(std::move(stop)) {}
    void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                     const char* reason) override
    {
        // One text per failed attempt: address, attempt/budget, code, reason. The first 503 of a
        // call with the default budget gives the address followed by " 1/60 22 HTTP response code
        // said error".
        Notes.push_back(std::string(url) + " " + std::to_string(attempt) + "/" +
                        std::to_string(budget) + " " + std::to_string(code) + " " + reason);
    }
    // Evaluated afresh at each question, so the answer may change in the middle of a transfer.
    bool StopNow() override { return m_stop(); }
    void OnGaveUp(const char* url, const char* reason) override
    {
        GaveUp.push_back(std::string(url) + " " + reason);
    }

    // Nothing here empties the list between downloads; a test that reuses the object clears it
    // before the next expectation.
    std::vector<std::string> Notes;
    // Kept apart from Notes, so a test can tell a failed attempt, which may be followed by
    // another, from the end of the whole call or batch.
    std::vector<std::string> GaveUp;

private:
    std::function<bool()> m_stop;
};

TEST_F(SDownloadTest, AWatchedCallTellsEachFailedAttemptAndEndsWhenAsked)
{
    Serve("a.bin", "alpha");
    Serve("b.bin", "beta");
    bool stop = false;
    // Captures the flag by reference: setting `stop` later changes the answer of this same watch
    // without creating a new downloader.
    TTryNotes notes([&] { return stop; });
    // The watch is declared before the downloader and the downloader is released at the end of the
    // test, so the pointer stays valid for as long as it is in use.
    IDownload* watched = SCreateDownload(&notes);
    ASSERT_NE(watched, nullptr);
    watched->Init(&m_log);
    const SDTaskInfo a = Task("a.bin", 0, 0);
    const std::string url = m_server->Url("/a.bin");
    // Two server errors, then the file: each failed attempt is told with the call's budget.
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 502]}})");
    ASSERT_EQ(watched->BlockDownload(&a, 1), 1);
    // Attempts are numbered from 1, and 60 is the budget of a downloader on which SetTryTimes was
    // not called. Code 22 is libcurl's CURLE_HTTP_RETURNED_ERROR. The third attempt succeeded and
    // therefore leaves no note.
    EXPECT_EQ(notes.Notes, (Gets{url + " 1/60 22 HTTP response code said error",
                                 url + " 2/60 22 HTTP response code said error"}));
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), "alpha");

    // A stalled transfer ends once the watch asks, without the minute a stall takes to fail,
    // and is not asked again.
    notes.Notes.clear();
    m_server->SetSwitches(R"({"/b.bin": {"stall": true}})");
    // The three GETs of a.bin are already in the list, so the watch has to compare with this count
    // and not with zero.
    const size_t before = m_server->Gets().size();
    // Turns true only when the server has recorded the new GET. The stop thus hits a transfer
    // under way and not the moment before an attempt, a case tested further down.
    TTryNotes stalled([&] { return m_server->Gets().size() > before; });
    IDownload* stalling = SCreateDownload(&stalled);
    ASSERT_NE(stalling, nullptr);
    stalling->Init(&m_log);
    const SDTaskInfo b = Task("b.bin", 0, 0);
    EXPECT_EQ(stalling->BlockDownload(&b, 1), 0);
    // The interrupted attempt is told like a failed one, with 42, libcurl's
    // CURLE_ABORTED_BY_CALLBACK. The budget has 59 attempts left, yet the request count below
    // grows by just one.
    EXPECT_EQ(stalled.Notes, (Gets{m_server->Url("/b.bin") +
                                   " 1/60 42 Operation was aborted by an application callback"}));
    EXPECT_EQ(m_server->Gets().size(), before + 1);
    EXPECT_EQ(m_server->Gets().back(), "GET /b.bin");
    EXPECT_FALSE(Exists(Local("b.bin")));
    stalling->Release();

    // A file the server does not have ends the call at once: no attempt to tell of.
    const SDTaskInfo missing = Task("missing.bin", 0, 0);
    EXPECT_EQ(watched->BlockDownload(&missing, 1), 0);
    // The notes were cleared after the first download, so an empty list shows that the missing
    // file added none.
    EXPECT_TRUE(notes.Notes.empty());

    // Asked to end before an attempt: none is made. A spent budget tells its last attempt.
    stop = true;
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 503, 503]}})");
    // Taken before the call, so the equal count afterwards proves that no request went out.
    const size_t asked = m_server->Gets().size();
    EXPECT_EQ(watched->BlockDownload(&a, 1), 0);
    EXPECT_EQ(m_server->Gets().size(), asked);
    EXPECT_TRUE(notes.Notes.empty());
    stop = false;
    // Sets the budget anew after the failed calls. For a blocking call the number is the total of
    // attempts: 2 gives 1/2 and 2/2, and the third 503 in the script is never reached.
    watched->SetTryTimes(2, 0);
    EXPECT_EQ(watched->BlockDownload(&a, 1), 0);
    EXPECT_EQ(notes.Notes, (Gets{url + " 1/2 22 HTTP response code said error",
                                 url + " 2/2 22 HTTP response code said error"}));
    watched->Release();
}

// Repeats the checks of the blocking call for batches. The main difference is the budget: in a
// batch the try count is the number of repeats, so the first fetch comes on top of it.
TEST_F(SDownloadTest, AWatchedBatchTellsEachFailedAttemptOfAFileAndEndsWhenAsked)
{
    Serve("a.bin", "alpha");
    Serve("b.bin", TSampleText(20000, 3));
    TTryNotes notes([] { return false; });
    IDownload* watched = SCreateDownload(&notes);
    ASSERT_NE(watched, nullptr);
    watched->Init(&m_log);
    // Each file of a batch may be fetched once and asked again as often as the try count says.
    watched->SetTryTimes(2, 0);
    const SDTaskInfo a = Task("a.bin", 0, 0);
    const std::string url = m_server->Url("/a.bin");
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 502]}})");
    // Returns as soon as the batch is started; the transfer itself happens while RunBatch polls.
    // The third argument asks for temporary files to be continued.
    ASSERT_EQ(watched->UnblockDownload(&a, 1, 1, 1), 1);
    std::vector<SDTaskEvent> events = RunBatch(watched);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
    // A try count of 2 means one fetch and two repeats, hence a budget of 3. Two errors use up two
    // of them and the third attempt brings the file.
    EXPECT_EQ(notes.Notes, (Gets{url + " 1/3 22 HTTP response code said error",
                                 url + " 2/3 22 HTTP response code said error"}));
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), "alpha");

    // A spent budget tells its last attempt and ends the batch.
    notes.Notes.clear();
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 503, 503]}})");
    ASSERT_EQ(watched->UnblockDownload(&a, 1, 1, 1), 1);
    events = RunBatch(watched);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_FAILED);
    // Now all three attempts meet a 503. The last one is noted as 3/3 before the batch reports
    // SDTE_FAILED.
    EXPECT_EQ(notes.Notes, (Gets{url + " 1/3 22 HTTP response code said error",
                                 url + " 2/3 22 HTTP response code said error",
                                 url + " 3/3 22 HTTP response code said error"}));

    // A file the server does not have ends the batch at once: no attempt to tell of.
    notes.Notes.clear();
    const SDTaskInfo missing = Task("missing.bin", 0, 0);
    ASSERT_EQ(watched->UnblockDownload(&missing, 1, 1, 1), 1);
    events = RunBatch(watched);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_FAILED);
    EXPECT_TRUE(notes.Notes.empty());
    watched->Release();

    // A stalled transfer ends once the watch asks, as the batch's failure, without the minute a
    // stall takes to fail, and is not asked again.
    m_server->SetSwitches(R"({"/b.bin": {"stall": true, "stall_after": 100}})");
    // Counted after the earlier batches, so that the watch below reacts to the GET of b.bin alone.
    const size_t before = m_server->Gets().size();
    TTryNotes stalled([&] { return m_server->Gets().size() > before; });
    IDownload* stalling = SCreateDownload(&stalled);
    ASSERT_NE(stalling, nullptr);
    stalling->Init(&m_log);
    // Checksum and length are those of the served text, so the stall is the only thing that can go
    // wrong with this transfer.
    const SDTaskInfo b = Task("b.bin", Crc(TSampleText(20000, 3)), 20000);
    ASSERT_EQ(stalling->UnblockDownload(&b, 1, 1, 1), 1);
    events = RunBatch(stalling);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_FAILED);
    // This downloader keeps the default of 60 repeats; with the first fetch the budget reads 61,
    // where the blocking call showed 60.
    EXPECT_EQ(stalled.Notes, (Gets{m_server->Url("/b.bin") +
                                   " 1/61 42 Operation was aborted by an application callback"}));
    // The code of the interrupted transfer remains readable after the batch has ended.
    EXPECT_EQ(stalling->GetLastError(), 42);
    EXPECT_EQ(m_server->Gets().size(), before + 1);
    EXPECT_FALSE(Exists(Local("b.bin")));
    stalling->Release();
}

// What ended a watched call or batch is told once, naming the file by its address and, for an
// HTTP error, the server's answer; a batch's file of other bytes than its CRC-32 is an attempt
// that failed, told and asked again. What the watch ended, and what went well, tell nothing.
TEST_F(SDownloadTest, AWatchHearsWhatEndedACallOrABatch)
{
    Serve("a.bin", "alpha");
    struct Case
    {
        const char* what;
        bool batch;
        std::string switches; // the server's switches of a.bin (JSON members)
        // Zero means that no checksum is expected, so the content is not compared.
        uint32_t crc;
        bool stop;
        Gets notes;  // after the file's address
        Gets gaveUp; // likewise
    };
    // The reason text carries the expected checksum as a decimal number, which is what
    // std::to_string gives for an unsigned value.
    const std::string crc = std::to_string(Crc("other"));
    // With a try count of 1 a call has one attempt and a batch has two, so the batch rows list 1/2
    // and 2/2. A wrong checksum in a blocking call is not an attempt that failed: it leaves no
    // note and goes straight to GaveUp. In a batch it is noted with code 0, because the transfer
    // as such went well.
    const Case cases[] = {
        {"a file the server has", false, "", 0, false, {}, {}},
        {"a file the server has not, in a call",
         false,
         R"("/a.bin": {"status": [404]})",
         0,
         false,
         {},
         {" the server answered HTTP 404"}},
        {"a file the server has not, in a batch",
         true,
         R"("/a.bin": {"status": [404]})",
         0,
         false,
         {},
         {" the server answered HTTP 404"}},
        {"server errors past the budget, in a batch",
         true,
         R"("/a.bin": {"status": [503, 503]})",
         0,
         false,
         {" 1/2 22 HTTP response code said error", " 2/2 22 HTTP response code said error"},
         {" the server answered HTTP 503"}},
        {"another checksum, in a call",
         false,
         "",
         Crc("other"),
         false,
         {},
         {" its CRC-32 is not the expected " + crc}},
        {"another checksum, in a batch",
         true,
         "",
         Crc("other"),
         false,
         {" 1/2 0 its CRC-32 is not the expected " + crc,
          " 2/2 0 its CRC-32 is not the expected " + crc},
         {" its CRC-32 is not the expected " + crc}},
        // The attempt it ended is told as one that failed.
        {"ended by the watch",
         true,
         "",
         0,
         true,
         {" 1/2 42 Operation was aborted by an application callback"},
         {}},
    };
    const std::string url = m_server->Url("/a.bin");
    int32_t number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A case that succeeded leaves a.bin behind; deleting it gives each case the same start.
        SDirDelete(Local("a.bin").c_str());
        // Switches of a text of their own: the server counts the requests of each anew.
        ++number;
        // The numbered key names a path that is never requested and only makes the text unique.
        // Case 2 sends {"/case2": {}, "/a.bin": {"status": [404]}}. Without the number, cases 2
        // and 3 would send the same text, and the 404 already used up by the call would be missing
        // for the batch.
        m_server->SetSwitches("{\"/case" + std::to_string(number) + "\": {}" +
                              (c.switches.empty() ? "" : ", " + c.switches) + "}");
        // The captured reference points into the table, which outlives the watch and the
        // downloader of this round.
        TTryNotes notes([&c] { return c.stop; });
        IDownload* watched = SCreateDownload(&notes);
        ASSERT_NE(watched, nullptr);
        watched->Init(&m_log);
        watched->SetTryTimes(1, 0);
        // The length 5 is right for "alpha" in each case, so a row with another checksum fails on
        // the checksum alone.
        const SDTaskInfo task = Task("a.bin", c.crc, 5);
        if (c.batch)
        {
            ASSERT_EQ(watched->UnblockDownload(&task, 1, 1, 1), 1);
            // The events are not looked at, since the watch's lists are what is compared here, but
            // without this polling the batch would not move.
            RunBatch(watched);
        }
        else
        {
            watched->BlockDownload(&task, 1);
        }
        // The server's address is known only at run time, so the table holds the tails and the
        // address is put in front here.
        Gets notesWanted;
        for (const std::string& note : c.notes)
            notesWanted.push_back(url + note);
        Gets gaveUpWanted;
        for (const std::string& gaveUp : c.gaveUp)
            gaveUpWanted.push_back(url + gaveUp);
        EXPECT_EQ(notes.Notes, notesWanted);
        // The log is printed with a mismatch, as it may hold the reason of the failure.
        EXPECT_EQ(notes.GaveUp, gaveUpWanted) << m_log.GetString();
        watched->Release();
    }
}

// Follows the budget of one downloader over several calls: a failed call does not refill it,
// SetTryTimes sets it, and a success brings back the default.
TEST_F(SDownloadTest, TheAttemptBudgetHoldsUntilACallSucceeds)
{
    Serve("a.bin", "alpha");
    Serve("b.bin", "beta");
    m_server->SetSwitches(R"({"/a.bin": {"status": [503, 503, 503]}})");
    m_download->SetTryTimes(2, 0);
    EXPECT_EQ(Block(Task("a.bin", 0, 0)), 0);
    EXPECT_EQ(m_download->GetLastError(), 22);
    // Two attempts for a budget of 2; the third 503 in the script stays unused.
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /a.bin", "GET /a.bin"}));
    EXPECT_FALSE(Exists(Local("a.bin.tmp")));
    // The failed call spent the budget: the next makes no request.
    EXPECT_EQ(Block(Task("b.bin", 0, 0)), 0);
    EXPECT_EQ(m_server->Gets().size(), 2u);
    EXPECT_FALSE(Exists(Local("b.bin")));
    // A success restores the default of 60.
    m_download->SetTryTimes(1, 0);
    EXPECT_EQ(Block(Task("b.bin", 0, 0)), 1);
    m_server->SetSwitches(R"({"/a.bin": {"status": [500, 504]}})");
    EXPECT_EQ(Block(Task("a.bin", 0, 0)), 1);
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), "alpha");
    // Two GETs from the first failed call, none from the second, one for b.bin and three for a.bin
    // (500, 504, then the file) make six.
    EXPECT_EQ(m_server->Gets().size(), 6u);
}

TEST_F(SDownloadTest, OtherHttpErrorsFailAtOnce)
{
    Serve("a.bin", "alpha");
    // These answers are final, unlike 500, 502, 503 and 504, which the tests above see repeated.
    // Each status would be served once only, so a repeated request would fetch the file and be
    // noticed both in the return value and in the count.
    for (const char* switches :
         {R"({"/a.bin": {"status": [501]}})", R"({"/a.bin": {"status": [404]}})",
          R"({"/a.bin": {"status": [403]}})"})
    {
        SCOPED_TRACE(switches);
        const size_t before = m_server->Gets().size();
        m_server->SetSwitches(switches);
        EXPECT_EQ(Block(Task("a.bin", 0, 0)), 0);
        EXPECT_EQ(m_download->GetLastError(), 22);
        EXPECT_EQ(m_server->Gets().size(), before + 1);
        EXPECT_FALSE(Exists(Local("a.bin.tmp")));
        EXPECT_FALSE(Exists(Local("a.bin")));
        // A failure does not restore the budget, so it is set back to the default before the next
        // status is tried.
        m_download->SetTryTimes(60, 0);
    }
    // A file the server does not have.
    EXPECT_EQ(Block(Task("missing.bin", 0, 0)), 0);
    EXPECT_EQ(m_download->GetLastError(), 22);
    EXPECT_FALSE(Exists(Local("missing.bin.tmp")));
}

TEST_F(SDownloadTest, AFailureWritesOneErrorLine)
{
    const int64_t seconds = 1400000000;
    // Fixes the clock, so the time stamp in the log line can be computed in advance with the same
    // formatting function.
    STimeSetTestTime(seconds);
    char stamp[STIME_TEXT_SIZE];
    SFormatDateTime(seconds, stamp);
    m_server->SetSwitches(R"({"/a.bin": {"status": [501]}})");
    const SDTaskInfo task = Task("a.bin", 0, 0);
    EXPECT_EQ(Block(task), 0);
    // Done before the checks: the ASSERT below leaves the test when it fails, and the fixed time
    // would then stay in force for the tests that follow.
    STimeClearTestClock();
    // The first part is compared as plain text because path and address contain characters, such
    // as dots, that have a meaning in a regular expression.
    const std::string expected = std::string("\n") + stamp + ">>FileName: " + task.path +
                                 ". UrlName: " + task.url + ".  Last Error Number: ";
    const std::string& text = m_log.GetString();
    // Has to be an ASSERT: it guarantees that the text is at least as long as the prefix, and
    // substr below throws if it starts past the end.
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    // regex_match has to cover the whole rest, so a second log line would make it fail. The error
    // number itself is left open.
    EXPECT_TRUE(std::regex_match(text.substr(expected.size()),
                                 std::regex("[0-9]+\\. Error:HTTP response code said error\\. "
                                            "Happened in the block download\\. Can't download "
                                            "the file!")))
        << text;
}

TEST_F(SDownloadTest, TemporaryFilesAreContinuedOnlyWhenTheyCanBe)
{
    const std::string content = TSampleText(40000, 2);
    Serve("f.bin", content);
    std::string wrong = content;
    // Flips a single bit and keeps the length, so only the checksum can reveal that this temporary
    // file is wrong.
    wrong[100] ^= 1;
    struct Case
    {
        const char* name;
        const char* temp; // "" none
        bool inPlace;
        Gets gets;
    };
    // The content has 40000 bytes. A temporary file of 10000 is continued from offset 10000; one
    // of 40000 with the right checksum is complete and needs no request. One of 40004 bytes, or of
    // 40000 with the flipped bit, is given up and the file is fetched from the start.
    const std::vector<Case> cases = {
        {"shorter", "prefix", false, {"GET /f.bin bytes=10000-"}},
        {"full length, right CRC", "full", false, {}},
        {"longer", "longer", false, {"GET /f.bin"}},
        {"full length, wrong CRC", "wrong", false, {"GET /f.bin"}},
        {"file in place", "", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case ended with a correct f.bin, and with a matching checksum that alone
        // would satisfy the task without a request.
        SDirDelete(Local("f.bin").c_str());
        const std::string temp = c.temp;
        if (temp == "prefix")
            TWriteFileBytes(Local("f.bin.tmp"), content.substr(0, 10000));
        else if (temp == "full")
            TWriteFileBytes(Local("f.bin.tmp"), content);
        else if (temp == "longer")
            TWriteFileBytes(Local("f.bin.tmp"), content + "tail");
        else if (temp == "wrong")
            TWriteFileBytes(Local("f.bin.tmp"), wrong);
        if (c.inPlace)
            TWriteFileBytes(Local("f.bin"), content);
        const size_t before = m_server->Gets().size();
        EXPECT_EQ(Block(Task("f.bin", Crc(content), static_cast<int64_t>(content.size()))), 1);
        Gets gets = m_server->Gets();
        // The list covers the whole test; the part from `before` on belongs to this case. It is
        // compared as a whole, so an additional request also counts as a failure.
        EXPECT_EQ(Gets(gets.begin() + static_cast<long>(before), gets.end()), c.gets);
        EXPECT_EQ(TReadFileBytes(Local("f.bin")), content);
        EXPECT_FALSE(Exists(Local("f.bin.tmp")));
    }
}

TEST_F(SDownloadTest, BrokenTransfersEndByteExact)
{
    const std::string content = TSampleText(40000, 3);
    Serve("f.bin", content);
    struct Case
    {
        const char* name;
        std::string switches;
        bool crc;
        std::string temp;
        Gets gets;
    };
    // A checksum decides whether pieces may be joined: with it the second request starts at byte
    // 15000, without it at zero.
    const std::vector<Case> cases = {
        // Continued from what arrived.
        {"drop with CRC",
         R"({"/f.bin": {"drop_after": 15000}})",
         true,
         "",
         {"GET /f.bin", "GET /f.bin bytes=15000-"}},
        // Without a CRC nothing is joined: fetched again from the start.
        {"drop without CRC",
         R"({"/f.bin": {"drop_after": 15000, "drop_times": 1}})",
         false,
         "",
         {"GET /f.bin", "GET /f.bin"}},
        // A server without ranges answers 200: the range error starts over.
        {"range ignored",
         R"({"/f.bin": {"ignore_range": true}})",
         true,
         content.substr(0, 10000),
         {"GET /f.bin bytes=10000-", "GET /f.bin"}},
        // A stale, longer temporary file leaves no tail behind.
        {"stale tail without CRC", "{}", false, content + std::string(5000, 'x'), {"GET /f.bin"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With a checksum, an f.bin left by the previous case would count as finished and no
        // request would be made.
        SDirDelete(Local("f.bin").c_str());
        if (!c.temp.empty())
            TWriteFileBytes(Local("f.bin.tmp"), c.temp);
        m_server->SetSwitches(c.switches);
        const size_t before = m_server->Gets().size();
        // Checksum and length are given together or are both zero, which leaves the downloader
        // nothing to check a continued file against.
        const SDTaskInfo task =
            c.crc ? Task("f.bin", Crc(content), static_cast<int64_t>(content.size()))
                  : Task("f.bin", 0, 0);
        EXPECT_EQ(Block(task), 1);
        Gets gets = m_server->Gets();
        EXPECT_EQ(Gets(gets.begin() + static_cast<long>(before), gets.end()), c.gets);
        // In the case of the ignored range, appending the full answer to the 10000 bytes at hand
        // would give 50000 bytes; in the stale case, 5000 bytes of 'x' would remain if the old
        // file were overwritten without being cut.
        EXPECT_EQ(TReadFileBytes(Local("f.bin")), content);
        EXPECT_FALSE(Exists(Local("f.bin.tmp")));
    }
}

// "content" is 7 bytes long, so the announced length fits and only the checksum is wrong. A
// blocking call gives up after one request, whereas a batch spends its retries on the same fault.
TEST_F(SDownloadTest, AWrongChecksumFailsWithoutARetry)
{
    Serve("f.bin", "content");
    EXPECT_EQ(Block(Task("f.bin", Crc("other"), 7)), 0);
    // The transfer went well, so no error code is set; the failure shows in the return value and
    // in the log.
    EXPECT_EQ(m_download->GetLastError(), 0);
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /f.bin"}));
    EXPECT_FALSE(Exists(Local("f.bin.tmp")));
    EXPECT_FALSE(Exists(Local("f.bin")));
    EXPECT_NE(m_log.GetString().find("Block download successfully, but check download file's crc "
                                     "failed."),
              std::string::npos);
}

TEST_F(SDownloadTest, RefusesWhatItCannotFetchSafely)
{
    // Only http and https are spoken.
    SDTaskInfo task = Task("x.bin", 0, 0);
    snprintf(task.url, sizeof(task.url), "%s", "file:///etc/passwd");
    EXPECT_EQ(Block(task), 0);
    EXPECT_EQ(m_download->GetLastError(), 1); // CURLE_UNSUPPORTED_PROTOCOL
    EXPECT_FALSE(Exists(Local("x.bin")));
    // A temporary name that would have to be cut.
    task = Task("x.bin", 0, 0);
    // Directory, slash and filler add up to 254 characters whatever the directory is: with a
    // directory of 20 it is 20 + 1 + 233. The directory must not exceed 253, as the subtraction is
    // unsigned. With ".tmp" the name would need 258.
    const std::string longPath = m_dir.Path() + "/" + std::string(253 - m_dir.Path().size(), 'n');
    ASSERT_EQ(longPath.size(), 254u);
    snprintf(task.path, sizeof(task.path), "%s", longPath.c_str());
    EXPECT_EQ(Block(task), 0);
    EXPECT_EQ(m_download->GetLastError(), 2);
    // Holds for both refused tasks above: neither reached the server.
    EXPECT_TRUE(m_server->Gets().empty());
    // A refused start returns 0 and still queues SDTE_FAILED, so a caller that only watches the
    // events learns of it too.
    EXPECT_EQ(m_download->UnblockDownload(&task, 1, 1, 1), 0);
    EXPECT_EQ(m_download->GetLastError(), 2);
    SDTaskEvent event;
    ASSERT_EQ(m_download->PopTaskEvent(&event), 1);
    EXPECT_EQ(event.type, SDTE_FAILED);
    // Nothing to do is done.
    EXPECT_EQ(m_download->BlockDownload(nullptr, 0), 1);
    // An empty list is a success for a blocking call, but a batch without tasks is not started and
    // sets error 1.
    EXPECT_EQ(m_download->UnblockDownload(nullptr, 0, 1, 1), 0);
    EXPECT_EQ(m_download->GetLastError(), 1);
}

// Events come out in the reverse of the order in which they were queued, so expected lists have to
// be read with that in mind.
TEST_F(SDownloadTest, ABatchReportsItsFilesNewestFirst)
{
    Serve("a.bin", TSampleText(20000, 4));
    Serve("b.bin", TSampleText(30000, 5));
    const SDTaskInfo tasks[] = {Task("a.bin", Crc(TSampleText(20000, 4)), 20000),
                                Task("b.bin", Crc(TSampleText(30000, 5)), 30000)};
    ASSERT_EQ(m_download->UnblockDownload(tasks, 2, 1, 1), 1);
    SDTaskEvent event;
    // UnblockDownload has already queued the start and then the first file name, so the name comes
    // out ahead of SDTE_START.
    ASSERT_EQ(m_download->PopTaskEvent(&event), 1);
    EXPECT_EQ(event.type, SDTE_FILE_NAME);
    EXPECT_STREQ(event.name, "a.bin");
    // The start's first step may have taken the batch's first samples (a second after the
    // process's clock began, whenever that was), which lie between the two.
    do
    {
        // The ASSERT also ends the loop when no event is left, as `event` would otherwise keep its
        // old type and the loop could go on forever.
        ASSERT_EQ(m_download->PopTaskEvent(&event), 1);
    } while (event.type == SDTE_TOTAL || event.type == SDTE_SPEED);
    EXPECT_EQ(event.type, SDTE_START);
    // The start event carries the number of files in the batch.
    EXPECT_EQ(event.value1, 2);
    std::vector<SDTaskEvent> events = RunBatch();
    // b.bin begins when a.bin ends, so its name is the newer event and precedes the report that
    // a.bin is done. Name events carry the short name, done events the full local path.
    EXPECT_EQ(
        Only(events, {SDTE_FILE_NAME, SDTE_FILE_DONE, SDTE_ALL_DONE, SDTE_FAILED}),
        (std::vector<std::string>{"2 b.bin", "4 " + Local("a.bin"), "4 " + Local("b.bin"), "10 "}));
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), TSampleText(20000, 4));
    EXPECT_EQ(TReadFileBytes(Local("b.bin")), TSampleText(30000, 5));
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /a.bin", "GET /b.bin"}));

    // Run again, everything is in place: no request, and the done files among the start events.
    ASSERT_EQ(m_download->UnblockDownload(tasks, 2, 1, 1), 1);
    events = RunBatch();
    // Up to "0 " this is the start's queue read backwards: start, a.bin done, b.bin done, name of
    // a.bin. The final "10 " is last because it is queued only after these have been taken out.
    EXPECT_EQ(Only(events, {SDTE_START, SDTE_FILE_NAME, SDTE_FILE_DONE, SDTE_ALL_DONE}),
              (std::vector<std::string>{"2 a.bin", "4 " + Local("b.bin"), "4 " + Local("a.bin"),
                                        "0 ", "10 "}));
    EXPECT_EQ(m_server->Gets().size(), 2u);
}

// Contrasts with the blocking call, which does not repeat a wrong checksum.
TEST_F(SDownloadTest, ABatchRefetchesAFileWithAWrongChecksumWhileItHasRetries)
{
    Serve("a.bin", "content");
    m_download->SetTryTimes(1, 0);
    const SDTaskInfo task = Task("a.bin", Crc("other"), 7);
    ASSERT_EQ(m_download->UnblockDownload(&task, 1, 1, 1), 1);
    std::vector<SDTaskEvent> events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_FAILED);
    // A try count of 1 allows one repeat after the first fetch, hence two GETs.
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /a.bin", "GET /a.bin"}));
    EXPECT_FALSE(Exists(Local("a.bin.tmp")));
    EXPECT_FALSE(Exists(Local("a.bin")));

    // A file the server does not have ends the batch at once.
    const SDTaskInfo missing = Task("missing.bin", 0, 0);
    // The same downloader takes a new batch after a failed one.
    ASSERT_EQ(m_download->UnblockDownload(&missing, 1, 1, 1), 1);
    events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_FAILED);
    EXPECT_EQ(m_download->GetLastError(), 22);
    EXPECT_FALSE(Exists(Local("missing.bin.tmp")));
}

TEST_F(SDownloadTest, StopKeepsTheTemporaryFileAndClearDeletesIt)
{
    const std::string content = TSampleText(20000, 6);
    Serve("s.bin", content);
    m_server->SetSwitches(R"({"/s.bin": {"stall": true, "stall_after": 5000}})");
    const SDTaskInfo task = Task("s.bin", Crc(content), 20000);
    // Starts the batch and polls until the 5000 bytes sent before the stall are on disk. A failed
    // ASSERT in here leaves the lambda only, and the test goes on after the call.
    auto runUntilStalled = [&]
    {
        ASSERT_EQ(m_download->UnblockDownload(&task, 1, 1, 1), 1);
        for (int round = 0; round < 200 && SFileGetFileLength(Local("s.bin.tmp").c_str()) < 5000;
             ++round)
        {
            SDTaskEvent event;
            // The result does not matter; the call is made because polling is what moves the
            // transfer on.
            m_download->PopTaskEvent(&event);
        }
        ASSERT_EQ(SFileGetFileLength(Local("s.bin.tmp").c_str()), 5000);
    };
    runUntilStalled();
    EXPECT_EQ(m_download->Stop(), 1);
    // Stop must not shorten or remove what has arrived, as the next batch relies on it.
    EXPECT_EQ(SFileGetFileLength(Local("s.bin.tmp").c_str()), 5000);

    // The next batch continues it.
    m_server->SetSwitches("{}");
    ASSERT_EQ(m_download->UnblockDownload(&task, 1, 1, 1), 1);
    std::vector<SDTaskEvent> events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
    EXPECT_EQ(TReadFileBytes(Local("s.bin")), content);
    // The second request asks for the remaining 15000 bytes only, beginning right after the 5000
    // that were kept.
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /s.bin", "GET /s.bin bytes=5000-"}));

    // A finished s.bin with the right checksum would end the next batch without a request, and
    // nothing would stall.
    SDirDelete(Local("s.bin").c_str());
    m_server->SetSwitches(R"({"/s.bin": {"stall": true, "stall_after": 5000}})");
    runUntilStalled();
    m_download->Clear();
    EXPECT_FALSE(Exists(Local("s.bin.tmp")));
    // The cleared batch reports its failure.
    SDTaskEvent event;
    int32_t popped = 0;
    // Allows a few empty polls, then takes the first event that comes; it has to be the failure.
    for (int round = 0; round < 10 && !popped; ++round)
        popped = m_download->PopTaskEvent(&event);
    ASSERT_EQ(popped, 1);
    EXPECT_EQ(event.type, SDTE_FAILED);
}

// Covers, in a single batch, a temporary file that is already complete and one that holds 8000 of
// 20000 bytes.
TEST_F(SDownloadTest, ABatchCompletesAFullTemporaryFileWithoutARequest)
{
    const std::string content = TSampleText(20000, 7);
    Serve("f.bin", content);
    TWriteFileBytes(Local("f.bin.tmp"), content);
    TWriteFileBytes(Local("g.bin.tmp"), content.substr(0, 8000));
    Serve("g.bin", content);
    const SDTaskInfo tasks[] = {Task("f.bin", Crc(content), 20000),
                                Task("g.bin", Crc(content), 20000)};
    ASSERT_EQ(m_download->UnblockDownload(tasks, 2, 1, 1), 1);
    std::vector<SDTaskEvent> events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
    EXPECT_EQ(TReadFileBytes(Local("f.bin")), content);
    EXPECT_EQ(TReadFileBytes(Local("g.bin")), content);
    // f.bin is checked and moved into place locally, so the rest of g.bin is the only thing asked
    // for.
    EXPECT_EQ(m_server->Gets(), (Gets{"GET /g.bin bytes=8000-"}));

    // Without resuming, a temporary file is dropped first.
    SDirDelete(Local("g.bin").c_str());
    TWriteFileBytes(Local("g.bin.tmp"), content.substr(0, 8000));
    // Runs the second task alone, with zero as the third argument: the 8000 bytes at hand are not
    // used and the request carries no range.
    ASSERT_EQ(m_download->UnblockDownload(&tasks[1], 1, 0, 1), 1);
    events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
    EXPECT_EQ(TReadFileBytes(Local("g.bin")), content);
    EXPECT_EQ(m_server->Gets().back(), "GET /g.bin");
}

TEST_F(SDownloadTest, ABatchIntoALongerTemporaryFileLeavesExactlyTheNewFile)
{
    const std::string content = TSampleText(30000, 8);
    Serve("f.bin", content);
    struct Case
    {
        const char* name;
        int32_t resume;
        bool crc;
    };
    // The first are the package and URI downloaders' flags.
    const Case cases[] = {
        {"resume without CRC", 1, false},
        {"no resume without CRC", 0, false},
        {"resume with CRC", 1, true},
        {"no resume with CRC", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDirDelete(Local("f.bin").c_str());
        // The temporary file has 35000 bytes against 30000 of the new one. It starts with the
        // right content, so only a leftover tail could make the result differ.
        TWriteFileBytes(Local("f.bin.tmp"), content + std::string(5000, 'x'));
        const SDTaskInfo task =
            c.crc ? Task("f.bin", Crc(content), static_cast<int64_t>(content.size()))
                  : Task("f.bin", 0, 0);
        // Without a checksum the downloader cannot notice a leftover tail by itself; the byte
        // comparison below is what would reveal it.
        ASSERT_EQ(m_download->UnblockDownload(&task, 1, c.resume, 0), 1);
        std::vector<SDTaskEvent> events = RunBatch();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
        EXPECT_EQ(TReadFileBytes(Local("f.bin")), content);
        EXPECT_FALSE(Exists(Local("f.bin.tmp")));
    }
}

TEST_F(SDownloadTest, AnAnswerLongerThanAnnouncedSpoilsNoOtherTransfer)
{
    // The server keeps the connection and sends bytes beyond a.bin's Content-Length a moment
    // after its body: they wait on the connection for the next request.
    Serve("a.bin", "alpha");
    Serve("b.bin", "bravo");
    m_server->SetSwitches(
        R"({"/a.bin": {"keep_alive": true, "extra": "leftover", "extra_delay": 0.2}})");
    const SDTaskInfo a = Task("a.bin", 0, 0);
    const SDTaskInfo b = Task("b.bin", 0, 0);
    const SDTaskInfo both[] = {a, b};
    struct Case
    {
        const char* name;
        std::function<bool()> run;
    };
    // Reports success as a bool instead of using ASSERT, because fatal assertions of GoogleTest
    // need a function that returns void. A refused start and a batch that does not end in
    // SDTE_ALL_DONE both give false.
    auto batch = [&](const SDTaskInfo* tasks, int32_t count)
    {
        if (!m_download->UnblockDownload(tasks, count, 1, 0))
            return false;
        std::vector<SDTaskEvent> events = RunBatch();
        return !events.empty() && events.back().type == SDTE_ALL_DONE;
    };
    // Three ways to fetch both files one after the other, so the connection used for a.bin may be
    // taken again for b.bin.
    const Case cases[] = {
        // The package downloaders' way: one batch per file on a transfer set that is kept.
        {"batch after batch", [&] { return batch(&a, 1) && batch(&b, 1); }},
        {"one batch", [&] { return batch(both, 2); }},
        {"blocking", [&] { return m_download->BlockDownload(both, 2) == 1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDirDelete(Local("a.bin").c_str());
        SDirDelete(Local("b.bin").c_str());
        const size_t before = m_server->Gets().size();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(TReadFileBytes(Local("a.bin")), "alpha");
        EXPECT_EQ(TReadFileBytes(Local("b.bin")), "bravo");
        // The spoiled connection is left; b.bin is asked for again on a new one.
        Gets gets = m_server->Gets();
        EXPECT_EQ(Gets(gets.begin() + static_cast<long>(before), gets.end()),
                  (Gets{"GET /a.bin", "GET /b.bin", "GET /b.bin"}));
        // The repeated request for b.bin is handled inside the download and leaves no error
        // behind.
        EXPECT_EQ(m_download->GetLastError(), 0);
    }
}

TEST_F(SDownloadTest, ABatchEndsOnceAndACancelledOneReportsItsFailureOnce)
{
    Serve("a.bin", "alpha");
    const SDTaskInfo task = Task("a.bin", 0, 0);
    ASSERT_EQ(m_download->UnblockDownload(&task, 1, 1, 0), 1);
    std::vector<SDTaskEvent> events = RunBatch();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().type, SDTE_ALL_DONE);
    // Polled on after its end, a finished batch hands out only what it had queued beneath its
    // end (events come out newest first: a progress report of the last transfer may lie under
    // SDTE_ALL_DONE), never a second end, and then has nothing more to say; nothing failed.
    SDTaskEvent event;
    int leftovers = 0;
    // The limit of 16 ends the loop even if events never stopped coming; the polls after it then
    // demand an empty queue.
    while (leftovers < 16 && m_download->PopTaskEvent(&event))
    {
        ++leftovers;
        EXPECT_TRUE(event.type == SDTE_PROGRESS || event.type == SDTE_TOTAL ||
                    event.type == SDTE_SPEED)
            << event.type;
    }
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_EQ(m_download->PopTaskEvent(&event), 0) << event.type;
    // Nothing has failed so far, so nothing may have been logged.
    EXPECT_EQ(m_log.GetString(), "");

    // A batch its caller cuts short reports the failure once, after what it had queued.
    const std::string content = TSampleText(20000, 9);
    Serve("s.bin", content);
    m_server->SetSwitches(R"({"/s.bin": {"stall": true, "stall_after": 5000}})");
    const SDTaskInfo stalled = Task("s.bin", Crc(content), 20000);
    for (int cut = 0; cut < 2; ++cut)
    {
        SCOPED_TRACE(cut == 0 ? "Clear" : "Stop");
        ASSERT_EQ(m_download->UnblockDownload(&stalled, 1, 1, 0), 1);
        // Takes just the file name, so that SDTE_START is still queued when the batch is cut
        // short.
        ASSERT_EQ(m_download->PopTaskEvent(&event), 1);
        EXPECT_EQ(event.type, SDTE_FILE_NAME);
        if (cut == 0)
            m_download->Clear();
        else
            EXPECT_EQ(m_download->Stop(), 1);
        std::vector<int32_t> types;
        while (m_download->PopTaskEvent(&event))
            types.push_back(event.type);
        // SDTE_FAILED comes after the older start event although newer events normally come first:
        // the failure is reported only once the queue has been emptied.
        EXPECT_EQ(types, (std::vector<int32_t>{SDTE_START, SDTE_FAILED}));
        EXPECT_EQ(m_download->PopTaskEvent(&event), 0);
    }
    // A batch ended by its caller reports an event but writes no error line.
    EXPECT_EQ(m_log.GetString(), "");
}

TEST_F(SDownloadTest, PausedBatchesDoNoWork)
{
    Serve("a.bin", "alpha");
    EXPECT_EQ(m_download->Pause(), 0); // no batch
    const SDTaskInfo task = Task("a.bin", 0, 0);
    ASSERT_EQ(m_download->UnblockDownload(&task, 1, 1, 1), 1);
    SDTaskEvent event;
    // Pausing works once per batch: a second call returns 0, just as a call without a batch does.
    ASSERT_EQ(m_download->Pause(), 1);
    EXPECT_EQ(m_download->IsPaused(), 1);
    EXPECT_EQ(m_download->Pause(), 0);
    // The start and the file name are already queued at this point, as the test of the event order
    // shows, but a paused batch does not hand them out.
    EXPECT_EQ(m_download->PopTaskEvent(&event), 0);
    ASSERT_EQ(m_download->Resume(), 1);
    EXPECT_EQ(m_download->IsPaused(), 0);
    // After Resume the batch runs to its normal end, so the pause has lost nothing.
    std::vector<SDTaskEvent> events = RunBatch();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, SDTE_ALL_DONE);
    EXPECT_EQ(TReadFileBytes(Local("a.bin")), "alpha");
    // A negative number of connections is refused.
    EXPECT_EQ(m_download->SetMaxConnections(-1), 0);
}
} // namespace
