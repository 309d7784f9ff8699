#pragma once

#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/updater/IAutoUpdater.h"
#include "client/gameios/updater/SUpdateAppInfo.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SSleep.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"
#include "tools/TUpdateServerBuilder.h"

// One event as PollEvent handed it out.
struct TUpdateEventCopy
{
    int32_t Kind = 0;
    int32_t Code = 0;
    std::string Text;
    int64_t Value = 0;
    int64_t Size = 0;
};

// An update server on 127.0.0.1 serving the fresh folder "srv", and an
// updater (after Init) whose data folder, "data", is the working directory:
// the launcher's layout with "update", "./version.ini", "paklist.txt" and
// the packages under "res".
class TUpdateRunFixture : public ::testing::Test
{
protected:
    // The generous limit of every wait.
    static constexpr std::chrono::seconds WAIT_LIMIT{120};

    static void SetUpTestSuite()
    {
        TClearProxies();
        ASSERT_EQ(SInitHttp(), 1);
    }
    static void TearDownTestSuite() { SUninitHttp(); }

    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_oldDir = cwd;
        ASSERT_EQ(SDirCreate((m_dir / "srv").c_str(), 0), 1);
        ASSERT_EQ(SDirCreate((m_dir / "data/res").c_str(), 0), 1);
        ASSERT_EQ(chdir((m_dir / "data").c_str()), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
        TWriteFileBytes("paklist.txt", "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[AutoDownload]\r\nautodownload\r\n"
                                       "[AutoDownloadDir]\r\ndownload\r\n"
                                       "[Paks]\r\nbase.spk\r\n\r\n[Local]\r\n0\r\n[OnlyInPak]\r\n");
        m_updater = SCreateAutoUpdater();
        ASSERT_NE(m_updater, nullptr);
        ASSERT_EQ(m_updater->Init(), 1);
    }

    void TearDown() override
    {
        // The updater's log tells what a failing run did.
        if (HasFailure())
        {
            for (const std::string& line : LogLines())
                std::cerr << "update.log:" << line << "\n";
        }
        if (m_updater != nullptr)
        {
            m_updater->UnInit();
            m_updater->Release();
        }
        m_server.reset();
        ASSERT_EQ(chdir(m_oldDir.c_str()), 0);
    }

    // The launcher's local settings.
    int32_t CheckEnv()
    {
        return m_updater->CheckLocalEnv("update", "./version.ini", "paklist.txt", "", "", nullptr,
                                        0, "");
    }

    // Writes the local version file.
    static void WriteVersion(const std::string& app, const std::string& pak,
                             const std::string& installed)
    {
        TWriteFileBytes("version.ini", TUpdateServerBuilder::VersionFileText(app, pak, installed));
    }

    std::string BaseUrl(const TUpdateServerRelease& release) const
    {
        return m_server->Url("/" + release.Folder + "/");
    }

    // Builds the release on the server and starts the updater on it.
    int32_t Publish(const TUpdateServerRelease& release)
    {
        TUpdateServerBuilder builder(m_dir / "srv");
        return builder.Build(release);
    }

    int32_t StartOn(const TUpdateServerRelease& release, int32_t flags)
    {
        const std::string base = BaseUrl(release);
        return m_updater->Start((base + "updatelist.spk").c_str(), base.c_str(), base.c_str(),
                                flags);
    }

    // The events that are there now.
    std::vector<TUpdateEventCopy> Drain()
    {
        std::vector<TUpdateEventCopy> events;
        while (const SUpdateEvent* event = m_updater->PollEvent())
            events.push_back(Copy(*event));
        return events;
    }

    // Polls until the run has ended and every event is taken, answering SUEC_ASK with
    // `answer`; `onEvent` sees each event as it comes.
    std::vector<TUpdateEventCopy>
    WaitForEnd(int32_t answer = 1,
               const std::function<void(const TUpdateEventCopy&)>& onEvent = nullptr)
    {
        std::vector<TUpdateEventCopy> events;
        const auto limit = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (std::chrono::steady_clock::now() < limit)
        {
            const int32_t finished = m_updater->IsFinished();
            const SUpdateEvent* event = m_updater->PollEvent();
            if (event == nullptr)
            {
                if (finished)
                    return events;
                SSleepOneMs();
                continue;
            }
            if (event->Kind == SUPDATE_EVENT_UPDATER && event->Code == SUEC_ASK)
                SReplyUpdateEvent(*event, answer);
            events.push_back(Copy(*event));
            if (onEvent)
                onEvent(events.back());
        }
        ADD_FAILURE() << "the run did not end";
        return events;
    }

    // Polls until an event satisfies the test; the events up to it.
    std::vector<TUpdateEventCopy>
    WaitForEvent(const std::function<bool(const TUpdateEventCopy&)>& wanted)
    {
        std::vector<TUpdateEventCopy> events;
        const auto limit = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (std::chrono::steady_clock::now() < limit)
        {
            if (const SUpdateEvent* event = m_updater->PollEvent())
            {
                events.push_back(Copy(*event));
                if (wanted(events.back()))
                    return events;
                continue;
            }
            SSleepOneMs();
        }
        ADD_FAILURE() << "the event did not come";
        return events;
    }

    // Waits until the server has logged a request of the path.
    bool WaitForRequest(const std::string& path) const
    {
        const auto limit = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (std::chrono::steady_clock::now() < limit)
        {
            for (const std::string& get : m_server->Gets())
            {
                if (get == "GET " + path || get.rfind("GET " + path + " ", 0) == 0)
                    return true;
            }
            SSleepOneMs();
        }
        return false;
    }

    // The updater events' codes, in order.
    static std::vector<int32_t> UpdaterCodes(const std::vector<TUpdateEventCopy>& events)
    {
        std::vector<int32_t> codes;
        for (const TUpdateEventCopy& event : events)
        {
            if (event.Kind == SUPDATE_EVENT_UPDATER)
                codes.push_back(event.Code);
        }
        return codes;
    }

    // The requested paths, in order.
    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const std::string& get : m_server->Gets())
        {
            const size_t space = get.find(' ');
            const size_t end = get.find(' ', space + 1);
            paths.push_back(
                get.substr(space + 1, end == std::string::npos ? end : end - space - 1));
        }
        return paths;
    }

    // The lines of update/update.log without their stamps.
    static std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        const std::string text = TReadFileBytes("update/update.log");
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t arrow = line.find(" -> ");
            lines.push_back(arrow == std::string::npos ? line : line.substr(arrow + 4));
            start = end + 1;
        }
        return lines;
    }

    // Whether a line of the log ends with the text, written behind one blank as the updater
    // writes it. A downloader's error line stays open for its caller's text, so that text may
    // end a line the downloader began.
    static bool HasLine(const std::string& line)
    {
        const std::string wanted = " " + line;
        for (const std::string& logged : LogLines())
        {
            if (logged.size() >= wanted.size() &&
                logged.compare(logged.size() - wanted.size(), wanted.size(), wanted) == 0)
                return true;
        }
        return false;
    }

    static TUpdateEventCopy Copy(const SUpdateEvent& event)
    {
        return TUpdateEventCopy{event.Kind, event.Code, event.Text, event.Value, event.Size};
    }

    TTempDir m_dir;
    std::string m_oldDir;
    std::unique_ptr<THttpServer> m_server;
    IAutoUpdater* m_updater = nullptr;
};
