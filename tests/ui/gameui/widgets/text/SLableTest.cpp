/*
 * Checks the label's logic without real drawing, by reading its properties, the events it fires
 * and the calls its layout receives. A test makes a label whose layout is wrapped in a recorder,
 * sets markup and then compares sizes, draw limits or journal entries with numbers worked out from
 * the fixed metrics. Time passes only through explicit update calls, which makes rolling exact to
 * the frame. Journal and event list both pile up, so tests empty them before the step they want to
 * judge.
 */
#include "ui/gameui/widgets/text/SLable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SFalLable.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"

// The label over the toolkit's fake renderer, its layout measured by fixed metrics (every
// character 10 pixels wide, lines 20 high) and journalled: properties, markup and window text
// kept apart, auto-resize, rolling, picking, the clip and the renderer.
namespace
{
using namespace CEGUI;

using Strings = std::vector<std::string>;

class SLableTest : public TCommonWindowTest
{
protected:
    SLableTest() { setCodePageName("UTF-8"); }
    ~SLableTest() override { setCodePageName(previousCodePage); }

    /// A 300 x 100 label at (10, 20) of `parent` (the sheet by default) holding a journalled
    /// layout over the fixed metrics.
    SLable* MakeLable(const char* name, Window* parent = nullptr)
    {
        // The cast is unchecked and relies on Make having been given SLable's own type name.
        auto* lable = static_cast<SLable*>(Make(SLable::WidgetTypeName, name,
                                                parent != nullptr ? parent : sheet, 10.0f, 20.0f,
                                                300.0f, 100.0f));
        // The recorder wraps a real layout, so markup is truly parsed and measured while the calls
        // are noted. The layout member follows the label made last, and tests leave it alone after
        // SetLayout(nullptr).
        layout = new TRecordingLayout(SLayout::Create(&metrics));
        lable->SetLayout(layout);
        return lable;
    }
    /// Journals each firing of event `id` on `window` as its number.
    void Watch(Window* window, int id)
    {
        window->subscribeEvent(id, Event::Subscriber(
                                       [this, id](const EventArgs&)
                                       {
                                           events.push_back(id);
                                           return false;
                                       }));
    }
    // Swapping leaves the list empty, so the next call reports only what fired in between.
    std::vector<int> TakeEvents()
    {
        std::vector<int> taken;
        taken.swap(events);
        return taken;
    }
    static Size PixelSize(const Window* window) { return window->getPixelSize(); }

    // Member initialisers run before the constructor body, so this holds the code page from before
    // the switch to UTF-8.
    String previousCodePage = getCodePageName();
    tlayout::TFixedMetricsRender metrics;
    TRecordingLayout* layout = nullptr;
    std::vector<int> events;
};

TEST_F(SLableTest, PropertiesKeepTheirTypesDefaultsAndHelp)
{
    auto* lable = static_cast<SLable*>(
        Make(SLable::WidgetTypeName, "Fresh", sheet, 0.0f, 0.0f, 100.0f, 20.0f));
    // def is what the property declares and value is what a fresh label really returns; isDefault
    // says whether the two agree. RollInterval, for instance, declares 0.1 but reads 2, so it does
    // not count as default.
    struct TRow
    {
        const char* name;
        const char* type;
        const char* def;
        const char* help;
        const char* value;
        bool isDefault;
    };
    // A new label is transparent and rolls at 2 s per character: both differ from the
    // declared defaults, so a layout writer keeps them.
    const TRow rows[] = {
        {"AutoResize", "bool", "False", "", "False", true},
        {"LayoutText", "string", "", "", "", true},
        {"LableUseLayout", "bool", "False", "", "False", true},
        {"NormalTextColor", "color", "FFFFFFFF", "", "00000000", false},
        {"ResizeMode", "string", "", " Value is either \"Complete\" or \"RenderArea\".", "Complete",
         false},
        {"RollInterval", "float", "0.1", "", "2", false},
    };
    for (const TRow& row : rows)
    {
        const Property* property = lable->findProperty(row.name);
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->getDataType(), String(row.type)) << row.name;
        EXPECT_EQ(property->getHelp(), String(row.help)) << row.name;
        EXPECT_EQ(property->getDefault(lable), String(row.def)) << row.name;
        EXPECT_EQ(lable->getProperty(row.name), String(row.value)) << row.name;
        EXPECT_EQ(lable->isPropertyDefault(row.name), row.isDefault) << row.name;
    }
    EXPECT_FALSE(lable->IsUsingLayout());
    EXPECT_EQ(lable->GetRollInterval(), SLable::StartRollInterval);
    EXPECT_TRUE(lable->isRenderedStringValid()) << "the window's own parse waits for a text";

