/*
 * Checks how music streams through the audio system: a play request waits for its load, takes a
 * stream channel and a decoder slot, primes four buffers, and is refilled piece by piece as frames
 * run. The tests share one pattern: queue a play, run the loader, then drive time by rendering
 * output and running frames, and read the result from the channel, its stream and the OpenAL
 * source. Rendering moves the sources while a frame does the refilling, so their order decides
 * what a test sees. Many tests end by counting free streams and used decoder slots, since each way
 * a music can end must give both back. Two derived fixtures rerun this setup with a decoder that
 * can be held mid-fill and with files read from a package.
 */
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SOggStream.h"
#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/audio/TStreamSupport.h"

namespace
{
// 294912 bytes of PCM: its first 256 KiB prime the buffers, the decoder
// streams the last 32 KiB.
const std::string& TBgmOgg()
{
    // Encoded on the first call and then shared, because every test's archive holds ten copies of
    // it.
    static const std::string bytes = TMusicOgg(2.25);
    return bytes;
}

// 200000 bytes of PCM: too short to stream.
const std::string& TShortOgg()
{
    // The priming chunk is 256 KiB, 262144 bytes, so these 200000 bytes cannot fill the four
    // buffers.
    static const std::string bytes =
        TEncodeOgg(TTone(200000 / TMUSIC_FRAME, 2, TMUSIC_RATE), 2, TMUSIC_RATE);
    return bytes;
}

// Joins stem, number and extension: "music/m" and 3 give "music/m3.ogg".
std::string Numbered(const char* stem, int i)
{
    return std::string(stem) + std::to_string(i) + ".ogg";
}

// Music on the loopback device: sources move on only as far as the test
// renders, and the test thread waits for the decoder before each frame.
class SAudioSystemMusicTest : public TAudioTest
{
protected:
    // The archive entry is the lower-case "music/bgm.ogg", so playing by this name also relies on
    // the lookup ignoring case.
    static constexpr const char* BGM = "MUSIC/bgm.ogg";
    // Output frames that play one 64 KiB buffer: half a second.
    static constexpr uint32_t BUFFER_FRAMES = TLoopbackOpener::RATE / 2;

    std::vector<TZipEntry> Entries() override
    {
        std::vector<TZipEntry> entries = TAudioTest::Entries();
        entries.push_back({"music/bgm.ogg", TBgmOgg(), 0});
        // Nine of each kind, one more than the eight stream channels, so that a test can run out
        // of them.
        for (int i = 1; i <= 9; ++i)
        {
            entries.push_back({Numbered("music/m", i), TBgmOgg(), 0});
            entries.push_back({Numbered("music/short", i), TShortOgg(), 0});
        }
        return entries;
    }

    // A result of 1 means the request was accepted, not that anything sounds yet; the music starts
    // once RunLoader has completed its load.
    int32_t PlayMusic(const std::string& name, int32_t key, int32_t loop = 1, float volume = 1.0f)
    {
        return m_audio->PlaySound(name.c_str(), loop, 0, key, 0, volume, 1.0f, -1.0f);
    }

    // Plays the music and completes its load: it starts.
    const SSourceChannel* Start(const char* name, int32_t key, int32_t loop = 1)
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. Callers check the returned channel for null instead.
        EXPECT_EQ(PlayMusic(name, key, loop), 1);
        RunLoader();
        return WithKey(key);
    }

    // Valid only while the channel plays a music that holds a stream, as the index is used
    // unchecked.
    const SStreamChannel& StreamOf(const SSourceChannel* channel) const
    {
        return m_audio->GetStreamChannel(channel->streamChannel);
    }
    // The stream stores its decoder slot plus one so that 0 can mean none. A stored 1 is slot 0,
    // and a stream without a slot gives -1.
    int32_t SlotOf(const SSourceChannel* channel) const
    {
        return int32_t(StreamOf(channel).slot) - 1;
    }

    // Waits until the decoder has handed the channel's scratch back, or has
    // nothing more to give.
    bool WaitForDecoder(const SSourceChannel* channel) const
    {
        SOggStream* decoder = m_audio->GetOggStream();
        // The slot is read once, on the test thread; the polling lambda then asks only the
        // decoder.
        const int32_t slot = SlotOf(channel);
        return TWaitFor([decoder, slot]()
                        { return decoder->IsFilled(slot) || decoder->IsFinished(slot); });
    }

