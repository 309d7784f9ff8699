/*
 * Runs Lua chunks against the bindings of the sound player, texture and property classes and
 * compares what the script sees with what the C++ objects recorded. The fixture rebuilds the
 * System around a journaling player, publishes that player and a fake texture as Lua globals, and
 * empties the log, so a test starts from a known state. A call travels from the chunk through the
 * binding to the fake, whose journal is then read back. Much of the checking concerns lifetime and
 * bounds: who may delete a player, and how large a buffer a pixel load demands.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/system/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// A sound player that journals its calls and, when given, counts its destruction.
class TRecordingPlayer : public CEGUI::SoundPlayer
{
public:
    // With a null `destroyed` the destructor counts nothing; a counter that is given must outlive
    // the player.
    explicit TRecordingPlayer(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TRecordingPlayer() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void play(const CEGUI::String& file) override { calls.push_back("play " + Text(file)); }
    void stop(const CEGUI::String& file) override { calls.push_back("stop " + Text(file)); }
    void pause(const CEGUI::String& file, int flag) override
    {
        calls.push_back("pause " + Text(file) + " " + std::to_string(flag));
    }
    void setVolume(float volume) override { calls.push_back("volume " + std::to_string(volume)); }

    Lines calls;

private:
    static std::string Text(const CEGUI::String& s) { return s.c_str(); }
    int* m_destroyed;
};

// The System made with `systemPlayer` as its sound player; `player` is the System's player in
// Lua and `texture` a 16 x 8 texture.
class SoundTextureBindingTest : public ToolkitScriptFixture
{
protected:
    SoundTextureBindingTest() : texture(CEGUI::Size(16.0f, 8.0f))
    {
        // The sound player is handed over in create(), so the existing System has to go before one
        // holding `systemPlayer` can take its place.
        CEGUI::System::destroy();
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              &systemPlayer, nullptr, nullptr);
        // The sink and the scripting module are set on the System object, so the new one needs
        // them again; the delete test reads its message from this sink.
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        SToluaPushUserType(L, &systemPlayer, "CEGUI::SoundPlayer");
        lua_setglobal(L, "player");
        SToluaPushUserType(L, &texture, "CEGUI::Texture");
        lua_setglobal(L, "texture");
        // Lines logged during set-up are dropped, because a test compares the whole list.
        log.lines.clear();
    }

    // A plain member, not a heap object: a real delete from Lua would destroy storage that still
    // belongs to the fixture.
    TRecordingPlayer systemPlayer;
    FakeTexture texture;
};

TEST_F(SoundTextureBindingTest, PlayersTakeStringObjectsAndTheSystemPlayerIsNeverDeleted)
{
    EXPECT_EQ(Functions("CEGUI.SoundPlayer"), "delete pause play setVolume stop");
    // The journal fixes how arguments are converted: std::to_string prints 0.5 with six decimals,
    // and the Lua `true` reaches pause as the int 1.
    ASSERT_TRUE(Run("local f = CEGUI.String('ui/click.ogg') player:setVolume(0.5) "
                    "player:play(f) player:pause(f, true) player:stop(f)")
                    .ok);
    EXPECT_EQ(systemPlayer.calls, (Lines{"volume 0.500000", "play ui/click.ogg",
                                         "pause ui/click.ogg 1", "stop ui/click.ogg"}));
    // rfind(text, 0) == 0 is a starts-with test, so the argument details after the first line of
    // the message are left open.
    EXPECT_EQ(ErrorOf("player:play('x')").rfind("run:1: error in function 'play'.", 0), 0u);

    // The refusal is a log line and not a Lua error, so the chunk itself succeeds.
    ASSERT_TRUE(Run("player:delete()").ok);
    EXPECT_EQ(
        log.lines,
        (Lines{"Tolvek GameUI SoundPlayer::delete - the system sound player is not deleted"}));
    systemPlayer.calls.clear();
    ASSERT_TRUE(Run("player:play(CEGUI.String('a.ogg'))").ok) << "still there";
    EXPECT_EQ(systemPlayer.calls, (Lines{"play a.ogg"}));

    int destroyed = 0;
    SToluaPushUserType(L, new TRecordingPlayer(&destroyed), "CEGUI::SoundPlayer");
    lua_setglobal(L, "own");
    // The delete frees the player and the collection that follows must not free it again: the
    // count is 1, not 2.
    ASSERT_TRUE(Run("own:delete() own = nil collectgarbage()").ok);
    EXPECT_EQ(destroyed, 1);
    // A player the program made is never the collector's; deleted, its handle is dead.
    int owned = 0;
    SToluaPushUserType(L, new TRecordingPlayer(&owned), "CEGUI::SoundPlayer");
    lua_setglobal(L, "own");
    EXPECT_EQ(ErrorOf("tolua.takeownership(own)"),
              "run:1: tolua.takeownership: the program owns this CEGUI::SoundPlayer; only what a "
              "script made with new can be handed to Lua");
    // `dead` names the same userdata as `own`, so the handle outlives both collections although
    // its player is gone.
    ASSERT_TRUE(Run("own:delete() dead = own own = nil collectgarbage() collectgarbage()").ok);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(ErrorOf("dead:play(CEGUI.String('a.ogg'))"),
              "run:1: attempt to use the destroyed CEGUI::SoundPlayer (field 'play')");
    // A nil self is reported differently from a handle whose object was destroyed.
    EXPECT_EQ(ErrorOf("CEGUI.SoundPlayer.delete(nil)"),
              "run:1: invalid 'self' in function 'delete'");
    EXPECT_EQ(ErrorOf("player:delete(1)").rfind("run:1: error in function 'delete'.", 0), 0u);
}

TEST_F(SoundTextureBindingTest, TexturesGiveCopiesOfTheirSizesAndLoadThroughTheRenderer)
{
    EXPECT_EQ(
        Functions("CEGUI.Texture"),
        "getOriginalDataSize getSize getTexelScaling loadFromFile loadFromMemory loadFromUrl");
    EXPECT_EQ(Eval("CEGUI.Texture.PF_RGB .. ' ' .. CEGUI.Texture.PF_RGBA"), "0 1");
    ASSERT_TRUE(Run("size = texture:getSize()").ok);
    EXPECT_EQ(Eval("size.width .. ' ' .. size.height .. ' ' .. tolua.type(size)"),
              "16 8 CEGUI::Size");
    // The texture changes after `size` was taken: the old value must stay 16 while a new call
    // gives 32.
    texture.setSize(CEGUI::Size(32.0f, 4.0f));
    EXPECT_EQ(Eval("size.width .. ' ' .. texture:getSize().width"), "16 32")
        << "a copy of the value when it was asked for";
    // The scaling follows the new width: 1 / 32 = 0.03125.
    EXPECT_EQ(Eval("texture:getTexelScaling().x"), "0.03125");

    ASSERT_TRUE(Run("texture:loadFromFile('a.png', 'icons', true) "
                    "texture:loadFromUrl('https://example.invalid/a.png')")
                    .ok);
    EXPECT_EQ(texture.journal,
              (std::vector<std::string>{"loadFromFile a.png icons hitTest",
                                        "loadFromUrl https://example.invalid/a.png"}));
    EXPECT_EQ(ErrorOf("texture:loadFromFile('a.png', '')")
                  .rfind("run:1: error in function 'loadFromFile'.", 0),
              0u);
}
// `pixels` is a full userdata of 512 bytes: 16 x 8 pixels of 4 bytes, or 32 x 8 of 2.
TEST_F(SoundTextureBindingTest, MemoryLoadsReadNoFurtherThanTheBuffer)
{
    // The global keeps the userdata alive, and with it the address in `bytes`, which `light`
    // shares.
    void* bytes = lua_newuserdata(L, 512);
    std::memset(bytes, 0x7F, 512);
    lua_setglobal(L, "pixels");
    lua_pushlightuserdata(L, bytes);
    lua_setglobal(L, "light");

    // Both loads use the buffer to its last byte: 16 x 8 x 4 = 512 here and 32 x 8 x 2 = 512
    // below.
    ASSERT_TRUE(Run("texture:loadFromMemory(pixels, 16, 8, CEGUI.Texture.PF_RGBA)").ok);
    EXPECT_EQ(texture.getSize(), CEGUI::Size(16.0f, 8.0f));
    ASSERT_TRUE(Run("texture:loadFromMemory(pixels, 32, 8, CEGUI.Texture.PF_RGB)").ok);
    EXPECT_EQ(texture.getSize(), CEGUI::Size(32.0f, 8.0f));
    const std::string refused =
        "run:1: loadFromMemory: the buffer does not hold width x height pixels";
    // 16 x 9 x 4 is 576, one row too many. The huge sides would wrap to 4 bytes in 32-bit
    // arithmetic and seem to fit. A light userdata carries no length, and the texture's handle is
    // not a pixel buffer.
    for (const char* chunk :
         {"texture:loadFromMemory(pixels, 16, 9, 1)",
          "texture:loadFromMemory(pixels, 4294967295, 4294967295, 1)",
          "texture:loadFromMemory(light, 1, 1, 1)", "texture:loadFromMemory(texture, 4, 4, 1)"})
    {
        EXPECT_EQ(ErrorOf(chunk), refused) << chunk;
    }
    EXPECT_EQ(texture.getSize(), CEGUI::Size(32.0f, 8.0f)) << "nothing loaded";
    EXPECT_EQ(ErrorOf("texture:loadFromMemory(pixels, 16, 8)")
                  .rfind("run:1: error in function 'loadFromMemory'.", 0),
              0u);
}

TEST_F(SoundTextureBindingTest, PropertiesGiveTheirNameAndHelp)
{
    CEGUI::Window* w = Make("w");
    CEGUI::Property* alpha = w->findProperty("Alpha");
    ASSERT_NE(alpha, nullptr);
    SToluaPushUserType(L, alpha, "CEGUI::Property");
    lua_setglobal(L, "alpha");
    EXPECT_EQ(Functions("CEGUI.Property"), "getHelp getName");
    EXPECT_EQ(Eval("alpha:getName()"), "Alpha");
    // The help is compared with the C++ getter, so its wording can change without breaking the
    // test.
    EXPECT_EQ(Eval("alpha:getHelp()"), std::string(alpha->getHelp().c_str()));
}
} // namespace
