/*
 * Checks the reader and writer of particle bodies against byte strings built by hand, at chosen
 * archive versions. Each case wraps the bytes in an archive, makes a body for a named owner, reads
 * through it and then looks at the value and IsGood. A refused read turns the body bad, and the
 * owner and class name given to it appear in the logged line.
 */
#include "engine/scene/particle/SParticleBodyArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/particle/SParticleSound.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// A stored count, the size of one entry, and how many bytes really follow the count.
struct TCountCase
{
    uint32_t count;
    uint32_t entryBytes;
    uint32_t bytesAfter;
    bool fits;
};
} // namespace

TEST(SParticleBodyArchiveTest, ACountFitsWhenItsEntriesTakeAtMostTheBytesLeft)
{
    // The exact fit passes and one byte less fails. In the last case 0x40000000 * 4 wraps to 0 in
    // 32 bits, so a product of that width would wrongly fit.
    const TCountCase cases[] = {
        {0, 20, 0, true},
        {1, 20, 20, true},
        {1, 20, 19, false},
        {3, 8, 24, true},
        {3, 8, 23, false},
        {0xFFFFFFFFu, 20, 40, false},
        {0x40000000u, 4, 100, false},
    };
    for (const TCountCase& c : cases)
    {
        TSceneHost host;
        TObjectPtr<SParticleSound> owner = TCreate<SParticleSound>("SParticleSound");
        owner->SetName("owner");
        TFixtureWriter bytes;
        bytes.U32(c.count).Raw(std::string(c.bytesAfter, '\x7F'));
        TReadArchive archive(bytes.Bytes(), 366);
        SParticleBodyArchive body(*archive, *owner, "SParticleEmitter");
        // Starts at 99 to show that a refused count is set to 0, not left alone.
        uint32_t count = 99;
        EXPECT_EQ(c.fits, body.Count(count, c.entryBytes)) << c.count << " " << c.bytesAfter;
        EXPECT_EQ(c.fits ? c.count : 0u, count);
        EXPECT_EQ(c.fits, body.IsGood());
        const std::vector<std::string> line = {
            "Tolvek Graphic SParticleEmitter Load Failed! Name : owner"};
        EXPECT_EQ(c.fits ? std::vector<std::string>() : line, host.Resources.TakeLines());
    }
}

TEST(SParticleBodyArchiveTest, TextsOfTheLimitOrPastTheEndFailTheRead)
{
    TObjectPtr<SParticleSound> owner = TCreate<SParticleSound>("SParticleSound");
    // The longest text accepted. A length of 8192 is refused even though all its bytes are
    // present, and the last case ends inside the length word itself.
    const std::string long8191(8191, 'a');
    const struct
    {
        std::string bytes;
        bool good;
        std::string text;
    } cases[] = {
        {TU32(0), true, ""},
        {TU32(3) + "abc", true, "abc"},
        {TU32(4) + "abc", false, "keep"},
        {TU32(8191) + long8191, true, long8191},
        {TU32(8192) + long8191 + "a", false, "keep"},
        {std::string("\x01\x00", 2), false, "keep"},
    };
    for (const auto& c : cases)
    {
        TReadArchive archive(c.bytes, 366);
        SParticleBodyArchive body(*archive, *owner, "SParticleSound");
        // A failed read must leave the caller's text as it was, so "keep" survives.
        std::string text = "keep";
        body.Text(text);
        EXPECT_EQ(c.good, body.IsGood()) << c.bytes.size();
        EXPECT_EQ(c.text, text) << c.bytes.size();
    }
}

TEST(SParticleBodyArchiveTest, DroppedWordsAreReadOnlyFromTheirVersionsAndNeverWritten)
{
    TObjectPtr<SParticleSound> owner = TCreate<SParticleSound>("SParticleSound");
    TFixtureWriter bytes;
    bytes.U32(0xAAAAAAAAu).U32(0xBBBBBBBBu).U32(42);
    // Up to and including 346 the 8 dropped bytes are stepped over and 42 is read. From 347 they
    // are not expected, so the first word is the value.
    for (uint32_t version : {345u, 346u})
    {
        TReadArchive archive(bytes.Bytes(), version);
        SParticleBodyArchive body(*archive, *owner, "SParticleSound");
        body.Dropped(8, 346);
        uint32_t value = 0;
        body.U32(value);
        EXPECT_EQ(42u, value) << version;
    }
    TReadArchive newer(bytes.Bytes(), 347);
    SParticleBodyArchive body(*newer, *owner, "SParticleSound");
    body.Dropped(8, 346);
    uint32_t value = 0;
    body.U32(value);
    EXPECT_EQ(0xAAAAAAAAu, value);

    TWriteArchive written;
    SParticleBodyArchive writer(written, *owner, "SParticleSound");
    // 366 would include the words when reading, yet a writer still puts out nothing for them.
    writer.Dropped(8, 366);
    EXPECT_TRUE(writer.Since(366));
    EXPECT_TRUE(written.m_bytes.empty());
}