    // A stream channel counts as free when its stored slot is 0. Read together with SlotsInUse,
    // this shows a leak on either side of the pairing.
    uint32_t FreeStreams() const
    {
        uint32_t free = 0;
        for (uint32_t i = 0; i < SAudioSystem::MAX_STREAMS; ++i)
            free += m_audio->GetStreamChannel(i).slot == 0 ? 1 : 0;
        return free;
    }

    uint32_t SlotsInUse() const
    {
        uint32_t used = 0;
        for (int32_t i = 0; i < int32_t(SAudioSystem::DECODER_SLOTS); ++i)
            used += m_audio->GetOggStream()->IsSlotInUse(i) ? 1 : 0;
        return used;
    }

    static ALint SourceInt(const SSourceChannel* channel, ALenum what)
    {
        // Starts at -1 so that a failed query, which leaves the value untouched, does not pass for
        // a real 0.
        ALint value = -1;
        alGetSourcei(channel->source, what, &value);
        return value;
    }
};

TEST_F(SAudioSystemMusicTest, AMusicStartsWhenLoadedOnAStreamChannelPrimedWithItsFirstChunk)
{
    // A play rate other than 1 makes the pitch check at the end meaningful: music must stay at 1.0
    // regardless.
    m_host.m_playRate = 1.5f;
    ASSERT_EQ(PlayMusic(BGM, 4, 1, 0.5f), 1);
    // No source is taken while the file loads; the request sits in the delayed list until
    // RunLoader.
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(m_audio->GetDelayedMusic().size(), 1u);
    RunLoader();

    const SSourceChannel* channel = WithKey(4);
    ASSERT_NE(channel, nullptr);
    // The call asked only for looping; the music and relative flags are added by the audio system.
    EXPECT_EQ(channel->flags, SOUND_FLAG_LOOP | SOUND_FLAG_MUSIC | SOUND_FLAG_RELATIVE);
    EXPECT_TRUE(m_audio->GetDelayedMusic().empty());
    SAudioFile* file = m_audio->LoadAudioFile(BGM);
    EXPECT_EQ(file->GetData(), nullptr) << "the first chunk went into the buffers";
    EXPECT_EQ(file->GetStreamChannel(), 0);
    EXPECT_EQ(file->GetDecoderSlot(), 0);
    EXPECT_EQ(file->GetBuffer(), 0u);

    const SStreamChannel& stream = m_audio->GetStreamChannel(0);
    EXPECT_EQ(stream.active, 1u);
    // One-based: this is decoder slot 0, the same slot the file reports above.
    EXPECT_EQ(stream.slot, 1u);
    // Index of the buffer to refill next; nothing has played yet, so it is still the first.
    EXPECT_EQ(stream.next, 0);
    EXPECT_EQ(stream.sampleRate, uint32_t(TMUSIC_RATE));
    EXPECT_EQ(stream.alFormat, uint32_t(AL_FORMAT_STEREO16));
    EXPECT_EQ(stream.scratch.size(), SStreamChannel::BUFFER_SIZE);
    for (ALuint buffer : stream.buffers)
    {
        EXPECT_TRUE(alIsBuffer(buffer));
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        EXPECT_EQ(size, ALint(SStreamChannel::BUFFER_SIZE));
    }
    // Four buffers of 64 KiB hold the whole 256 KiB first chunk, two seconds of sound.
    EXPECT_EQ(SourceInt(channel, AL_BUFFERS_QUEUED), 4);
    EXPECT_EQ(SourceInt(channel, AL_LOOPING), AL_FALSE) << "the stream loops, not the source";
    EXPECT_EQ(State(channel), AL_PLAYING);
    // The volume of 0.5 times the music factor of 0.7.
    EXPECT_NEAR(Gain(channel), 0.35f, 1e-6f);
    ALfloat pitch = 0.0f;
    alGetSourcef(channel->source, AL_PITCH, &pitch);
    EXPECT_EQ(pitch, 1.0f) << "music keeps its pitch";
    EXPECT_EQ(m_audio->GetOggStream()->IsSlotInUse(0), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SAudioSystemMusicTest, AMusicThatDoesNotLoopPlaysToItsEndAndGivesItsStreamBack)
{
    const SSourceChannel* channel = Start(BGM, 4, 0);
    ASSERT_NE(channel, nullptr);
    SAudioFile* file = m_audio->LoadAudioFile(BGM);
    // Taken before playing, because the stream gives up its slot when the music ends.
    const int32_t slot = SlotOf(channel);
    int renders = 0;
    bool endedWhilePlaying = false;
    // The limit of 20 renders keeps a music that never ends from hanging the test.
    while (channel->inUse && renders < 20)
    {
        // Without this wait a frame could run before the decoder thread has delivered, and the
        // number of renders would depend on thread timing.
        ASSERT_TRUE(WaitForDecoder(channel));
        // Sampled before the frame, which may end the music and free the slot, and kept once seen.
        endedWhilePlaying = endedWhilePlaying || m_audio->GetOggStream()->IsFinished(slot);
        m_opener.Render(BUFFER_FRAMES);
        ++renders;
        Frame(0.5f);
    }
    EXPECT_EQ(channel->inUse, 0u);
    // 294912 bytes are 4.5 buffers of 65536, so four renders cannot reach the end.
    EXPECT_GE(renders, 5) << "the four primed buffers and the last piece play first";
    EXPECT_TRUE(endedWhilePlaying);
    EXPECT_EQ(file->IsLoaded(), 0);
    EXPECT_EQ(file->GetStreamChannel(), -1);
    EXPECT_EQ(file->GetDecoderSlot(), -1);
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    EXPECT_EQ(SlotsInUse(), 0u);
    EXPECT_EQ(m_audio->AllocStreamChannel(), 0);
}

TEST_F(SAudioSystemMusicTest, AStarvedSourcePlaysAgainAfterTheNextRefill)
{
    const SSourceChannel* channel = Start(BGM, 4);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(WaitForDecoder(channel));
    // Five half seconds are rendered against four queued buffers, so the source runs dry and
    // OpenAL stops it by itself.
    m_opener.Render(BUFFER_FRAMES * 5); // no frame: every buffer plays out
    EXPECT_EQ(State(channel), AL_STOPPED);
    // This frame queues the piece the decoder had ready and must also restart the source, since
    // queuing alone does not set a stopped source playing.
    Frame(0.016f);
    EXPECT_EQ(State(channel), AL_PLAYING);
    EXPECT_EQ(StreamOf(channel).restart, 0u);
    EXPECT_EQ(StreamOf(channel).next, 1) << "one buffer a frame";
    Frame(0.016f);
    EXPECT_EQ(StreamOf(channel).next, 1) << "the decoder's next piece is not there yet";
    EXPECT_EQ(channel->inUse, 1u);
}

TEST_F(SAudioSystemMusicTest, TheNinthMusicFindsNoStreamChannelAndIsDropped)
{
    for (int i = 1; i <= 9; ++i)
        ASSERT_EQ(PlayMusic(Numbered("music/m", i), i), 1);
    RunLoader();
    // Kept in a variable because several checks read the same lines; taking them empties the log.
    const std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Has(lines, "Tolvek Graphic AudioSystem:More than MAX streams in use"));
    EXPECT_TRUE(Has(lines, "Tolvek Graphic There is no Stream Channel "));
    EXPECT_EQ(InUse(), 8u);
    EXPECT_EQ(FreeStreams(), 0u);
    EXPECT_EQ(SlotsInUse(), 8u);
    EXPECT_TRUE(m_audio->GetDelayedMusic().empty());
    // Which of the nine loses out is not assumed: the one without a channel is found by its key,
    // and its file must have dropped its data.
    int dropped = 0;
    for (int i = 1; i <= 9; ++i)
    {
        const SSourceChannel* channel = WithKey(i);
        if (channel == nullptr)
        {
            ++dropped;
            SAudioFile* file = m_audio->LoadAudioFile(Numbered("music/m", i).c_str());
            EXPECT_EQ(file->IsLoaded(), 0);
            EXPECT_EQ(file->GetData(), nullptr);
        }
        else
        {
            EXPECT_EQ(State(channel), AL_PLAYING) << i;
        }
    }
    EXPECT_EQ(dropped, 1);
}

