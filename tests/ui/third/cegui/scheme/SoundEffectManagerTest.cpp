/*
 * Exercises the registry that maps sound names to files: filled from XML or by direct calls,
 * edited, written out and read back. The tests compare the whole registry as "name=file" strings,
 * so an unexpected entry shows as well as a missing one. The last two tests go through the System
 * instead and read the journal of the fake player, which is separate from the fixture's journal of
 * parsed files.
 */
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "tests/ui/third/cegui/scheme/TSkinFixture.h"
#include "ui/third/cegui/base/Exceptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The sound-effect registry: reading, editing and writing sound-effect files, and the System
// playing sounds by name.
namespace
{
using CEGUI::SoundEffectManager;
using CEGUI::String;

class SoundEffectManagerTest : public TSkinFixture
{
protected:
    static SoundEffectManager& Sounds() { return SoundEffectManager::getSingleton(); }
    // Gives the registry in its own iteration order, which the expectations below rely on being
    // the order of the names.
    static std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        for (const auto& entry : Sounds().getSoundEffects())
            entries.push_back(std::string(entry.first.c_str()) + "=" + entry.second.c_str());
        return entries;
    }
};

TEST_F(SoundEffectManagerTest, OnlyEffectElementsCountUnderAnyRootAndTheLaterFileWins)
{
    // "b" occurs twice and ends as 2.wav, "Other" is skipped although it has the same attributes,
    // and the Effect nested in "a" becomes the entry "n".
    WriteFile("a.sounds", "<Sounds><Effect Name=\"b\" FileName=\"1.wav\"/>"
                          "<Other Name=\"c\" FileName=\"3.wav\"/>"
                          "<Effect Name=\"a\" FileName=\"x.wav\"><Effect Name=\"n\"/></Effect>"
                          "<Effect Name=\"b\" FileName=\"2.wav\"/></Sounds>");
    Sounds().parseSoundEffect("a.sounds");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a=x.wav", "b=2.wav", "n="}))
        << "a nested Effect counts, its missing file empty";
    EXPECT_EQ(journal, (std::vector<std::string>{"parse temp/a.sounds unscaled"}))
        << "the provider's default group for an empty one";
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(SoundEffectManagerTest, AnEmptyFileNameIsLoggedAndABrokenFileThrows)
{
    Sounds().parseSoundEffect("", "sound_effects");
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "SoundEffectManager::parseSoundEffect - Filename supplied for "
                                   "look & feel file must be valid"}));
    // The call gave up before reaching the parser; nothing was read.
    EXPECT_TRUE(journal.empty());

    // A complete Effect precedes the broken tag, so the parser has valid content before it fails.
    WriteFile("broken.sounds", "<SoundEffect><Effect Name=\"a\" FileName=\"a.wav\"/><Effect");
    EXPECT_THROW(Sounds().parseSoundEffect("broken.sounds"), CEGUI::FileIOException);
}

TEST_F(SoundEffectManagerTest, RenameRemoveAndCopyEditTheList)
{
    Sounds().addSoundEffect("a", "1.wav");
    Sounds().addSoundEffect("b", "2.wav");
    // Neither call may change anything: the first renames to the same name, the second has no
    // source and must leave the existing "b" alone.
    Sounds().renameSoundEffect("a", "a");
    Sounds().renameSoundEffect("missing", "b");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a=1.wav", "b=2.wav"}));

    Sounds().renameSoundEffect("a", "c");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b=2.wav", "c=1.wav"}));
    // Renaming onto a taken name overwrites it: c=1.wav and b=2.wav become b=1.wav.
    Sounds().renameSoundEffect("c", "b");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b=1.wav"})) << "the old file replaces b's";
    Sounds().removeSoundEffect("missing");
    // Adding a name that exists replaces its file, here 1.wav by 3.wav.
    Sounds().addSoundEffect("b", "3.wav");
    Sounds().addSoundEffect("d", "4.wav");
    Sounds().removeSoundEffect("d");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b=3.wav"}));

    // The target starts with an entry of its own to show that the copy replaces the contents and
    // does not merge.
    SoundEffectManager::SoundEffectMap target{{"z", "old.wav"}};
    Sounds().copySoundEffectsTo(target);
    EXPECT_EQ(target, (SoundEffectManager::SoundEffectMap{{"b", "3.wav"}}));
    EXPECT_EQ(Sounds().getSoundEffectFile("b"), "3.wav");
    EXPECT_EQ(Sounds().getSoundEffectFile("z"), "");
}

TEST_F(SoundEffectManagerTest, WritingGivesTheFileInNameOrderThatReadsBack)
{
    // Added in reverse order and with characters that XML must escape, so that both sorting and
    // escaping are visible in the output.
    Sounds().addSoundEffect("b", "2.wav");
    Sounds().addSoundEffect("a", "1 & <x>.wav");
    std::ostringstream out;
    Sounds().writeSoundEffects(out);
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "\n"
                         "<SoundEffect >\n"
                         "    <Effect Name=\"a\" FileName=\"1 &amp; &lt;x&gt;.wav\" />\n"
                         "    <Effect Name=\"b\" FileName=\"2.wav\" />\n"
                         "</SoundEffect>\n");

    const std::vector<std::string> written = Entries();
    // Empties the registry first; otherwise the old entries would satisfy the comparison even if
    // nothing were read.
    Sounds().removeSoundEffect("a");
    Sounds().removeSoundEffect("b");
    WriteFile("written.sounds", out.str());
    Sounds().parseSoundEffect("written.sounds", "temp");
    EXPECT_EQ(Entries(), written);
}

TEST_F(SoundEffectManagerTest, PlaySoundPlaysTheFileOfTheNameOrTheEmptyName)
{
    Sounds().addSoundEffect("click", "c.wav");
    CEGUI::System::getSingleton().playSound("click");
    // An unregistered name still reaches the player, so the journal has two entries.
    CEGUI::System::getSingleton().playSound("unknown");
    EXPECT_EQ(sounds.journal, (std::vector<std::string>{"play 'c.wav'", "play ''"}));
}

// Ties the parts together: scheme, sound list, registry and player.
TEST_F(SoundEffectManagerTest, TheSkinsSoundListLoadsWithTheScheme)
{
    LoadSkin();
    CEGUI::System::getSingleton().playSound("open");
    EXPECT_EQ(sounds.journal, (std::vector<std::string>{"play 'open.wav'"}));
}
} // namespace
