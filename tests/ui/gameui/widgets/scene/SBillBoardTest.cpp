/*
 * Drives the SBillBoard singleton through a real CEGUI system whose renderer sends its work to an
 * engine that records calls as text. The fixture builds that system, takes baselines of the
 * board's counters and empties the call record. Tests then pass windows to the board and compare
 * the recorded calls, window positions and buffer keys with expected values. TakeCalls starts a
 * new stretch of recording, so later counts cover only what follows it. The board outlives a test,
 * so its textures and switches must be put back before the fixture's engine and renderer go.
 */
#include "ui/gameui/widgets/scene/SBillBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/widgets/scene/TSceneRecordingUiRenderer.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

// The billboard over the engine renderer and a recording engine: head, bubble and interactive
// textures made, placed, rendered into and destroyed; buffer keys kept, renewed and dropped;
// effects and image uses collected; the counters.
namespace
{
using namespace CEGUI;
using T = TSceneRecordingUiRenderer;

// A solid quad window that may also place a UI effect, or draw nothing at all.
class TBillWindow : public TSolidQuadWindow
{
public:
    // The sizes go in as offsets with a zero scale, so they are plain pixels and do not depend on
    // a parent or on the display size. The placement checks rely on that.
    TBillWindow(const char* name, float width, float height)
        : TSolidQuadWindow(String(name), 0xFFFFFFFF)
    {
        setArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, height));
    }

    // A negative value means no effect, so 0 counts as a real effect id.
    int effect = -1;
    bool empty = false;
    /// When set, the window also writes "Hi" in this font.
    Font* font = nullptr;

protected:
    // With empty set it returns before the base class draws, so the buffer gets no quad, effect or
    // text. Otherwise the quad comes first, then the effect at 5,6, then the text.
    void populateGeometryBuffer() override
    {
        if (empty)
            return;
        TSolidQuadWindow::populateGeometryBuffer();
        if (effect >= 0)
            getGeometryBuffer()->addUIEffect(effect, 5.0f, 6.0f);
        if (font)
            font->drawText(*getGeometryBuffer(), String("Hi"), Vector2(0.0f, 0.0f), nullptr,
                           ColourRect(colour(0xFFFFFFFF)), 12, 0);
    }
};

// The calls among `calls` named by one of `names`, in their order.
std::vector<std::string> Only(const std::vector<std::string>& calls,
                              std::initializer_list<const char*> names)
{
    // Names are compared whole, up to the first space, so AddRenderTargetQueue does not also pick
    // up BeginAddRenderTargetQueue. A call without arguments, such as DoRender, has no space and
    // is compared as it stands. A name listed twice would keep its calls twice.
    std::vector<std::string> kept;
    for (const std::string& call : calls)
    {
        const std::string name = call.substr(0, call.find(' '));
        for (const char* wanted : names)
            if (name == wanted)
                kept.push_back(call);
    }
    return kept;
}

