#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

// tools/check-headers.py, the test command's header check, on a small
// project of its own: which headers it refuses, what it compiles again, and
// that the library headers it precompiles never stand in for an include a
// header forgot.

namespace
{
struct TRun
{
    int Status = -1;
    std::string Output;
};

class THeaderCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        std::filesystem::create_directories(m_dir / "source/engine");
        std::filesystem::create_directories(m_dir / "build");
        // The build's flags: its include folder and a definition the headers may use.
        TWriteFileBytes(m_dir / "build/compile_commands.json",
                        "[{\"directory\": \"" + m_dir.Path() + "\", \"command\": \"c++ -I" +
                            m_dir.Path() + "/source -DCHECKED=1 -std=c++17 -include " +
                            m_dir.Path() + "/build/pch.hxx -c a.cpp\", \"file\": \"a.cpp\"}]");
        // The forced include of the build would hide every missing include.
        TWriteFileBytes(m_dir / "build/pch.hxx", "#include <map>\n#include <string>\n");
    }

    void Header(const std::string& name, const std::string& text)
    {
        TWriteFileBytes(m_dir / ("source/engine/" + name), "#pragma once\n" + text);
    }

    TRun Check(const std::string& filter = "")
    {
        const std::string command = (filter.empty() ? std::string("env -u GTEST_FILTER ")
                                                    : "env GTEST_FILTER='" + filter + "' ") +
                                    TOLVEK_PYTHON3 + " " + TOLVEK_TOOLS_DIR + "/check-headers.py " +
                                    m_dir.Path() + "/build --source " + m_dir.Path() +
                                    "/source --compiler " + TOLVEK_CXX + " --jobs 2 2>&1";
        TRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char block[4096];
        size_t got = 0;
        while ((got = fread(block, 1, sizeof(block), pipe)) > 0)
            run.Output.append(block, got);
        const int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // The headers the run says do not compile, in its order.
    static std::vector<std::string> Refused(const TRun& run)
    {
        std::vector<std::string> refused;
        const std::string mark = " does not compile on its own:";
        size_t at = 0;
        while ((at = run.Output.find(mark, at)) != std::string::npos)
        {
            const size_t start = run.Output.rfind('\n', at);
            refused.push_back(run.Output.substr(start == std::string::npos ? 0 : start + 1,
                                                at - (start == std::string::npos ? 0 : start + 1)));
            at += mark.size();
        }
        return refused;
    }

    static std::string Summary(const TRun& run)
    {
        const size_t start = run.Output.rfind('\n', run.Output.size() - 2);
        return run.Output.substr(start == std::string::npos ? 0 : start + 1);
    }

    TTempDir m_dir;
};

TEST_F(THeaderCheckTest, EveryHeaderMustCompileWithNothingBeforeIt)
{
    // Eight headers that read <map> themselves: the check precompiles it for them.
    for (int i = 0; i < 8; ++i)
        Header("m" + std::to_string(i) + ".h",
               "#include <map>\n#include <string>\nstd::map<int, std::string> Make();\n");
    Header("base.h", "#include <string>\nstruct Base { std::string name; };\n");
    Header("user.h", "#include \"engine/base.h\"\nstruct User : Base {};\n");
    // Reads <map> through no include of its own: the precompiled <map> must not serve it.
    Header("forgot_map.h", "#include <string>\nstd::map<int, std::string> Forgot();\n");
    // Names a class of the project it does not include.
    Header("forgot_base.h", "struct Late : Base {};\n");
    // The build's warnings are errors here too; its definitions hold.
    Header("warns.h", "inline int Unused(int value) { return CHECKED; }\n");

    const TRun first = Check();
    EXPECT_EQ(first.Status, 1) << first.Output;
    EXPECT_EQ(Refused(first), (std::vector<std::string>{"engine/forgot_base.h",
                                                        "engine/forgot_map.h", "engine/warns.h"}))
        << first.Output;
    EXPECT_EQ(Summary(first).rfind("13 headers (13 compiled now", 0), 0u) << first.Output;
    EXPECT_NE(first.Output.find("precompiled for 8 headers: <map> <string>\n"), std::string::npos)
        << first.Output;
    // The precompiled headers served the run only.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "build/header-check"))
        EXPECT_EQ(entry.path().filename(), "passed.json");

    // Only what failed, or what reads a changed file, is compiled again.
    const TRun second = Check();
    EXPECT_EQ(Summary(second).rfind("13 headers (3 compiled now", 0), 0u) << second.Output;
    Header("base.h", "#include <string>\nstruct Base { std::string name; int id = 0; };\n");
    Header("forgot_map.h", "#include <map>\n#include <string>\nstd::map<int, std::string> F();\n");
    Header("forgot_base.h", "#include \"engine/base.h\"\nstruct Late : Base {};\n");
    Header("warns.h", "inline int Used(int value) { return CHECKED + value; }\n");
    const TRun fixed = Check();
    EXPECT_EQ(fixed.Status, 0) << fixed.Output;
    EXPECT_EQ(Summary(fixed).rfind("13 headers (5 compiled now", 0), 0u) << fixed.Output;
    EXPECT_EQ(Summary(fixed).find("0 do not compile on their own"), Summary(fixed).size() - 30)
        << fixed.Output;
}

TEST_F(THeaderCheckTest, AFilterSelectsHeadersByPath)
{
    Header("good.h", "inline int Good() { return 1; }\n");
    Header("bad.h", "inline Missing Bad();\n");
    struct Case
    {
        const char* filter;
        int status;
        const char* summary;
    };
    const Case cases[] = {
        {"*good*", 0, "1 headers (1 compiled now"},
        {"*bad*", 1, "1 headers (1 compiled now"},
        {"*-*bad*", 0, "1 headers (0 compiled now"},
        {"SPakfileTest.*", 0, "0 headers (0 compiled now"},
        {"*good*:*bad*", 1, "2 headers (1 compiled now"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        const TRun run = Check(c.filter);
        EXPECT_EQ(run.Status, c.status) << run.Output;
        EXPECT_EQ(Summary(run).rfind(c.summary, 0), 0u) << run.Output;
    }
}
} // namespace
