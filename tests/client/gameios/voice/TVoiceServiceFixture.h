#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/voice/FileHelper.h"
#include "client/gameios/voice/PlayerManager.h"
#include "client/gameios/voice/RecorderManager.h"
#include "client/gameios/voice/SpeexSdkDelegate.h"
#include "client/gameios/voice/SpeexUtil.h"
#include "platform/voice/SPlatformAudioInputDevice.h"
#include "platform/voice/SPlatformAudioSessionRecorder.h"
#include "platform/voice/SPlatformPcmToneSource.h"
#include "platform/voice/SPlatformTestOutputFactory.h"
#include "platform/voice/SPlatformTestOutputQueue.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/client/gameios/voice/TFakeMainLoop.h"
#include "tests/client/gameios/voice/TVoiceFiles.h"
#include "tests/client/gameios/voice/TVoiceLogCapture.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TWaitUntil.h"

// Every report of the service as "report:argument", in order; notes reports off the main thread.
class TSpeexEvents final : public SpeexSdkDelegate
{
public:
    explicit TSpeexEvents(TFakeMainLoop& loop) : m_loop(loop) {}
    void onRecordStart(const std::string& id) override { Add("onRecordStart:" + id); }
    void onRecordFinish(const std::string& result) override { Add("onRecordFinish:" + result); }
    void onPlayerStart(const std::string& id) override { Add("onPlayerStart:" + id); }
    void onPlayerFinish(const std::string& id) override { Add("onPlayerFinish:" + id); }

    std::vector<std::string> events;
    int offMainThread = 0;

private:
    void Add(const std::string& event)
    {
        if (!m_loop.OnMainThread())
            ++offMainThread;
        else
            events.push_back(event);
    }
    TFakeMainLoop& m_loop;
};

// A voice service of its own on a fake main loop, with its two folders in a fresh folder, an
// endless tone in place of the microphone (delivered on demand), test output queues in place of
// the loudspeaker, and the HTTP test server as the voice server.
class TVoiceServiceFixture : public ::testing::Test
{
protected:
    static constexpr const char* GAME = "7";
    static constexpr const char* USER = "10234";
    static constexpr const char* ID = "7_10234_1418371200";
    // One capture buffer: 0.5 s of 16-bit mono sound at 8000 samples a second.
    static constexpr uint32_t BUFFER_BYTES = 8000;

    static void SetUpTestSuite()
    {
        TClearProxies();
        SInitHttp();
    }

    void SetUp() override
    {
        FileHelper* files = FileHelper::sharedInstance();
        files->setDocumentPath(m_dir / "Documents");
        files->setTemporaryPath(m_dir / "tmp");
        SPlatformAudioInputDevice::Shared().SetSource(&m_tone,
                                                      SPlatformAudioInputDevice::PACING_ON_DEMAND);
        SPlatformSetAudioOutputFactory(&m_outputs);
        SPlatformAudioSessionRecorder::Shared().ClearEvents();
        m_service.setMainLoop(&m_loop);
        m_service.setDelegate(&m_events);
        m_service.setWallClock([] { return 1418371200.4; });
        m_service.init(GAME, USER, Server());
    }

    void TearDown() override
    {
        // The writer's task reports to the recorder's delegate from its own thread: it must be
        // done before the delegate goes away, or its last report lands on a freed object.
        EXPECT_TRUE(WaitForWriterIdle());
        PlayerManager* player = PlayerManager::sharedManager();
        player->setDelegate(nullptr);
        player->stopPlaying();
        RecorderManager::sharedManager()->setDelegate(nullptr);
        EXPECT_EQ(m_events.offMainThread, 0);
        SPlatformSetAudioOutputFactory(nullptr);
        SPlatformAudioInputDevice& device = SPlatformAudioInputDevice::Shared();
        device.SetNewInputResult(PLATFORM_AUDIO_OK);
        device.SetStartResult(PLATFORM_AUDIO_OK);
        device.SetSource(nullptr, SPlatformAudioInputDevice::PACING_ON_DEMAND);
    }

    std::string Server() const { return "http://127.0.0.1:" + std::to_string(m_server.Port()); }
    std::string PersistentPath(const std::string& id) const
    {
        return m_dir / ("Documents/voice/" + id);
    }
    std::string TemporaryPath(const std::string& id) const { return m_dir / ("tmp/voice/" + id); }

    // Has the capture fill `count` buffers; how many it filled.
    static uint32_t Deliver(uint32_t count)
    {
        return SPlatformAudioInputDevice::Shared().Deliver(count, 30000);
    }

    // Pumps the main loop until `count` reports came (30 s at most).
    bool WaitForEvents(size_t count)
    {
        return m_loop.PumpUntil([&] { return m_events.events.size() >= count; });
    }

    // A recording of `buffers` buffers and a stop with its tail (one more buffer): the reports
    // up to the upload's result.
    void RecordAndStop(const std::string& type, uint32_t buffers, uint64_t capturedMs)
    {
        const size_t before = m_events.events.size();
        m_service.startRecord(type);
        ASSERT_TRUE(m_service.isRecording());
        ASSERT_EQ(Deliver(buffers), buffers);
        m_loop.Advance(capturedMs);
        m_service.stopRecord();
        EXPECT_FALSE(m_service.isRecording());
        ASSERT_EQ(Deliver(1), 1u);
        m_loop.Advance(RecorderManager::STOP_TAIL_MS);
        ASSERT_TRUE(WaitForEvents(before + 3));
        ASSERT_TRUE(WaitForWriterIdle());
    }

    // Waits until the writer's task has given its last report back.
    static bool WaitForWriterIdle()
    {
        return TWaitUntil([] { return !RecorderManager::sharedManager()->isWriterBusy(); });
    }

    // The file part of an uploaded form: the bytes between its part header and the closing line.
    static std::string FormFile(const std::string& body)
    {
        const std::string head = "Content-Type: application/octet-stream\r\n\r\n";
        const size_t start = body.find(head);
        const std::string tail = "\r\n--AaB03x--";
        if (start == std::string::npos || body.size() < start + head.size() + tail.size())
            return std::string();
        return body.substr(start + head.size(), body.size() - start - head.size() - tail.size());
    }

    // Completes the output buffers of the playback on queue `index` until its end is reported.
    bool PlayToEnd(uint32_t index)
    {
        const size_t before = m_events.events.size();
        SPlatformTestOutputQueue* queue = m_outputs.GetQueue(index);
        if (queue == nullptr)
            return false;
        for (int i = 0; i < 100000; ++i)
        {
            m_loop.RunPosted();
            if (m_events.events.size() > before)
                return true;
            if (!queue->CompleteNextBuffer())
                queue->WaitForQueued(1, 50);
        }
        return false;
    }

    TTempDir m_dir;
    TVoiceLogCapture m_log;
    THttpServer m_server{m_dir.Path(), m_dir.Path()};
    SPlatformPcmToneSource m_tone{440.0, 12000, 8000.0, 1, 0};
    SPlatformTestOutputFactory m_outputs;
    TFakeMainLoop m_loop;
    TSpeexEvents m_events{m_loop};
    SpeexUtil m_service;
};
