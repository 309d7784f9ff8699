#pragma once

#include <dirent.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

// Lua helpers of these tests: a packer holding a text's bytes, and the text
// of `n` bytes at an address.
constexpr const char* BYTE_HELPERS =
    "function Buffer(text, size) local p = SBinaryPacker() p:ChkReinit(size or #text + 1) "
    "  for i = 1, #text do p:WriteByte(text:byte(i)) end return p end "
    "function Text(address, n) local r = SBinaryParser() r:Reinit(address, n) local t = {} "
    "  for i = 1, n do t[i] = string.char(r:ReadByte()) end return table.concat(t) end";

// The number of descriptors the process holds open.
inline int OpenDescriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
}

// A Client environment whose working folder is a fresh temporary folder for
// the test (game paths are relative to it).
class FileBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        Run(BYTE_HELPERS);
    }

    void TearDown() override { std::filesystem::current_path(m_oldCwd); }

    // The error of `code` must contain `text`.
    void ExpectError(const std::string& code, const std::string& text)
    {
        std::string error = ErrorOf(code);
        EXPECT_NE(error.find(text), std::string::npos) << code << "\n" << error;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
};

// The package list of a package folder ./res/ that holds res/base.spk.
constexpr const char* BASE_PACKAGE_LIST =
    "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
    "[AutoDownload]\r\n./autodownload\r\n"
    "[AutoDownloadDir]\r\n./download\r\n[Paks]\r\nbase.spk\r\n";

// Starts `manager` on the package list `list`, written as paklist.txt in the working folder,
// and installs it as the engine's package manager.
inline void TInstallPakfileMgr(SPakfileMgr* manager, const std::string& list)
{
    TWriteFileBytes("paklist.txt", list);
    ASSERT_EQ(manager->Init("paklist.txt", 0, nullptr), 1);
    SPakfileMgr::SetInstance(manager);
}

// Takes back what TInstallPakfileMgr did. The environment goes first: the handles its scripts
// still hold go back to the manager before it stops.
inline void TRemovePakfileMgr(EnvHolder* env, SPakfileMgr* manager)
{
    if (env->env != nullptr)
        env->env->Release();
    env->env = nullptr;
    SPakfileMgr::SetInstance(nullptr);
    manager->Shutdown();
}

// Adds the package file system on a package res/base.spk that holds `entries` ("pak/only.txt"
// and "a/b.txt" unless a test gives others), installed as the engine's instance.
class PakfileBindingTest : public FileBindingTest
{
protected:
    PakfileBindingTest()
        : PakfileBindingTest({{"pak/only.txt", "packaged bytes", 8}, {"a/b.txt", "entry", 0}})
    {
    }
    explicit PakfileBindingTest(std::vector<TZipEntry> entries) : m_entries(std::move(entries)) {}

    void SetUp() override
    {
        FileBindingTest::SetUp();
        std::filesystem::create_directories("res");
        ASSERT_FALSE(TMakeZip("res/base.spk", m_entries).empty());
        TInstallPakfileMgr(&m_manager, BASE_PACKAGE_LIST);
    }

    void TearDown() override
    {
        TRemovePakfileMgr(&env, &m_manager);
        FileBindingTest::TearDown();
    }

    std::vector<TZipEntry> m_entries;
    SPakfileMgr m_manager;
};