    lable->setProperty("NormalTextColor", "FF102030");
    lable->setProperty("ResizeMode", "RenderArea");
    lable->setProperty("RollInterval", "0.25");
    // The text form puts alpha first: FF102030 is alpha FF, red 10, green 20 and blue 30.
    EXPECT_EQ(lable->GetNormalTextColor().getARGB(), 0xFF102030u);
    EXPECT_EQ(lable->getProperty("NormalTextColor"), String("FF102030"));
    EXPECT_EQ(lable->GetResizeMode(), String("RenderArea"));
    EXPECT_FLOAT_EQ(lable->GetRollInterval(), 0.25f);

    // Taken while the label has no layout, as the base for the comparison after one is switched
    // on.
    const size_t plain = lable->GetUsedBytes();
    lable->setProperty("LableUseLayout", "True");
    EXPECT_TRUE(lable->IsUsingLayout());
    EXPECT_EQ(lable->getProperty("LableUseLayout"), String("True"));
    EXPECT_GT(lable->GetUsedBytes(), plain) << "the layout counts";
    ILayout* first = lable->GetLayout();
    lable->setProperty("LableUseLayout", "True");
    EXPECT_NE(lable->GetLayout(), nullptr);
    EXPECT_NE(lable->GetLayout(), first) << "each time a fresh layout";
    lable->setProperty("LableUseLayout", "False");
    EXPECT_EQ(lable->GetLayout(), nullptr);
}

TEST_F(SLableTest, TheMarkupIsLaidOutWhileTheWindowTextStaysAsItWas)
{
    SLable* lable = MakeLable("Text");
    lable->setText("window text");
    Watch(lable, EventTextChanged);
    lable->SetAutoResize(true);
    lable->SetResizeMode("RenderArea");
    // Drops what the setup has journalled, so that the single SetMarkup entry expected below can
    // only come from the property.
    layout->Take();

    // The two-character escape is a line break; the caller's text is left as it was.
    const std::string markup = "<Layout w=200><Seg a=b><a>abc\\nde</a></Seg></Layout>";
    // The C++ literal holds a backslash followed by an n, while the journal shows a real line
    // feed. The broken text is "abc" over "de": 3 x 10 = 30 wide and 2 x 20 = 40 high, with the
    // declared 200 ignored under "RenderArea".
    lable->setProperty("LayoutText", markup.c_str());
    EXPECT_EQ(layout->Of("SetMarkup"),
              (Strings{"SetMarkup <Layout w=200><Seg a=b><a>abc\nde</a></Seg></Layout>"}));
    EXPECT_EQ(PixelSize(lable).d_height, 40.0f) << "two lines";
    EXPECT_EQ(PixelSize(lable).d_width, 30.0f) << "the longer line";
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventTextChanged}));
    // Reading the property back gives the window text and not the markup just written, so a
    // handler of the change event cannot fetch the markup this way.
    EXPECT_EQ(lable->getProperty("LayoutText"), String("window text"));
    EXPECT_EQ(lable->getText(), String("window text"));

    // A null text changes nothing and tells nobody.
    layout->Take();
    lable->setAnsiText(nullptr);
    EXPECT_TRUE(layout->Take().empty());
    EXPECT_TRUE(TakeEvents().empty());

    // Without a layout the text still counts as changed, and the window text still stays.
    lable->SetLayout(nullptr);
    lable->setAnsiText("<Layout><Seg a=b><a>x</a></Seg></Layout>");
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventTextChanged}));
    EXPECT_EQ(lable->getText(), String("window text"));
}

TEST_F(SLableTest, AutoResizeTakesTheDeclaredWidthOrTheWidestLine)
{
    // "Complete" takes the declared width plus margins, 150 + 5 + 7 = 162. The other modes take
    // the widest line plus margins, 50 + 5 + 7 = 62, and an empty mode behaves like "RenderArea".
    struct TCase
    {
        const char* mode;
        float width;
    };
    // 150 declared with margins 5 and 7; the widest line "defgh" is 50.
    const TCase cases[] = {{"Complete", 162.0f}, {"RenderArea", 62.0f}, {"", 62.0f}};
    for (const TCase& c : cases)
    {
        // Each label is named after its mode, so the empty mode needs a name of its own.
        SLable* lable = MakeLable(c.mode[0] == '\0' ? "Empty" : c.mode);
        lable->setProperty("ResizeMode", c.mode);
        lable->setProperty("AutoResize", "True");
        lable->setAnsiText("<Layout w=150 ml=5 mr=7><Seg a=b><a>abc\ndefgh</a></Seg></Layout>");
        EXPECT_EQ(PixelSize(lable).d_width, c.width) << c.mode;
        EXPECT_EQ(PixelSize(lable).d_height, 40.0f) << c.mode;
        // The new width is purely in pixels: with no relative part left, resizing the parent does
        // not stretch the label.
        EXPECT_EQ(lable->getArea().d_max.d_x.d_scale - lable->getArea().d_min.d_x.d_scale, 0.0f);
    }

    // Off: the window keeps its size; switched on, it waits for the next text.
    SLable* fixed = MakeLable("Fixed");
    fixed->setAnsiText("<Layout w=150><Seg a=b><a>abc</a></Seg></Layout>");
    EXPECT_EQ(PixelSize(fixed).d_width, 300.0f);
    fixed->SetResizeMode("RenderArea");
    fixed->SetAutoResize(true);
    // Neither switch resizes by itself. The next text does: "abcd" without margins is 4 x 10 = 40
    // wide and one line of 20 high.
    EXPECT_EQ(PixelSize(fixed).d_width, 300.0f);
    fixed->setAnsiText("<Layout w=150><Seg a=b><a>abcd</a></Seg></Layout>");
    EXPECT_EQ(PixelSize(fixed).d_width, 40.0f);
    EXPECT_EQ(PixelSize(fixed).d_height, 20.0f);
}

