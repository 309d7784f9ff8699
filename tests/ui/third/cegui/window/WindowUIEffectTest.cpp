/*
 * Checks how effect records on a window turn into calls to an effect manager, and how they are
 * stored as properties and layout text. Setting the number of effects creates the records, setters
 * then address them by index, and effects are created and attached when a frame is rendered. The
 * fake manager writes each call into a journal that the helpers empty as they read it, so every
 * comparison covers only the steps since the previous one. Handles in those calls count up from 0
 * in the order of creation, which makes the expected texts depend on drawing order. A second
 * fixture loads and writes real layout files.
 */
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeSoundPlayer.h"
#include "tests/ui/third/cegui/render/FakeUIEffectManager.h"
#include "tests/ui/third/cegui/scheme/TSkinFixture.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// UI effects of windows: the records and their numbered properties, placement when the window
// is drawn (creation, attachment, scale, clipping, play-once, one-shots), hiding, the window
// sounds, and the XML form written and read back through the layout loader.
namespace
{
using CEGUI::String;
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::UVector2;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// A solid window whose click handler tests can call.
class TEffectWindow : public TSolidQuadWindow
{
public:
    using TSolidQuadWindow::TSolidQuadWindow;
    using Window::onTouchClick;
};

// A 1024 x 768 sheet "root" on the fake renderer with the fake effect manager and sound player,
// and on it "w" at (100, 50), 200 x 100, drawn once. Windows are owned by the fixture.
class WindowUIEffectTest : public ::testing::Test
{
protected:
    // The system gets the addresses of the fakes, which are members and so already exist when this
    // body runs. The closing Frame draws both windows and drops its calls, so a test starts with
    // an empty effect journal.
    WindowUIEffectTest()
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, &sounds,
                       nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
        Sys().setUIEffectManager(&effects);
        root = Make("root", nullptr, 0, 0, 1024, 768);
        w = Make("w", root, 100, 50, 200, 100);
        Sys().setGUISheet(root);
        Frame();
    }
    // All windows are destroyed before the first is freed, so no window refers to a freed parent
    // or child while it is being destroyed. The system goes last because the windows and the log
    // use it.
    ~WindowUIEffectTest() override
    {
        for (auto& window : windows)
            window->destroy();
        windows.clear();
        log.reset();
        System::destroy();
    }

    TEffectWindow* Make(const char* name, Window* parent, float x, float y, float width,
                        float height)
    {
        // The vector holds pointers to the windows, so the raw pointers handed out stay valid when
        // it grows.
        windows.push_back(std::make_unique<TEffectWindow>(String(name), 0xFF808080));
        TEffectWindow* window = windows.back().get();
        // The fixture owns the window. Its parent must not delete it as well.
        window->setDestroyedByParent(false);
        // The relative parts are 0, so the four numbers are plain pixels whatever the size of the
        // parent.
        window->setArea(UDim(0, x), UDim(0, y), UDim(0, width), UDim(0, height));
        if (parent)
            parent->addChildWindow(window);
        return window;
    }

    /// Renders one frame and returns the effect manager's calls since the last `Calls`.
    Journal Frame()
    {
        Sys().renderGUI();
        return Calls();
    }
    // Swapping empties the manager's journal, so a call is reported once. A bare Calls() in a test
    // throws away what earlier steps recorded.
    Journal Calls()
    {
        Journal calls;
        calls.swap(effects.journal);
        return calls;
    }
    /// The calls of `journal` that begin with `verb`.
    static Journal Only(const Journal& journal, const std::string& verb)
    {
        Journal matching;
        for (const std::string& call : journal)
        {
            // The space belongs to the comparison, so a verb doesn't match a longer word that
            // merely begins with it.
            if (call.compare(0, verb.size() + 1, verb + " ") == 0)
                matching.push_back(call);
        }
        return matching;
    }

    /// Gives `window` one record per name, each playing.
    static void Play(Window* window, const std::vector<const char*>& names)
    {
        // The records must exist before the loop, since the setters below don't create them. Note
        // the argument order: setPlayUIEffect takes the flag first and the index second, while
        // setUIEffect takes the index first.
        window->setUIEffectNumber(static_cast<CEGUI::uint>(names.size()));
        for (CEGUI::uint n = 0; n < names.size(); ++n)
        {
            window->setUIEffect(n, String(names[n]));
            window->setPlayUIEffect(true, n);
        }
    }
    // n counts from 0, but the property names count from 1: Record(w, 1) holds the values of
    // "UIEffect2".
    static const Window::UIEffectRecord& Record(const Window* window, CEGUI::uint n)
    {
        const Window::UIEffectRecord* record = window->getUIEffectRecord(n);
        EXPECT_NE(record, nullptr);
        return *record;
    }

