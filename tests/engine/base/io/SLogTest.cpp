/*
 * Checks the lines SLog writes, where they go and what happens when a file cannot be written.
 * Pieces gather in a pending line until EndLine or Printf finishes it; the finished line then goes
 * to the file and to a test sink if one is set. The fixture fixes the clock and the time zone so
 * that whole files can be compared as text. The sink and the failure hook are set outside any log
 * object, so they must be taken off before the vectors they fill go away.
 */
#include "engine/base/io/SLog.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/system/STime.h"
#include "tests/engine/base/io/TLogCheck.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Sink callback: userData must point to a vector of std::string. Each line is copied into it, so
// nothing depends on the pointer after the call.
void Collect(const char* line, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(line);
}

// As wide as the stamp "2014-03-05 07:08:09", so continuation lines keep their arrow in the same
// column.
const char* const BLANKS = "                   "; // 19

// The local clock stands at 2014-03-05 07:08:09 in UTC+8 for every test.
class SLogTest : public ::testing::Test
{
protected:
    // The old zone is copied into a string because setenv may invalidate the pointer getenv
    // returned. A flag records whether TZ existed, since an unset variable differs from an empty
    // one.
    void SetUp() override
    {
        const char* old = getenv("TZ");
        m_hadZone = old != nullptr;
        if (m_hadZone)
            m_oldZone = old;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        // This is 2014-03-04 23:08:09 in UTC, so the zone set above moves it to the next day,
        // 07:08:09.
        STimeSetTestTime(1393974489);
        m_path = m_dir / "test.log";
    }
    // Undoes the process-wide settings so that later tests see the real clock and zone, then
    // checks the stamps in the test's log file while the temporary folder still exists.
    void TearDown() override
    {
        SLogSetTestSink(nullptr, nullptr);
        STimeClearTestClock();
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        EXPECT_TRUE(EveryLineIsStamped(TReadFileBytes(m_path)));
    }

    TTempDir m_dir;
    std::string m_path;

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

TEST_F(SLogTest, LineFormat)
{
    SLog log(m_path.c_str(), 1);
    log.WriteCString("abc").EndLine(0);
    EXPECT_EQ(TReadFileBytes(m_path), "2014-03-05 07:08:09 -> abc\n"); // flushed at once
    // EndLine(1) marks a continuation: the line gets blanks in place of the stamp.
    log.WriteCString("def").EndLine(1);
    log.EndLine(0); // an empty line is still stamped
    log.WriteCString("n=").WriteInt32(-7).WriteCString(" u=").WriteUInt32(7);
    log.WriteCString(" f=").WriteFloat(0.5f).WriteCString(" h=");
    const unsigned char number[] = {0x34, 0x12};
    // WriteHex prints the last byte first, so 34 12 reads as the number 1234, while WriteBytes
    // keeps the memory order and gives 3412.
    log.WriteHex(number, 2).WriteCString(" b=").WriteBytes(number, 2).EndLine(0);
    EXPECT_EQ(TReadFileBytes(m_path),
              std::string("2014-03-05 07:08:09 -> abc\n") + BLANKS +
                  " -> def\n"
                  "2014-03-05 07:08:09 -> \n"
                  "2014-03-05 07:08:09 -> n=-7 u=7 f=0.500000 h=1234 b=3412\n");
}

TEST_F(SLogTest, PrintfWritesOneLineAndTextWritesAreIgnored)
{
    SLog log(m_path.c_str(), 1);
    log.WriteText("ignored").WriteRawString("ignored too");
    log.Printf("%s %d", "value", 3);
    EXPECT_EQ(TReadFileBytes(m_path), "2014-03-05 07:08:09 -> value 3\n");
}

TEST_F(SLogTest, UnendedFragmentJoinsTheNextLine)
{
    SLog log(m_path.c_str(), 1);
    log.WriteCString("left over ");
    log.Printf("next");
    // The piece left without an EndLine is not lost and gets no line of its own: Printf finishes
    // it together with its own text.
    EXPECT_EQ(TReadFileBytes(m_path), "2014-03-05 07:08:09 -> left over next\n");
}

TEST_F(SLogTest, DisabledLogKeepsOnlyRawWrites)
{
    SLog log(m_path.c_str(), 1);
    EXPECT_EQ(log.IsEnabled(), 1u);
    log.SetEnabled(0);
    // While the log is disabled these formatted writes are dropped, and EndLine finishes nothing.
    log.WriteCString("a").WriteInt32(5).WriteFloat(1.0f).WriteString("b").EndLine(0);
    EXPECT_EQ(log.Write("raw", 3), 3u);
    const unsigned char byte[] = {0xAB};
    log.WriteHex(byte, 1);
    EXPECT_EQ(TReadFileBytes(m_path), "");
    // The raw Write and WriteHex still reached the pending line while disabled; it waits there
    // until the log is enabled and the line is ended.
    EXPECT_EQ(log.GetPendingLine(), "rawAB");
    log.SetEnabled(1);
    log.EndLine(0);
    EXPECT_EQ(TReadFileBytes(m_path), "2014-03-05 07:08:09 -> rawAB\n");
}

TEST_F(SLogTest, TruncateFlagAndReopen)
{
    {
        // The temporary stream closes at the end of this statement, so the old line is in the file
        // before the log opens it.
        std::ofstream(m_path) << "2014-01-01 00:00:00 -> old\n";
    }
    {
        // With 0 as the second argument the log appends; with 1 it empties the file, even if no
        // line follows.
        SLog append(m_path.c_str(), 0);
        append.Printf("new");
    }
    EXPECT_EQ(TReadFileBytes(m_path), "2014-01-01 00:00:00 -> old\n2014-03-05 07:08:09 -> new\n");
    {
        SLog truncate(m_path.c_str(), 1);
    }
    EXPECT_EQ(TReadFileBytes(m_path), "");

    // The host's way: no file at first, then the real one.
    std::string other = m_dir / "other.log";
    SLog log("", 0);
    // A line written with no file is discarded and not kept for later: it does not appear after
    // the Reopen below.
    log.Printf("dropped");
    log.Reopen(m_path.c_str(), 0);
    log.Printf("first");
    log.Reopen(other.c_str(), 1);
    log.Printf("second");
    log.Reopen("", 0);
    log.Printf("dropped too");
    EXPECT_EQ(TReadFileBytes(m_path), "2014-03-05 07:08:09 -> first\n");
    EXPECT_EQ(TReadFileBytes(other), "2014-03-05 07:08:09 -> second\n");
    EXPECT_TRUE(EveryLineIsStamped(TReadFileBytes(other)));

    // The parent folder does not exist, so the file cannot be opened; the log must still accept
    // the call and return.
    SLog missing((m_dir / "no/such/folder.log").c_str(), 1);
    missing.Printf("lost silently");
}

TEST_F(SLogTest, SinkSeesEveryFinishedLine)
{
    std::vector<std::string> lines;
    SLogSetTestSink(&Collect, &lines);
    SLog log("", 0); // no file: the sink still hears it
    log.WriteCString("one").EndLine(0);
    log.WriteCString("two").EndLine(1);
    // With the sink removed the next line is not collected, so two lines are expected and not
    // three.
    SLogSetTestSink(nullptr, nullptr);
    log.Printf("unheard");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2014-03-05 07:08:09 -> one\n");
    EXPECT_EQ(lines[1], std::string(BLANKS) + " -> two\n");
}

TEST_F(SLogTest, PrintfCutsLongText)
{
    std::vector<std::string> lines;
    SLogSetTestSink(&Collect, &lines);
    SLog log(m_path.c_str(), 1);
    std::string longText(9000, 'x');
    log.Printf("%s", longText.c_str());
    ASSERT_EQ(lines.size(), 1u);
    // Of 9000 characters 8191 remain. The stamp and the newline come on top of that limit.
    EXPECT_EQ(lines[0], "2014-03-05 07:08:09 -> " + std::string(8191, 'x') + "\n");
}
} // namespace

