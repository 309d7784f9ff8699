#pragma once

// A game folder with the sound fixtures (plain files, or in a package for
// tests that say so), the real resource loader (its loop run on the test
// thread), a fake facade and an audio system on a loopback device,
// initialised with 32 requested sources.
#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SAudioFile.h"
#include "engine/audio/SAudioSystem.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/system/STime.h"
#include "tests/engine/audio/TAudioFakes.h"
#include "tests/engine/audio/TOggFiles.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

class TAudioTest : public ::testing::Test
{
protected:
    static constexpr uint32_t START_MS = 1000000;
    // The short sound: 0.1 s of mono at 22050 Hz.
    static constexpr const char* CLICK = "audio/ui/click.ogg";
    static constexpr const char* OTHER = "audio/ui/other.ogg";

    void SetUp() override
    {
        TUseNullAudioDriver();
        STimeSetTestMilliSecondes(START_MS);
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        if (Packed())
            MakePackage();
        else
            MakePlainFiles();
        m_resources.m_loader = &m_loader;
        ASSERT_EQ(m_loader.StartWithoutThread(), 1);
        m_audio = new SAudioSystem(&m_host);
        m_host.m_system = m_audio;
        m_audio->SetDeviceOpener(&m_opener);
        BeforeInit();
        ASSERT_EQ(m_audio->Init(32, 0, 0, 1.0f), 1);
        m_resources.TakeLines();
    }

    void TearDown() override
    {
        if (m_audio != nullptr)
            m_audio->Release();
        m_audio = nullptr;
        m_loader.Stop();
        SSetAudioFileLoadFunc(nullptr);
        SPakfileMgr::SetInstance(nullptr);
        m_pakfiles.Shutdown();
        m_cwd.reset();
        STimeClearTestClock();
    }

    // Set-up of the audio system that must come before its Init.
    virtual void BeforeInit() {}

    // Whether the files are read from a package.
    virtual bool Packed() const { return false; }

    void MakePackage()
    {
        std::filesystem::create_directories("res");
        ASSERT_FALSE(TMakeZip("res/base.spk", Entries()).empty());
        TWriteFileBytes("paklist.txt", "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[AutoDownload]\r\n./autodownload\r\n"
                                       "[AutoDownloadDir]\r\n./download\r\n[Paks]\r\nbase.spk\r\n");
        ASSERT_EQ(m_pakfiles.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_pakfiles);
    }

    // Plain files carry the lower-cased names the audio system asks for.
    void MakePlainFiles()
    {
        for (TZipEntry& entry : Entries())
        {
            std::string name = entry.name;
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::filesystem::create_directories(std::filesystem::path(name).parent_path());
            TWriteFileBytes(name, entry.data);
        }
    }

    // The fixture files; tests that need others give theirs.
    virtual std::vector<TZipEntry> Entries()
    {
        return {
            {"AUDIO/UI/Click.ogg", TEncodeOgg(TTone(2205, 1, 22050), 1, 22050), 0},
            {"audio/ui/other.ogg", TEncodeOgg(TTone(2205, 1, 22050), 1, 22050), 0},
            {"AUDIO/Three.ogg", TEncodeOgg(TTone(2205, 3, 22050), 3, 22050), 0},
            {"audio/bad.ogg", "this is not an Ogg file", 0},
        };
    }

    // Runs the loader's loop and its completions until nothing is left.
    void RunLoader()
    {
        for (int i = 0; i < 4; ++i)
        {
            m_loader.RunLoopPass();
            m_loader.ProcessTasks(0);
        }
    }

    // The file of the name, loaded.
    SAudioFile* Loaded(const char* name)
    {
        SAudioFile* file = m_audio->LoadAudioFile(name);
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return nullptr;
        file->LoadOverlapped(2);
        RunLoader();
        EXPECT_EQ(file->IsLoaded(), 1) << name;
        return file;
    }

    // The in-use channel started with the key, or null.
    const SSourceChannel* WithKey(int32_t key) const
    {
        for (const SSourceChannel& channel : m_audio->GetChannels())
        {
            if (channel.inUse && channel.key == key)
                return &channel;
        }
        return nullptr;
    }

    uint32_t InUse() const
    {
        return static_cast<uint32_t>(
            std::count_if(m_audio->GetChannels().begin(), m_audio->GetChannels().end(),
                          [](const SSourceChannel& c) { return c.inUse; }));
    }

    static float Gain(const SSourceChannel* channel)
    {
        ALfloat gain = -1.0f;
        if (channel != nullptr)
            alGetSourcef(channel->source, AL_GAIN, &gain);
        return gain;
    }

    static ALint State(const SSourceChannel* channel)
    {
        ALint state = 0;
        if (channel != nullptr)
            alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Update with the camera at the origin looking down -z.
    void Frame(float seconds)
    {
        m_audio->Update(SVector3{0.0f, 0.0f, 0.0f}, SVector3{0.0f, 1.0f, 0.0f},
                        SVector3{0.0f, 0.0f, -1.0f}, seconds);
    }

    std::vector<std::string> Lines() { return m_resources.TakeLines(); }

    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TResourceHost m_resources;
    SPakfileMgr m_pakfiles;
    SFileAsynLoader m_loader;
    TAudioHost m_host;
    TLoopbackOpener m_opener;
    SAudioSystem* m_audio = nullptr;
};