    static System& Sys() { return System::getSingleton(); }

    // The objects the system points to are declared before the log and the windows, so they are
    // destroyed after them.
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    FakeUIEffectManager effects;
    FakeSoundPlayer sounds;
    std::unique_ptr<TRecordingLogRoute> log;
    std::vector<std::unique_ptr<TEffectWindow>> windows;
    // These two point into the vector above and own nothing.
    TEffectWindow* root = nullptr;
    TEffectWindow* w = nullptr;
};

// The names and help texts are compared literally, including the spelling "UIEffectPositioin",
// because layouts address the properties by these names. The scale is the one value that is
// adjusted while loading.
TEST_F(WindowUIEffectTest, TheRecordsPropertiesAreDeclaredAsTheirClasses)
{
    w->setUIEffectNumber(1);
    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultText;
        bool scaleOnLoad;
        const char* help;
    };
    const Row rows[] = {
        {"UIEffect1", "string", "", false,
         "Property to get/set the UI effect that used for playing."},
        {"UIEffectPositioin1", "uvector2", "", false,
         "Property to get/set the UI effect position that used for playing."},
        {"PlayUIEffectOnce1", "bool", "False", false,
         "Property to get/set whether play UI effects once."},
        {"UIEffectCanClip1", "bool", "False", false,
         "Property to get/set whether UI can be clipped."},
        {"UIEffectScale1", "float", "1", true,
         "Property to get/set the scale factor of the UI effect."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CEGUI::Property* property = w->findProperty(String(row.name));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getDataType(), row.type);
        EXPECT_EQ(property->getDefault(w), row.defaultText);
        EXPECT_EQ(property->getHelp(), row.help);
        EXPECT_EQ(property->isScaleOnLoad(), row.scaleOnLoad);
        EXPECT_TRUE(property->doesWriteXML());
    }
    EXPECT_FALSE(w->isPropertyPresent("UIEffectPosition1")) << "the class name is no property";
    const Window::UIEffectRecord& record = Record(w, 0);
    // A handle of -1 means that the manager has created no effect for the record.
    EXPECT_EQ(record.handle, -1);
    EXPECT_EQ(record.scale, 1.0f);
    EXPECT_FALSE(record.playOnce || record.canClip || record.placed || record.playing);
    // The position reads as zeros although its default text is empty. The two texts differ, and
    // the XML test further down finds a zero position written out.
    EXPECT_EQ(w->getProperty("UIEffectPositioin1"), "{{0,0},{0,0}}");
}

TEST_F(WindowUIEffectTest, TheNumberAddsAndRemovesRecordsWithTheirProperties)
{
    // Before any record exists the property is unknown: the read gives an empty text and logs one
    // message.
    EXPECT_EQ(w->getProperty("UIEffect1"), "");
    ASSERT_EQ(log->Messages().size(), 1u) << "a missing property before any record";

    Play(w, {"a", "b", "c"});
    const char* const stems[] = {"UIEffect", "UIEffectPositioin", "PlayUIEffectOnce",
                                 "UIEffectCanClip", "UIEffectScale"};
    for (int n = 1; n <= 3; ++n)
    {
        for (const char* stem : stems)
            EXPECT_TRUE(w->isPropertyPresent(stem + std::to_string(n))) << stem << n;
    }
    EXPECT_EQ(w->getProperty("UIEffect3"), "c");
    // The three effects get the handles 0, 1 and 2, which the removal below refers to.
    EXPECT_EQ(Only(Frame(), "create").size(), 3u);

    // Shrinking through the property does the same as the setter: records 3 and 2 go with their
    // five properties each, and their live effects are removed in that order.
    w->setProperty("UIEffectNumber", "1");
    EXPECT_EQ(w->getUIEffectCount(), 1u);
    for (int n = 2; n <= 3; ++n)
    {
        for (const char* stem : stems)
            EXPECT_FALSE(w->isPropertyPresent(stem + std::to_string(n))) << stem << n;
    }
    EXPECT_TRUE(w->isPropertyPresent("UIEffectScale1"));
    EXPECT_EQ(Calls(), (Journal{"remove 2", "remove 1"})) << "the last record goes first";
    EXPECT_TRUE(w->needsRedraw());
    EXPECT_EQ(effects.live.size(), 1u);

    // The numbers continue where the list ends.
    w->setUIEffectNumber(2);
    // The second record is a new one and doesn't bring back the name "b" that the removed one had.
    EXPECT_EQ(w->getProperty("UIEffect2"), "");
    EXPECT_EQ(w->getProperty("UIEffect1"), "a");
}

