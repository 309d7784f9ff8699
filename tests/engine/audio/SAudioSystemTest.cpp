/*
 * Checks SAudioSystem through its channels, its two waiting lists, the log and OpenAL's own state.
 * A play of a loaded file takes the first free channel; a play of a file still loading waits until
 * the load completes, fails or is cancelled, or until the request expires. The tests move this
 * along themselves with RunLoader, Frame and a clock advanced by hand. Taking the log also empties
 * it, so a test can compare just the lines of its last step. State queries answer 0 for playing or
 * waiting, 1 for neither and 2 for paused.
 */
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
class SAudioSystemTest : public TAudioTest
{
protected:
    // Returns 1 for a request that was accepted, which includes one that only waits for its file.
    // The sound has no owner, and the last argument of -1 leaves the reference distance at its
    // default of 10.
    int32_t Play(const char* name, int32_t key, int32_t loop = 0, float volume = 1.0f)
    {
        return m_audio->PlaySound(name, loop, 0, key, 0, volume, 1.0f, -1.0f);
    }
    // Takes no key, so the channel gets key -1. The 5.0 after the position becomes the source's
    // reference distance.
    int32_t PlayOwned(SGraphicObject* owner, const char* name, uint32_t flags = 0)
    {
        return m_audio->PlayOwnerSound(owner, name, flags, SVector3{1.0f, 2.0f, 3.0f}, 5.0f, 0.8f,
                                       1.0f, 500.0f);
    }
};

TEST_F(SAudioSystemTest, InitOnTheDefaultDeviceLogsItsDeviceAndChannels)
{
    struct Case
    {
        uint32_t requested;
        size_t channels;
    };
    // 30 and 32 requested channels give five fewer, 25 and 27, and 40 gives no more than 32 does.
    // Requests of 29 and 1 are kept whole, so asking for 29 yields more channels than asking for
    // 30.
    for (const Case& c : {Case{32, 27}, Case{40, 27}, Case{30, 25}, Case{29, 29}, Case{1, 1}})
    {
        SAudioSystem* audio = new SAudioSystem(&m_host);
        ASSERT_EQ(audio->Init(c.requested, 0, 0, 1.0f), 1);
        EXPECT_EQ(audio->GetChannels().size(), c.channels) << c.requested;
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind("Tolvek Graphic AudioSystem: Use ", 0), 0u) << lines[0];
        // The device name depends on the machine, so the test only asks that something follows the
        // prefix.
        EXPECT_GT(lines[0].size(), std::string("Tolvek Graphic AudioSystem: Use ").size());
        EXPECT_EQ(lines[1],
                  "Tolvek Graphic AudioSystem:Number Channels: " + std::to_string(c.channels));
        EXPECT_EQ(lines[2], "Tolvek Graphic AudioSystem:Initialized");
        EXPECT_EQ(audio->GetSoundVolumeFactor(0), 0.7f);
        EXPECT_EQ(audio->GetMusicVolumeFactor(0), 0.7f);
        EXPECT_EQ(audio->GetMusicVolumeFactor(1), 1.0f);
        audio->Release();
    }
}

TEST_F(SAudioSystemTest, ChannelsAreSetUpForTheInverseClampedModel)
{
    EXPECT_EQ(m_audio->GetChannels().size(), 27u);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 1.0f);
    ALfloat rolloff = 0.0f;
    // Index 26 is the last of the 27 channels, so the set-up is seen to reach the end of the list.
    alGetSourcef(m_audio->GetChannels()[26].source, AL_ROLLOFF_FACTOR, &rolloff);
    EXPECT_EQ(rolloff, 2.0f);
    EXPECT_EQ(m_audio->IsInitialised(), 1);
    EXPECT_EQ(m_audio->Init(32, 0, 0, 1.0f), 1) << "a second Init keeps the device";
}

