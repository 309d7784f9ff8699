/*
 * Checks the SAnimWindow model window by comparing the calls it makes with exact text records kept
 * by a recording engine. The fixture builds a toolkit System over the real renderer, puts one 200
 * x 100 model window on a sheet and empties the record, so that a test starts from silence. Tests
 * then change the window by setter, property, touch or mouse event and compare TakeCalls, which
 * hands over the record and clears it, or the render data block. Texture ids in the expected calls
 * depend on the counter that the fixture sets to 100. One last test runs without the fixture,
 * because its renderer is given no engine at all.
 */
#include "ui/gameui/widgets/scene/SAnimWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/scene/TSceneRecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/scene/SFalAnimWindow.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

// The model window over the engine renderer and a recording engine: the render data block, the
// script operations, the quad and its mask, the clip rectangle, turning by pointer and the
// order in which the window lets go of its engine texture.
namespace
{
using namespace CEGUI;
using T = TSceneRecordingUiRenderer;

// Keeps message texts in memory whatever their level, so that LogCount can search them; the file
// name is ignored and no log file is opened.
class TLog : public Logger
{
public:
    void logEvent(const String& message, LoggingLevel) override
    {
        lines.emplace_back(message.c_str());
    }
    void setLogFilename(const String&, bool) override {}