TEST_F(WindowUIEffectTest, ANameTheWindowHasIsRefusedAndSurvivesTheRecord)
{
    // A property of the window's own that happens to carry an effect property's name.
    class TForeign : public CEGUI::Property
    {
    public:
        TForeign() : Property("UIEffect1", "", "string") {}
        String get(const CEGUI::PropertyReceiver*) const override { return String("foreign"); }
        void set(CEGUI::PropertyReceiver*, const String&) override {}
    } foreign;
    // The foreign property is in place before any record, so the record's own "UIEffect1" meets a
    // taken name.
    w->addProperty(&foreign);
    log->Clear();

    w->setUIEffectNumber(1);
    EXPECT_EQ(w->getUIEffectCount(), 1u) << "the record stays";
    EXPECT_EQ(log->Messages().size(), 1u) << "the clash is logged";
    EXPECT_EQ(w->getProperty("UIEffect1"), "foreign");
    // The clash costs just the one property. The other properties of the same record are still
    // added.
    EXPECT_TRUE(w->isPropertyPresent("UIEffectScale1"));

    // Removal has to go by object and not by name, or it would take the foreign property along
    // with the record.
    w->setUIEffectNumber(0);
    EXPECT_EQ(w->getProperty("UIEffect1"), "foreign") << "only the record's own objects leave";
    EXPECT_FALSE(w->isPropertyPresent("UIEffectScale1"));
    // The property is a local variable and the window outlives the test body, so it must be taken
    // off before it goes out of scope.
    w->removeProperty("UIEffect1");
}

// Each text must reach the second record only. In the position the first pair is x and the second
// y, each as a relative part and an offset, so {0.5,10} is half the width plus 10 pixels.
TEST_F(WindowUIEffectTest, ThePropertiesReadAndWriteTheirRecord)
{
    w->setUIEffectNumber(2);
    w->setProperty("UIEffect2", "fire");
    w->setProperty("UIEffectPositioin2", "{{0.5,10},{1,-4}}");
    w->setProperty("PlayUIEffectOnce2", "True");
    w->setProperty("UIEffectCanClip2", "True");
    w->setProperty("UIEffectScale2", "1.5");
    const Window::UIEffectRecord& record = Record(w, 1);
    EXPECT_EQ(record.effectName, "fire");
    EXPECT_EQ(record.position, UVector2(UDim(0.5f, 10.0f), UDim(1.0f, -4.0f)));
    EXPECT_TRUE(record.playOnce);
    EXPECT_TRUE(record.canClip);
    EXPECT_EQ(record.scale, 1.5f);
    EXPECT_EQ(w->getProperty("UIEffectPositioin2"), "{{0.5,10},{1,-4}}");
    EXPECT_EQ(w->getProperty("PlayUIEffectOnce2"), "True");
    EXPECT_EQ(w->getProperty("UIEffectCanClip2"), "True");
    EXPECT_EQ(w->getProperty("UIEffectScale2"), "1.5");
    EXPECT_EQ(Record(w, 0).effectName, "") << "the other record is untouched";
}

TEST_F(WindowUIEffectTest, APlayingEffectIsCreatedOnlyWhenTheWindowIsDrawn)
{
    w->setUIEffectNumber(1);
    w->setUIEffect(0, "fire");
    w->setUIEffectPosition(0, 0.5f, 10.0f, 0.0f, 20.0f);
    w->setUIEffectScale(0, 2.0f);
    // The transform's 3 multiplies the effect's own scale of 2, giving the 6 in the "scale" call.
    // It doesn't move the attach point, which stays at 210, 70.
    w->setTransformScale(3.0f, 1.0f);
    // Draws the changed settings while nothing plays, so that the calls below stem from starting
    // the effect.
    Frame();
    FakeGeometryBuffer& buffer = static_cast<FakeGeometryBuffer&>(*w->getGeometryBuffer());

    w->setPlayUIEffect(true, 0);
    // Starting only sends a "show" with the handle -1, as there is no effect yet.
    EXPECT_EQ(Calls(), (Journal{"show -1 true"})) << "nothing is created before a draw";
    EXPECT_EQ(Record(w, 0).handle, -1);
    // Leaves only what the next draw writes, so exactly one "clearEffects" can be counted.
    buffer.journal.clear();

    // (0.5 * 200 + 10, 20) in w, which lies at (100, 50) on the sheet.
    EXPECT_EQ(Frame(), (Journal{"create fire false 210 70 false", "attach 0 false window 210 70",
                                "scale 0 6"}));
    EXPECT_EQ(Record(w, 0).handle, 0);
    EXPECT_TRUE(Record(w, 0).placed);
    EXPECT_EQ(std::count(buffer.journal.begin(), buffer.journal.end(), "clearEffects"), 1)
        << "the buffer is told before the effects are attached";

    // Drawn again: the created effect is attached again, not created anew.
    w->invalidate();
    EXPECT_EQ(Frame(), (Journal{"attach 0 false window 210 70", "scale 0 6"}));
    // A window that needs no redraw isn't drawn again, so nothing is attached anew and the manager
    // gets no calls.
    EXPECT_TRUE(Frame().empty()) << "nothing to place without a change";
}