TEST_F(SAudioSystemTest, AContextIsRetriedWithAFixedFrequency)
{
    // One failure makes the first attempt fail and the retry succeed. The opener is shared with
    // the fixture's own system, whose single context is already in the count, hence 3 in total.
    m_opener.m_failContexts = 1;
    SAudioSystem* audio = new SAudioSystem(&m_host);
    // The opener has to be set before Init, which is where the device and context are created.
    audio->SetDeviceOpener(&m_opener);
    ASSERT_EQ(audio->Init(4, 0, 0, 2.0f), 1);
    EXPECT_EQ(m_opener.m_contextCalls, 2 + 1) << "the fixture's, then two";
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Tolvek Graphic AudioSystem:Create context failed ErrorCode: 0");
    audio->Release();

    // With two failures the retry fails as well and Init returns 0, so there is no third attempt.
    // The object still exists: its calls are refused and it must be released.
    m_opener.m_failContexts = 2;
    audio = new SAudioSystem(&m_host);
    audio->SetDeviceOpener(&m_opener);
    EXPECT_EQ(audio->Init(4, 0, 0, 1.0f), 0);
    EXPECT_EQ(audio->IsInitialised(), 0);
    EXPECT_EQ(audio->PlaySound(CLICK, 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 0);
    audio->Release();
}

TEST_F(SAudioSystemTest, ASoundStartsWithItsRequestOnTheFirstFreeChannel)
{
    // Loading the file first lets the play go straight to a channel instead of the waiting list.
    Loaded(CLICK);
    m_host.m_playRate = 1.25f;
    // The volume of 1.5 is clamped to 1.0 and then multiplied by the default sound factor of 0.7,
    // which gives the source gain of 0.7 below. The pitch is the host's play rate of 1.25 times
    // the 1.0 that Play passes.
    ASSERT_EQ(Play(CLICK, 4, 1, 1.5f), 1);
    const SSourceChannel& channel = m_audio->GetChannels()[0];
    EXPECT_EQ(channel.inUse, 1u);
    EXPECT_EQ(channel.active, 1u);
    EXPECT_EQ(channel.key, 4);
    EXPECT_EQ(channel.flags, SOUND_FLAG_LOOP | SOUND_FLAG_RELATIVE);
    EXPECT_EQ(channel.volume, 1.0f) << "clamped";
    // One reference belongs to the file cache and one to the playing channel.
    EXPECT_EQ(channel.file->GetRefCount(), 2u);
    EXPECT_EQ(State(&channel), AL_PLAYING);
    ALfloat value = 0.0f;
    ALint flag = 0;
    alGetSourcef(channel.source, AL_GAIN, &value);
    EXPECT_FLOAT_EQ(value, 0.7f);
    alGetSourcef(channel.source, AL_PITCH, &value);
    EXPECT_EQ(value, 1.25f);
    alGetSourcef(channel.source, AL_REFERENCE_DISTANCE, &value);
    EXPECT_EQ(value, 10.0f);
    alGetSourcef(channel.source, AL_MAX_DISTANCE, &value);
    EXPECT_EQ(value, FLT_MAX);
    alGetSourcei(channel.source, AL_LOOPING, &flag);
    EXPECT_EQ(flag, AL_TRUE);
    alGetSourcei(channel.source, AL_SOURCE_RELATIVE, &flag);
    EXPECT_EQ(flag, AL_TRUE);
    alGetSourcei(channel.source, AL_BUFFER, &flag);
    EXPECT_EQ(ALuint(flag), channel.file->GetBuffer());
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 4), 0);
    // The key takes part in the lookup: the same file under a key that was never started counts as
    // not playing.
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 5), 1);
}

