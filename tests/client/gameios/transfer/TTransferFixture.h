/*
 * Gives transfer tests a running HTTP server and an initialised downloader, both working inside
 * one temporary folder. A test puts bytes under "srv" with Serve, describes the transfer with
 * Task, runs it on m_download and looks for the result at Local. HTTP is set up once per suite,
 * while the server, folders and downloader are new for each test.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/gameios/transfer/SDownload.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/SDir.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

// A test HTTP server on a fresh folder ("srv" served, "local" for the
// downloads) and a downloader logging into a string.
class TTransferFixture : public ::testing::Test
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
        SDirCreate((m_dir / "srv").c_str(), 0);
        SDirCreate((m_dir / "local").c_str(), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
        m_download = SCreateDownload();
        ASSERT_NE(m_download, nullptr);
        ASSERT_EQ(m_download->Init(&m_log), 1);
    }

    void TearDown() override
    {
        // SetUp may have stopped before the downloader was created, and gtest runs TearDown even
        // then. The release comes before m_log is destroyed, since the downloader was given its
        // address.
        if (m_download != nullptr)
            m_download->Release();
        m_server.reset();
    }

    void Serve(const std::string& name, const std::string& bytes)
    {
        TWriteFileBytes(m_dir / ("srv/" + name), bytes);
    }

    std::string Local(const std::string& name) const { return m_dir / ("local/" + name); }

    // A task of the served file `name` into local/name.
    SDTaskInfo Task(const std::string& name, uint32_t crc, int64_t size) const
    {
        // Zeroes the fields not set below. snprintf cuts an overlong URL or path to fit and still
        // terminates it.
        SDTaskInfo task = {};
        snprintf(task.url, sizeof(task.url), "%s", m_server->Url("/" + name).c_str());
        snprintf(task.path, sizeof(task.path), "%s", Local(name).c_str());
        task.crc = crc;
        task.size = size;
        return task;
    }

    static uint32_t Crc(const std::string& bytes)
    {
        return SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    TTempDir m_dir;
    std::unique_ptr<THttpServer> m_server;
    SStrOutput m_log;
    IDownload* m_download = nullptr;
};
