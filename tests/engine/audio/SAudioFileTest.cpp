/*
 * Follows sound and music files from their name to decoded PCM, comparing the data with a
 * reference decoder and the log with exact lines. LoadAudioFile turns a name into a cached
 * SAudioFile without loading it; a play or LoadOverlapped queues the load, and RunLoader carries
 * it out. Calling Load directly decodes within the test and leaves the PCM in the object, where it
 * can be compared. Derived fixtures replace the package entries to test lengths that are wrong,
 * too large or just at the limit for music.
 */
#include "engine/audio/SAudioFile.h"

#include <AL/al.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/audio/TAudioFixture.h"

namespace
{
uint32_t Crc(const std::string& text)
{
    // A file's id is this checksum over its final path, so callers must pass the lower-case form
    // with its folder.
    return SToCrc32(text.data(), static_cast<int32_t>(text.size()));
}

// The files come from a package, found whatever the case of their names.
class SAudioFileTest : public TAudioTest
{
protected:
    bool Packed() const override { return true; }

    // The bytes decoded by the file's own load.
    std::string Decoded(SAudioFile* file)
    {
        // Valid while the object still holds its PCM; once that has moved into an OpenAL buffer,
        // GetData gives null.
        return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetDataSize());
    }

    // The reference PCM of a package member, written out for vorbisfile.
    std::string Reference(const std::string& bytes)
    {
        // The bytes go to a plain file because the reference decoder takes a file name. The next
        // call overwrites it.
        TWriteFileBytes("reference.ogg", bytes);
        return TReferencePCM("reference.ogg");
    }
};

// An audio/ folder anywhere in the path makes a sound, a music/ folder makes streamed music. A
// bare .ogg name is taken as music and gets the folder in front, so Theme.OGG becomes
// music/theme.ogg.
TEST_F(SAudioFileTest, NamesAreClassifiedByFolderOrExtensionAndLowerCased)
{
    struct Case
    {
        const char* name;
        const char* path;
        int32_t streamed;
    };
    const Case cases[] = {
        {"Audio/UI/Click.OGG", "audio/ui/click.ogg", 0},
        {"data/AUDIO/step.ogg", "data/audio/step.ogg", 0},
        {"bgm.ogg", "music/bgm.ogg", 1},
        {"Theme.OGG", "music/theme.ogg", 1},
        {"MUSIC/Field.ogg", "music/field.ogg", 1},
        // AUDIO/ is tested first.
        {"music/audio/both.ogg", "music/audio/both.ogg", 0},
    };
    for (const Case& c : cases)
    {
        SAudioFile* file = m_audio->LoadAudioFile(c.name);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(file->GetPath(), c.path) << c.name;
        EXPECT_EQ(file->IsStreamed(), c.streamed) << c.name;
        // The id comes from the resulting path, not from the name as it was asked for.
        EXPECT_EQ(file->GetId(), Crc(c.path)) << c.name;
        EXPECT_EQ(file->GetFormat(), SAudioFile::FORMAT_OGG);
        EXPECT_EQ(file->IsPending() + file->IsLoaded(), 0) << "not loaded before a play";
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SAudioFileTest, OneFileServesEverySpellingOfAName)
{
    SAudioFile* first = m_audio->LoadAudioFile("Audio/UI/Click.OGG");
    SAudioFile* second = m_audio->LoadAudioFile("audio/ui/click.ogg");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_audio->FindCachedFile(Crc("audio/ui/click.ogg")), first);
    EXPECT_EQ(m_audio->GetCachedFileCount(), 1u);
    // LoadAudioFile adds no reference for its caller, so the pointers it returns must not be
    // released by the tests.
    EXPECT_EQ(first->GetRefCount(), 1u) << "the cache's reference only";
}