TEST_F(SAudioSystemTest, AnOwnedSoundSitsAtItsPositionMirroredInZ)
{
    Loaded(CLICK);
    TOwner owner;
    ASSERT_EQ(PlayOwned(owner.Get(), CLICK), 1);
    const SSourceChannel& channel = m_audio->GetChannels()[0];
    EXPECT_EQ(channel.owner, owner.Get());
    EXPECT_EQ(channel.key, -1);
    ALfloat position[3] = {};
    alGetSourcefv(channel.source, AL_POSITION, position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    // Only z changes sign on the way to OpenAL: the position (1, 2, 3) arrives as (1, 2, -3).
    EXPECT_EQ(position[2], -3.0f);
    ALfloat value = 0.0f;
    alGetSourcef(channel.source, AL_REFERENCE_DISTANCE, &value);
    EXPECT_EQ(value, 5.0f);
    alGetSourcef(channel.source, AL_ROLLOFF_FACTOR, &value);
    // An owned sound replaces the rolloff of 2.0 that channels are set up with by its own value of
    // 1.0.
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(m_audio->GetSoundState(owner.Get(), CLICK, -1), 0);
    EXPECT_EQ(m_audio->PlayOwnerSound(owner.Get(), nullptr, 0, SVector3{}, 1, 1, 1, 1), 0);

    // A looping sound of an owner plays once per owner.
    ASSERT_EQ(PlayOwned(owner.Get(), CLICK, SOUND_FLAG_LOOP), 1);
    // The repeated looping play still returns 1 but starts nothing. The two channels in use are
    // the first, unlooped click and one loop, so an unlooped sound does not block a looping one.
    ASSERT_EQ(PlayOwned(owner.Get(), CLICK, SOUND_FLAG_LOOP), 1);
    EXPECT_EQ(InUse(), 2u);
}

TEST_F(SAudioSystemTest, WhenEveryChannelPlaysTheNextSoundIsDropped)
{
    Loaded(CLICK);
    for (int32_t key = 0; key < 27; ++key)
        ASSERT_EQ(Play(CLICK, key), 1);
    EXPECT_EQ(InUse(), 27u);
    // Empties the log, so that the comparison below sees only the message about the dropped sound.
    Lines();
    EXPECT_EQ(Play("Audio/UI/Click.ogg", 27), 0);
    // The message shows the lower-cased name, although the play asked for it in mixed case.
    EXPECT_EQ(Lines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning: No Channel For Play Sound: audio/ui/click.ogg"});
    EXPECT_EQ(WithKey(27), nullptr);
}

TEST_F(SAudioSystemTest, ASoundRenderedPastItsEndIsFreedByUpdate)
{
    SAudioFile* click = Loaded(CLICK);
    ASSERT_EQ(Play(CLICK, 1), 1);
    ASSERT_EQ(Play(CLICK, 2, 1), 1) << "a looping one on the next channel";
    m_opener.Render(TLoopbackOpener::RATE / 5); // 0.2 s, twice the sound
    // Rendering only moves the OpenAL source past its end. The channel is given back by the frame
    // update, which finds the source stopped.
    Frame(0.2f);
    EXPECT_EQ(WithKey(1), nullptr);
    EXPECT_EQ(m_audio->GetChannels()[0].inUse, 0u);
    EXPECT_EQ(m_audio->GetChannels()[0].file, nullptr);
    ASSERT_NE(WithKey(2), nullptr) << "loops on";
    // The cache and the looping channel hold the file; the finished channel has dropped its
    // reference.
    EXPECT_EQ(click->GetRefCount(), 2u);
    ASSERT_EQ(Play(CLICK, 3), 1);
    EXPECT_EQ(m_audio->GetChannels()[0].key, 3) << "the freed channel is taken again";
}

TEST_F(SAudioSystemTest, PlaysWhileTheFileLoadsWaitAndThenPlayInOrder)
{
    ASSERT_EQ(Play(CLICK, 1), 1);
    ASSERT_EQ(Play(CLICK, 2), 1);
    // Returns the file that the two plays already created, so this starts no second load.
    SAudioFile* file = m_audio->LoadAudioFile(CLICK);
    EXPECT_EQ(file->IsPending(), 1);
    EXPECT_EQ(InUse(), 0u);
    ASSERT_EQ(m_audio->GetDelayedSounds().size(), 2u);
    // Nothing is on a channel yet, but a caller that checks the state before playing again must
    // not queue the sound twice.
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 2), 0) << "waiting counts as playing";
    RunLoader();
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());
    // The requests are served in the order they were queued, so key 1 gets the first channel and
    // key 2 the second.
    EXPECT_EQ(m_audio->GetChannels()[0].key, 1);
    EXPECT_EQ(m_audio->GetChannels()[1].key, 2);
    EXPECT_EQ(State(&m_audio->GetChannels()[1]), AL_PLAYING);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SAudioSystemTest, ASoundThroughALinkThatLeadsOutOfTheApplicationsFoldersIsRefused)
{
    // The working folder is the application's folder: a link in the data leads to a folder
    // beside it holding a sound, another one to the sounds inside.
    TTempDir outside;
    // The sound is a valid one, so that only its place can be the reason for the refusal.
    TWriteFileBytes(outside / "click.ogg", TEncodeOgg(TTone(2205, 1, 22050), 1, 22050));
    std::filesystem::create_directory_symlink(outside.Path(), "audio/out");
    // A relative link target is resolved from the folder that holds the link, so audio/in leads to
    // audio/ui and stays inside.
    std::filesystem::create_directory_symlink("ui", "audio/in");

    // The name as a script gives it: the path read is the lower-cased one.
    for (const char* name : {"audio/out/click.ogg", "AUDIO/Out/Click.ogg"})
    {
        EXPECT_EQ(Play(name, 1), 0) << name;
        EXPECT_EQ(m_audio->LoadAudioFile(name), nullptr) << name;
    }
    // Two names, each tried by a play and by a load, give four messages. All four show the
    // lower-cased path.
    EXPECT_EQ(Lines(), std::vector<std::string>(
                           4, "Tolvek Graphic AudioSystem: 'audio/out/click.ogg' is outside the "
                              "application's folders"));
    // A refused name leaves no cache entry and no waiting request behind.
    EXPECT_EQ(m_audio->GetCachedFileCount(), 0u);
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());

    ASSERT_EQ(Play("audio/in/click.ogg", 2), 1);
    RunLoader();
    EXPECT_EQ(State(WithKey(2)), AL_PLAYING);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SAudioSystemTest, AFailedLoadDropsItsWaitingPlays)
{
    // The play is accepted because the load has not run yet; the failure only shows when the
    // loader completes.
    ASSERT_EQ(Play("audio/bad.ogg", 1), 1);
    ASSERT_EQ(Play("audio/bad.ogg", 2), 1);
    ASSERT_EQ(Play(CLICK, 3), 1);
    RunLoader();
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());
    EXPECT_EQ(InUse(), 1u);
    // The failed file's plays never took a channel, so key 3 gets the first one although it was
    // requested last.
    EXPECT_EQ(m_audio->GetChannels()[0].key, 3);
    EXPECT_TRUE(Has(Lines(), "Tolvek Graphic Warning: Audio audio/bad.ogg is loaded failed! "));
}

