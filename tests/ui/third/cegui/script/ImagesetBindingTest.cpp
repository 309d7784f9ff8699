/*
 * Runs short Lua chunks against the imageset manager and its imagesets and compares what the
 * scripts see with what the C++ side recorded. The fixture fills a temporary folder, maps the
 * group "sets" to it and puts the manager and a texture into Lua globals. Most checks turn a chunk
 * into one string, so values and errors go through the same comparison. Globals set in one chunk
 * stay for the next, so the chunks of a test depend on their order. Texture journals and the log
 * show side effects that no return value carries.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <cstdio>
#include <fstream>
#include <string>

// Imagesets and their manager from Lua over the fake renderer: the create forms and their
// existing-name actions, lookups, images with their scaled sizes and offsets, the "full_image"
// fallback with its log line, texture sizes for later images, and nil object arguments.
namespace
{
class ImagesetBindingTest : public ToolkitScriptFixture
{
protected:
    // The group folder, the texture size and the file must be in place before a script creates an
    // imageset. The log is emptied last, so a test sees no lines from the setup.
    ImagesetBindingTest()
    {
        provider.setResourceGroupDirectory("sets", dir.Path().c_str());
        renderer.fileTextureSize = CEGUI::Size(64.0f, 32.0f);
        Write("icons.imageset", "<Imageset Name=\"Icons\" Imagefile=\"icons.png\">\n"
                                "  <Image Name=\"Sword\" XPos=\"0\" YPos=\"0\" Width=\"16\" "
                                "Height=\"8\" XOffset=\"2\" YOffset=\"3\" />\n"
                                "</Imageset>\n");
        Run("ism = CEGUI.ImagesetManager:getSingleton()");
        SToluaPushUserType(L, &renderer.createTexture(CEGUI::Size(128.0f, 64.0f)),
                           "CEGUI::Texture");
        lua_setglobal(L, "tex");
        log.lines.clear();
    }

    void Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so it is closed at the end of the statement, before a script
        // opens the file.
        std::ofstream(dir.Path() + "/" + name, std::ios::binary) << text;
    }

    /// All results of `chunk` joined by ","; the error after "error: ".
    std::string All(const std::string& chunk)
    {
        // A chunk that returns nothing gives an empty string, which is how tests check that calls
        // without results raised no error.
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined;
        for (size_t i = 0; i < result.values.size(); ++i)
            joined += (i == 0 ? "" : ",") + result.values[i];
        return joined;
    }

    TTempDir dir;
};

TEST_F(ImagesetBindingTest, TheCreateFormsAndTheirExistingNameActions)
{
    // The file names one image, yet the count is 2, because "full_image" is defined next to
    // "Sword".
    EXPECT_EQ(All("local s = ism:create('icons.imageset', 'sets') "
                  "return s:getName(), s:getImageCount(), ism:isDefined('Icons')"),
              "Icons,2,true");
    // The registered one comes back; the registry is unchanged.
    EXPECT_EQ(All("return rawequal(ism:create('icons.imageset', 'sets'), ism:get('Icons'))"),
              "true");
    EXPECT_EQ(CEGUI::ImagesetManager::getSingleton().getCount(), 1u);
    // The rfind below starts at position 0 and can match only there, so comparing its result with
    // 0 is a prefix test; text after the prefix is not checked.
    const std::string thrown = All("ism:create('icons.imageset', 'sets', CEGUI.XREA_THROW)");
    // The package's guards raise their text without a position.
    EXPECT_EQ(thrown.rfind("error: Exception of type 'CEGUI::Exception' was thrown by "
                           "function 'create'\nMessage: NamedXMLResourceManager::create: An "
                           "object of type 'Imageset' named 'Icons' already exists",
                           0),
              0u)
        << thrown;
    EXPECT_EQ(All("ism:create('icons.imageset', 'sets', 7)"),
              "error: Exception of type 'CEGUI::Exception' was thrown by function "
              "'create'\nMessage: NamedXMLResourceManager::create: Invalid "
              "XMLResourceExistsAction was specified.");
    // Replacing reads the file anew instead of adding to the old images, so the count is 2 again.
    EXPECT_EQ(All("local s = ism:create('icons.imageset', 'sets', CEGUI.XREA_REPLACE) "
                  "return s:getImageCount()"),
              "2");
    EXPECT_EQ(
        All("return ism:create('missing.imageset', 'sets')").rfind("error: Exception of type", 0),
        0u);

    // A string and nil take the texture form, which makes nothing of a nil texture.
    EXPECT_EQ(All("return ism:create('Loose', nil)"), "nil");
    EXPECT_EQ(All("return ism:isDefined('Loose')"), "false");
    // The second create passes a texture that "Over" already owns, but the taken name decides, so
    // the same imageset comes back. The rawequal checks also show that Lua gets the same userdata
    // when an object is pushed again.
    EXPECT_EQ(All("local s = ism:create('Over', tex) return s:getName(), rawequal(s:getTexture(), "
                  "tex), rawequal(ism:create('Over', tex), s)"),
              "Over,true,true");

    // This set is scaled to the display: 64 pixels times 1024 / 64 gives 1024.
    EXPECT_EQ(All("local s = ism:createFromImageFile('Pic', 'pic.png', true) "
                  "return s:isImageDefined('full_image'), s:getImageWidth('full_image')"),
              "true,1024")
        << "an image file's imageset scales from the texture's 64 pixels to the 1024 of the "
           "display";
    EXPECT_EQ(renderer.textures.back()->journal.back(), "loadFromFile pic.png  hitTest");
    EXPECT_EQ(All("return ism:createFromUrl('Web', 'https://example.invalid/a.png'):getName()"),
              "Web");
    EXPECT_EQ(renderer.textures.back()->journal.back(),
              "loadFromUrl https://example.invalid/a.png");
}

TEST_F(ImagesetBindingTest, LookupsDestructionAndIteration)
{
    // An imageset owns its texture: each gets one of its own, and one already owned is refused.
    for (const char* name : {"texA", "texB", "texC", "texD"})
    {
        SToluaPushUserType(L, &renderer.createTexture(CEGUI::Size(8.0f, 8.0f)), "CEGUI::Texture");
        lua_setglobal(L, name);
    }
    EXPECT_EQ(All("return ism:get('none'), ism:isDefined('none')"), "nil,false");
    // destroy takes a name or an imageset, and an unknown name or nil passes without an error.
    EXPECT_EQ(All("ism:create('A', texA) ism:create('B', texB) ism:destroy('none') "
                  "ism:destroy(nil) ism:destroy('A') ism:destroy(ism:get('B')) "
                  "return ism:isDefined('A'), ism:isDefined('B')"),
              "false,false");
    // "Twice" is a free name, but C owns texC, so the answer is nil. For the taken name "C" the
    // existing imageset comes back and texD stays without an owner, which the create of D below
    // relies on.
    EXPECT_EQ(All("local c = ism:create('C', texC) return ism:create('Twice', texC), "
                  "rawequal(ism:create('C', texD), c), c:getTexture():getSize().width"),
              "nil,true,8")
        << "a taken name answers its imageset and leaves the texture given alone";
    EXPECT_EQ(log.lines.back(),
              "Tolvek GameUI ImagesetManager::create - the texture already belongs to Imageset "
              "'C'.");
    // C from the chunk above and the new D make the 2. The second iterator is fetched after
    // destroyAll, so it is at its end at once.
    EXPECT_EQ(All("ism:create('D', texD) local n = 0 "
                  "for k, v in ism:getIterator():iterator() do n = n + 1 end "
                  "ism:destroyAll() return n, ism:getIterator():isAtEnd()"),
              "2,true");
    EXPECT_EQ(All("ism:notifyDisplaySizeChanged(nil) "
                  "ism:notifyDisplaySizeChanged(CEGUI.Size(800, 600))"),
              "");
}

TEST_F(ImagesetBindingTest, ImagesWithTheirSizesOffsetsAndTheFullImageFallback)
{
    ASSERT_EQ(All("s = ism:create('icons.imageset', 'sets') return s:getName()"), "Icons");
    EXPECT_EQ(All("local z = s:getImageSize('Sword') local o = s:getImageOffset('Sword') "
                  "return z.width, z.height, o.x, o.y, s:getImageOffsetX('Sword'), "
                  "s:getImageOffsetY('Sword'), s:getImageHeight('Sword')"),
              "16,8,2,3,2,3,8");
    // Copies: changing them changes no image.
    EXPECT_EQ(All("local z = s:getImageSize('Sword') z.width = 99 return s:getImageWidth('Sword')"),
              "16");

    // Emptied so that the next lookup alone accounts for the single line counted below.
    log.lines.clear();
    EXPECT_EQ(All("return s:getImage('none'):getName()"), "full_image");
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string expected =
        "Imageset::getImage - The Image named 'none' could not be found in Imageset 'Icons'.";
    // Guards the substr: with a shorter line the unsigned subtraction would wrap to a huge
    // position and substr would throw.
    ASSERT_GE(log.lines[0].size(), expected.size());
    EXPECT_EQ(log.lines[0].substr(log.lines[0].size() - expected.size()), expected);
    // The fallback applies to sizes too: 64 is the width of "full_image", taken from the file's
    // texture.
    EXPECT_EQ(All("return s:getImageWidth('none')"), "64");

    // The arguments are x, y, width and height, while the area holds edges: right = 10 + 30 = 40
    // and bottom = 20 + 40 = 60. Without an offset argument the offset is 0.
    EXPECT_EQ(All("s:defineImage('a', 10, 20, 30, 40) local r = s:getImage('a'):"
                  "getSourceTextureArea() return r.left, r.top, r.right, r.bottom, "
                  "s:getImageOffsetX('a')"),
              "10,20,40,60,0");
    EXPECT_EQ(All("s:defineImage('b', 1, 2, 3, 4, CEGUI.Vector2(5, 6)) "
                  "s:defineImage('c', CEGUI.Rect(0, 0, 8, 8), CEGUI.Vector2(1, 1)) "
                  "s:defineImage('d', CEGUI.Vector2(4, 4), CEGUI.Size(2, 2), CEGUI.Vector2(0, 0)) "
                  "local r = s:getImage('d'):getSourceTextureArea() "
                  "return s:getImageOffsetY('b'), s:getImageOffsetX('c'), r.right, r.bottom"),
              "6,1,6,6");
    // Nil objects define nothing; a name already held keeps its image.
    EXPECT_EQ(All("s:defineImage('e', 1, 2, 3, 4, nil) s:defineImage('f', nil, nil) "
                  "s:defineImage('g', nil, nil, nil) s:defineImage('a', 0, 0, 1, 1) "
                  "return s:isImageDefined('e'), s:isImageDefined('f'), s:isImageDefined('g'), "
                  "s:getImageWidth('a')"),
              "false,false,false,30");
    EXPECT_EQ(All("s:defineImage('a')").rfind("error: run:1: error in function 'defineImage'.", 0),
              0u);

    // undefineAllImages removes "full_image" as well, so the fallback has nothing left to give:
    // getImage answers nil and the width is 0. The log assigned here is a Lua global, not the
    // fixture's log.
    EXPECT_EQ(All("s:undefineAllImages() log = s:getImage('none') "
                  "return s:getImageCount(), s:isImageDefined('full_image'), log, "
                  "s:getImageWidth('none')"),
              "0,false,nil,0");
}

TEST_F(ImagesetBindingTest, TextureSizesApplyToImagesDefinedAfterThem)
{
    ASSERT_EQ(All("s = ism:create('Over', tex) return s:getName()"), "Over");
    // Both images cover x from 64 to 128 and differ only in the texture size in force when they
    // were defined. For "after" that gives 64 / 256 = 0.25 to 128 / 256 = 0.5, for "before" 64 /
    // 128 = 0.5 to 128 / 128 = 1.
    EXPECT_EQ(All("s:defineImage('before', 64, 0, 64, 8) s:setTextureWidth(256) "
                  "s:setTextureHeight(128) s:defineImage('after', 64, 0, 64, 8)"),
              "");
    CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().get("Over");
    FakeGeometryBuffer buffer("b", nullptr);
    // "after" is drawn first, so it is quads[0] and "before" is quads[1].
    set.getImage("after")->draw(buffer, CEGUI::Rect(0, 0, 10, 10), nullptr);
    set.getImage("before")->draw(buffer, CEGUI::Rect(0, 0, 10, 10), nullptr);
    const std::vector<FakeGeometryBuffer::Quad> quads = buffer.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_left, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_right, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_bottom, 8.0f / 128.0f);
    // Defined before: the texture's own size (128 x 64).
    EXPECT_FLOAT_EQ(quads[1].texRect.d_left, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].texRect.d_right, 1.0f);

    EXPECT_EQ(All("s:setNativeResolution(nil) s:notifyDisplaySizeChanged(nil) "
                  "s:setNativeResolution(CEGUI.Size(320, 240)) local n = s:getNativeResolution() "
                  "s:setAutoScalingEnabled(true) return n.width, s:isAutoScaled()"),
              "320,true");
}

TEST_F(ImagesetBindingTest, WrongSelvesAndMissingArgumentsRaise)
{
    // nil gets past the argument type check and is stopped by the separate self check, whereas an
    // object of another class already fails the type check.
    EXPECT_EQ(All("CEGUI.Imageset.getName(nil)"),
              "error: run:1: invalid 'self' in function 'getName'");
    EXPECT_EQ(All("CEGUI.Imageset.getName(CEGUI.Size(1, 1))"),
              "error: run:1: error in function 'getName'.\n     argument #1 is 'CEGUI::Size'; "
              "'const CEGUI::Imageset' expected.\n");
    // Called with a dot, getSingleton misses the class table that the colon form passes as its
    // first argument.
    EXPECT_EQ(All("CEGUI.ImagesetManager.getSingleton()")
                  .rfind("error: run:1: error in function 'getSingleton'.", 0),
              0u);
}
TEST_F(ImagesetBindingTest, FilesOutsideTheApplicationsFoldersAreRefused)
{
    // The working folder is the application's folder here; the groups' folders lie in it, and
    // a name that leaves them, or an absolute one where the group has no folder, is refused
    // before anything is read.
    ASSERT_TRUE(Run("tex = ism:createFromImageFile('Pic', 'pic.png', true):getTexture()").ok);
    // Both counts are taken after the permitted load above, so any growth would come from the
    // refused calls.
    const size_t textures = renderer.textures.size();
    const size_t loads = renderer.textures.back()->journal.size();
    // Each pair holds a call and the function name and path its message must contain.
    // 'a/../../up.png' goes down one folder and up two, so it ends above its start although it
    // does not begin with '..'.
    const std::pair<const char*, const char*> cases[] = {
        {"sys:executeScriptFile('/etc/hostname')", "executeScriptFile: '/etc/hostname'"},
        {"sys:executeScriptFile('../outside.lua')", "executeScriptFile: '../outside.lua'"},
        {"ism:createFromImageFile('Out', '/etc/hostname', true)",
         "createFromImageFile: '/etc/hostname'"},
        {"ism:createFromImageFile('Up', 'a/../../up.png', true)",
         "createFromImageFile: 'a/../../up.png'"},
        {"tex:loadFromFile('../../up.png', '', false)", "loadFromFile: '../../up.png'"},
        {"tex:loadFromFile('/etc/hostname', '', false)", "loadFromFile: '/etc/hostname'"},
    };
    for (const auto& [call, named] : cases)
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find(std::string(named) + " is outside the application's folders"),
                  std::string::npos)
            << call << ": " << error;
        EXPECT_EQ(error.rfind("Exception of type 'CEGUI::", 0), 0u) << call << ": " << error;
    }
    EXPECT_EQ(All("return ism:isDefined('Out'), ism:isDefined('Up')"), "false,false");
    EXPECT_EQ(renderer.textures.size(), textures) << "no texture made for a refused file";
    EXPECT_EQ(renderer.textures.back()->journal.size(), loads) << "nothing loaded";

    // Inside, relative names of the groups work as before.
    std::ofstream("inside.lua") << "fromInside = 7\n";
    // EXPECT rather than ASSERT, so the file is removed below even when the script fails.
    EXPECT_TRUE(Run("sys:executeScriptFile('inside.lua')").ok);
    EXPECT_EQ(All("return fromInside"), "7");
    std::remove("inside.lua");
    // A '..' alone is no reason to refuse: this name ends inside the folder, and it reaches the
    // texture unshortened.
    EXPECT_TRUE(Run("tex:loadFromFile('sub/../b.png', '', true)").ok);
    EXPECT_EQ(renderer.textures.back()->journal.back(), "loadFromFile sub/../b.png  hitTest");
}
} // namespace
