#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TShellRun.h"

// tools/check-includes.py, the test command's include check, on a small
// project of its own: which headers and sources it refuses, what it compiles
// again, that the library headers it precompiles never stand in for an
// include a file forgot, and that a source is compiled alone with its own
// target's flags even where the build compiles it in a batch.

namespace
{
class TIncludeCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        std::filesystem::create_directories(m_dir / "source/engine");
        std::filesystem::create_directories(m_dir / "build");
        // The forced include of the build would hide every missing include.
        TWriteFileBytes(m_dir / "build/pch.hxx", "#include <map>\n#include <string>\n");
        Commands({});
    }

    // The build's compilations: one that names no project source, with the include folder
    // and a definition the headers may use, then `entries`.
    void Commands(const std::vector<std::string>& entries)
    {
        std::string json = "[" + Entry("-DCHECKED=1", "a.cpp");
        for (const std::string& entry : entries)
            json += ", " + entry;
        TWriteFileBytes(m_dir / "build/compile_commands.json", json + "]");
    }

    // A compilation of `file` (relative to the build folder) with the build's include folder,
    // its forced include and `flags`.
    std::string Entry(const std::string& flags, const std::string& file)
    {
        return "{\"directory\": \"" + m_dir.Path() + "/build\", \"command\": \"c++ -I" +
               m_dir.Path() + "/source " + flags + " -std=c++17 -include " + m_dir.Path() +
               "/build/pch.hxx -c " + file + "\", \"file\": \"" + file + "\"}";
    }

    // A batch of a unity build in the build folder that includes `sources` by absolute path.
    std::string Batch(const std::string& name, const std::vector<std::string>& sources)
    {
        std::string text = "/* generated */\n";
        for (const std::string& source : sources)
            text += "#include \"" + m_dir.Path() + "/source/engine/" + source + "\"\n";
        std::filesystem::create_directories(m_dir / "build/Unity");
        TWriteFileBytes(m_dir / ("build/Unity/" + name), text);
        return "Unity/" + name;
    }

    void Source(const std::string& name, const std::string& text)
    {
        TWriteFileBytes(m_dir / ("source/engine/" + name), text);
    }

    void Header(const std::string& name, const std::string& text)
    {
        TWriteFileBytes(m_dir / ("source/engine/" + name), "#pragma once\n" + text);
    }

    // A run of the check, on `files` only when given.
    TShellRun Check(const std::string& filter = "", const std::string& files = "")
    {
        const std::string command = (filter.empty() ? std::string("env -u GTEST_FILTER ")
                                                    : "env GTEST_FILTER='" + filter + "' ") +
                                    TOLVEK_PYTHON3 + " " + TOLVEK_TOOLS_DIR +
                                    "/check-includes.py " + m_dir.Path() + "/build --source " +
                                    m_dir.Path() + "/source --compiler " + TOLVEK_CXX +
                                    " --jobs 2 " + files + " 2>&1";
        return TRunShell(command);
    }

    // The files the run says do not compile, in its order.
    static std::vector<std::string> Refused(const TShellRun& run)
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

    static std::string Summary(const TShellRun& run)
    {
        const size_t start = run.Output.rfind('\n', run.Output.size() - 2);
        return run.Output.substr(start == std::string::npos ? 0 : start + 1);
    }

    TTempDir m_dir;
};

TEST_F(TIncludeCheckTest, EveryHeaderMustCompileWithNothingBeforeIt)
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

    const TShellRun first = Check();
    EXPECT_EQ(first.Status, 1) << first.Output;
    EXPECT_EQ(Refused(first), (std::vector<std::string>{"engine/forgot_base.h",
                                                        "engine/forgot_map.h", "engine/warns.h"}))
        << first.Output;
    EXPECT_EQ(Summary(first).rfind("13 headers and 0 sources (13 compiled now", 0), 0u)
        << first.Output;
    EXPECT_NE(first.Output.find("precompiled for 8 files: <map> <string>\n"), std::string::npos)
        << first.Output;
    // The precompiled headers served the run only.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "build/include-check"))
        EXPECT_EQ(entry.path().filename(), "passed.json");

    // Only what failed, or what reads a changed file, is compiled again.
    const TShellRun second = Check();
    EXPECT_EQ(Summary(second).rfind("13 headers and 0 sources (3 compiled now", 0), 0u)
        << second.Output;
    Header("base.h", "#include <string>\nstruct Base { std::string name; int id = 0; };\n");
    Header("forgot_map.h", "#include <map>\n#include <string>\nstd::map<int, std::string> F();\n");
    Header("forgot_base.h", "#include \"engine/base.h\"\nstruct Late : Base {};\n");
    Header("warns.h", "inline int Used(int value) { return CHECKED + value; }\n");
    const TShellRun fixed = Check();
    EXPECT_EQ(fixed.Status, 0) << fixed.Output;
    EXPECT_EQ(Summary(fixed).rfind("13 headers and 0 sources (5 compiled now", 0), 0u)
        << fixed.Output;
    EXPECT_EQ(Summary(fixed).find("0 do not compile on their own"), Summary(fixed).size() - 30)
        << fixed.Output;
}