TEST_F(SAudioSystemTest, ACancelledLoadLeavesTheFileToLoadOnTheNextPlay)
{
    ASSERT_EQ(Play(CLICK, 1), 1);
    SAudioFile* file = m_audio->LoadAudioFile(CLICK);
    // Calls the completion by hand with a length of -1, which stands for a cancelled load. Unlike
    // a failure it writes no log line and does not mark the file as failed, so a later play can
    // queue the load again.
    file->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(file->IsLoaded(), 0);
    EXPECT_EQ(file->IsFailed(), 0);
    EXPECT_EQ(file->IsPending(), 0);
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());
    EXPECT_TRUE(Lines().empty());

    ASSERT_EQ(Play(CLICK, 2), 1);
    EXPECT_EQ(file->IsPending(), 1) << "queued again";
    RunLoader();
    EXPECT_EQ(file->IsLoaded(), 1);
    ASSERT_NE(WithKey(2), nullptr);
    // Key 1 does not come back with the second load, because its request was dropped when the
    // first one was cancelled.
    EXPECT_EQ(WithKey(1), nullptr);
}

TEST_F(SAudioSystemTest, AWaitingOwnerRequestCountsAsPlayingUntilTheSweepDropsIt)
{
    TOwner owner;
    TOwner stranger;
    // The loader is never run in this test, so the request stays on the waiting list until its
    // time is up.
    ASSERT_EQ(PlayOwned(owner.Get(), CLICK), 1);
    EXPECT_EQ(m_audio->GetSoundState(owner.Get(), CLICK, -1), 0);
    EXPECT_EQ(m_audio->GetSoundState(stranger.Get(), CLICK, -1), 1);
    EXPECT_EQ(m_audio->GetSoundState(nullptr, CLICK, -1), 0) << "no owner, no key: any request";
    EXPECT_EQ(m_audio->GetSoundState(nullptr, OTHER, -1), 1);
    // At 1999 ms the request is kept; one millisecond more reaches the limit of 2000 ms and the
    // next frame drops it. The frame matters, since expired requests are removed during the update
    // and not when the state is asked for.
    STimeAdvanceTestMilliSecondes(1999);
    Frame(0.0f);
    EXPECT_EQ(m_audio->GetSoundState(owner.Get(), CLICK, -1), 0);
    STimeAdvanceTestMilliSecondes(1);
    Frame(0.0f);
    EXPECT_EQ(m_audio->GetSoundState(owner.Get(), CLICK, -1), 1);
    EXPECT_EQ(m_audio->GetSoundStateByName(nullptr, -1), 1);
}

TEST_F(SAudioSystemTest, RequestsWaitTwoSecondsForSoundsTenForMusicAndLoopsForever)
{
    struct Case
    {
        const char* name;
        int32_t loop;
        // Age in milliseconds at which the request is dropped; 0 marks a request that never
        // expires.
        uint32_t keptAt;
    };
    for (const Case& c : {Case{CLICK, 0, SAudioSystem::SOUND_WAIT_MS},
                          Case{"bgm.ogg", 0, SAudioSystem::MUSIC_WAIT_MS}, Case{OTHER, 1, 0}})
    {
        SAudioSystem* audio = new SAudioSystem(&m_host);
        audio->SetDeviceOpener(&m_opener);
        ASSERT_EQ(audio->Init(4, 0, 0, 1.0f), 1);
        ASSERT_EQ(audio->PlaySound(c.name, c.loop, 0, 1, 0, 1.0f, 1.0f, -1.0f), 1);
        // Adds up both lists, because a music request waits in a different one from the sounds.
        auto waiting = [audio]()
        { return audio->GetDelayedSounds().size() + audio->GetDelayedMusic().size(); };
        // Stops one millisecond short of the limit, so that the next step lands on it exactly. For
        // the loop it uses ten minutes instead, far beyond both limits.
        const uint32_t last = c.keptAt == 0 ? 600000 : c.keptAt - 1;
        STimeAdvanceTestMilliSecondes(last);
        audio->Update(SVector3{}, SVector3{0, 1, 0}, SVector3{0, 0, -1}, 0.0f);
        EXPECT_EQ(waiting(), 1u) << c.name;
        STimeAdvanceTestMilliSecondes(1);
        audio->Update(SVector3{}, SVector3{0, 1, 0}, SVector3{0, 0, -1}, 0.0f);
        EXPECT_EQ(waiting(), c.keptAt == 0 ? 1u : 0u) << c.name;
        audio->Release();
        // Puts the clock back so that each case starts from the same time.
        STimeSetTestMilliSecondes(START_MS);
    }
}