TEST_F(SAudioSystemMusicTest, MusicsThatFailToLoadTakeNoStreamChannel)
{
    // Nine failures outnumber the eight stream channels, so even one leaked stream per failure
    // would show, both in the counts and in the music started afterwards.
    for (int i = 1; i <= 9; ++i)
        ASSERT_EQ(PlayMusic(Numbered("music/short", i), i), 1);
    RunLoader();
    const std::vector<std::string> lines = Lines();
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(Has(lines, "Tolvek Graphic Warning: Music " + Numbered("music/short", i) +
                                   " Invalide Format!"))
            << i;
    EXPECT_FALSE(Has(lines, "Tolvek Graphic There is no Stream Channel "));
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    EXPECT_EQ(SlotsInUse(), 0u);
    EXPECT_TRUE(m_audio->GetDelayedMusic().empty());

    const SSourceChannel* channel = Start(BGM, 20);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(StreamOf(channel).active, 1u);
    // The failure is remembered on the file, so a second play is refused at once rather than
    // loaded again.
    EXPECT_EQ(PlayMusic("music/short1.ogg", 1), 0) << "a failed music stays failed";
}

TEST_F(SAudioSystemMusicTest, AMusicThatFindsNoChannelGivesItsStreamBack)
{
    Loaded(CLICK);
    // Keys 100 to 126 fill all 27 source channels. The clicks loop so that none ends and frees its
    // channel before the music has loaded.
    for (int32_t key = 100; key < 127; ++key)
        ASSERT_EQ(m_audio->PlaySound(CLICK, 1, 0, key, 0, 1.0f, 1.0f, -1.0f), 1);
    ASSERT_EQ(InUse(), 27u);
    ASSERT_EQ(PlayMusic(BGM, 4), 1);
    RunLoader();
    EXPECT_TRUE(Has(Lines(), "Tolvek Graphic Warning: No Channel For Play Sound: music/bgm.ogg"));
    // The music must leave nothing behind, neither stream nor decoder slot, although its load
    // succeeded.
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    EXPECT_EQ(SlotsInUse(), 0u);
    EXPECT_TRUE(m_audio->GetDelayedMusic().empty());
    EXPECT_EQ(m_audio->LoadAudioFile(BGM)->IsLoaded(), 0);
}

