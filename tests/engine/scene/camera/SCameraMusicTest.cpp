#include <gtest/gtest.h>

#include "engine/audio/SSourceChannel.h"
#include "engine/scene/camera/SCamera.h"
#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// The camera's music player on a real audio system (OpenAL Soft's loopback device, the test
// clock): a new name fades the old music out over its own fade-out time and raises the new one
// over its fade-in time; the same name changes nothing; stopping fades out.
namespace
{
class SCameraMusicTest : public TAudioTest
{
protected:
    void SetUp() override
    {
        // The audio files load through the audio fixture's loader.
        SSetResourceHost(&m_resources);
        TAudioTest::SetUp();
        m_scene.AudioSystem = m_audio;
        ASSERT_NE(Loaded(CLICK), nullptr);
        ASSERT_NE(Loaded(OTHER), nullptr);
    }

    void TearDown() override
    {
        m_camera.reset();
        TAudioTest::TearDown();
    }

    // The in-use channel of the file, or null.
    const SSourceChannel* ChannelOf(const char* name)
    {
        SAudioFile* file = m_audio->LoadAudioFile(name);
        for (const SSourceChannel& channel : m_audio->GetChannels())
            if (channel.inUse && channel.file == file)
                return &channel;
        return nullptr;
    }

    TSceneHost m_scene;
    TObjectPtr<SCamera> m_camera{TMadeWithHost(static_cast<SCamera*>(SCamera::Create()))};
};
} // namespace

TEST_F(SCameraMusicTest, ANewNameFadesTheOldOutAndTheNewInWhileTheSameNameChangesNothing)
{
    ASSERT_NE(nullptr, m_camera);
    m_camera->PlayMusic(CLICK, 0, 500.0f, 250.0f);
    const SSourceChannel* first = ChannelOf(CLICK);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, first->fading);
    EXPECT_FLOAT_EQ(1.0f, first->fadeTarget);
    EXPECT_FLOAT_EQ(0.5f, first->fadeDuration);
    EXPECT_EQ(0u, first->fadeStopAtEnd);

    Frame(0.1f);
    const float volume = first->volume;
    m_camera->PlayMusic(CLICK, 0, 500.0f, 250.0f);
    EXPECT_EQ(first, ChannelOf(CLICK));
    EXPECT_EQ(1u, InUse());
    EXPECT_FLOAT_EQ(volume, first->volume);

    // Another name: the first fades out over its own 250 ms, the second comes in at once.
    m_camera->PlayMusic(OTHER, 0, 0.0f, 0.0f);
    EXPECT_STREQ(OTHER, m_camera->GetMusicName());
    EXPECT_FLOAT_EQ(0.0f, first->fadeTarget);
    EXPECT_FLOAT_EQ(0.25f, first->fadeDuration);
    EXPECT_EQ(1u, first->fadeStopAtEnd);
    const SSourceChannel* second = ChannelOf(OTHER);
    ASSERT_NE(nullptr, second);
    EXPECT_FLOAT_EQ(1.0f, second->volume);
    EXPECT_EQ(0u, second->fading);

    Frame(0.3f);
    EXPECT_EQ(nullptr, ChannelOf(CLICK));
    m_camera->StopMusic(0);
    EXPECT_EQ(nullptr, m_camera->GetMusicName());
    Frame(0.1f);
    EXPECT_EQ(nullptr, ChannelOf(OTHER));
}

TEST_F(SCameraMusicTest, WithoutAnAudioSystemOnlyTheNameIsKept)
{
    m_scene.AudioSystem = nullptr;
    m_camera->PlayMusic(CLICK, 0, 0.0f, 0.0f);
    EXPECT_STREQ(CLICK, m_camera->GetMusicName());
    EXPECT_EQ(0u, InUse());
    m_camera->PlayMusic(nullptr, 0, 0.0f, 0.0f);
    EXPECT_EQ(nullptr, m_camera->GetMusicName());
}
