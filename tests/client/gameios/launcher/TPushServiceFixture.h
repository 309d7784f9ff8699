#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/gameios/launcher/SPushService.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "platform/driver/SPlatformLocalNotification.h"
#include "tests/client/gameios/launcher/TLauncherFakeHost.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

// The driver of the push tests: notifications and cancellations are
// recorded, posted tasks wait until the test runs them. Posting may come from
// any thread; everything else from the test's main thread.
class TPushDriver : public SPlatformHeadlessDriver
{
public:
    void ScheduleLocalNotification(const SPlatformLocalNotification& notification) override
    {
        Notifications.push_back(notification);
    }
    void CancelLocalNotifications() override { ++Cancels; }
    void Post(Task task) override
    {
        std::function<void()> onPost;
        {
            std::lock_guard<std::mutex> lock(m_postLock);
            m_posted.push_back(std::move(task));
            onPost = OnPost;
        }
        if (onPost)
            onPost();
    }

    // Runs the posted tasks in order; their count.
    size_t RunPosted()
    {
        std::deque<Task> tasks;
        {
            std::lock_guard<std::mutex> lock(m_postLock);
            tasks.swap(m_posted);
        }
        for (Task& task : tasks)
            task();
        return tasks.size();
    }

    size_t PostedCount()
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        return m_posted.size();
    }

    std::vector<SPlatformLocalNotification> Notifications;
    int Cancels = 0;
    // Runs inside Post, on the posting thread (set before the thread starts).
    std::function<void()> OnPost;

private:
    std::mutex m_postLock;
    std::deque<Task> m_posted;
};

// A data folder with a push folder, the working directory restored after the
// test (a build enters the data folder), the recording driver and a service on
// it, and the test clock at a fixed time.
class TPushServiceFixture : public ::testing::Test
{
protected:
    static constexpr int64_t NOW = 1700000000;

    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_oldCwd = std::filesystem::current_path();
        m_data = m_dir.Path() + "/data";
        std::filesystem::create_directories(m_data + "/push");
        m_host.AppDataPath = m_data;
        STimeSetTestTime(NOW);
        m_service.reset(new SPushService(&m_driver));
    }

    void TearDown() override
    {
        m_service.reset();
        STimeClearTestClock();
        std::filesystem::current_path(m_oldCwd);
    }

    void Strategy(const std::string& script)
    {
        TWriteFileBytes(m_data + "/push/pushstrategy.lua", script);
    }

    void Build() { m_service->SetUpPushState(&m_host); }

    IScriptEnv* Env() const { return m_service->GetEnv(); }

    // Runs `code` in the push state; 1 when it ran without error.
    int32_t Run(const std::string& code) { return Env()->DoString(code.c_str()); }

    // The Lua expression as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(Run("result = tostring(" + expression + ")"), 1) << expression;
        lua_State* L = Env()->GetLuaState();
        lua_getglobal(L, "result");
        const char* text = lua_tostring(L, -1);
        std::string value = text != nullptr ? text : "";
        lua_pop(L, 1);
        return value;
    }

    // The error text of `code` run protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        return Eval("select(2, pcall(function() " + code + " end)) or ''");
    }

    // The texts of the push log's entries (an entry may hold line breaks); each must start
    // with the date and time stamp.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> texts;
        const std::string path = m_data + "/push/sys.log";
        if (!TPathExists(path))
            return texts;
        const std::string bytes = TReadFileBytes(path);
        static const std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d -> ");
        EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << bytes;
        size_t start = 0;
        while (start < bytes.size())
        {
            const size_t end = bytes.find('\n', start);
            const std::string line = bytes.substr(start, end - start);
            std::smatch match;
            if (std::regex_search(line, match, stamp))
                texts.push_back(line.substr(match.length()));
            else if (!texts.empty())
                texts.back() += "\n" + line;
            else
                ADD_FAILURE() << "a log line without stamp: " << line;
            start = end == std::string::npos ? bytes.size() : end + 1;
        }
        return texts;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    std::string m_data;
    TLauncherFakeHost m_host;
    TPushDriver m_driver;
    std::unique_ptr<SPushService> m_service;
};