TEST_F(SAudioSystemMusicTest, AReplayedMusicKeepsPlayingAndIsCaughtFromItsFadeOut)
{
    const SSourceChannel* channel = Start(BGM, 4);
    ASSERT_NE(channel, nullptr);
    // Fades to 0 over 1000 ms and would stop the music at the end; after 0.4 s the volume is 1 -
    // 0.4 = 0.6.
    m_audio->IncreaseSound(BGM, 1000, 1, -1, 0.0f);
    Frame(0.4f);
    ASSERT_NEAR(channel->volume, 0.6f, 1e-5f);
    // Discards what was logged so far, so that the comparison below sees only the replay's line.
    Lines();

    EXPECT_EQ(PlayMusic(BGM, 9), 1);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"Tolvek Graphic Warning: Replay Music: MUSIC/bgm.ogg"});
    // The replay asked for key 9, but the running channel keeps the key it started with.
    EXPECT_EQ(channel->key, 4);
    EXPECT_EQ(channel->fading, 1u);
    // The fade-out is replaced by a half-second fade from 0.6 to 0.6 without a stop, which holds
    // the volume where it was caught.
    EXPECT_NEAR(channel->fadeStart, 0.6f, 1e-5f);
    EXPECT_NEAR(channel->fadeTarget, 0.6f, 1e-5f);
    EXPECT_EQ(channel->fadeDuration, 0.5f);
    EXPECT_EQ(channel->fadeStopAtEnd, 0u);
    // Two seconds in all, well past both the old fade's end and the new one's.
    for (int i = 0; i < 20; ++i)
        Frame(0.1f);
    EXPECT_EQ(channel->inUse, 1u) << "still playing 2 s later";
    EXPECT_NEAR(channel->volume, 0.6f, 1e-5f);
    EXPECT_EQ(InUse(), 1u);
}