TEST_F(WindowUIEffectTest, ThePointAndScaleFollowTheWindowScales)
{
    // The window scale applies to both values. The point (10, 20) becomes (20, 40) and lands at
    // (120, 90) on the sheet, and the effect scale 1.5 becomes 3.
    w->setScale(2.0f);
    Play(w, {"fire"});
    w->setUIEffectPosition(0, 0.0f, 10.0f, 0.0f, 20.0f);
    w->setUIEffectScale(0, 1.5f);
    const Journal calls = Frame();
    // The point is scaled about w's scale pivot (its top-left corner).
    EXPECT_EQ(Only(calls, "attach"), (Journal{"attach 0 false window 120 90"}));
    EXPECT_EQ(Only(calls, "scale"), (Journal{"scale 0 3"}));
}

TEST_F(WindowUIEffectTest, AClippableEffectWaitsUntilTheWholeWindowIsInside)
{
    // c reaches 50 pixels out of its 300 x 300 parent.
    TEffectWindow* panel = Make("panel", root, 0, 0, 300, 300);
    TEffectWindow* c = Make("c", panel, 250, 10, 100, 50);
    // Both effects share the same window and point, so only the can-clip flag set on the first can
    // make the difference. c spans x from 250 to 350, while its parent ends at 300.
    Play(c, {"clip", "free"});
    c->setUIEffectCanClip(0, true);
    Calls();
    const Journal clipped = Frame();
    // "free" is created first and so holds handle 0.
    EXPECT_EQ(Only(clipped, "create"), (Journal{"create free false 250 10 false"}));
    EXPECT_EQ(Only(clipped, "attach"), (Journal{"attach 0 false window 250 10"}));
    EXPECT_FALSE(Record(c, 0).placed);

    // At x = 10 the window fits into its parent, and "clip" is created late with handle 1.
    // Attaching follows the order of the records, so handle 1 comes before handle 0.
    c->setPosition(UVector2(UDim(0, 10), UDim(0, 10)));
    const Journal inside = Frame();
    EXPECT_EQ(Only(inside, "create"), (Journal{"create clip false 10 10 false"}));
    EXPECT_EQ(Only(inside, "attach"),
              (Journal{"attach 1 false window 10 10", "attach 0 false window 10 10"}));
}

TEST_F(WindowUIEffectTest, AClippableEffectIsLeftOutWhileTheBufferHoldsSceneContent)
{
    Play(w, {"clip"});
    w->setUIEffectCanClip(0, true);
    // w lies wholly inside the sheet, so clipping can't be the cause: the flag on the buffer alone
    // keeps the effect from being attached.
    w->getGeometryBuffer()->setFlagA();
    EXPECT_TRUE(Only(Frame(), "attach").empty());
}

// The placed mark decides whether a play-once effect is attached. It is set by the first placement
// and cleared by a new start, so a redraw in between attaches nothing.
TEST_F(WindowUIEffectTest, APlayOnceEffectIsAttachedOncePerStart)
{
    Play(w, {"burst"});
    w->setPlayUIEffectOnce(0, true);
    EXPECT_EQ(Only(Frame(), "attach"), (Journal{"attach 0 true window 100 50"}));
    w->invalidate();
    EXPECT_TRUE(Only(Frame(), "attach").empty()) << "placed since the start";

    // Started again while playing: placed once more, with the effect it has.
    w->setPlayUIEffect(true, 0);
    w->invalidate();
    EXPECT_EQ(Frame(), (Journal{"attach 0 true window 100 50", "scale 0 1"}));

    // Stopping removes the effect itself, unlike starting again. The next start therefore needs a
    // new "create", where restarting a playing effect reused handle 0.
    w->stopUIEffect(0);
    EXPECT_EQ(Calls(), (Journal{"remove 0"}));
    EXPECT_TRUE(Frame().empty()) << "a stopped effect is not placed";
    w->setPlayUIEffect(true, 0);
    EXPECT_EQ(Only(Frame(), "create"), (Journal{"create burst true 100 50 false"}));
}

