#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/script/IScriptEnv.h"
#include "engine/script/IScriptPrinter.h"

// Collects every printed piece separately.
class RecordingPrinter : public IScriptPrinter
{
public:
    void PrintMsg(const char* text) override { pieces.emplace_back(text); }

    std::string Joined() const
    {
        std::string all;
        for (const std::string& piece : pieces)
        {
            all += piece;
        }
        return all;
    }

    std::vector<std::string> pieces;
};

// Lua code that runs `code` in a new coroutine and raises its error, if it
// has one, in the caller: Lua C functions called there get the coroutine's
// stack, not the state's own.
inline std::string TInCoroutine(const std::string& code)
{
    return "local co = coroutine.create(function() " + code +
           "\nend) local ok, message = coroutine.resume(co) "
           "if not ok then error(message, 0) end";
}

// Releases an environment at the end of a scope.
struct EnvHolder
{
    explicit EnvHolder(IScriptEnv* env) : env(env) {}
    ~EnvHolder()
    {
        if (env != nullptr)
        {
            env->Release();
        }
    }
    EnvHolder(const EnvHolder&) = delete;
    EnvHolder& operator=(const EnvHolder&) = delete;

    IScriptEnv* operator->() const { return env; }

    IScriptEnv* env;
};

// A fresh temporary folder that is the working directory during a test.
class TempWorkDir
{
public:
    TempWorkDir()
    {
        char pattern[] = "/tmp/tolvek-script-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made != nullptr ? made : "";
        char* old = getcwd(nullptr, 0);
        m_previous = old != nullptr ? old : "/";
        free(old);
        EXPECT_EQ(chdir(m_path.c_str()), 0);
    }

    ~TempWorkDir()
    {
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

    // Writes `text` to `name` (relative to the folder), making its folders.
    void Write(const std::string& name, const std::string& text)
    {
        std::filesystem::path parent = std::filesystem::path(name).parent_path();
        if (!parent.empty())
        {
            std::error_code error;
            std::filesystem::create_directories(parent, error);
        }
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::string m_path;
    std::string m_previous;
};