TEST_F(SAudioSystemMusicTest, AReplayedMusicWithoutAFadeOnlyLogs)
{
    const SSourceChannel* channel = Start(BGM, 4);
    ASSERT_NE(channel, nullptr);
    const int32_t slot = SlotOf(channel);
    TOwner owner;
    // The bare file name finds the same music as the full path, and the log repeats the name as
    // the caller gave it.
    EXPECT_EQ(PlayMusic("bgm.ogg", 9), 1);
    EXPECT_EQ(m_audio->PlayOwnerSound(owner.Get(), BGM, 0, SVector3{}, 1.0f, 1.0f, 1.0f, 10.0f), 1);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Tolvek Graphic Warning: Replay Music: bgm.ogg",
                                        "Tolvek Graphic Warning: Replay Music: MUSIC/bgm.ogg"}));
    EXPECT_EQ(channel->fading, 0u);
    EXPECT_EQ(channel->key, 4);
    EXPECT_EQ(InUse(), 1u);
    EXPECT_EQ(SlotOf(channel), slot);
    EXPECT_EQ(SlotsInUse(), 1u);
}

TEST_F(SAudioSystemMusicTest, AFadeAndAScaleGivenWhileTheMusicLoadsApplyWhenItStarts)
{
    ASSERT_EQ(PlayMusic(BGM, 4), 1);
    // Given in milliseconds here, while the channel keeps the duration in seconds: 2000 becomes
    // 2.0.
    m_audio->IncreaseSound(BGM, 2000, 0, -1, 0.2f);
    m_audio->ScaleMusicVolume(BGM, 0.5f);
    RunLoader();
    const SSourceChannel* channel = WithKey(4);
    ASSERT_NE(channel, nullptr);
    EXPECT_NEAR(Gain(channel), 1.0f * 0.7f * 0.5f, 1e-6f);
    EXPECT_EQ(channel->fading, 1u);
    EXPECT_EQ(channel->fadeStart, 1.0f);
    EXPECT_EQ(channel->fadeTarget, 0.2f);
    EXPECT_EQ(channel->fadeDuration, 2.0f);
    EXPECT_EQ(channel->fadeStopAtEnd, 0u);
    // The factor is the same 0.7 as before, yet setting it recomputes the gain from volume and
    // factor alone.
    m_audio->SetMusicVolumeFactor(0.7f);
    EXPECT_NEAR(Gain(channel), 0.7f, 1e-6f) << "the next factor change drops the scale";
    // Halfway through the fade from 1.0 to 0.2 the volume is 1.0 - 0.8 / 2 = 0.6, and the gain 0.6
    // * 0.7 = 0.42.
    Frame(1.0f);
    EXPECT_NEAR(channel->volume, 0.6f, 1e-5f);
    EXPECT_NEAR(Gain(channel), 0.42f, 1e-6f);
}

TEST_F(SAudioSystemMusicTest, MusicFollowsANodeAndAMusicStoppedAsANodesSoundLoadsAgain)
{
    ASSERT_EQ(m_audio->PlayNodeSound(BGM, 1, 7, 0, 3, 0.5f, 0.0f), 1);
    RunLoader();
    const SSourceChannel* music = WithKey(7);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->priority, 3u);
    EXPECT_EQ(music->volume, 0.5f);
    // The test registers no node under 7, so the channel plays without an owner.
    EXPECT_EQ(music->owner, nullptr);
    EXPECT_EQ(m_audio->PlayNodeSound(BGM, 1, 8, 0, 3, 0.5f, 0.0f), 1);
    EXPECT_EQ(InUse(), 1u) << "a playing music is not started again";
    m_audio->StopSound(BGM, -1);

    // Owned by a node, the music is stopped by a node sound of higher
    // priority; its stream lets go of the decoder.
    TOwner node;
    m_host.m_nodes[5] = node.Get();
    Loaded(CLICK);
    ASSERT_EQ(m_audio->PlayOwnerSound(node.Get(), BGM, SOUND_FLAG_LOOP, SVector3{}, 1.0f, 1.0f,
                                      1.0f, 10.0f),
              1);
    RunLoader();
    ASSERT_EQ(InUse(), 1u);
    // Priority 9 on node 5 displaces the music that the same node owns.
    ASSERT_EQ(m_audio->PlayNodeSound(CLICK, 0, 5, 1, 9, 1.0f, 0.0f), 1);
    SAudioFile* file = m_audio->LoadAudioFile(BGM);
    EXPECT_EQ(file->GetDecoderSlot(), -1);
    EXPECT_EQ(SlotsInUse(), 0u);

    ASSERT_EQ(PlayMusic(BGM, 4), 1);
    // The first chunk was handed to the buffers on the first play, so the file has no data left to
    // start from and must be read again.
    EXPECT_EQ(file->IsPending(), 1) << "it loads and streams anew";
    // A stream channel is taken when the load completes, not when the play is requested.
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    RunLoader();
    const SSourceChannel* again = WithKey(4);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(State(again), AL_PLAYING);
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS - 1);
    EXPECT_EQ(SlotsInUse(), 1u);
}