TEST_F(SAudioFileTest, NamesThatAreNotPlayedGiveNothing)
{
    // 6 characters of folder, 245 of name and 4 of extension make 255, the longest accepted path.
    // One more is refused.
    const std::string longest = "audio/" + std::string(245, 'x') + ".ogg"; // 255 characters
    const std::string tooLong = "audio/" + std::string(246, 'x') + ".ogg";
    // Refused are other extensions, a name with nothing before .ogg, overlong names, an absolute
    // path and paths that climb with "..", written with either slash.
    for (const std::string& name :
         {std::string("x.mp3"), std::string("AUDIO/a.wav"), std::string("a.og"),
          std::string(".ogg"), std::string("AUDIO/wave.WAV"), tooLong,
          std::string("/audio/abs.ogg"), std::string("audio/../secret.ogg"),
          std::string("..\\audio\\up.ogg"), "a" + std::string(600, 'b') + ".ogg"})
        EXPECT_EQ(m_audio->LoadAudioFile(name.c_str()), nullptr) << name;
    EXPECT_EQ(m_audio->LoadAudioFile(nullptr), nullptr);
    EXPECT_TRUE(Lines().empty()) << "refused silently";
    EXPECT_NE(m_audio->LoadAudioFile(longest.c_str()), nullptr);
    // Just the longest accepted name is in the cache; refused names leave no entry behind.
    EXPECT_EQ(m_audio->GetCachedFileCount(), 1u);
}

TEST_F(SAudioFileTest, AnUnknownExtensionInAFolderIsLogged)
{
    EXPECT_EQ(m_audio->LoadAudioFile("AUDIO/a.mp3"), nullptr);
    // The log line is compared letter for letter, and it shows the lower-case path.
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "Tolvek Graphic AudioSystem:audio/a.mp3is unkown format audio file"});
}

TEST_F(SAudioFileTest, NoFilesBeforeInit)
{
    // This second system never gets its Init, so it has no files to give even for a valid name.
    // Its one reference is dropped by the Release below.
    SAudioSystem* fresh = new SAudioSystem(&m_host);
    EXPECT_EQ(fresh->LoadAudioFile("audio/ui/click.ogg"), nullptr);
    EXPECT_EQ(fresh->GetCachedFileCount(), 0u);
    fresh->Release();
}