TEST_F(WindowUIEffectTest, ChangingOnceOrCanClipRemovesTheCreatedEffect)
{
    Play(w, {"fire"});
    Frame();
    // Both values equal the current ones, so the setters must leave the running effect alone. A
    // layout or script that repeats a setting doesn't restart it.
    w->setPlayUIEffectOnce(0, false);
    w->setUIEffectCanClip(0, false);
    EXPECT_TRUE(Calls().empty()) << "unchanged values change nothing";
    // The play-once value is part of the "create" call, so an effect made with the old value can't
    // be kept. It is removed and the handle returns to -1.
    w->setPlayUIEffectOnce(0, true);
    EXPECT_EQ(Calls(), (Journal{"remove 0"}));
    EXPECT_EQ(Record(w, 0).handle, -1);
    // The flag does change here, but with the handle at -1 there is nothing for the manager to
    // remove.
    w->setUIEffectCanClip(0, true);
    EXPECT_TRUE(Calls().empty()) << "no effect was created since";
    EXPECT_TRUE(Record(w, 0).playing) << "it plays on and is created at the next placement";
}

TEST_F(WindowUIEffectTest, OneShotsPlayUntilTheManagerReportsThemGone)
{
    w->setUIEffectNumber(1);
    w->setUIEffect(0, "spark");
    w->setUIEffectPosition(0, 0.0f, 5.0f, 0.0f, 5.0f);
    // Queues a one-time play of record 0, which supplies the name and the position. Its "create"
    // ends in true, where the effects of playing records end in false.
    w->addPlayOneceEffect(0);
    ASSERT_EQ(w->getOneShotUIEffects().size(), 1u);
    EXPECT_TRUE(Calls().empty()) << "nothing before the window is drawn";

    EXPECT_EQ(Frame(), (Journal{"create spark false 105 55 true", "attach 0 true window 105 55",
                                "scale 0 1"}));
    // A redraw attaches a live one-shot again, unlike a play-once record, which is placed once per
    // start.
    w->invalidate();
    EXPECT_EQ(Frame(), (Journal{"attach 0 true window 105 55", "scale 0 1"}));

    // Taking the handle out of the fake's live list stands for an effect that has run out. The
    // entry is dropped at the next draw, so the redraw has to be requested first.
    effects.live.erase(0); // the effect ended
    w->invalidate();
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(w->getOneShotUIEffects().empty());
    EXPECT_FALSE(Record(w, 0).playing) << "a one-shot does not start the record";
}

TEST_F(WindowUIEffectTest, OneShotsOfMissingRecordsAreDropped)
{
    w->setUIEffectNumber(2);
    // The index is checked when the one-shot is added, and an entry for a record that doesn't
    // exist is never queued.
    w->addPlayOneceEffect(5);
    EXPECT_TRUE(w->getOneShotUIEffects().empty()) << "no record 5";
    // This index is valid when queued, but its record is gone before the draw. The draw must drop
    // the entry and not reach past the remaining record.
    w->addPlayOneceEffect(1);
    w->setUIEffectNumber(1);
    Calls();
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(w->getOneShotUIEffects().empty());
}

TEST_F(WindowUIEffectTest, ANewEffectNameTakesTheSystemScale)
{
    // Set before the effect is named, because naming copies the system scale into the record.
    Sys().setSystemScale(1.5f);
    Play(w, {"a"});
    Frame();
    w->setUIEffectScale(0, 3.0f);
    // Setting the same name returns without effect, so the scale 3 set by hand survives and the
    // effect keeps running.
    w->setUIEffect(0, "a");
    EXPECT_EQ(Record(w, 0).scale, 3.0f) << "the same name changes nothing";
    EXPECT_TRUE(Calls().empty());

    // A different name resets the scale to the system's 1.5 and removes the old effect. The record
    // keeps playing, so the next draw creates "b" without another start.
    w->setUIEffect(0, "b");
    EXPECT_EQ(Record(w, 0).scale, 1.5f);
    EXPECT_EQ(Calls(), (Journal{"remove 0"}));
    EXPECT_EQ(Only(Frame(), "create"), (Journal{"create b false 100 50 false"}));
}

// An index without a record is ignored, so callers needn't check the count first. The call still
// creates the optional face record, whereas stopAllUIEffect on a window without one creates
// nothing.
TEST_F(WindowUIEffectTest, RecordAddressedSettersWithoutARecordChangeNothing)
{
    w->setUIEffect(0, "a");
    w->setUIEffectScale(3, 2.0f);
    w->setPlayUIEffect(true, 1);
    w->stopUIEffect(0);
    EXPECT_EQ(w->getUIEffectCount(), 0u);
    EXPECT_NE(w->getFaceProperty(), nullptr) << "addressing a record makes the extra data";
    EXPECT_TRUE(Calls().empty());

    TEffectWindow* plain = Make("plain", root, 0, 0, 10, 10);
    plain->stopAllUIEffect();
    EXPECT_EQ(plain->getFaceProperty(), nullptr);
    EXPECT_EQ(plain->getUIEffectCount(), 0u);
}

