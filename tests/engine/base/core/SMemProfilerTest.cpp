/*
 * Checks that a profiler counts allocations by size and leaves a text report in the working folder
 * once it is destroyed. The tests therefore close the profiler's scope before they look for the
 * file.
 */
#include "engine/base/core/SMemProfiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Runs the test body inside a fresh folder, since reports go to the
// working folder.
class SMemProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    // TearDown runs before the members are destroyed, so the process has left the folder by the
    // time m_dir goes away.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    std::string ReadReport(const std::string& name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    TTempDir m_dir;
    std::filesystem::path m_previous;
};

TEST_F(SMemProfilerTest, ReportListsSizesByCount)
{
    char name[32] = "";
    {
        SMemProfiler profiler;
        profiler.OnAlloc(16);
        profiler.OnAlloc(16);
        profiler.OnAlloc(32);
        profiler.OnAlloc(16);
        profiler.OnFree(16);
        // Three blocks of 16 and one of 32 make 80 bytes, less the 16 freed.
        EXPECT_EQ(profiler.GetMemUsed(), 64u);
        ASSERT_EQ(profiler.GetReportName(name, sizeof(name)), 1);
    }
    std::string fileName(name);
    ASSERT_GT(fileName.size(), 4u);
    EXPECT_EQ(fileName.substr(fileName.size() - 4), ".log");
    EXPECT_EQ(fileName.find_first_not_of("0123456789abcdef"), fileName.size() - 4);
    // A free lowers the total but not the counts, so 16 still shows three allocations. The size
    // with fewer allocations comes first, though it is the larger one.
    EXPECT_EQ(ReadReport(fileName), "------------------ Mem Profile -----------------------\n"
                                    "Total:64\n"
                                    "MemSize\tAllocTimes\n"
                                    "32\t1\n"
                                    "16\t3\n"
                                    "------------------ End -------------------------------\n"
                                    "\n");
}

TEST_F(SMemProfilerTest, DisabledProfilerCountsAndWritesNothing)
{
    {
        SMemProfiler profiler(0);
        profiler.OnAlloc(16);
        EXPECT_EQ(profiler.GetMemUsed(), 0u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
    SMemProfiler profiler;
    // Four bytes cannot even hold the ending and its closing zero.
    char tiny[4];
    EXPECT_EQ(profiler.GetReportName(tiny, sizeof(tiny)), 0);
}
} // namespace