TEST_F(TIncludeCheckTest, AFilterSelectsHeadersByPath)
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
        {"*good*", 0, "1 headers and 0 sources (1 compiled now"},
        {"*bad*", 1, "1 headers and 0 sources (1 compiled now"},
        {"*-*bad*", 0, "1 headers and 0 sources (0 compiled now"},
        {"SPakfileTest.*", 0, "0 headers and 0 sources (0 compiled now"},
        {"*good*:*bad*", 1, "2 headers and 0 sources (1 compiled now"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        const TShellRun run = Check(c.filter);
        EXPECT_EQ(run.Status, c.status) << run.Output;
        EXPECT_EQ(Summary(run).rfind(c.summary, 0), 0u) << run.Output;
    }
}

TEST_F(TIncludeCheckTest, EverySourceMustCompileWithoutTheSourcesBeforeItInItsBatch)
{
    Header("shape.h", "#include <string>\nstruct Shape { std::string name; };\n");
    Header("point.h", "struct Point { int x = 0; };\n");
    // The first source of the batch includes shape.h; the second uses Shape without it,
    // which its batch hides.
    Source("shape.cpp", "#include \"engine/shape.h\"\nShape MakeShape() { return {}; }\n");
    Source("circle.cpp", "#include \"engine/point.h\"\nShape MakeCircle() { return {}; }\n");
    // Compiled by two targets: each gives it a definition it needs.
    Source("sized.cpp", "static_assert(SIZE > 0, \"a size\");\nint Sized() { return SIZE; }\n");
    // Built alone, with a definition only its own target gives.
    Source("own.cpp", "#include \"engine/point.h\"\nint Own() { return OWN; }\n");
    const std::string batch = Batch("unity_0_cxx.cxx", {"shape.cpp", "circle.cpp", "sized.cpp"});
    Commands({Entry("-DSIZE=1", batch), Entry("-DSIZE=2", Batch("unity_1_cxx.cxx", {"sized.cpp"})),
              Entry("-DOWN=3", "../source/engine/own.cpp")});

    const TShellRun first = Check();
    EXPECT_EQ(first.Status, 1) << first.Output;
    EXPECT_EQ(Refused(first), (std::vector<std::string>{"engine/circle.cpp"})) << first.Output;
    // shape.h and point.h are read by sources before anything else, so only those sources
    // compile them: four sources once, sized.cpp once more for its second target.
    EXPECT_EQ(Summary(first).rfind("2 headers and 4 sources (5 compiled now", 0), 0u)
        << first.Output;

    // A source that forgets its include, where the header is no longer read first by another.
    Source("shape.cpp", "Shape MakeShape() { return {}; }\n");
    Source("circle.cpp", "#include \"engine/shape.h\"\nShape MakeCircle() { return {}; }\n");
    const TShellRun second = Check();
    EXPECT_EQ(Refused(second), (std::vector<std::string>{"engine/shape.cpp"})) << second.Output;
    EXPECT_EQ(Summary(second).rfind("2 headers and 4 sources (2 compiled now", 0), 0u)
        << second.Output;
}
// A test program's source is checked only when named, and then with its own target's include
// folders: those of every compilation hold another library's header of the same name first.
TEST_F(TIncludeCheckTest, ANamedTestSourceIsCompiledWithItsOwnTargetsFlags)
{
    TWriteFileBytesIn(m_dir / "other/lib_shadow.h", "#pragma once\n");
    TWriteFileBytesIn(m_dir / "own/lib_shadow.h",
                      "#pragma once\ninline int Shadowed() { return 1; }\n");
    std::filesystem::create_directories(m_dir / "source/tests");
    TWriteFileBytes(m_dir / "source/tests/user.cpp",
                    "#include <lib_shadow.h>\nint User() { return Shadowed(); }\n");
    Commands({Entry("-isystem " + m_dir.Path() + "/other", "other.cpp"),
              Entry("-isystem " + m_dir.Path() + "/own", "../source/tests/user.cpp")});

    const TShellRun named = Check("", "tests/user.cpp");
    EXPECT_EQ(named.Status, 0) << named.Output;
    EXPECT_EQ(Summary(named).rfind("0 headers and 1 sources (1 compiled now", 0), 0u)
        << named.Output;
    const TShellRun all = Check();
    EXPECT_EQ(all.Status, 0) << all.Output;
    EXPECT_EQ(Summary(all).rfind("0 headers and 0 sources", 0), 0u) << all.Output;
}
} // namespace