TEST_F(SAudioSystemTest, AMusicRequestWaitsOncePerFile)
{
    ASSERT_EQ(Play("bgm.ogg", 1, 1, 0.3f), 1);
    STimeAdvanceTestMilliSecondes(5);
    // The names differ only in case and mean the same file, so this replaces the waiting request
    // instead of adding one. Key, loop flag, volume and queue time all come from the second call,
    // which also restarts the wait.
    ASSERT_EQ(Play("BGM.ogg", 2, 0, 0.6f), 1);
    ASSERT_EQ(m_audio->GetDelayedMusic().size(), 1u);
    const SDelayPlay& request = m_audio->GetDelayedMusic()[0];
    EXPECT_EQ(request.key, 2);
    EXPECT_EQ(request.flags, SOUND_FLAG_MUSIC | SOUND_FLAG_RELATIVE);
    EXPECT_EQ(request.volume, 0.6f);
    EXPECT_EQ(request.volumeScale, 1.0f);
    EXPECT_EQ(request.timeQueued, START_MS + 5);
    // The request has key 2, yet asking with key 9 finds it: the key is not compared for a waiting
    // music.
    EXPECT_EQ(m_audio->GetSoundStateByName("bgm.ogg", 9), 0);
}

// Owners, keys and files of the requests that StopOwnerSound narrows on: two
// channels of the click (no owner, keys 1 and 2), one of the owner (key -1),
// and requests waiting for the other sound and for a music.
class SAudioSystemStopTest : public SAudioSystemTest
{
protected:
    // Leaves channels with the keys 1, 2 and the owner's -1, the same three keys waiting for the
    // other sound, and one music request with key 2. The click is loaded first, while the other
    // two files never are, and that is what splits playing from waiting.
    void SetUp() override
    {
        SAudioSystemTest::SetUp();
        Loaded(CLICK);
        ASSERT_EQ(Play(CLICK, 1), 1);
        ASSERT_EQ(Play(CLICK, 2), 1);
        ASSERT_EQ(PlayOwned(m_owner.Get(), CLICK), 1);
        ASSERT_EQ(Play(OTHER, 1), 1);
        ASSERT_EQ(Play(OTHER, 2), 1);
        ASSERT_EQ(PlayOwned(m_owner.Get(), OTHER), 1);
        ASSERT_EQ(Play("bgm.ogg", 2), 1);
        // The plays above already put both files in the cache, so these calls only fetch the
        // pointers.
        m_other = m_audio->LoadAudioFile(OTHER);
        m_music = m_audio->LoadAudioFile("bgm.ogg");
    }

    // Keys of the playing channels, and (owner?, key) of the waiting sounds.
    std::vector<int32_t> PlayingKeys() const
    {
        // Adds 100 to the key of an owned entry to tell it apart. The owner's key of -1 therefore
        // shows as 99 in the expected lists.
        std::vector<int32_t> keys;
        for (const SSourceChannel& channel : m_audio->GetChannels())
            if (channel.inUse)
                keys.push_back(channel.owner != nullptr ? 100 + channel.key : channel.key);
        return keys;
    }
    std::vector<int32_t> WaitingKeys() const
    {
        std::vector<int32_t> keys;
        for (const SDelayPlaySound& request : m_audio->GetDelayedSounds())
            keys.push_back(request.owner != nullptr ? 100 + request.key : request.key);
        return keys;
    }
    size_t WaitingMusic() const { return m_audio->GetDelayedMusic().size(); }

    TOwner m_owner;
    SAudioFile* m_other = nullptr;
    SAudioFile* m_music = nullptr;
};

TEST_F(SAudioSystemStopTest, NoOwnerNoFileAnyKeyStopsAndDropsEverything)
{
    // A key of -1 matches any key, so neither the channels nor the requests are narrowed.
    EXPECT_EQ(m_audio->StopOwnerSound(nullptr, nullptr, -1), 1);
    EXPECT_TRUE(PlayingKeys().empty());
    EXPECT_TRUE(WaitingKeys().empty());
    EXPECT_EQ(WaitingMusic(), 0u);
}