// At 0.5 s the gain is 0.5 * 0.7 = 0.35. At exactly 1 s the sound still holds its channel; only a
// frame beyond that time stops it.
TEST_F(SAudioSystemMusicTest, FadeOutSoundStopsTheSoundOnceItsTimeHasPassed)
{
    Loaded(CLICK);
    ASSERT_EQ(m_audio->PlaySound(CLICK, 0, 0, 1, 0, 1.0f, 1.0f, -1.0f), 1);
    m_audio->FadeOutSound(CLICK, 1000);
    Frame(0.5f);
    EXPECT_NEAR(Gain(WithKey(1)), 0.35f, 1e-6f);
    Frame(0.5f);
    EXPECT_NE(WithKey(1), nullptr) << "1 s has not passed yet";
    Frame(0.01f);
    EXPECT_EQ(WithKey(1), nullptr);
}

TEST_F(SAudioSystemMusicTest, SetSoundLevelScalesTheGainOfTheFilesChannels)
{
    Loaded(CLICK);
    ASSERT_EQ(m_audio->PlaySound(CLICK, 1, 0, 1, 0, 0.8f, 1.0f, -1.0f), 1);
    const SSourceChannel* music = Start(BGM, 4);
    ASSERT_NE(music, nullptr);
    m_audio->SetSoundLevel(CLICK, 0.5f);
    EXPECT_NEAR(Gain(WithKey(1)), 0.8f * 0.7f * 0.5f, 1e-6f);
    EXPECT_NEAR(Gain(music), 0.7f, 1e-6f);
    m_audio->SetSoundLevel(BGM, 0.5f);
    EXPECT_NEAR(Gain(music), 0.35f, 1e-6f);
    // 0.8 * 0.7 * 3 would be 1.68; the gain is capped at 1.
    m_audio->SetSoundLevel(CLICK, 3.0f);
    EXPECT_EQ(Gain(WithKey(1)), 1.0f);
    // While the host is suspended a level change must leave the source silent.
    m_host.m_suspended = 1;
    m_audio->SetSoundLevel(CLICK, 0.5f);
    EXPECT_EQ(Gain(WithKey(1)), 0.0f);
    m_host.m_suspended = 0;
    m_audio->SetSoundVolumeFactor(0.7f);
    EXPECT_NEAR(Gain(WithKey(1)), 0.56f, 1e-6f) << "the next factor change drops the level";
    // The level touched only the source's gain; the channel's own volume is unchanged, which is
    // why the factor change can restore 0.56.
    EXPECT_EQ(WithKey(1)->volume, 0.8f);
    // An unknown name and a null name must both be accepted without effect; returning is all that
    // is checked.
    m_audio->SetSoundLevel("audio/unknown.ogg", 0.1f);
    m_audio->SetSoundLevel(nullptr, 0.1f);
}