// Takes two routes to the same sound. A directly loaded object keeps its PCM, which is compared
// byte by byte; the file loaded through the audio system has handed its PCM to an OpenAL buffer,
// so there the buffer is asked for size, rate and channels.
TEST_F(SAudioFileTest, AMonoSoundDecodesToTheReferencePCMAndBecomesOneBuffer)
{
    SAudioFile* direct = static_cast<SAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    ASSERT_NE(direct, nullptr);
    direct->Setup(nullptr, CLICK, Crc(CLICK), 0);
    ASSERT_EQ(direct->Load(CLICK), 1);
    const std::string reference = Reference(Entries()[0].data);
    // 2205 samples of one channel at two bytes each make 4410 bytes.
    ASSERT_EQ(reference.size(), 2205u * 2);
    EXPECT_EQ(direct->GetChannels(), 1u);
    EXPECT_EQ(direct->GetSampleRate(), 22050u);
    EXPECT_EQ(direct->GetTotalPCM(), int64_t(reference.size()));
    EXPECT_EQ(direct->GetPCMSize(), reference.size());
    EXPECT_TRUE(Decoded(direct) == reference) << "byte-equal PCM";
    // This object was created by the test and is not in the cache, so the test releases it.
    direct->Release();

    SAudioFile* file = Loaded("AUDIO/UI/Click.ogg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetALFormat(), uint32_t(AL_FORMAT_MONO16));
    EXPECT_EQ(file->GetData(), nullptr) << "the PCM lives in the buffer now";
    ASSERT_NE(file->GetBuffer(), 0u);
    ALint size = 0;
    ALint frequency = 0;
    ALint channels = 0;
    alGetBufferi(file->GetBuffer(), AL_SIZE, &size);
    alGetBufferi(file->GetBuffer(), AL_FREQUENCY, &frequency);
    alGetBufferi(file->GetBuffer(), AL_CHANNELS, &channels);
    EXPECT_EQ(size, int32_t(reference.size()));
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(channels, 1);
    // The size counts the PCM, though it now lives in the buffer, plus the object itself.
    EXPECT_EQ(file->GetMemorySize(), reference.size() + sizeof(SAudioFile));
    EXPECT_EQ(file->GetStreamChannel(), -1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SAudioFileTest, ThreeChannelsHaveNoFormatAndTheirBufferFails)
{
    SAudioFile* file = Loaded("AUDIO/Three.ogg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetChannels(), 3u);
    // Format 0 is what the file reports for a channel count it has no format for. It is passed on
    // to alBufferData, which rejects it with the logged error.
    EXPECT_EQ(file->GetALFormat(), 0u);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Tolvek Graphic AudioSystem:AL_INVALID_ENUM in "
                                                "alBufferData (generating buffer)"});
}

TEST_F(SAudioFileTest, DamagedAndMissingFilesFailTheirLoad)
{
    for (const char* name : {"audio/bad.ogg", "audio/missing.ogg"})
    {
        // The first play answers 1 even for a file that does not exist, because the load is merely
        // queued; the failure shows after RunLoader. From then on a play of the same cached file
        // answers 0.
        EXPECT_EQ(m_audio->PlaySound(name, 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 1) << "queued";
        RunLoader();
        SAudioFile* file = m_audio->LoadAudioFile(name);
        EXPECT_EQ(file->IsFailed(), 1);
        // Each round expects its own line alone, so the line of the round before must already have
        // been handed out by Lines.
        EXPECT_EQ(Lines(), std::vector<std::string>{std::string("Tolvek Graphic Warning: Audio ") +
                                                    name + " is loaded failed! "});
        EXPECT_EQ(m_audio->PlaySound(name, 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 0)
            << "a failed file stays failed";
        // A failed load must not keep a playing source occupied.
        EXPECT_EQ(InUse(), 0u);
    }
}

TEST_F(SAudioFileTest, AFormatOtherThanOggFailsTheLoad)
{
    SAudioFile* file = m_audio->LoadAudioFile(CLICK);
    file->SetFormat(2);
    EXPECT_EQ(file->Load(CLICK), 0);
    // The loader's entry point has to cope with a null file and report failure.
    EXPECT_EQ(SAudioFile::LoadByLoader(nullptr, CLICK), 0);
}

// Sizes the file states that the PCM field cannot hold.
class SAudioFileSizeTest : public SAudioFileTest
{
protected:
    // The position of the entries matters: the undamaged click is read back as Entries()[4]. The
    // stated length times the sample size gives the claimed bytes, so 2^29 stereo samples of 4
    // bytes make 2^31.
    std::vector<TZipEntry> Entries() override
    {
        // A page per packet: the stated total comes from the last page.
        const std::string click = TEncodeOgg(TTone(2205, 1, 22050), 1, 22050, true);
        const std::string stereo = TEncodeOgg(TTone(2205, 2, 22050), 2, 22050, true);
        return {
            {"audio/empty.ogg", TEncodeOgg({}, 1, 22050), 0},
            // Claims 2^32 samples: 2^33 bytes of PCM.
            {"audio/huge.ogg", TWithLastGranule(click, 0x100000000ull), 0},
            // Claims 2^29 samples: 2^31 bytes of PCM, one more than a buffer's size can say.
            {"audio/wide.ogg", TWithLastGranule(stereo, 0x20000000ull), 0},
            // Claims 2^29 samples of one channel: 2^30 bytes, of which 4,410 decode.
            {"audio/long.ogg", TWithLastGranule(click, 0x20000000ull), 0},
            {"audio/click.ogg", click, 0},
        };
    }
};

// The stated total of 2^30 bytes is kept as the file gives it, but memory follows the data that
// really decodes, here 4410 bytes.
TEST_F(SAudioFileSizeTest, AClaimedLengthAllocatesOnlyWhatDecodes)
{
    SAudioFile* file = static_cast<SAudioFile*>(SCRuntime::CreateObjectByName("SAudioFile"));
    ASSERT_NE(file, nullptr);
    file->Setup(nullptr, "audio/long.ogg", Crc("audio/long.ogg"), 0);
    ASSERT_EQ(file->Load("audio/long.ogg"), 1);
    EXPECT_EQ(file->GetTotalPCM(), int64_t(1) << 30);
    // The buffer the load asked for is sized by the decoded data, not by the claim.
    EXPECT_LE(file->GetDataSize(), SAudioFile::PCM_FIRST_BLOCK);
    const std::string reference = Reference(Entries()[4].data);
    ASSERT_EQ(reference.size(), 2205u * 2);
    // The decoded size may be larger than the reference, so the comparison covers just the
    // reference's length.
    ASSERT_GE(file->GetPCMSize(), reference.size());
    EXPECT_LE(file->GetPCMSize(), file->GetDataSize());
    EXPECT_TRUE(std::memcmp(file->GetData(), reference.data(), reference.size()) == 0);
    file->Release();
}

TEST_F(SAudioFileSizeTest, ATotalThatIsNotPositiveOrTooLargeFailsWithTheAllocLine)
{
    struct Case
    {
        const char* name;
        const char* size;
    };
    // The sizes are the claimed PCM bytes as they appear in the log: no samples give 0, 2^32 mono
    // samples 8589934592 and 2^29 stereo samples 2147483648.
    for (const Case& c : {Case{"audio/empty.ogg", "0"}, Case{"audio/huge.ogg", "8589934592"},
                          Case{"audio/wide.ogg", "2147483648"}})
    {
        SAudioFile* file = m_audio->LoadAudioFile(c.name);
        ASSERT_NE(file, nullptr);
        file->LoadOverlapped(2);
        RunLoader();
        EXPECT_EQ(file->IsFailed(), 1) << c.name;
        EXPECT_EQ(file->GetData(), nullptr);
        // The order counts: the failed allocation is logged first, then the failed load as a
        // whole.
        EXPECT_EQ(
            Lines(),
            (std::vector<std::string>{
                std::string("Tolvek Graphic Warning: PCMData Alloc ") + c.size + " Bytes Failed!",
                std::string("Tolvek Graphic Warning: Audio ") + c.name + " is loaded failed! "}))
            << c.name;
    }
}

// Music keeps the first 262144 bytes of PCM; a shorter one is refused.
class SAudioFileMusicTest : public SAudioFileTest
{
protected:
    // Stereo 16-bit samples take 4 bytes, so 65536 of them are exactly one chunk of 262144 bytes
    // and are refused, while 65537 make 262148 and pass.
    std::vector<TZipEntry> Entries() override
    {
        return {
            {"music/m.ogg", TEncodeOgg(TTone(65536, 2, 44100), 2, 44100), 0},
            {"music/ok.ogg", m_ok = TEncodeOgg(TTone(65537, 2, 44100), 2, 44100), 0},
        };
    }

    // Filled as a side effect of Entries, so it is empty until the package entries have been asked
    // for.
    std::string m_ok;
};

TEST_F(SAudioFileMusicTest, MusicOfOneChunkOrLessIsRefused)
{
    EXPECT_EQ(m_audio->PlaySound("m.ogg", 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 1);
    RunLoader();
    SAudioFile* file = m_audio->LoadAudioFile("m.ogg");
    EXPECT_EQ(file->IsFailed(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Tolvek Graphic Warning: Music music/m.ogg Invalide Format!",
                           "Tolvek Graphic Warning: Audio music/m.ogg is loaded failed! "}));
}

TEST_F(SAudioFileMusicTest, MusicKeepsItsFirstChunkAndTheTimeAfterIt)
{
    SAudioFile* file = m_audio->LoadAudioFile("ok.ogg");
    ASSERT_EQ(file->Load("music/ok.ogg"), 1);
    EXPECT_EQ(file->GetDataSize(), SAudioFile::MUSIC_CHUNK);
    EXPECT_EQ(file->GetPCMSize(), SAudioFile::MUSIC_CHUNK);
    EXPECT_EQ(file->GetTotalPCM(), 65537 * 4);
    EXPECT_EQ(file->GetSampleRate(), 44100u);
    // The stream goes on after the chunk kept in memory: 65536 samples at 44100 a second, about
    // 1.486 seconds in.
    EXPECT_DOUBLE_EQ(file->GetStreamStart(), 65536.0 / 44100.0);
    const std::string reference = Reference(m_ok);
    EXPECT_TRUE(Decoded(file) == reference.substr(0, SAudioFile::MUSIC_CHUNK));
    EXPECT_TRUE(Lines().empty());
}

// No play is waiting for this load, so the data is dropped once the loader is done. The file goes
// back to not loaded, does not count as failed here, and its memory is the bare object again.
TEST_F(SAudioFileMusicTest, MusicLoadedWithoutAWaitingRequestIsReleasedAtOnce)
{
    SAudioFile* file = m_audio->LoadAudioFile("ok.ogg");
    file->LoadOverlapped(2);
    RunLoader();
    EXPECT_EQ(file->IsLoaded(), 0);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetMemorySize(), sizeof(SAudioFile));
}
} // namespace