TEST_F(SAudioSystemStopTest, NoOwnerNoFileWithAKeyDropsThatKeyButStopsEveryChannel)
{
    // The key narrows the waiting requests but not the channels: all three channels stop, while of
    // the waiting 1, 2 and 99 only 2 goes. The music request has key 2 as well and is dropped with
    // it.
    EXPECT_EQ(m_audio->StopOwnerSound(nullptr, nullptr, 2), 1);
    EXPECT_TRUE(PlayingKeys().empty());
    EXPECT_EQ(WaitingKeys(), (std::vector<int32_t>{1, 99}));
    EXPECT_EQ(WaitingMusic(), 0u);
}

TEST_F(SAudioSystemStopTest, StoppingALoadingMusicDropsItsRequestWhateverTheKey)
{
    // Releasing a music file that is loading drops its request.
    EXPECT_EQ(m_audio->StopOwnerSound(nullptr, m_music, 5), 1);
    EXPECT_EQ(WaitingMusic(), 0u);
    // Queues the music again, to show that StopSound by name takes the same path, whatever the
    // case of the name.
    ASSERT_EQ(Play("bgm.ogg", 7), 1);
    EXPECT_EQ(m_audio->StopSound("BGM.OGG", -1), 1);
    EXPECT_EQ(WaitingMusic(), 0u);
    EXPECT_EQ(PlayingKeys().size(), 3u);
    EXPECT_EQ(WaitingKeys().size(), 3u);
}

TEST_F(SAudioSystemStopTest, ASoundWithoutOwnerOrKeyStopsAllOfItsFile)
{
    EXPECT_EQ(m_audio->StopSound(CLICK, -1), 1);
    EXPECT_TRUE(PlayingKeys().empty());
    EXPECT_EQ(WaitingKeys().size(), 3u) << "the other file's requests stay";
    EXPECT_EQ(m_audio->StopSound(OTHER, -1), 1);
    EXPECT_TRUE(WaitingKeys().empty());
    EXPECT_EQ(WaitingMusic(), 1u);
    // StopSound returns 0 when it finds nothing to stop, which differs from the 1 it gives for a
    // null name or without a device.
    EXPECT_EQ(m_audio->StopSound(OTHER, -1), 0) << "nothing left to stop";
}

TEST_F(SAudioSystemStopTest, ASoundWithAKeyStopsOnlyWhatWasStartedWithIt)
{
    // Key 2 leaves the channel of key 1 and the owner's, and the next call does the same on the
    // waiting list.
    EXPECT_EQ(m_audio->StopSound(CLICK, 2), 1);
    EXPECT_EQ(PlayingKeys(), (std::vector<int32_t>{1, 99}));
    EXPECT_EQ(m_audio->StopSound(OTHER, 2), 1);
    EXPECT_EQ(WaitingKeys(), (std::vector<int32_t>{1, 99}));
    EXPECT_EQ(m_audio->StopSound("audio/unknown.ogg", 2), 0);
    // A name whose extension is not accepted ends like an unknown file, with 0.
    EXPECT_EQ(m_audio->StopSound("x.mp3", 2), 0);
}