    std::vector<std::string> lines;
};

// Members die in reverse order, so the renderer goes before the engine it points to. The log,
// renderer and engine are all still alive while the destructor body shuts the System down.
class SAnimWindowTest : public ::testing::Test
{
protected:
    SAnimWindowTest()
    {
        // The id counter is shared by all textures, so it is set again for each test. Without this
        // the expected ids 100 and 101 would depend on which tests ran before.
        SCEGUITexture::SetNextTextureId(100);
        renderer.setDisplaySize(Size(800, 600));
        System::create(&renderer, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        // The sink can be set only once the System exists, so messages from its creation are not
        // in the log.
        System::getSingleton().setLogSink(&log);
        // Both the window factory and the renderer factory must be registered before Make, which
        // creates a window by type name and then names its renderer.
        WindowFactoryManager::getSingleton().addFactory(&SAnimWindowFactory::Instance);
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalAnimWindow>>();
        sheet = WindowManager::getSingleton().createWindow(GUISheet::WidgetTypeName, "sheet");
        sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        System::getSingleton().setGUISheet(sheet);
        anim = Make("anim");
        // Drops whatever the set-up sent to the engine, so that a test's first TakeCalls holds
        // only its own calls.
        engine.TakeCalls();
    }
    ~SAnimWindowTest() override
    {
        // The windows go while the System and the renderer still exist, since their destruction
        // reaches the engine through them.
        WindowManager::getSingleton().destroyWindow(sheet);
        System::destroy();
    }

    // The size matters to other tests: a drag of 50 pixels is a quarter of the width of 200, and
    // 25 pixels a quarter of the height of 100.
    SAnimWindow* Make(const char* name)
    {
        auto* window = static_cast<SAnimWindow*>(
            WindowManager::getSingleton().createWindow(SAnimWindow::WidgetTypeName, name));
        window->setArea(UDim(0, 10), UDim(0, 20), UDim(0, 200), UDim(0, 100));
        window->setWindowRenderer(SFalAnimWindow::TypeName);
        sheet->addChildWindow(window);
        return window;
    }
    // Read afresh from the window, because the texture's id changes when a model's target is
    // created, replaced or dropped.
    std::string Id() const { return std::to_string(anim->GetTexture()->getTextureId()); }
    SCEGUIGeometryBuffer& Buffer() const
    {
        // The cast holds because the fixture's System runs on SCEGUIRenderer, which makes the
        // buffers.
        return static_cast<SCEGUIGeometryBuffer&>(*anim->getGeometryBuffer());
    }
    /// The window drawn once into its emptied buffer.
    void Draw()
    {
        // Without the reset, quads from an earlier draw would stay in the buffer and the tests
        // that expect exactly one quad would count them too.
        Buffer().reset();
        anim->getWindowRenderer()->render();
    }
    size_t LogCount(const std::string& text) const
    {
        size_t count = 0;
        // Counts lines that contain the text, so a line counts once even if the text occurs in it
        // twice.
        for (const std::string& line : log.lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    T engine;
    SCEGUIRenderer renderer{&engine};
    TLog log;
    Window* sheet = nullptr;
    SAnimWindow* anim = nullptr;
};

TEST_F(SAnimWindowTest, ANewWindowHasItsTextureButNoModel)
{
    EXPECT_EQ(0u, anim->GetAnimID());
    ASSERT_NE(nullptr, anim->GetTexture());
    // The texture object exists from the start, but its id stays -1 until a model gives it a
    // render target.
    EXPECT_EQ(-1, anim->GetTexture()->getTextureId());
    const SUiAnimRenderData& data = anim->GetRenderData();
    EXPECT_EQ(-1.0f, data.scale);
    EXPECT_EQ(0, data.animType);
    EXPECT_EQ('\0', data.actionName[0]);
    EXPECT_FALSE(anim->GetUseClipRect());
    EXPECT_FALSE(anim->GetCanChangePos());
    EXPECT_FALSE(anim->GetCanSupportScale());
    EXPECT_FLOAT_EQ(0.15f, anim->GetAutoRotationTime());
    EXPECT_FLOAT_EQ(5.0f, anim->GetAutoRotationDegree());
}

TEST_F(SAnimWindowTest, ShowingAModelCreatesItsTargetWithTheBlock)
{
    // Roll and animation name are set before there is a model, so nothing is sent yet; they reach
    // the engine in the block that goes with the target's creation.
    anim->SetRoll(30);
    anim->SetAnimType("stand");
    anim->setScale(1.0f);
    anim->SetAnimID(7);
    const std::string id = Id();
    EXPECT_EQ("100", id);
    EXPECT_EQ(
        (std::vector<std::string>{"CreateAnimRenderTarget 100,7", "SetAnimTextureMask 100,-1"}),
        engine.TakeCalls());
    // One block only: the target is created with the complete state, and no separate
    // SetAnimRenderData follows.
    ASSERT_EQ(1u, engine.animBlocks.size());
    const SUiAnimRenderData& sent = engine.animBlocks[0];
    EXPECT_EQ(200.0f, sent.width);
    EXPECT_EQ(100.0f, sent.height);
    EXPECT_EQ(0.0f, sent.pitch);
    EXPECT_EQ(0.0f, sent.yaw);
    EXPECT_EQ(30.0f, sent.roll) << "roll survives";
    EXPECT_EQ(0, sent.animType);
    EXPECT_EQ(1.0f, sent.scale);
    EXPECT_STREQ("stand", sent.actionName);
    // The bytes at the offsets the engine reads.
    unsigned char bytes[sizeof(SUiAnimRenderData)];
    // Copying to raw bytes checks the layout itself and not just the fields. The four-byte scale
    // sits at 24, so the name begins at 28; comparing 6 bytes takes in the terminator after
    // "stand".
    std::memcpy(bytes, &sent, sizeof(bytes));
    float scale = 0.0f;
    std::memcpy(&scale, bytes + 24, 4);
    EXPECT_EQ(1.0f, scale);
    EXPECT_EQ(0, std::memcmp(bytes + 28, "stand", 6));
    EXPECT_EQ(1, static_cast<SCEGUITexture*>(anim->GetTexture())->getEngineHandle());
}

TEST_F(SAnimWindowTest, TheSameIdDoesNothingAnotherReplacesTheTargetAndZeroDropsIt)
{
    anim->SetAnimID(7);
    anim->SetYaw(30);
    anim->SetHorizontalFlip(1);
    // Rendering clears the redraw flag, so the check after the repeated id can tell that the
    // window was not marked dirty again.
    anim->render();
    ASSERT_FALSE(anim->needsRedraw());
    engine.TakeCalls();
    anim->SetAnimID(7);
    EXPECT_TRUE(engine.TakeCalls().empty());
    EXPECT_FALSE(anim->needsRedraw());

    // The old target is destroyed before the new one is made, and the new one takes the next id,
    // 101. Yaw and flip belong to the model shown and go back to 0.
    anim->SetAnimID(9);
    // The recording engine's DestroySceneNodeTexture runs its DestroyTexture.
    EXPECT_EQ(
        (std::vector<std::string>{"DestroySceneNodeTexture 100", "DestroyTexture 100",
                                  "CreateAnimRenderTarget 101,9", "SetAnimTextureMask 101,-1"}),
        engine.TakeCalls());
    EXPECT_TRUE(anim->needsRedraw());
    EXPECT_EQ(0.0f, anim->GetRenderData().yaw);
    EXPECT_EQ(0u, anim->GetHorizontalFlip());

    // By the time the mask is cleared the target is gone, so that call carries the texture id -1.
    anim->SetAnimID(0);
    EXPECT_EQ((std::vector<std::string>{"DestroySceneNodeTexture 101", "DestroyTexture 101",
                                        "SetAnimTextureMask -1,-1"}),
              engine.TakeCalls());
    anim->SetYaw(10);
    EXPECT_TRUE(engine.TakeCalls().empty()) << "nothing is re-sent without a model";
}

TEST_F(SAnimWindowTest, ViewDistanceZoomsInOneStepAndReadsZero)
{
    // The property is a step added to the scale at a tenth of its value, then held to 0.5..1.5:
    // from -1, 550 gives -1 + 55, held to 1.5. The step is not stored, so reading gives 0.
    anim->setProperty("ViewDistance", "550");
    EXPECT_EQ(1.5f, anim->GetRenderData().scale);
    EXPECT_EQ(String("0"), anim->getProperty("ViewDistance"));
    EXPECT_TRUE(engine.TakeCalls().empty()) << "no model: nothing re-sent";

    // Showing a model puts the scale back to 1, which is why the next step of -2 gives 1 - 0.2 =
    // 0.8 and not 1.3.
    anim->SetAnimID(7);
    engine.TakeCalls();
    anim->setProperty("ViewDistance", "-2");
    EXPECT_FLOAT_EQ(0.8f, anim->GetRenderData().scale);
    EXPECT_EQ((std::vector<std::string>{"SetAnimRenderData 100"}), engine.TakeCalls());
    // 0.8 - 10 is far below the range and is held at 0.5.
    anim->setProperty("ViewDistance", "-100");
    EXPECT_EQ(0.5f, anim->GetRenderData().scale);
}

TEST_F(SAnimWindowTest, PropertiesWithTheirTypesDefaultsAndHelp)
{
    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultValue;
        const char* help;
    };
    const Row rows[] = {
        {"ViewDistance", "float", "550", ""},
        {"UseClipRect", "bool", "False", ""},
        {"AutoRotationTime", "float", "0.15", "the time interval for rotation"},
        {"AutoRotationDegree", "float", "5",
         "the degree for rotation, input plus-minus for the direction"},
        {"ViewPosChange", "bool", "False", ""},
    };
    for (const Row& row : rows)
    {
        Property* property = anim->findProperty(row.name);
        // Asserted, since the next lines go through the pointer.
        ASSERT_NE(nullptr, property) << row.name;
        EXPECT_EQ(String(row.type), property->getDataType());
        // This is the declared default text and not the window's present value: ViewDistance
        // declares 550 although reading it gives 0.
        EXPECT_EQ(String(row.defaultValue), property->getDefault(anim));
        EXPECT_EQ(String(row.help), property->getHelp());
    }
    anim->setProperty("UseClipRect", "True");
    anim->setProperty("ViewPosChange", "True");
    anim->setProperty("AutoRotationTime", "0.5");
    EXPECT_EQ(String("True"), anim->getProperty("UseClipRect"));
    EXPECT_TRUE(anim->GetCanChangePos());
    EXPECT_FLOAT_EQ(0.5f, anim->GetAutoRotationTime());
}

TEST_F(SAnimWindowTest, YawWrapsOnceRollAndScaleAreHeld)
{
    struct Case
    {
        float add;
        float yaw;
    };
    // One turn at most is added or taken off: 400 - 360 = 40, -10 + 360 = 350, but -800 + 360
    // stays at -440. Exactly 360 is not above the limit and is kept.
    for (const Case& c : {Case{400, 40}, Case{-10, 350}, Case{-800, -440}, Case{360, 360}})
    {
        anim->SetYaw(0);
        anim->AddYaw(c.add);
        EXPECT_FLOAT_EQ(c.yaw, anim->GetRenderData().yaw) << c.add;
    }
    anim->SetRoll(120);
    // Roll is held to -90..90 instead of wrapping, and the scale below to 0.5..1.5.
    EXPECT_EQ(90.0f, anim->GetRenderData().roll);
    anim->SetRoll(-120);
    EXPECT_EQ(-90.0f, anim->GetRenderData().roll);
    anim->SetAnimScale(3);
    EXPECT_EQ(1.5f, anim->GetRenderData().scale);
    anim->SetAnimScale(0.1f);
    EXPECT_EQ(0.5f, anim->GetRenderData().scale);
}

TEST_F(SAnimWindowTest, EveryChangeIsReSentWhileAModelIsShown)
{
    anim->SetAnimID(7);
    engine.TakeCalls();
    anim->SetPitch(10);
    anim->SetYaw(20);
    anim->AddYaw(5);
    anim->SetRoll(30);
    anim->SetAnimScale(1.2f);
    anim->SetAnimType("run");
    // The repeated name sends nothing, so these seven setter calls give six sends.
    anim->SetAnimType("run");
    EXPECT_EQ(6u, engine.CountCalls("SetAnimRenderData 100"));
    const SUiAnimRenderData& last = engine.animBlocks.back();
    EXPECT_EQ(10.0f, last.pitch);
    EXPECT_EQ(25.0f, last.yaw);
    EXPECT_EQ(30.0f, last.roll);
    EXPECT_FLOAT_EQ(1.2f, last.scale);
    EXPECT_STREQ("run", last.actionName);
}

TEST_F(SAnimWindowTest, AnimationTypeKeepsAtMost255BytesCutAtACharacter)
{
    // With 254 bytes of 'a', the first two-byte character would fill bytes 255 and 256. Keeping
    // 255 bytes would split it, so the cut falls back to 254; the single-byte name below uses all
    // 255.
    std::string name(254, 'a');
    name += "\xC3\xA9\xC3\xA9"; // two two-byte characters: the first ends at byte 256
    anim->SetAnimType(String(name.c_str()));
    EXPECT_EQ(254u, std::strlen(anim->GetRenderData().actionName));
    anim->SetAnimType(String(std::string(300, 'b').c_str()));
    EXPECT_EQ(255u, std::strlen(anim->GetRenderData().actionName));
}

TEST_F(SAnimWindowTest, ScriptOperationsReachTheEngineWithTheTexture)
{
    anim->SetAnimID(7);
    engine.TakeCalls();
    // Degree and time are only stored here; StartReFrash sends them as degrees per second, -6 /
    // 0.5 = -12. With a time of 0 there is no division and the plain -6 is sent.
    anim->SetAutoRotationDegree(-6);
    anim->SetAutoRotationTime(0.5f);
    anim->StartReFrash();
    anim->SetAutoRotationTime(0);
    anim->StartReFrash();
    anim->StopReFrash();
    anim->SetHorizontalFlip(1);
    // An unchanged flip is not sent again, so the record holds one flip call.
    anim->SetHorizontalFlip(1);
    // Three settings leave two calls: 0.00005 sends nothing, 2 is held to 1, and 0 is sent as 0,0.
    anim->SetAnimTextureShadowPower(0.00005f);
    anim->SetAnimTextureShadowPower(2);
    anim->SetAnimTextureShadowPower(0);
    anim->SetRot();
    anim->ChangeRot(0, 1, 2, 3);
    EXPECT_EQ((std::vector<std::string>{
                  "EnableAnimTextureAutoRotation 100,1,-12,0,0",
                  "EnableAnimTextureAutoRotation 100,1,-6,0,0",
                  "EnableAnimTextureAutoRotation 100,0,0,0,0",
                  "EnableAnimTextureHorizontalFlip 100,1",
                  "SetAnimTextureShadowPower 100,1,1",
                  "SetAnimTextureShadowPower 100,0,0",
                  "SetAnimTextureSceneNodeRot 100,1,0,0,0",
                  "ChangeAnimTextureSceneNodeRot 100,0,1,2,3,0.2",
              }),
              engine.TakeCalls());

    anim->HideAnim();
    EXPECT_FALSE(anim->isVisible());
    anim->ShowAnim();
    EXPECT_TRUE(anim->isVisible());
    // A static call that takes an id instead of a window; the record ends with a second
    // ReservedSlot41.
    SAnimWindow::ShowAnimByID(3);
    EXPECT_EQ(
        (std::vector<std::string>{"ReservedSlot42", "EnableAnimTextureAutoRotation 100,0,0,0,0",
                                  "ReservedSlot41", "ReservedSlot41"}),
        engine.TakeCalls());
}

TEST_F(SAnimWindowTest, TheQuadIsTransparentWhiteWithTheModelDrawRecord)
{
    // This scales the window's drawn size, 200 x 100 to 300 x 150, and is separate from the model
    // scale in the render data.
    anim->setScale(1.5f);
    anim->SetAnimID(7);
    engine.TakeCalls();
    // Draw records gather apart from the call list, so they are emptied too, leaving only the one
    // from Draw.
    engine.drawRecords.clear();
    Draw();
    const std::vector<RecordingUiRenderer::Quad> quads = engine.QuadsOf(Buffer().getKey());
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(100, quads[0].textureId);
    // Quad corners are relative to the window: they start at 0,0 although the window stands at
    // (10, 20).
    EXPECT_EQ(0.0f, quads[0].left);
    EXPECT_EQ(0.0f, quads[0].top);
    EXPECT_EQ(300.0f, quads[0].right);
    EXPECT_EQ(150.0f, quads[0].bottom);
    EXPECT_EQ(0x00FFFFFFu, quads[0].colour);
    ASSERT_EQ(1u, engine.drawRecords.size());
    EXPECT_EQ((std::vector<int32_t>{9, 9, 0, 3, 1, 1, 1, 1, 0, 0}), engine.drawRecords[0]);
}

TEST_F(SAnimWindowTest, AMaskImagesetMasksTheModelAnUnknownOneIsReportedOnce)
{
    // Added by hand because this window has no look to define it. The window is given a pointer to
    // this local object, so the property must be removed before the test ends.
    PropertyStringTmpl mask{"AlphaMarkImageset", "", "string", false, false, false};
    anim->addProperty(&mask);
    anim->SetAnimID(7);
    Imageset& masks = ImagesetManager::getSingleton().create("Masks", renderer.createTexture());
    // A chosen id lets the expected mask call be told apart from the model's own texture, 100.
    masks.getTexture()->setTextureId(55);
    anim->setProperty("AlphaMarkImageset", "Masks");
    engine.TakeCalls();
    Draw();
    EXPECT_EQ(1u, engine.CountCalls("SetAnimTextureMask 100,55"));

    anim->setProperty("AlphaMarkImageset", "Missing");
    engine.TakeCalls();
    EXPECT_NO_THROW(Draw());
    // The second draw shows that the missing imageset is not looked up and reported on each frame:
    // the log still has one line.
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(1u, engine.QuadsOf(Buffer().getKey()).size()) << "the quad is drawn all the same";
    EXPECT_EQ(0u, engine.CountCalls("SetAnimTextureMask"));
    EXPECT_EQ(1u, LogCount("named 'Missing' is present in the collection."));
    anim->removeProperty("AlphaMarkImageset");
}

TEST_F(SAnimWindowTest, TheClipRectangleIsSentWhenInUseAndFollowsAMove)
{
    anim->SetAnimID(7);
    Draw();
    EXPECT_EQ(0u, engine.CountCalls("SetAnimClipRect")) << "not in use";
    anim->SetUseClipRect(true);
    // The sheet shrinks below the 800 x 600 display, so a clip rectangle taken from the display
    // would differ from the expected one. The numbers are sent as left, right, top, bottom.
    sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 400), UDim(0, 300));
    anim->setClippedByParent(true);
    engine.TakeCalls();
    // Goes through the window's own render, unlike Draw, so the redraw flag decides whether
    // anything is sent; the second call finds it clean.
    anim->render();
    EXPECT_EQ((std::vector<std::string>{"SetAnimClipRect 100,0,400,0,300"}),
              engine.CallsStartingWith("SetAnimClipRect"));
    engine.TakeCalls();
    anim->render();
    EXPECT_EQ(0u, engine.CountCalls("SetAnimClipRect")) << "clean: not sent again";

