#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/support/TTempDir.h"

// A table with a format of its own for registry tests: it counts its
// destructions, remembers the instance it was loaded against and can be
// told to fail or to let the test clock run while it loads.
class TCountedCfg : public ILogicCfg
{
public:
    // Counters may be changed on an update thread.
    struct Shared
    {
        std::atomic<int32_t> destroyed{0};
        std::atomic<int32_t> created{0};
        int32_t loadResult = 1;
        uint32_t loadMs = 0;
        std::atomic<int32_t> nextValue{1};
        // Runs in ReadFile when set.
        std::function<void()> onRead;
    };

    explicit TCountedCfg(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        ++m_shared->created;
    }

    // Counted atomically: the update thread releases instances.
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override
    {
        uint32_t count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    uint32_t GetRefCount() override { return m_count; }
    int32_t Load(ILogicCfg* previous) override
    {
        m_previous = previous;
        if (m_shared->loadMs)
            STimeAdvanceTestMilliSecondes(m_shared->loadMs);
        m_value = m_shared->nextValue++;
        return m_shared->loadResult;
    }
    void ReadFile() override
    {
        m_read = 1;
        if (m_shared->onRead)
            m_shared->onRead();
    }
    uint32_t GetMemSize() override { return 100; }

    int32_t Value() const { return m_value; }
    ILogicCfg* Previous() const { return m_previous; }
    int32_t WasRead() const { return m_read; }

protected:
    ~TCountedCfg() override { ++m_shared->destroyed; }

private:
    std::shared_ptr<Shared> m_shared; // outlives the creator when the test ends first
    std::atomic<uint32_t> m_count{1};
    int32_t m_value = 0;
    int32_t m_read = 0;
    ILogicCfg* m_previous = nullptr;
};

class TCountedCreator : public ILogicCfgCreator
{
public:
    TCountedCreator() = default;
    // A creator that appends `label` to `log` whenever it is asked for an instance.
    TCountedCreator(std::vector<std::string>* log, const char* label) : m_log(log), m_label(label)
    {
    }

    ILogicCfg* Create() override
    {
        if (m_log)
            m_log->push_back(m_label);
        return makeNothing ? nullptr : new TCountedCfg(shared);
    }

    std::shared_ptr<TCountedCfg::Shared> shared = std::make_shared<TCountedCfg::Shared>();
    bool makeNothing = false;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_label;
};

// The client log of a test: the lines it collected, which a bench reused between runs empties.
class TClientLog : public SStrOutput
{
public:
    void Clear() { m_text.clear(); }
};

// A fresh folder as the working folder (game paths are relative to it), a
// package file manager without packages on it (files are found as plain
// files), a client log that collects its lines and a process registry.
class TCfgFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories("settings");
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        SSetClientLog(&m_log);
        STimeSetTestMilliSecondes(1000);
        m_registry = new SLogicCfgMgr();
        SSetLogicCfgMgr(m_registry);
    }

    void TearDown() override
    {
        SSetLogicCfgMgr(nullptr);
        if (m_registry)
            m_registry->Release();
        SSetHostWaitCallback(nullptr, nullptr);
        STimeClearTestClock();
        SSetClientLog(nullptr);
        m_manager.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
        std::filesystem::current_path(m_oldCwd);
    }

    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    TClientLog m_log;
    SLogicCfgMgr* m_registry = nullptr;
};