TEST_F(SAudioSystemStopTest, ASoundOfAnOwnerStopsThatOwnersChannelAndRequests)
{
    // Names both owner and file, so the ownerless channels of the same click keep playing and the
    // owner's request for the other sound stays until the next call.
    EXPECT_EQ(m_audio->StopOwnerSound(m_owner.Get(), m_audio->LoadAudioFile(CLICK), -1), 1);
    EXPECT_EQ(PlayingKeys(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_audio->StopOwnerSound(m_owner.Get(), m_other, -1), 1);
    EXPECT_EQ(WaitingKeys(), (std::vector<int32_t>{1, 2}));
}

TEST_F(SAudioSystemStopTest, AnOwnerWithoutFileStopsItsChannelsAndItsOrTheKeysRequests)
{
    // Channels are chosen by owner alone, so the ownerless channel with key 2 plays on. Requests
    // go if either the owner or the key matches: 99 goes by its owner and 2 by its key, which
    // leaves 1.
    EXPECT_EQ(m_audio->StopOwnerSound(m_owner.Get(), nullptr, 2), 1);
    EXPECT_EQ(PlayingKeys(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(WaitingKeys(), (std::vector<int32_t>{1}));
    EXPECT_EQ(WaitingMusic(), 0u) << "key 2 matched the music too";
}

TEST_F(SAudioSystemStopTest, StopAllSoundStopsEveryChannelAndEmptiesBothLists)
{
    m_audio->StopAllSound();
    EXPECT_TRUE(PlayingKeys().empty());
    EXPECT_TRUE(WaitingKeys().empty());
    EXPECT_EQ(WaitingMusic(), 0u);
    // The one reference left is the cache's. LoadAudioFile hands out the pointer without adding a
    // reference for its caller.
    EXPECT_EQ(m_audio->LoadAudioFile(CLICK)->GetRefCount(), 1u);
}

TEST_F(SAudioSystemTest, NodeSoundsFollowTheirModeAndPriority)
{
    Loaded(CLICK);
    Loaded(OTHER);
    TOwner node;
    // The host finds a node's object by its number; 7 is the only number known here.
    m_host.m_nodes[7] = node.Get();
    auto playNode = [this](const char* name, int32_t mode, uint32_t priority)
    { return m_audio->PlayNodeSound(name, 0, 7, mode, priority, 0.2f, 0.0f); };

    // Mode 0 plays without comparing priorities. The node's number becomes the key and its object
    // the owner of the channel.
    EXPECT_EQ(playNode(CLICK, 0, 5), 1);
    const SSourceChannel& first = m_audio->GetChannels()[0];
    EXPECT_EQ(first.owner, node.Get());
    EXPECT_EQ(first.key, 7);
    EXPECT_EQ(first.priority, 5u);
    EXPECT_EQ(first.volume, 1.0f) << "node sounds ignore the volume";
    EXPECT_EQ(first.flags, SOUND_FLAG_RELATIVE);

    playNode(OTHER, 1, 5);
    // Neither an equal priority of 5 nor the lower 4 displaces the playing 5, so the click stays
    // on its channel.
    playNode(OTHER, 1, 4);
    EXPECT_EQ(InUse(), 1u) << "mode 1 needs a higher priority";
    // Even priority 9 does not help in mode 2, because the node is already playing something.
    playNode(OTHER, 2, 9);
    EXPECT_EQ(InUse(), 1u) << "mode 2 plays only on a silent node";
    // Priority 6 beats 5: the click is stopped first, and the new sound then takes the channel
    // just freed, so the count stays at 1.
    playNode(OTHER, 1, 6);
    EXPECT_EQ(InUse(), 1u);
    EXPECT_EQ(m_audio->GetChannels()[0].file, m_audio->LoadAudioFile(OTHER))
        << "the lower priority was stopped and its channel taken";
    EXPECT_EQ(m_audio->GetChannels()[0].priority, 6u);
    playNode(CLICK, 0, 1);
    EXPECT_EQ(InUse(), 2u) << "other modes play alongside";

    // A negative number and an unknown one both return 1, so the result does not tell whether a
    // sound started; only the channel count does.
    EXPECT_EQ(m_audio->PlayNodeSound(CLICK, 0, -1, 0, 1, 1.0f, 0.0f), 1);
    EXPECT_EQ(m_audio->PlayNodeSound(CLICK, 0, 8, 0, 1, 1.0f, 0.0f), 1);
    EXPECT_EQ(InUse(), 2u) << "no node, no sound";
}

TEST_F(SAudioSystemTest, PausesReachTheirKeyAndPauseAllReachesLaterSounds)
{
    Loaded(CLICK);
    ASSERT_EQ(Play(CLICK, 1), 1);
    ASSERT_EQ(Play(CLICK, 2), 1);
    // The second argument switches the pause on or off and the third is the key, so only the
    // channel of key 2 is reached.
    m_audio->PauseSound(CLICK, 1, 2);
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 2), 2);
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 1), 0);
    m_audio->PauseSound(CLICK, 0, 2);
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 2), 0);

    m_audio->PauseAllSound(1);
    EXPECT_EQ(m_audio->IsAllPaused(), 1);
    EXPECT_EQ(State(WithKey(1)), AL_PAUSED);
    // Pausing everything also sets a state that later plays take over: this sound gets its channel
    // but starts out paused, and is resumed with the others.
    ASSERT_EQ(Play(CLICK, 3), 1);
    EXPECT_EQ(WithKey(3)->paused, 1u);
    EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, 3), 2);
    m_audio->PauseAllSound(0);
    for (int32_t key : {1, 2, 3})
        EXPECT_EQ(m_audio->GetSoundStateByName(CLICK, key), 0) << key;
}