TEST_F(SAudioSystemMusicTest, StopAllSoundCanKeepTheMusic)
{
    Loaded(CLICK);
    ASSERT_EQ(m_audio->PlaySound(CLICK, 1, 0, 1, 0, 1.0f, 1.0f, -1.0f), 1);
    const SSourceChannel* music = Start(BGM, 4);
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(PlayMusic("music/m1.ogg", 5), 1);                             // waits
    ASSERT_EQ(m_audio->PlaySound(OTHER, 0, 0, 2, 0, 1.0f, 1.0f, -1.0f), 1); // waits

    // Keeping the music covers the one still loading as well as the one playing, whereas the
    // waiting sound is dropped.
    m_audio->_StopAllSound(1);
    EXPECT_EQ(WithKey(1), nullptr);
    ASSERT_EQ(WithKey(4), music);
    EXPECT_EQ(State(music), AL_PLAYING);
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());
    EXPECT_EQ(m_audio->GetDelayedMusic().size(), 1u);

    // The posted operation stops everything.
    m_host.m_threaded.store(1);
    // With the host marked as threaded the stop is only posted, so nothing changes until RunPosted
    // carries it out.
    m_audio->StopAllSound();
    EXPECT_EQ(WithKey(4), music) << "not run yet";
    EXPECT_EQ(m_host.RunPosted(), 1u);
    m_host.m_threaded.store(0);
    EXPECT_EQ(InUse(), 0u);
    EXPECT_TRUE(m_audio->GetDelayedMusic().empty());
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    EXPECT_EQ(SlotsInUse(), 0u);
}

TEST_F(SAudioSystemMusicTest, ReleaseToZeroStopsTheDecoderWithMusicPlaying)
{
    ASSERT_NE(Start(BGM, 4), nullptr);
    // One looping and one ending music, so the release has to stop the decoder with two streams
    // open.
    ASSERT_NE(Start("music/m1.ogg", 5, 0), nullptr);
    ASSERT_NE(m_audio->GetOggStream(), nullptr);
    EXPECT_EQ(m_audio->Release(), 0u);
    // The last reference is gone, so the fixture must not use the pointer again.
    m_audio = nullptr;
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// The decoder holds its fills at a latch when the test arms it.
class SAudioSystemMusicLatchTest : public SAudioSystemMusicTest
{
protected:
    // Installed before initialisation, so the hook is in place before the decoder makes its first
    // fill.
    void BeforeInit() override { m_audio->SetStreamFillHook(&TFillLatch::Hook, &m_latch); }
    void TearDown() override
    {
        // Released first: a decoder still held at the latch could not finish, and the base
        // teardown would wait for it. This matters when a test fails early.
        m_latch.Release();
        SAudioSystemMusicTest::TearDown();
    }

    TFillLatch m_latch;
};

TEST_F(SAudioSystemMusicLatchTest, StoppingAMusicWaitsForTheFillInProgress)
{
    m_latch.Arm(0);
    ASSERT_EQ(PlayMusic(BGM, 4), 1);
    RunLoader();
    ASSERT_NE(WithKey(4), nullptr);
    // The decoder must be inside a fill before the stop begins, or there would be nothing to wait
    // for.
    ASSERT_TRUE(m_latch.WaitEntered());

    std::atomic<bool> stopping{false};
    // StopSound blocks the test thread, so a second thread has to open the latch once the stop is
    // announced.
    std::thread releaser(
        [this, &stopping]()
        {
            TWaitFor([&stopping]() { return stopping.load(); });
            m_latch.Release();
        });
    stopping.store(true);
    EXPECT_EQ(m_audio->StopSound(BGM, -1), 1);
    EXPECT_TRUE(m_latch.WasReleased()) << "the stop returned while the fill was held";
    // Joined before the flag it captures by reference goes out of scope.
    releaser.join();
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(SlotsInUse(), 0u);
    EXPECT_EQ(FreeStreams(), SAudioSystem::MAX_STREAMS);
    EXPECT_EQ(m_audio->LoadAudioFile(BGM)->IsLoaded(), 0);
}

// Music streamed from a package.
class SAudioSystemPackedMusicTest : public SAudioSystemMusicTest
{
protected:
    // Makes the fixture serve its entries from a package; the other helpers work unchanged.
    bool Packed() const override { return true; }
};

TEST_F(SAudioSystemPackedMusicTest, TheDecoderReadsTheMusicFromThePackage)
{
    const SSourceChannel* channel = Start(BGM, 4);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(WaitForDecoder(channel));
    EXPECT_EQ(m_audio->GetOggStream()->IsFinished(SlotOf(channel)), 0) << "the stream opened";
    // Two of the four buffers play out, but a frame refills one, so next moves to 1 while the
    // remaining buffers keep the source playing.
    m_opener.Render(BUFFER_FRAMES * 2);
    Frame(0.016f);
    EXPECT_EQ(StreamOf(channel).next, 1);
    EXPECT_EQ(State(channel), AL_PLAYING);
}
} // namespace
