/*
 * Checks that many threads can share one SLog without mixing their lines. Each thread writes its
 * own number and a rising line number, first with single Printf calls and then with lines chained
 * from several writes. The threads are joined and the log is destroyed before the file is read
 * back. A pattern then rejects torn lines, and a counter per thread finds lost, repeated or
 * reordered ones.
 */
#include "engine/base/io/SLog.h"

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/system/STime.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
TEST(SLogThreadsTest, PrintfLinesOfManyThreadsStayWhole)
{
    constexpr int THREADS = 8;
    constexpr int LINES = 1000;
    // The clock is fixed before the threads start and released after they are joined, so it does
    // not change while they write.
    STimeSetTestTime(1393974489);
    TTempDir dir;
    std::string path = dir / "threads.log";
    {
        SLog log(path.c_str(), 1);
        std::vector<std::thread> writers;
        for (int t = 0; t < THREADS; ++t)
        {
            // The log is captured by reference because it is shared; t is captured by value
            // because the loop changes it while the thread runs.
            writers.emplace_back(
                [&log, t]
                {
                    for (int l = 0; l < LINES; ++l)
                        log.Printf("T%d L%d", t, l);
                });
        }
        for (std::thread& writer : writers)
            writer.join();
    }
    STimeClearTestClock();

    // The pattern covers the whole line, so two lines run together or a piece of one does not
    // match.
    const std::regex whole(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d -> T(\d+) L(\d+)$)");
    std::vector<int> next(THREADS, 0);
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        int thread = std::stoi(match[1]);
        // Checked before the number is used as an index into next.
        ASSERT_LT(thread, THREADS);
        // Each thread's lines arrive whole and in its own order.
        EXPECT_EQ(std::stoi(match[2]), next[thread]++);
        ++count;
    }
    // The order check cannot notice lines missing at the end of a thread's run; the total of 8 *
    // 1000 does.
    EXPECT_EQ(count, THREADS * LINES);
}

TEST(SLogThreadsTest, ChainedLinesOfManyThreadsStayWhole)
{
    // Writers that build a line in several pieces at the same time: each thread's pieces make
    // its own line, whole and in its own order, one per EndLine; a continuation keeps its blanks.
    constexpr int THREADS = 4;
    constexpr int LINES = 500;
    // This test leaves the clock running, so the pattern below accepts any digits in the stamp.
    TTempDir dir;
    std::string path = dir / "chained.log";
    {
        SLog log(path.c_str(), 1);
        std::vector<std::thread> writers;
        for (int t = 0; t < THREADS; ++t)
        {
            // Odd line numbers end with EndLine(1) and become continuations, so stamped and blank
            // lines from different threads mix in the file.
            writers.emplace_back(
                [&log, t]
                {
                    for (int l = 0; l < LINES; ++l)
                        log.WriteCString("T")
                            .WriteInt32(t)
                            .WriteCString(" L")
                            .WriteInt32(l)
                            .EndLine(l % 2);
                });
        }
        for (std::thread& writer : writers)
            writer.join();
    }
    const std::regex whole(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d| {19}) -> T(\d+) L(\d+)$)");
    std::vector<int> next(THREADS, 0);
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        const int thread = std::stoi(match[2]);
        ASSERT_LT(thread, THREADS);
        const int number = std::stoi(match[3]);
        EXPECT_EQ(number, next[thread]++);
        EXPECT_EQ(match[1].str()[0] == ' ', number % 2 == 1) << line;
        ++count;
    }
    EXPECT_EQ(count, THREADS * LINES);
}
} // namespace