TEST_F(SAudioSystemTest, PublicOperationsCheckTheirNameAndInit)
{
    EXPECT_EQ(Play(nullptr, 1), 0);
    EXPECT_EQ(Play("", 1), 0);
    EXPECT_EQ(Play("x.mp3", 1), 0);
    EXPECT_EQ(m_audio->StopSound(nullptr, 1), 1);
    // These two calls return nothing; the check is that a null name passes without harm.
    m_audio->IncreaseSound(nullptr, 10, 1, -1, 0.0f);
    m_audio->PauseSound(nullptr, 1, -1);

    // Never initialised, unlike the fixture's system, so its calls take the same refusals as after
    // a failed Init.
    SAudioSystem* closed = new SAudioSystem(&m_host);
    EXPECT_EQ(closed->PlaySound(CLICK, 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 0);
    EXPECT_EQ(closed->StopSound(CLICK, -1), 1);
    EXPECT_EQ(closed->PlayNodeSound(CLICK, 0, 1, 0, 1, 1.0f, 0.0f), 1);
    EXPECT_EQ(closed->GetSoundStateByName(CLICK, -1), 1);
    closed->SetSoundVolumeFactor(0.3f);
    // The new factor is ignored without Init. The value is still 1.0, not the 0.7 that Init puts
    // in place.
    EXPECT_EQ(closed->GetSoundVolumeFactor(0), 1.0f);
    closed->Release();
}

TEST_F(SAudioSystemTest, UnusedFilesHeldOnlyByTheCacheAreEvicted)
{
    SAudioFile* click = Loaded(CLICK);
    Loaded(OTHER);
    ASSERT_EQ(Play(OTHER, 1, 1), 1);             // playing: held by its channel
    ASSERT_EQ(Play("audio/ui/third.ogg", 1), 1); // loading (missing, never run)
    ASSERT_EQ(m_audio->GetCachedFileCount(), 3u);
    Frame(0.0f); // marks the playing file used
    // Gives the click a known last use, from which the sweep below measures its age.
    click->SetLastUsed(START_MS);
    // The buffer's number is kept because evicting the file destroys the object, and click must
    // not be used after that.
    const ALuint buffer = click->GetBuffer();
    ASSERT_TRUE(alIsBuffer(buffer));

    // An age of exactly CACHE_SWEEP_MS is still kept; the file goes one millisecond later.
    STimeAdvanceTestMilliSecondes(SAudioSystem::CACHE_SWEEP_MS);
    Frame(0.0f);
    EXPECT_EQ(m_audio->GetCachedFileCount(), 3u) << "the sweep waits over 30 s";
    STimeAdvanceTestMilliSecondes(1);
    Frame(0.0f);
    // The other two survive for different reasons: one is held by its looping channel, the other
    // is still loading.
    EXPECT_EQ(m_audio->GetCachedFileCount(), 2u);
    // The cache is keyed by the CRC-32 of the name, so the lookup needs no load that would create
    // the entry again.
    EXPECT_EQ(m_audio->FindCachedFile(SToCrc32(CLICK, int32_t(std::strlen(CLICK)))), nullptr);
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_NE(m_audio->LoadAudioFile(OTHER), nullptr);
    EXPECT_EQ(m_audio->LoadAudioFile("audio/ui/third.ogg")->IsPending(), 1);
}

TEST_F(SAudioSystemTest, ReleasingAFileStopsItAndLetsItLoadAgain)
{
    SAudioFile* click = Loaded(CLICK);
    ASSERT_EQ(Play(CLICK, 1), 1);
    // Stops the file's channels and frees its buffer but keeps the object in the cache, so click
    // stays valid and the next play queues a new load.
    m_audio->ReleaseFile(click);
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(click->IsLoaded(), 0);
    EXPECT_EQ(click->GetBuffer(), 0u);
    EXPECT_EQ(click->GetRefCount(), 1u);
    ASSERT_EQ(Play(CLICK, 2), 1);
    EXPECT_EQ(click->IsPending(), 1);
    RunLoader();
    EXPECT_NE(WithKey(2), nullptr);
}

TEST_F(SAudioSystemTest, ReleaseToZeroShutsTheDeviceDown)
{
    Loaded(CLICK);
    ASSERT_EQ(Play(CLICK, 1), 1);
    ASSERT_EQ(Play(OTHER, 1), 1); // still loading at shutdown
    // Fills the global pointer, so that the test can see the last Release clear it.
    g_AudioSystem.store(m_audio);
    EXPECT_EQ(m_audio->AddRef(), 2u);
    EXPECT_EQ(m_audio->Release(), 1u);
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(m_audio->Release(), 0u);
    // The last Release destroyed the system, so the fixture must not find the old pointer.
    m_audio = nullptr;
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(g_AudioSystem.load(), nullptr);
    RunLoader(); // the loading file completes without its system
}
} // namespace