TEST_F(SLableTest, RollingRevealsOneCharacterPerUpdateAndTellsWhenDone)
{
    SLable* lable = MakeLable("Roll");
    Watch(lable, SUIE_RollTextFinished);
    lable->setProperty("RollInterval", "0.1");
    lable->setAnsiText("<Layout w=200><Seg a=b><a>abcd</a></Seg></Layout>");
    lable->RollText();
    EXPECT_EQ(lable->IsRollingText(), 1u);
    EXPECT_EQ(layout->GetDrawLimit(), 0u) << "nothing shown yet";

    // 0.35 s frames against a 0.1 s interval: still one character per frame.
    std::vector<uint32_t> shown;
    for (int frame = 0; frame < 4; ++frame)
    {
        // One frame spans three whole intervals, yet the limit rises by one. The time left over
        // does not make later characters catch up.
        lable->update(0.35f);
        shown.push_back(layout->GetDrawLimit());
        // Events are drained in each frame, so a finish told too early would fail at its own
        // frame. It has to come with the update that shows the fourth and last character.
        EXPECT_EQ(TakeEvents().size(), frame == 3 ? 1u : 0u) << "frame " << frame;
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(lable->IsRollingText(), 0u);

    // Finished: more frames and a stop change nothing.
    lable->update(0.35f);
    lable->StopRollText();
    // Stopping a roll that has already ended leaves the limit at 4, unlike stopping one midway,
    // which lifts it altogether.
    EXPECT_EQ(layout->GetDrawLimit(), 4u);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SLableTest, ANewTextDuringARollContinuesFromTheCountShown)
{
    SLable* lable = MakeLable("Roll");
    Watch(lable, SUIE_RollTextFinished);
    lable->SetRollInterval(1.0f);
    lable->setAnsiText("<Layout w=200><Seg a=b><a>abc</a></Seg></Layout>");
    lable->RollText();
    // Time adds up over frames: 0.6 is short of 1.0, the second 0.6 makes 1.2 and shows one
    // character, and the full second after it shows another.
    lable->update(0.6f);
    EXPECT_EQ(layout->GetDrawLimit(), 0u) << "below the interval";
    lable->update(0.6f);
    lable->update(1.0f);
    EXPECT_EQ(layout->GetDrawLimit(), 2u);

    // The count of 2 carries over to the new text of six characters, so four more updates finish
    // it. The finish event fires once, for the new text, and never for the one that was replaced.
    lable->setAnsiText("<Layout w=200><Seg a=b><a>uvwxyz</a></Seg></Layout>");
    EXPECT_EQ(lable->IsRollingText(), 1u);
    EXPECT_EQ(layout->GetDrawLimit(), 2u);
    for (int frame = 0; frame < 4; ++frame)
        lable->update(1.0f);
    EXPECT_EQ(layout->GetDrawLimit(), 6u);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SUIE_RollTextFinished}));
}

TEST_F(SLableTest, ANewLabelRollsAtTwoSecondsPerCharacter)
{
    SLable* lable = MakeLable("Slow");
    lable->setAnsiText("<Layout w=200><Seg a=b><a>ab</a></Seg></Layout>");
    lable->RollText();
    lable->update(1.9f);
    EXPECT_EQ(layout->GetDrawLimit(), 0u);
    // 1.9 + 0.1 only just reaches 2 s, so an interval that is met exactly already counts.
    lable->update(0.1f);
    EXPECT_EQ(layout->GetDrawLimit(), 1u);
}