TEST_F(WindowUIEffectTest, StopAllRemovesEveryEffectAndStopsEveryRecord)
{
    Play(w, {"a", "b"});
    Frame();
    w->stopAllUIEffect();
    // Stopping goes from the first record to the last. Shrinking the count and destroying the
    // window go the other way.
    EXPECT_EQ(Calls(), (Journal{"remove 0", "remove 1"}));
    EXPECT_FALSE(Record(w, 0).playing || Record(w, 1).playing);
    // The mask compares the content bit alone, so other pending redraw reasons don't disturb the
    // check.
    EXPECT_EQ(w->getRedrawReasons() & Window::RR_CONTENT, Window::RR_CONTENT);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(WindowUIEffectTest, HidingReleasesTheEffectsOfTheSubtreeAndShowingBringsThemBack)
{
    // The effects sit on w and on a grandchild, so hiding w has to travel down two levels to
    // release both.
    TEffectWindow* panel = Make("panel", w, 0, 0, 100, 50);
    TEffectWindow* leaf = Make("leaf", panel, 10, 10, 20, 20);
    Play(leaf, {"glow"});
    Play(w, {"halo"});
    Frame();
    ASSERT_EQ(effects.live.size(), 2u);

    w->hide();
    // "halo" has handle 0 although "glow" was started first, because w is drawn before its
    // descendants.
    EXPECT_EQ(Only(Calls(), "remove"), (Journal{"remove 0", "remove 1"}));
    EXPECT_TRUE(effects.live.empty()) << "no effect of a hidden window stays alive";
    EXPECT_EQ(Record(leaf, 0).handle, -1);
    // Only the created effect is given up. The record stays marked as playing, which is what lets
    // the next draw after show() create it again.
    EXPECT_TRUE(Record(leaf, 0).playing);
    EXPECT_TRUE(Frame().empty()) << "a hidden window places nothing";

    w->show();
    const Journal shown = Frame();
    // The leaf lies at (10, 10) in a panel at w's origin, hence 110, 60 on the sheet.
    EXPECT_EQ(Only(shown, "create"),
              (Journal{"create halo false 100 50 false", "create glow false 110 60 false"}));
    EXPECT_EQ(effects.live.size(), 2u);
}

TEST_F(WindowUIEffectTest, WithoutAManagerNothingIsCreatedOrLogged)
{
    // Every path that would call the manager has to cope with null: starting, one-shots, drawing
    // and finally removing the record.
    Sys().setUIEffectManager(nullptr);
    Play(w, {"fire"});
    w->addPlayOneceEffect(0);
    Frame();
    EXPECT_EQ(Record(w, 0).handle, -1);
    EXPECT_TRUE(static_cast<FakeGeometryBuffer&>(*w->getGeometryBuffer()).effects.empty());
    w->setUIEffectNumber(0);
    EXPECT_TRUE(effects.journal.empty());
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(WindowUIEffectTest, DestroyingTheWindowRemovesItsEffects)
{
    TEffectWindow* gone = Make("gone", root, 0, 0, 10, 10);
    Play(gone, {"a", "b"});
    Frame();
    gone->destroy();
    // The destructor of the test class destroys each window still in the list, so this one has to
    // leave it after being destroyed here. Erasing it also frees the object.
    windows.erase(std::find_if(windows.begin(), windows.end(),
                               [gone](const auto& window) { return window.get() == gone; }));
    // The effects go from the last record to the first, as when the count is lowered to 0.
    EXPECT_EQ(Only(Calls(), "remove"), (Journal{"remove 1", "remove 0"}));
    EXPECT_TRUE(effects.live.empty());
}

TEST_F(WindowUIEffectTest, ShownAndHiddenSoundsFollowTheirEvents)
{
    // The window stores the name "open", and the manager translates it to the file that the player
    // gets, here "open.wav".
    CEGUI::SoundEffectManager::getSingleton().addSoundEffect("open", "open.wav");
    CEGUI::SoundEffectManager::getSingleton().addSoundEffect("close", "close.wav");
    for (int id : {CEGUI::EventShown, CEGUI::EventHidden})
    {
        w->subscribeEvent(id, CEGUI::Event::Subscriber(
                                  [this, id](const CEGUI::EventArgs&)
                                  {
                                      // The handler writes into the sound player's journal, so
                                      // that events and sounds share one list and their order can
                                      // be compared.
                                      sounds.journal.push_back("event " + std::to_string(id));
                                      return false;
                                  }));
    }
    TEffectWindow* silent = Make("silent", root, 0, 0, 10, 10);
    silent->hide();
    EXPECT_TRUE(sounds.journal.empty()) << "no extra-data record, no sound";

    w->setShownSoundEffect("open");
    w->setHidenSoundEffect("close");
    w->hide();
    w->show();
    // In both directions the event comes before its sound.
    EXPECT_EQ(sounds.journal,
              (Journal{"event " + std::to_string(CEGUI::EventHidden), "play 'close.wav'",
                       "event " + std::to_string(CEGUI::EventShown), "play 'open.wav'"}));
    EXPECT_EQ(w->getShownSoundEffect(), "open");
    EXPECT_EQ(w->getHidenSoundEffect(), "close");
}

TEST_F(WindowUIEffectTest, AnEmptyClickedSoundIsPlayedOnEachClick)
{
    TEffectWindow* plain = Make("plain", root, 0, 0, 10, 10);
    CEGUI::TouchEventArgs plainTouch(plain);
    plain->onTouchClick(plainTouch);
    EXPECT_TRUE(sounds.journal.empty()) << "no extra-data record, no sound";

    // Setting even an empty name creates the extra-data record, and from then on each click
    // reaches the player. Whether the record exists decides, not whether the name has text.
    w->setClickedSound("");
    CEGUI::TouchEventArgs touch(w);
    w->onTouchClick(touch);
    w->onTouchClick(touch);
    EXPECT_EQ(sounds.journal, (Journal{"play ''", "play ''"}));
}

// The XML form: the per-effect values nested in "UIEffectNumber", the play-once and can-clip
// values as the window's own properties.
TEST_F(WindowUIEffectTest, TheEffectValuesAreNestedInTheCount)
{
    w->setUIEffectNumber(2);
    w->setUIEffect(0, "A");
    w->setUIEffectPosition(0, 0.5f, 4.0f, 0.0f, 0.0f);
    w->setUIEffect(1, "B");
    w->setPlayUIEffectOnce(1, true);
    std::ostringstream out;
    CEGUI::WindowManager::getSingleton().writeWindowLayoutToStream(*w, out, false, false);
    const std::string text = out.str();

    const std::string open = "<Property Name=\"UIEffectNumber\" Value=\"2\" >";
    const size_t begin = text.find(open);
    ASSERT_NE(begin, std::string::npos) << text;
    // The first closing tag after the count ends it, because the nested properties are self-closed
    // and have none of their own.
    const size_t end = text.find("</Property>", begin);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string nested = text.substr(begin + open.size(), end - begin - open.size());
    Journal names;
    // Turns each nested property into "name=value", so that the order and the completeness of the
    // list are compared in one step.
    const std::regex name("Name=\"([^\"]*)\" Value=\"([^\"]*)\"");
    for (auto m = std::sregex_iterator(nested.begin(), nested.end(), name);
         m != std::sregex_iterator(); ++m)
        names.push_back((*m)[1].str() + "=" + (*m)[2].str());
    // The names and positions of both records are nested, even the second position, which is all
    // zeros. The scales are at their default of 1 and are left out.
    EXPECT_EQ(names, (Journal{"UIEffect1=A", "UIEffectPositioin1={{0.5,4},{0,0}}", "UIEffect2=B",
                              "UIEffectPositioin2={{0,0},{0,0}}"}));
    EXPECT_EQ(text.find("UIEffectScale"), std::string::npos) << "scales at their default";
    const size_t once = text.find("<Property Name=\"PlayUIEffectOnce2\" Value=\"True\"");
    EXPECT_NE(once, std::string::npos) << text;
    // The order matters for loading: the count creates the properties of the records, so a
    // play-once value placed before it would find no property to set.
    EXPECT_GT(once, end) << "written by the window after the count";
    EXPECT_EQ(text.find("PlayUIEffectOnce1"), std::string::npos);
    EXPECT_EQ(text.find("UIEffectCanClip"), std::string::npos);
}

TEST_F(WindowUIEffectTest, AWindowWithoutEffectsWritesNoCount)
{
    // Neither the count nor any value may appear, so the search is for the common beginning of all
    // the names.
    std::ostringstream out;
    CEGUI::WindowManager::getSingleton().writeWindowLayoutToStream(*w, out, false, false);
    EXPECT_EQ(out.str().find("UIEffect"), std::string::npos) << out.str();
}

// Layouts with effects read through the loader of the test skin.
class UIEffectLayoutTest : public TSkinFixture
{
protected:
    // Loading the skin may log messages, so the log is emptied to leave just those of the layout
    // under test.
    UIEffectLayoutTest()
    {
        LoadSkin();
        log->Clear();
    }

    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }
    // Writes the text to a file first and then loads it through the resource group "temp", so the
    // ordinary loading path is used. The prefix is put before the window names: "Q/" turns "Fx"
    // into "Q/Fx".
    Window* Load(const std::string& name, const std::string& text, const char* prefix = "")
    {
        WriteFile(name, text);
        return Windows().loadWindowLayout(name.c_str(), prefix, "temp");
    }
    static std::string Written(const Window& window)
    {
        std::ostringstream out;
        Windows().writeWindowLayoutToStream(window, out);
        return out.str();
    }
    /// The records as text: name, position, scale, once, can-clip.
    static Journal Records(const Window& window)
    {
        // The values are read through the properties and not from the record, so numbering and
        // text form are covered as well. A record without a name gives a line that begins with a
        // space.
        Journal records;
        for (CEGUI::uint n = 0; n < window.getUIEffectCount(); ++n)
        {
            const std::string number = std::to_string(n + 1);
            records.push_back(
                std::string(window.getProperty(("UIEffect" + number).c_str()).c_str()) + " " +
                window.getProperty(("UIEffectPositioin" + number).c_str()).c_str() + " " +
                window.getProperty(("UIEffectScale" + number).c_str()).c_str() + " " +
                window.getProperty(("PlayUIEffectOnce" + number).c_str()).c_str() + " " +
                window.getProperty(("UIEffectCanClip" + number).c_str()).c_str());
        }
        return records;
    }
};

TEST_F(UIEffectLayoutTest, AWindowWithThreeEffectsWritesAndReloadsTheSameRecords)
{
    // The count stands before all other effect values, since it creates the properties they are
    // set on. Record 2 gets no name and no nested value, which shows that gaps keep their place in
    // the numbering.
    Window* loaded =
        Load("fx.layout", "<GUILayout><Window Type=\"DefaultWindow\" Name=\"Fx\">"
                          "<Property Name=\"UIEffectNumber\" Value=\"3\">"
                          "<Property Name=\"UIEffect1\" Value=\"fire\"/>"
                          "<Property Name=\"UIEffectPositioin1\" Value=\"{{0.5,10},{0,-2}}\"/>"
                          "<Property Name=\"UIEffectScale1\" Value=\"2\"/>"
                          "<Property Name=\"UIEffect3\" Value=\"smoke\"/>"
                          "</Property>"
                          "<Property Name=\"PlayUIEffectOnce2\" Value=\"True\"/>"
                          "<Property Name=\"UIEffectCanClip3\" Value=\"True\"/>"
                          "</Window></GUILayout>");
    ASSERT_NE(loaded, nullptr);
    const Journal expected = {"fire {{0.5,10},{0,-2}} 2 False False", " {{0,0},{0,0}} 1 True False",
                              "smoke {{0,0},{0,0}} 1 False True"};
    EXPECT_EQ(Records(*loaded), expected);

    const std::string first = Written(*loaded);
    // The first window still exists, so the copy is loaded under a prefix to keep the two names
    // apart.
    Window* copy = Load("written.layout", first, "Q/");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Records(*copy), expected);
    // Writing the copy must give the same text again apart from the prefixed name, so nothing is
    // lost or added on the way.
    EXPECT_EQ(Written(*copy),
              std::regex_replace(first, std::regex("Name=\"Fx\""), "Name=\"Q/Fx\""));
    // The message after the check is evaluated only on failure, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

TEST_F(UIEffectLayoutTest, OnlyTheEffectScaleIsScaledOnLoad)
{
    // The system is started again with a scale of 2, and the skin is loaded anew for it.
    StartSystem(2.0f);
    LoadSkin();
    Window* loaded = Load("fx.layout", "<GUILayout><Window Type=\"DefaultWindow\" Name=\"Fx\">"
                                       "<Property Name=\"UIEffectNumber\" Value=\"1\">"
                                       "<Property Name=\"UIEffectScale1\" Value=\"1.5\"/>"
                                       "</Property></Window></GUILayout>");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getUIEffectCount(), 1u);
    // The loader multiplies the value from the layout by the system scale: 1.5 * 2 = 3. Setting
    // the same text directly stores 1.5.
    EXPECT_EQ(loaded->getUIEffectRecord(0)->scale, 3.0f);
    loaded->setProperty("UIEffectScale1", "1.5");
    EXPECT_EQ(loaded->getUIEffectRecord(0)->scale, 1.5f) << "a set outside loading is unscaled";
}
} // namespace
