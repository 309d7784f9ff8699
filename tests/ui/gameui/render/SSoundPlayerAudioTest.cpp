#include "ui/gameui/render/SSoundPlayer.h"

#include <filesystem>
#include <string>

#include <lua.hpp>

#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/base/support/TTempDir.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"

// The UI's sound player on the real audio system (OpenAL's null backend): a sound it plays
// occupies a channel at the player's volume; a stop frees it. (The fixture sound lasts 0.1 s,
// so whether OpenAL still plays it is not asked.)
namespace
{
class SSoundPlayerAudioTest : public TAudioTest
{
};

TEST_F(SSoundPlayerAudioTest, APlayedSoundIsAPlayingChannelWithThePlayersVolume)
{
    Loaded(CLICK);
    CEGUI::SSoundPlayer player;
    player.setAudioSystem(m_audio);
    player.setVolume(0.5f);
    player.play(CLICK);
    const SSourceChannel* channel = WithKey(-1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->volume, 0.5f);
    EXPECT_EQ(channel->inUse, 1u);

    player.stop(CLICK);
    Frame(0.0f);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(SSoundPlayerAudioTest, AScriptsSoundThroughALinkThatLeadsOutIsRefused)
{
    // The working folder is the application's: one link in its sounds leads to a folder beside
    // it, one to its own sounds. A script plays each through the toolkit's package.
    TTempDir outside;
    TWriteFileBytes(outside / "click.ogg", TEncodeOgg(TTone(2205, 1, 22050), 1, 22050));
    std::filesystem::create_directory_symlink(outside.Path(), "audio/out");
    std::filesystem::create_directory_symlink("ui", "audio/in");
    CEGUI::SSoundPlayer player;
    player.setAudioSystem(m_audio);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    CEGUI::LuaScriptModule module(L);
    module.createBindings();
    SToluaPushUserType(L, &player, "CEGUI::SoundPlayer");
    lua_setglobal(L, "player");

    const char* play = "player:play(CEGUI.String('audio/out/click.ogg'))";
    ASSERT_EQ(luaL_dostring(L, play), 0) << lua_tostring(L, -1);
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(m_audio->GetCachedFileCount(), 0u);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Tolvek Graphic AudioSystem: "
                                                "'audio/out/click.ogg' is outside the "
                                                "application's folders"});

    ASSERT_EQ(luaL_dostring(L, "player:play(CEGUI.String('audio/in/click.ogg'))"), 0);
    RunLoader();
    EXPECT_EQ(InUse(), 1u);
    EXPECT_TRUE(Lines().empty());
    lua_close(L);
}
} // namespace
