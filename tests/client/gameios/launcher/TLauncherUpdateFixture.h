#pragma once

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/transfer/SDownload.h"
#include "engine/base/codec/SCrc32.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

// An application-data folder "data" and a loopback HTTP server serving the
// fresh folder "srv", both in the test's temporary folder; the working
// directory is restored after each test.
class TLauncherUpdateFixture : public ::testing::Test
{
protected:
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
        std::filesystem::create_directories(m_dir / "srv");
        std::filesystem::create_directories(m_dir / "data");
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
    }

    void TearDown() override
    {
        // The launcher's log tells what a failing step did.
        if (HasFailure())
        {
            for (const std::string& line : LogLines())
                std::cerr << "gameclient.log:" << line << "\n";
        }
        m_server.reset();
        ASSERT_EQ(chdir(m_oldDir.c_str()), 0);
    }

    std::string Data(const std::string& name) const { return m_dir / ("data/" + name); }
    std::string DataDir() const { return m_dir / "data"; }

    // Writes a file the server serves at "/" + path.
    void Serve(const std::string& path, const std::string& bytes) const
    {
        const std::filesystem::path full = m_dir / ("srv/" + path);
        std::filesystem::create_directories(full.parent_path());
        TWriteFileBytes(full.string(), bytes);
    }
    std::string Url(const std::string& path) const { return m_server->Url("/" + path); }

    static std::string CrcText(const std::string& bytes)
    {
        return std::to_string(SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size())));
    }

    // The paths requested so far, in order.
    std::vector<std::string> Requested() const
    {
        std::vector<std::string> paths;
        for (const std::string& line : m_server->Requests())
        {
            const size_t tab = line.find('\t');
            const size_t end = line.find('\t', tab + 1);
            paths.push_back(line.substr(tab + 1, end - tab - 1));
        }
        return paths;
    }
    bool WasRequested(const std::string& path) const
    {
        for (const std::string& requested : Requested())
            if (requested == path)
                return true;
        return false;
    }

    // The lines of data/gameclient.log without their stamps.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        const std::string text = TReadFileBytes(Data("gameclient.log"));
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
    // Whether a line is, or ends with, the text: a downloader's error line stays open for its
    // caller's text.
    bool HasLogLine(const std::string& wanted) const
    {
        for (const std::string& line : LogLines())
            if (line.size() >= wanted.size() &&
                line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0)
                return true;
        return false;
    }

    TTempDir m_dir;
    TConsoleCapture m_console;
    std::string m_oldDir;
    std::unique_ptr<THttpServer> m_server;
};