    // Only the parent moves, yet the child must send its rectangle again: 400 x 300 shifted by
    // (50, 60) gives 50..450 and 60..360.
    sheet->setPosition(UVector2(UDim(0, 50), UDim(0, 60)));
    engine.TakeCalls();
    sheet->render();
    EXPECT_EQ((std::vector<std::string>{"SetAnimClipRect 100,50,450,60,360"}),
              engine.CallsStartingWith("SetAnimClipRect"));
}

TEST_F(SAnimWindowTest, ATouchDragTurnsByTheWidthOrByTheHeightOnceRolledOver45)
{
    anim->SetAnimID(7);
    anim->SetCanChangePos(true);
    System& system = System::getSingleton();
    // A move before any press does not turn.
    system.injectTouchMove(1, 60, 50, 50, 50);
    EXPECT_EQ(0.0f, anim->GetRenderData().yaw);

    system.injectTouchDown(1, 50, 50);
    EXPECT_TRUE(anim->IsDragging());
    system.injectTouchMove(1, 100, 50, 50, 50); // 50 of 200 pixels: a quarter turn
    EXPECT_FLOAT_EQ(90.0f, anim->GetRenderData().yaw);
    system.injectTouchUp(1, 100, 50);
    EXPECT_FALSE(anim->IsDragging());

    // Held to 90 first, then set to 60. Since that is above 45, the drag is measured along the
    // height: 25 / 100 of 360 degrees is 90.
    anim->SetRoll(120);
    anim->SetRoll(60);
    // The first drag left the yaw at 90, the very value expected below, so without this a drag
    // that did nothing would pass.
    anim->SetYaw(0);
    system.injectTouchDown(1, 50, 50);
    system.injectTouchMove(1, 50, 25, 50, 50); // 25 of 100 pixels up
    EXPECT_FLOAT_EQ(90.0f, anim->GetRenderData().yaw);
    system.injectTouchUp(1, 50, 25);

    anim->SetCanChangePos(false);
    system.injectTouchDown(1, 50, 50);
    EXPECT_FALSE(anim->IsDragging());
    system.injectTouchUp(1, 50, 50);
}

// The mouse handlers reached directly: the toolkit routes no mouse moves to windows.
class TAnimWindow : public SAnimWindow
{
public:
    using SAnimWindow::onMouseButtonDown;
    using SAnimWindow::onMouseButtonUp;
    using SAnimWindow::onMouseLeaves;
    using SAnimWindow::onMouseMove;
    using SAnimWindow::onMouseWheel;
    using SAnimWindow::SAnimWindow;
};

TEST_F(SAnimWindowTest, AMouseDragTurnsAndTheWheelZoomsOnlyWhenAllowed)
{
    // The factory manager is given a pointer to this factory, so it is static to outlive the test
    // body and the System's shutdown.
    static SWidgetFactory<TAnimWindow> factory("Test/AnimWindow");
    WindowFactoryManager::getSingleton().addFactory(&factory);
    auto* mouse = static_cast<TAnimWindow*>(
        WindowManager::getSingleton().createWindow("Test/AnimWindow", "mouse"));
    mouse->setArea(UDim(0, 10), UDim(0, 20), UDim(0, 200), UDim(0, 100));
    sheet->addChildWindow(mouse);
    mouse->SetAnimID(7);
    MouseEventArgs args(mouse);
    // Changes and returns the one shared args object, so its handled count carries over from event
    // to event until it is set to 0.
    const auto at = [&args](float x, float y) -> MouseEventArgs&
    {
        args.position = Vector2(x, y);
        return args;
    };
    mouse->onMouseButtonDown(at(60, 60));
    EXPECT_FALSE(mouse->IsDragging()) << "turning not allowed";
    mouse->SetCanChangePos(true);
    mouse->onMouseButtonDown(at(60, 60));
    // The 30 pixels down do not count, because without roll only the width matters.
    mouse->onMouseMove(at(110, 90)); // 50 of 200 pixels right: a quarter turn
    EXPECT_FLOAT_EQ(90.0f, mouse->GetRenderData().yaw);
    // Back at the x of the press, the quarter turn is undone; the large change in y again has no
    // effect.
    mouse->onMouseMove(at(60, 10));
    EXPECT_FLOAT_EQ(0.0f, mouse->GetRenderData().yaw);
    // Leaving the window ends the drag. Were it still on, the move of 100 pixels that follows
    // would turn the model by 180 degrees.
    mouse->onMouseLeaves(at(60, 10));
    mouse->onMouseMove(at(160, 10));
    EXPECT_FLOAT_EQ(0.0f, mouse->GetRenderData().yaw);
    mouse->onMouseButtonDown(at(60, 60));
    mouse->onMouseButtonUp(at(60, 60));
    mouse->onMouseMove(at(160, 10));
    EXPECT_FLOAT_EQ(0.0f, mouse->GetRenderData().yaw);

    args.wheelChange = 2;
    args.handled = 0;
    mouse->onMouseWheel(args);
    EXPECT_EQ(1.0f, mouse->GetRenderData().scale);
    // The count left by a wheel event that did not zoom is the base for comparison, so the test
    // needs no assumption about what the toolkit itself adds.
    const uint unzoomed = args.handled;
    mouse->SetCanSupportScale(true);
    args.handled = 0;
    // A wheel change of 2 adds 0.2 to the scale, the same tenth per step as ViewDistance.
    mouse->onMouseWheel(args);
    EXPECT_FLOAT_EQ(1.2f, mouse->GetRenderData().scale);
    EXPECT_EQ(unzoomed + 1, args.handled) << "the zoom marks the wheel handled";
}

TEST_F(SAnimWindowTest, DestructionDropsTheTargetThenTheTexture)
{
    anim->SetAnimID(7);
    const size_t textures = renderer.getTextureCount();
    engine.TakeCalls();
    // Taken now, since the buffer is reached through the window and the pointer must not be used
    // once it is destroyed.
    const std::string key = std::to_string(Buffer().getKey());
    WindowManager::getSingleton().destroyWindow(anim);
    // destroyWindow only puts the window in the dead pool; emptying the pool runs the destructor,
    // whose calls are compared below.
    WindowManager::getSingleton().cleanDeadPool();
    // The target first (its engine texture with it), then the texture under id -1.
    EXPECT_EQ((std::vector<std::string>{"DestroySceneNodeTexture 100", "DestroyTexture 100",
                                        "DestroyTexture -1", "DestoryGeomeBuffer " + key}),
              engine.TakeCalls());
    EXPECT_EQ(textures - 1, renderer.getTextureCount());
}

TEST(SAnimWindowAloneTest, WithoutAnEngineNothingHappensAndNothingFails)
{
    SCEGUIRenderer alone(nullptr);
    System::create(&alone, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, nullptr, nullptr,
                   nullptr);
    WindowFactoryManager::getSingleton().addFactory(&SAnimWindowFactory::Instance);
    auto* bare = static_cast<SAnimWindow*>(
        WindowManager::getSingleton().createWindow(SAnimWindow::WidgetTypeName, "bare"));
    // The id is not taken over without an engine and stays 0, whereas the flip below is still
    // stored in the window.
    bare->SetAnimID(7);
    EXPECT_EQ(0u, bare->GetAnimID());
    bare->StartReFrash();
    bare->SetHorizontalFlip(1);
    EXPECT_EQ(1u, bare->GetHorizontalFlip());
    // Called directly, on a window with neither a window renderer nor a model.
    bare->populateGeometryBuffer();
    WindowManager::getSingleton().destroyWindow(bare);
    // Shut down by hand, as there is no fixture: the System must go before the local renderer it
    // uses leaves scope.
    System::destroy();
}
} // namespace