// The board is shared between tests while the engine, renderer and windows belong to one test. The
// constructor therefore fetches the board only after the system exists, and the destructor clears
// it before the system is destroyed.
class SBillBoardTest : public ::testing::Test
{
protected:
    SBillBoardTest()
    {
        // Fixes the ids handed out from here on, which lets a test expect the literal 500 for the
        // first texture it makes.
        SCEGUITexture::SetNextTextureId(500);
        renderer.setDisplaySize(Size(800, 600));
        System::create(&renderer, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        board = SBillBoard::Instance();
        // The counters carry on from earlier tests, so tests compare differences from these two
        // values, not absolute numbers.
        created = board->GetCreatedCount();
        destroyed = board->GetDestoriedCount();
        // Drops whatever the set-up itself recorded, so that a test's first expectations see only
        // its own calls.
        engine.TakeCalls();
    }
    // The order matters. The board lets go of its textures while renderer and engine still live,
    // children are detached before they are freed so that no parent keeps a dangling pointer, and
    // the system goes last because windows need it. A child that a test already removed has no
    // parent and is skipped.
    ~SBillBoardTest() override
    {
        // As the UI manager's shut-down does.
        board->Release();
        board->EmptyTexturePool();
        for (auto& child : children)
            if (Window* parent = child->getParent())
                parent->removeChildWindow(child.get());
        children.clear();
        windows.clear();
        System::destroy();
    }

    // The vector holds pointers, so a returned reference stays valid when later windows make the
    // vector grow.
    TBillWindow& MakeWindow(const char* name, float width, float height)
    {
        windows.push_back(std::make_unique<TBillWindow>(name, width, height));
        return *windows.back();
    }
    // The fixture owns the child, not the parent window, which is why the destructor must detach
    // it before freeing it.
    TBillWindow& Child(TBillWindow& parent, const char* name, float width, float height)
    {
        children.push_back(std::make_unique<TBillWindow>(name, width, height));
        parent.addChildWindow(children.back().get());
        return *children.back();
    }
    // Reads the key afresh at each call, because an update can give a window a new one. The cast
    // holds only for buffers made by SCEGUIRenderer, so it needs the fixture's renderer.
    static std::string Key(const CEGUI::Window& window)
    {
        return std::to_string(
            static_cast<const SCEGUIGeometryBuffer*>(window.getGeometryBuffer())->getKey());
    }
    static float X(const CEGUI::Window& window) { return window.getPosition().d_x.d_offset; }
    static float Y(const CEGUI::Window& window) { return window.getPosition().d_y.d_offset; }
    // The node must already have a head texture, since the result of FindHead is used without a
    // check.
    std::string HeadId(uint32_t node) const
    {
        return std::to_string(board->FindHead(node)->texture->getTextureId());
    }

    // Declared before the renderer, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    T engine;
    SCEGUIRenderer renderer{&engine};
    SBillBoard* board = nullptr;
    uint32_t created = 0;
    uint32_t destroyed = 0;
    std::vector<std::unique_ptr<TBillWindow>> windows;
    std::vector<std::unique_ptr<TBillWindow>> children;
};

TEST_F(SBillBoardTest, AHeadTextureIsMadeOnceAndTheWindowRenderedIntoItAtTheBottomCentre)
{
    TBillWindow& plate = MakeWindow("plate", 100, 20);
    board->UpdateSceneNode(42, &plate, 3, 0, 128, 64);
    ASSERT_NE(nullptr, board->FindHead(42));
    const std::string id = HeadId(42);
    EXPECT_EQ("500", id);
    // Centred across: (128 - 100) / 2 = 14. Set on the bottom edge: 64 - 20 = 44.
    EXPECT_EQ(14.0f, X(plate));
    EXPECT_EQ(44.0f, Y(plate));
    // The texture is made and its old effects cleared before anything is queued, and DoRender
    // comes after the queue is closed. The queue opens with the window's size, 100 by 20, not the
    // texture's 128 by 64. In the first call the fifth number is 0 for a head, where a bubble has
    // 1, and the sixth is the 3 passed in.
    EXPECT_EQ((std::vector<std::string>{"CreateSceneNodeHeadTexture 500,128,64,42,0,3,1,0",
                                        "ClearEffectFromHeadInfo 42,500",
                                        "BeginAddRenderTargetQueue 500,100,20",
                                        "AddRenderTargetQueue 500," + Key(plate),
                                        "EndAddRenderTargetQueue 500", "DoRender"}),
              Only(engine.calls, {"CreateSceneNodeHeadTexture", "ClearEffectFromHeadInfo",
                                  "BeginAddRenderTargetQueue", "AddRenderTargetQueue",
                                  "EndAddRenderTargetQueue", "DoRender"}));
    EXPECT_EQ(0u, engine.CountCalls("AddRenderQueue")) << "nothing reaches the screen";
    EXPECT_TRUE(plate.isNoRedraw()) << "the window stays suppressed";
    // The flag is shared by the whole class, so it must be off again once the update ends, or
    // later drawing to the screen would be taken for head drawing.
    EXPECT_FALSE(SCEGUIGeometryBuffer::isHeadRender());
    EXPECT_EQ(created + 1, board->GetCreatedCount());

    engine.TakeCalls();
    // The same content id, 0, reuses the texture but still queues the window again.
    board->UpdateSceneNode(42, &plate, 3, 0, 128, 64);
    EXPECT_EQ(0u, engine.CountCalls("CreateSceneNodeHeadTexture"));
    EXPECT_EQ(1u, engine.CountCalls("AddRenderTargetQueue 500," + Key(plate)));
    EXPECT_EQ(0u, engine.CountCalls("ReservedSlot47"));
    // Both updates since TakeCalls are counted below: the first adds no ReservedSlot47 call, and
    // this one, going from 0 to 9, adds one.
    board->UpdateSceneNode(42, &plate, 3, 9, 128, 64);
    EXPECT_EQ(1u, engine.CountCalls("ReservedSlot47")) << "a new content id";
    EXPECT_EQ(9u, board->FindHead(42)->contentId);
}

TEST_F(SBillBoardTest, ABubbleKeepsTheWindowsFirstSizeAndIsPlacedLikeAHeadTexture)
{
    TBillWindow& bubble = MakeWindow("bubble", 128, 64);
    board->UpdateBubble(42, &bubble, 2);
    EXPECT_EQ(1u, engine.CountCalls("CreateSceneNodeHeadTexture 500,128,64,42,1,2,1,0"));
    // The texture stays 128 by 64 while the window shrinks to 100 by 20, which gives the same 14
    // and 44 as a head. The extra arguments 5 and 6 do not shift the result.
    bubble.setSize(UVector2(UDim(0, 100), UDim(0, 20)));
    board->UpdateBubble(42, &bubble, 2, 5, 6);
    EXPECT_EQ(14.0f, X(bubble));
    EXPECT_EQ(44.0f, Y(bubble));
    EXPECT_EQ(1u, engine.CountCalls("CreateSceneNodeHeadTexture"));
    // Bubbles are kept apart from heads, so one node can have both at once.
    EXPECT_EQ(nullptr, board->FindHead(42));
}

TEST_F(SBillBoardTest, ARefreshThatDrawsNothingHidesTheHeadTexture)
{
    TBillWindow& plate = MakeWindow("plate", 100, 20);
    plate.empty = true;
    board->UpdateSceneNode(7, &plate, 0, 0, 128, 64);
    EXPECT_EQ(1u, engine.CountCalls("HideSceneNodeHeadTexture 7,-1"));
    EXPECT_EQ(0u, engine.CountCalls("DoRender"));

    // A bubble that draws nothing hides the node's head texture, not the bubble.
    TBillWindow& bubble = MakeWindow("bubble", 50, 20);
    // An invisible window counts as drawing nothing, just as an empty one does.
    bubble.setVisible(false);
    engine.TakeCalls();
    // Node 7 still has its head entry although the texture was hidden above, so there is something
    // to hide again.
    board->UpdateBubble(7, &bubble, 0);
    EXPECT_EQ(1u, engine.CountCalls("HideSceneNodeHeadTexture 7,-1"));
    board->UpdateBubble(8, &bubble, 0);
    EXPECT_EQ(1u, engine.CountCalls("HideSceneNodeHeadTexture")) << "node 8 has no head texture";
}

TEST_F(SBillBoardTest, KeysAreKeptRenewedForNewChildrenAndDroppedForRemovedOnes)
{
    TBillWindow& plate = MakeWindow("plate", 100, 40);
    TBillWindow& kept = Child(plate, "kept", 50, 10);
    TBillWindow& leaving = Child(plate, "leaving", 50, 10);
    board->UpdateSceneNode(1, &plate, 0, 0, 128, 64);
    const std::string plateKey = Key(plate);
    const std::string keptKey = Key(kept);
    const std::string leavingKey = Key(leaving);
    // One entry for each window in the tree: the plate and its two children.
    EXPECT_EQ(3u, board->FindHead(1)->bufferIds.size());
    const std::string id = HeadId(1);
    EXPECT_EQ((std::vector<std::string>{"AddRenderTargetQueue " + id + "," + plateKey,
                                        "AddRenderTargetQueue " + id + "," + keptKey,
                                        "AddRenderTargetQueue " + id + "," + leavingKey}),
              engine.CallsStartingWith("AddRenderTargetQueue"))
        << "depth first, children in order";

    plate.removeChildWindow(&leaving);
    TBillWindow& arriving = Child(plate, "arriving", 50, 10);
    // Read before the update, because the child already has a key of its own and the update
    // replaces it.
    const std::string arrivingOldKey = Key(arriving);
    engine.TakeCalls();
    board->UpdateSceneNode(1, &plate, 0, 0, 128, 64);
    EXPECT_EQ(plateKey, Key(plate));
    EXPECT_EQ(keptKey, Key(kept));
    EXPECT_NE(arrivingOldKey, Key(arriving));
    // The removed child is no longer met while walking the tree, so its buffer is destroyed in the
    // engine, while the entries of windows still there keep their keys.
    EXPECT_EQ(1u, engine.CountCalls("DestoryGeomeBuffer " + leavingKey));
    // Once by the sweep, once by the redraw's reset.
    EXPECT_EQ(2u, engine.CountCalls("ClearBatchRenderData " + keptKey));
    // Three again: plate and kept stay, leaving goes, arriving comes in. The marks are back at
    // zero, ready for the next update to find which windows are still present.
    EXPECT_EQ(3u, board->FindHead(1)->bufferIds.size());
    for (const auto& key : board->FindHead(1)->bufferIds)
        EXPECT_EQ(0u, key.second.inUse);
}

TEST_F(SBillBoardTest, EffectsDrawnIntoAHeadTextureGoToItsHeadInfo)
{
    TBillWindow& plate = MakeWindow("plate", 100, 20);
    plate.effect = 12;
    board->UpdateSceneNode(3, &plate, 0, 0, 128, 64);
    // The fields are effect 12, node 3, the head's texture id, and the position 5,6 that the
    // window gave.
    EXPECT_EQ(1u, engine.CountCalls("AddEffectToHeadInfo 12,3," + HeadId(3) + ",5,6"));
    EXPECT_EQ(0u, engine.CountCalls("AddRenderEffect")) << "collected, not attached on screen";
    EXPECT_FALSE(SCEGUIGeometryBuffer::isHeadRender());
}

TEST_F(SBillBoardTest, InteractiveTexturesTakeThePoolInTurnCentredWithKnownKinds)
{
    // The pool is already full here, before any interactive texture has been asked for.
    ASSERT_EQ(SBillBoard::POOL_SIZE, board->GetTexturePool().size());
    TBillWindow& icon = MakeWindow("icon", 100, 20);
    board->CreateSceneNodeInteractive(5, &icon, 0, 128, 64);
    // Centred both ways, unlike a head: (128 - 100) / 2 = 14 and (64 - 20) / 2 = 22.
    EXPECT_EQ(14.0f, X(icon));
    EXPECT_EQ(22.0f, Y(icon));
    const std::string first = std::to_string(board->GetTexturePool()[0]->getTextureId());
    const std::string key = Key(icon);
    // The kind passed was 0 and 1 is sent. The window's engine buffer is destroyed right after
    // DoRender, whereas a head texture keeps its keys for the next update; the window still
    // reports the key it drew with.
    EXPECT_EQ((std::vector<std::string>{"CreateScenNodeInteractiveTexture " + first + ",128,64,5,1",
                                        "BeginAddRenderTargetQueue " + first + ",100,20",
                                        "AddRenderTargetQueue " + first + "," + key,
                                        "EndAddRenderTargetQueue " + first, "DoRender",
                                        "DestoryGeomeBuffer " + key}),
              Only(engine.calls, {"CreateScenNodeInteractiveTexture", "BeginAddRenderTargetQueue",
                                  "AddRenderTargetQueue", "EndAddRenderTargetQueue", "DoRender",
                                  "DestoryGeomeBuffer"}));
    EXPECT_EQ(1u, board->GetNextPoolIndex());
    EXPECT_TRUE(icon.isNoRedraw());

    // Kinds 3 and 7 pass through unchanged, while 9 and -2 fall back to 1, as 0 did above.
    const struct
    {
        int32_t kind;
        int32_t sent;
    } kinds[] = {{9, 1}, {3, 3}, {7, 7}, {-2, 1}};
    for (const auto& k : kinds)
    {
        engine.TakeCalls();
        board->CreateSceneNodeInteractive(5, &icon, k.kind, 32, 32);
        ASSERT_EQ(1u, engine.CountCalls("CreateScenNodeInteractiveTexture"));
        const std::string call = engine.CallsStartingWith("CreateScenNodeInteractiveTexture")[0];
        // Takes the text from the last comma on, so the final field is compared whole.
        EXPECT_EQ("," + std::to_string(k.sent), call.substr(call.rfind(','))) << k.kind;
    }
    // Five creations have gone before, so this fills the remaining slots until the index wraps to
    // 0 and the next creation meets a used slot.
    while (board->GetNextPoolIndex() != 0)
        board->CreateSceneNodeInteractive(5, &icon, 1, 32, 32);
    // The 51st creation: the first slot's engine texture goes before the slot is used again.
    engine.TakeCalls();
    board->CreateSceneNodeInteractive(5, &icon, 1, 32, 32);
    const std::vector<std::string> calls = engine.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ("DestroyTexture " + first, calls[0]);
    EXPECT_EQ(0u, calls[1].rfind("CreateScenNodeInteractiveTexture ", 0));
    EXPECT_NE(first, std::to_string(board->GetTexturePool()[0]->getTextureId()));
    EXPECT_EQ(1u, board->GetNextPoolIndex());
}

TEST_F(SBillBoardTest, DestroyingATextureLetsGoOfItsEngineSideAndCounts)
{
    TBillWindow& plate = MakeWindow("plate", 100, 20);
    TBillWindow& bubble = MakeWindow("bubble", 100, 20);
    board->UpdateSceneNode(1, &plate, 0, 0, 128, 64);
    board->UpdateSceneNode(2, &plate, 0, 0, 128, 64);
    board->UpdateBubble(1, &bubble, 0);
    // Two heads and one bubble; sharing one window between both heads does not reduce the count.
    EXPECT_EQ(3u, board->GetCreatedCount() - created);
    const std::string id = HeadId(1);
    const std::string key = Key(plate);
    engine.TakeCalls();
    board->DestorySceneNode(1);
    EXPECT_EQ(nullptr, board->FindHead(1));
    const std::vector<std::string> calls = engine.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ("DestorySceneNodeHeadTexture 1," + id, calls[0]);
    // The texture object still sends its own destroy call, but with -1 in place of the id that the
    // engine's head texture has already freed.
    EXPECT_EQ(1u, std::count(calls.begin(), calls.end(), "DestroyTexture -1"));
    EXPECT_EQ(0u, std::count(calls.begin(), calls.end(), "DestroyTexture " + id))
        << "freed once, by the engine's head texture";
    // Destroying a node that has no head left changes nothing, so the destroyed count stays at 1.
    board->DestorySceneNode(1);
    EXPECT_EQ(1u, board->GetDestoriedCount() - destroyed);
    // 3 made less 1 destroyed leaves 2: the head of node 2 and the bubble of node 1, which
    // outlived its node's head.
    EXPECT_EQ(2u, (board->GetCreatedCount() - created) - (board->GetDestoriedCount() - destroyed));

    board->HideSceneNode(2);
    EXPECT_EQ(1u, engine.CountCalls("HideSceneNodeHeadTexture 2,-1"));
    board->Release();
    EXPECT_EQ(nullptr, board->FindHead(2));
    EXPECT_EQ(nullptr, board->FindBubble(1));
    EXPECT_EQ(board->GetCreatedCount() - created, board->GetDestoriedCount() - destroyed);
    // Counted since the last TakeCalls: one call for the remaining head and one for the bubble, as
    // both kinds are destroyed through the same engine call.
    EXPECT_EQ(2u, engine.CountCalls("DestorySceneNodeHeadTexture"));
}

TEST_F(SBillBoardTest, EnablingAndInteractiveBatchesReachTheEngine)
{
    EXPECT_EQ(1u, board->IsBillBoardEnabled());
    // The board is already enabled, so this sends nothing; only a change of value reaches the
    // engine.
    board->SetBillBoardEnabled(1);
    board->SetBillBoardEnabled(0);
    EXPECT_EQ(0u, board->IsBillBoardEnabled());
    board->BeginScendNodeInteractive();
    board->EndSceneNodeInteractive();
    // Also puts the shared board back to enabled for the tests that follow.
    board->SetBillBoardEnabled(1);
    EXPECT_EQ((std::vector<std::string>{"ReservedSlot43 0", "BegineCreateInteractiveTexture",
                                        "EndCreateInteractiveTexture", "ReservedSlot43 1"}),
              engine.TakeCalls());
}

TEST_F(SBillBoardTest, TheHookCountsImageUsesAndGivesThemBackOnce)
{
    Imageset& set = ImagesetManager::getSingleton().create("Glyphs", renderer.createTexture());
    set.defineImage("a", Rect(0, 0, 4, 4), Point(0, 0));
    const Image* image = set.getImage("a");
    {
        // The inner scope makes the three hooks give their uses back before the final count is
        // read.
        SBillBoard::ResHook hook;
        hook.AddImage(image);
        hook.AddImage(image);
        EXPECT_EQ(2u, image->getUseCount());
        EXPECT_EQ(2u, hook.GetImages().at(image).count);
        // A copy starts empty. If it took over the entries, both hooks would give back the same
        // uses and the count would go wrong.
        SBillBoard::ResHook copy(hook);
        EXPECT_TRUE(copy.GetImages().empty());
        SBillBoard::ResHook assigned;
        assigned.AddImage(image);
        assigned = hook;
        EXPECT_EQ(1u, assigned.GetImages().at(image).count) << "keeps its own images";
        // Two uses from hook and one from assigned; the copy and the assignment added none.
        EXPECT_EQ(3u, image->getUseCount());
    }
    EXPECT_EQ(0u, image->getUseCount());
}

TEST_F(SBillBoardTest, ImagesetsOfGlyphsAHeadTextureHoldsOutliveADestroyAll)
{
    // A FreeType font draws its glyphs from the glyph cache's imagesets, and a head texture
    // holds uses of the glyphs it shows. A script destroying every imageset meanwhile keeps
    // those (and says so): the texture and the window give their uses back to live images.
    TTempDir dir;
    // The error is not checked here; a missing link would show when the font is loaded from it.
    std::error_code ignored;
    std::filesystem::create_symlink(PLATFORM_SYSTEM_FONT_PATH, dir / "Sans.ttf", ignored);
    auto& provider =
        static_cast<DefaultResourceProvider&>(*System::getSingleton().getResourceProvider());
    provider.setResourceGroupDirectory("files", dir.Path().c_str());
    provider.setDefaultResourceGroup("files");
    new GlyphTextureCache("files"); // the System's from here on
    // The counterpart to the glyph imageset: none of its images is used, so destroyAll must remove
    // it.
    ImagesetManager::getSingleton().create("Plain", renderer.createTexture());
    TBillWindow& plate = MakeWindow("plate", 100, 20);
    plate.font = &FontManager::getSingleton().createFreeTypeFont("Sans", true, "Sans.ttf", {});
    board->UpdateSceneNode(42, &plate, 3, 0, 128, 64);
    ASSERT_NE(nullptr, board->FindHead(42));
    // Must stop the test when empty, since the next line reads the first entry.
    ASSERT_FALSE(board->FindHead(42)->hook.GetImages().empty());
    const Image* glyph = board->FindHead(42)->hook.GetImages().begin()->first;
    const String glyphs = glyph->getImagesetName();

    // Started just before destroyAll, so the exact comparison below covers only the messages from
    // then on.
    TRecordingLogRoute log;
    ImagesetManager::getSingleton().destroyAll();
    EXPECT_TRUE(ImagesetManager::getSingleton().isDefined(glyphs));
    EXPECT_FALSE(ImagesetManager::getSingleton().isDefined("Plain")) << "unused: destroyed";
    EXPECT_EQ(std::vector<std::string>{"ImagesetManager::destroy - the Imageset '" +
                                       std::string(glyphs.c_str()) +
                                       "' has images in use and is kept."},
              log.Messages());
    // The texture and the window hold separate uses, so both must go before the count can reach 0.
    // The glyph pointer is still good because its imageset was kept.
    board->Release();
    windows.clear();
    EXPECT_EQ(0u, glyph->getUseCount()) << "every use given back";
}

// Uses no fixture, so no CEGUI system exists while it runs. The pool must then be empty, which
// after fixture tests depends on their destructor having emptied it. Updates with a window or with
// null, and an interactive creation, must leave the created count as it was.
TEST(SBillBoardAloneTest, WithoutAUiSystemNothingIsMadeOrCalled)
{
    SBillBoard* board = SBillBoard::Instance();
    EXPECT_TRUE(board->GetTexturePool().empty());
    TSolidQuadWindow window(String("w"), 0xFFFFFFFF);
    const uint32_t created = board->GetCreatedCount();
    board->UpdateSceneNode(1, &window, 0, 0, 64, 64);
    board->UpdateSceneNode(1, nullptr, 0, 0, 64, 64);
    board->CreateSceneNodeInteractive(1, &window, 1, 64, 64);
    EXPECT_EQ(created, board->GetCreatedCount());
    board->Release();
}
} // namespace