TEST_F(SLableTest, StoppingARollShowsTheWholeTextWithoutTheFinishEvent)
{
    SLable* lable = MakeLable("Stop");
    Watch(lable, SUIE_RollTextFinished);
    lable->SetRollInterval(0.1f);
    lable->setAnsiText("<Layout w=200><Seg a=b><a>abcd</a></Seg></Layout>");
    lable->RollText();
    lable->update(0.1f);
    lable->StopRollText();
    EXPECT_EQ(lable->IsRollingText(), 0u);
    // A roll cut short removes the limit instead of setting it to the length of the text, and the
    // update after it must not bring the roll back to life.
    EXPECT_EQ(layout->GetDrawLimit(), 0xFFFFFFFFu) << "everything drawn";
    lable->update(0.1f);
    EXPECT_EQ(layout->GetDrawLimit(), 0xFFFFFFFFu);
    EXPECT_TRUE(TakeEvents().empty());

    // Without a layout there is nothing to roll.
    lable->SetLayout(nullptr);
    lable->RollText();
    EXPECT_EQ(lable->IsRollingText(), 0u);
    lable->update(5.0f);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SLableTest, PickingFindsTheElementUnderAScreenPoint)
{
    // The picture's size has to be known before markup names it, as its place and the pick below
    // depend on the 10 x 20 given here.
    metrics.AddImage(u"pic", 10, 20);
    SLable* lable = MakeLable("Pick");
    lable->setAnsiText(
        "<Layout w=300><Seg a=b><a>abc</a><b t=pic gt=c1 id0=77>pic</b></Seg></Layout>");
    // The label stands at (10, 20): the picture at (30, 0) of it.
    const SLOElemInfo& hit = lable->PickupElem(41.0f, 21.0f);
    EXPECT_EQ(hit.GetElemType(), SLOET_IMAGE);
    EXPECT_EQ(hit.GetGameObjType(), 1);
    EXPECT_EQ(hit.GetGameObjIdByIdx(0), 77u);

    // A miss gives the defaults again, as does a label without a layout.
    const SLOElemInfo defaults;
    // Screen x 200 is 190 in the label, far to the right of the picture's end at 40.
    EXPECT_TRUE(lable->PickupElem(200.0f, 21.0f) == defaults);
    // Makes a hit the latest result again, so that a stale one would show once the layout is gone.
    lable->PickupElem(41.0f, 21.0f);
    lable->SetLayout(nullptr);
    EXPECT_TRUE(lable->PickupElem(41.0f, 21.0f) == defaults);
}

TEST_F(SLableTest, TheRichTextIsCutWhereTheParentsCutTheLabel)
{
    Window* parent = Make("DefaultWindow", "Parent", sheet, 0.0f, 0.0f, 100.0f, 100.0f);
    SLable* lable = MakeLable("Clipped", parent);
    // From (50, 60) only 100 - 50 = 50 by 100 - 60 = 40 pixels of the label lie inside the parent.
    // The clip is given in the label's own coordinates, so it starts at 0 0.
    lable->setPosition(UVector2(UDim(0, 50.0f), UDim(0, 60.0f)));
    layout->Take();
    Sys().renderGUI();
    const Strings clips = layout->Of("SetClipRect");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back(), "SetClipRect 0 0 50 40");
}

TEST_F(SLableTest, TheRendererNeedsALookButNotItsMainState)
{
    // The factory has to be known before setWindowRenderer asks for the renderer by its type name.
    WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalLable>>();
    SLable* lable = MakeLable("Drawn");
    lable->setWindowRenderer(SFalLable::TypeName);
    lable->setAnsiText("<Layout w=200><Seg a=b><a>ab</a></Seg></Layout>");
    layout->Take();
    // Without a look the renderer logs and leaves before it reaches the layout, so not even the
    // text is drawn.
    lable->getWindowRenderer()->render();
    EXPECT_EQ(log.Count("SFalLable::render: wlf is null. "), 1u);
    EXPECT_TRUE(layout->Of("Draw").empty());

    // The common window's look has no "main": the text is drawn all the same, at the origin.
    lable->setLookNFeel("Common/Window");
    // Forgets earlier calls, so the single DrawText below belongs to this render alone.
    metrics.ClearCalls();
    lable->getWindowRenderer()->render();
    EXPECT_EQ(layout->Of("Draw"), (Strings{"Draw 0 0"}));
    EXPECT_EQ(metrics.CallsOf("DrawText").size(), 1u);
    // The log keeps its entries, so a count still at 1 means that the second render added no
    // complaint.
    EXPECT_EQ(log.Count("SFalLable::render: wlf is null. "), 1u);

    // A plain label: nothing of a layout.
    lable->SetLayout(nullptr);
    // Nothing is checked afterwards: the point is that rendering gets through with no layout to
    // draw.
    lable->getWindowRenderer()->render();
}
} // namespace