namespace
{
// Keeps its own copy of the path, so the record stays valid after the hook returns.
struct TFailure
{
    std::string Path;
    int32_t Error;
};

void CollectFailure(const char* path, int32_t error, void* userData)
{
    static_cast<std::vector<TFailure>*>(userData)->push_back(TFailure{path, error});
}

// A log file that does not open, or whose line does not go through, is told to the failure hook
// once per opening with the system's reason; the log then drops its lines, and a log given no
// path is no failure.
TEST_F(SLogTest, AFileThatCannotBeWrittenIsToldOnce)
{
    std::vector<TFailure> failures;
    SLogSetFailureHook(&CollectFailure, &failures);
    const std::string folder = m_dir / "folder.log";
    // A directory in the log's place makes the opening fail, with EISDIR as the reason.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string full = m_dir / "full.log";
    // The link to /dev/full covers the other failure: the file opens, but writing to it fails with
    // ENOSPC.
    std::filesystem::create_symlink("/dev/full", full);
    {
        SLog none("", 0);
        none.Printf("dropped");
        SLog log(folder.c_str(), 0);
        log.Printf("first");
        log.Printf("second");
        SLog onFull(full.c_str(), 0);
        // A caller's error number survives the failed write.
        errno = EIO;
        onFull.Printf("first");
        EXPECT_EQ(EIO, errno);
        onFull.Printf("second");
        // A fresh opening is told again.
        log.Reopen(folder.c_str(), 0);
        log.Printf("third");
        log.Reopen(m_path.c_str(), 0);
        log.Printf("written");
    }
    // TearDown does not remove this hook, so it is taken off here, after the logs have closed and
    // before the vector goes out of scope.
    SLogSetFailureHook(nullptr, nullptr);
    // Three reports: the folder, the full device, and the folder again after its Reopen. The
    // second line on each failed log adds none, and neither does the log with an empty path.
    ASSERT_EQ(3u, failures.size());
    EXPECT_EQ(folder, failures[0].Path);
    EXPECT_EQ(EISDIR, failures[0].Error);
    EXPECT_EQ(full, failures[1].Path);
    EXPECT_EQ(ENOSPC, failures[1].Error);
    EXPECT_EQ(folder, failures[2].Path);
    EXPECT_EQ("2014-03-05 07:08:09 -> written\n", TReadFileBytes(m_path));
}
} // namespace
