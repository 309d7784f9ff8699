/*
 * Checks when windows rebuild their quads, when the renderer's queue is filled again and when a
 * new translation alone is sent. The renderer's journal tells which buffers were queued, while a
 * buffer's own journal tells what was done to its geometry. A typical test changes a window, reads
 * the request flags on the window or System, runs `Frame` and compares the journals. Flags last
 * until a frame consumes them, so tests that add windows usually run one frame to settle them
 * before they measure anything.
 */
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::UVector2;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// A solid window that can hold a null draw-list entry, and that notes its own draws in a
// journal it is given (to order them against another buffer's clip calls).
class TProbeWindow : public TSolidQuadWindow
{
public:
    using TSolidQuadWindow::TSolidQuadWindow;

    // `at` counts draw-list entries from the back of the drawing order and must not exceed the
    // list's size.
    void InsertNullEntry(size_t at) { d_drawList.insert(d_drawList.begin() + at, nullptr); }
    // Takes out every null at once, and does nothing to a list without any, so the fixture can
    // call it on all windows.
    void RemoveNullEntries()
    {
        d_drawList.erase(std::remove(d_drawList.begin(), d_drawList.end(), nullptr),
                         d_drawList.end());
    }

    // Borrowed and optional: with null the window draws without noting anything.
    Journal* drawJournal = nullptr;

protected:
    // The note is written before the base class draws, so it precedes whatever this window's own
    // drawing records in the same journal.
    void drawSelf(bool skipSubmit) override
    {
        if (drawJournal)
            drawJournal->push_back(std::string("drawSelf ") + getName().c_str());
        TSolidQuadWindow::drawSelf(skipSubmit);
    }
};

// A 1024 x 768 sheet "root" on the fake renderer with two windows on it, "a" at (10, 20) and
// "b" at (300, 200), both 100 x 50, drawn once. Windows are owned by the fixture.
class WindowDrawingTest : public ::testing::Test
{
protected:
    // The closing `Frame` consumes the redraw and drawing-order requests raised by building the
    // tree. A test therefore starts with every window drawn and no request pending.
    WindowDrawingTest()
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
        root = Make("root", 0xFF000000, nullptr, 0, 0, 1024, 768);
        a = Make("a", 0xFFFF0000, root, 10, 20, 100, 50);
        b = Make("b", 0xFF00FF00, root, 300, 200, 100, 50);
        Sys().setGUISheet(root);
        Frame();
    }
    ~WindowDrawingTest() override
    {
        for (auto& window : windows)
        {
            // Nulls a test has put into the draw list are removed first, so that destroy() works
            // on a list of real windows.
            window->RemoveNullEntries();
            window->destroy();
        }
        windows.clear();
        log.reset();
        System::destroy();
    }

    // A null `parent` leaves the window unattached, as the sheet needs. The area is in pixels
    // relative to the parent, and is set before the window is attached.
    TProbeWindow* Make(const char* name, CEGUI::argb_t argb, Window* parent, float x, float y,
                       float w, float h)
    {
        windows.push_back(std::make_unique<TProbeWindow>(CEGUI::String(name), argb));
        TProbeWindow* window = windows.back().get();
        window->setDestroyedByParent(false);
        window->setArea(UDim(0, x), UDim(0, y), UDim(0, w), UDim(0, h));
        if (parent)
            parent->addChildWindow(window);
        return window;
    }

    static void MoveTo(Window* window, float x, float y)
    {
        window->setPosition(UVector2(UDim(0, x), UDim(0, y)));
    }

    // The downcast holds because the buffers come from `FakeRenderer`. The window must have a
    // buffer, as the pointer is dereferenced unchecked.
    static FakeGeometryBuffer& Buffer(const Window* window)
    {
        return static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
    }

    static bool Has(const Journal& journal, const std::string& entry)
    {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    // The entry the renderer's journal gets when this window's buffer is queued, which is how a
    // frame's journal is tied to windows.
    static std::string DrawOf(const Window* window) { return "draw " + Buffer(window).name; }

    /// Forgets every buffer's journal, runs one frame and returns the renderer's journal.
    Journal Frame()
    {
        // Both levels of journal are emptied, so what a test reads afterwards belongs to this one
        // frame only.
        renderer.journal.clear();
        for (auto& buffer : renderer.buffers)
            buffer->journal.clear();
        Sys().renderGUI();
        return renderer.journal;
    }

    static System& Sys() { return System::getSingleton(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
    std::vector<std::unique_ptr<TProbeWindow>> windows;
    TProbeWindow* root = nullptr;
    TProbeWindow* a = nullptr;
    TProbeWindow* b = nullptr;
};

TEST_F(WindowDrawingTest, RebuiltWindowsAreSubmittedInDrawListOrder)
{
    // The windows are marked in the order a, b, root, while the expected submission is root, a, b.
    // The order must thus come from the draw list and not from the order of the changes.
    Sys().setDrawingOrderChanged(true);
    a->SetColour(0xFFFF0000);
    b->SetColour(0xFF00FF00);
    root->SetColour(0xFF000000);
    // A new child goes to the back of the draw list: b lies behind a until raised.
    ASSERT_EQ(root->getDrawList().front(), b);
    b->moveToFront();
    EXPECT_EQ(Frame(),
              (Journal{"beginRendering", DrawOf(root), DrawOf(a), DrawOf(b), "endRendering"}));
    // The quad's six vertices are read back as one rectangle. It starts at (0, 0) although the
    // window is at (10, 20), since the position travels separately in the translation.
    ASSERT_EQ(Buffer(a).Quads().size(), 1u);
    EXPECT_EQ(Buffer(a).Quads()[0].rect, CEGUI::Rect(0, 0, 100, 50)) << "in the window's pixels";
    EXPECT_EQ(Buffer(a).translation, CEGUI::Vector3(10, 20, 0));
    EXPECT_EQ(CEGUI::argb_t(Buffer(a).Quads()[0].colours[0]), 0xFFFF0000u);
    // Drawing has to clear the marks as well, or the window would be rebuilt again in the next
    // frame.
    EXPECT_FALSE(a->getWindowFlags() & Window::WF_NOT_YET_DRAWN);
    EXPECT_EQ(a->getRedrawReasons(), 0u);
    EXPECT_FALSE(a->needsRedraw());
}

TEST_F(WindowDrawingTest, AFrameWithoutFlagsOnlySubmitsTheKeptQueue)
{
    const int rebuilds = a->Rebuilds();
    // No "beginRendering" appears, so the queue filled by the constructor's frame is used again as
    // it is.
    EXPECT_EQ(Frame(), Journal{"endRendering"});
    for (const auto& buffer : renderer.buffers)
        EXPECT_TRUE(buffer->journal.empty()) << buffer->name;
    EXPECT_EQ(a->Rebuilds(), rebuilds);
}

TEST_F(WindowDrawingTest, DrawingOrderAloneRendersTheSheetAndResubmitsEveryBuffer)
{
    // The change of order is requested without a redraw, which the next assertion confirms, so the
    // full submission below can only come from this flag.
    Sys().setDrawingOrderChanged(true);
    ASSERT_FALSE(Sys().isRedrawRequested());
    // b comes before a here because nothing has raised it: a later child starts further back.
    EXPECT_EQ(Frame(),
              (Journal{"beginRendering", DrawOf(root), DrawOf(b), DrawOf(a), "endRendering"}));
    EXPECT_FALSE(Has(Buffer(a).journal, "reset")) << "the geometry is kept";
    EXPECT_FALSE(Sys().isDrawingOrderChanged());
    EXPECT_FALSE(Sys().isRedrawRequested());
}

TEST_F(WindowDrawingTest, MovesInsideTheClipSendOnlyTheTranslation)
{
    const int rebuilds = a->Rebuilds();
    // The first move finds the window not yet known to be inside; the second is cached.
    for (float x : {20.0f, 30.0f})
    {
        // A move asks System for a redraw, yet the frame neither refills the queue nor touches the
        // vertices.
        MoveTo(a, x, 20);
        EXPECT_TRUE(Sys().isRedrawRequested());
        EXPECT_EQ(Frame(), Journal{"endRendering"}) << "no queue rebuild";
        const Journal& journal = Buffer(a).journal;
        EXPECT_FALSE(Has(journal, "reset")) << x;
        EXPECT_FALSE(Has(journal, "appendGeometry 6")) << x;
        EXPECT_TRUE(Has(journal, "setTranslation " + std::to_string(int(x)) + ",20,0")) << x;
        // The flush has to be last, after the new translation has been set in the buffer.
        EXPECT_EQ(journal.back(), "flushTransform") << x;
        EXPECT_TRUE(a->getWindowFlags() & Window::WF_INSIDE_CLIP);
    }
    // Two moves and still no call to populateGeometryBuffer, so position changes inside the clip
    // cost no geometry.
    EXPECT_EQ(a->Rebuilds(), rebuilds);
    EXPECT_EQ(a->getClipState(), 0u);
}

TEST_F(WindowDrawingTest, ContentChangesRebuildOnlyTheirWindow)
{
    const int rebuilds = a->Rebuilds();
    // The quad does not show the text, but a text change still counts as content and so forces a
    // rebuild.
    a->setText("new");
    EXPECT_EQ(a->getRedrawReasons(), unsigned(Window::RR_CONTENT));
    Frame();
    EXPECT_EQ(Buffer(a).journal,
              (Journal{"reset", "setActiveTexture null", "appendGeometry 6", "flushTransform"}));
    EXPECT_EQ(a->Rebuilds(), rebuilds + 1);
    // b is visited in the same frame, but its vertices stay: there is no reset and no append.
    EXPECT_EQ(Buffer(b).journal, Journal{"flushTransform"});

    a->SetColour(0xFF0000FF);
    Frame();
    // Still one quad after the second rebuild: the reset drops the old vertices before new ones
    // are appended.
    ASSERT_EQ(Buffer(a).Quads().size(), 1u);
    EXPECT_EQ(CEGUI::argb_t(Buffer(a).Quads()[0].colours[3]), 0xFF0000FFu);
}

TEST_F(WindowDrawingTest, AWindowOutsideItsClipHoldsNoGeometryUntilItComesBack)
{
    TProbeWindow* panel = Make("panel", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* c = Make("c", 0xFF808080, panel, 10, 10, 50, 50);
    Frame();
    ASSERT_TRUE(Buffer(c).hasGeometry());

    struct Case
    {
        float x;
        CEGUI::uint32 clipState;
        bool geometry;
        bool rebuilt;
    };
    // The panel is 200 wide and c is 50 wide. At x = 300 c starts past the right edge; at 10 it
    // spans 10 to 60, inside; at 180 it spans 180 to 230, so 30 pixels are cut off; at 20 it is
    // inside again. The steps build on each other, so their order matters.
    const Case cases[] = {
        {300, 2, false, false}, // wholly outside the panel
        {10, 0, true, true},    // back inside: built again
        {180, 1, true, true},   // partly outside
        {20, 0, true, true},    // inside again: leaving the partial state rebuilds
    };
    for (const Case& step : cases)
    {
        // Counted anew for each step, because the expected change is relative to the step before.
        const int rebuilds = c->Rebuilds();
        MoveTo(c, step.x, 10);
        Frame();
        EXPECT_EQ(c->getClipState(), step.clipState) << step.x;
        EXPECT_EQ(Buffer(c).hasGeometry(), step.geometry) << step.x;
        EXPECT_EQ(c->Rebuilds(), rebuilds + (step.rebuilt ? 1 : 0)) << step.x;
        // The buffer is reset in all four steps, also in the first, where nothing is appended
        // afterwards and the buffer ends up empty.
        EXPECT_TRUE(Has(Buffer(c).journal, "reset")) << step.x;
    }
}

TEST_F(WindowDrawingTest, AFrozenSubtreeIsNeitherDrawnNorAsksForRedraws)
{
    TProbeWindow* panel = Make("panel", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* c = Make("c", 0xFF808080, panel, 10, 10, 50, 50);
    Frame();
    panel->setNoRedraw(true);
    // c was never frozen itself; it reports frozen because its parent is.
    EXPECT_TRUE(c->isFrozen());
    EXPECT_FALSE(Sys().isRedrawRequested()) << "the setter redraws nothing";

    const int rebuilds = c->Rebuilds();
    c->SetColour(0xFFFFFFFF);
    EXPECT_FALSE(Sys().isRedrawRequested());
    // a's change and the new drawing order force a full pass over the sheet. The absence of panel
    // and c from the queue then shows that they were skipped, and not merely that no pass took
    // place.
    a->SetColour(0xFF00FFFF);
    Sys().setDrawingOrderChanged(true);
    const Journal frame = Frame();
    EXPECT_FALSE(Has(frame, DrawOf(panel)));
    EXPECT_FALSE(Has(frame, DrawOf(c)));
    EXPECT_TRUE(Has(frame, DrawOf(a)));
    EXPECT_TRUE(Buffer(c).journal.empty());
    EXPECT_EQ(c->Rebuilds(), rebuilds);

    panel->setNoRedraw(false);
    EXPECT_FALSE(Sys().isRedrawRequested());
    // Lifting the freeze raises no request, so the queue from the previous frame is submitted
    // again, still without panel and c.
    EXPECT_EQ(Frame(), Journal{"endRendering"});
    EXPECT_EQ(c->Rebuilds(), rebuilds) << "nothing was invalidated since";
}

TEST_F(WindowDrawingTest, ANullDrawListEntryIsLoggedAndSkipped)
{
    TProbeWindow* p = Make("p", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* x = Make("x", 0xFF808080, p, 0, 0, 10, 10);
    TProbeWindow* y = Make("y", 0xFF808080, p, 20, 0, 10, 10);
    // Index 1 puts the null between the entries of the two children, so the walk has to get past
    // it to reach the second.
    p->InsertNullEntry(1);
    Sys().setDrawingOrderChanged(true);
    // Messages from the set-up are dropped so that the comparison below sees this frame's log
    // alone.
    log->Clear();
    const Journal frame = Frame();
    EXPECT_EQ(log->Messages(), Journal{"Null point of child, parent is:  p"});
    EXPECT_TRUE(Has(frame, DrawOf(x)));
    EXPECT_TRUE(Has(frame, DrawOf(y)));
}

TEST_F(WindowDrawingTest, EffectClipWrapsTheWindowAndItsChildrenInTruncatedPixels)
{
    TProbeWindow* panel = Make("panel", 0xFF202020, root, 10.7f, 20.2f, 100.5f, 50);
    TProbeWindow* c = Make("c", 0xFF808080, panel, 5, 5, 20, 20);
    panel->setEffectClip(true);
    Sys().setDrawingOrderChanged(true);
    renderer.journal.clear();
    for (auto& buffer : renderer.buffers)
        buffer->journal.clear();
    // c notes its draw in the panel's journal, which puts the panel's clip calls, its own draw and
    // the child's draw into one ordered list.
    c->drawJournal = &Buffer(panel).journal;
    Sys().renderGUI();
    const Journal& journal = Buffer(panel).journal;
    ASSERT_FALSE(journal.empty());
    // The numbers are left, right, top, bottom. The right edge is 10.7 + 100.5 = 111.2, cut to
    // 111, and the bottom is 20.2 + 50 = 70.2, cut to 70. The edges are summed before truncation:
    // 10 + 100 would give 110.
    EXPECT_EQ(journal.front(), "startClip 10,111,20,70");
    const auto childDrawn = std::find(journal.begin(), journal.end(), "drawSelf c");
    const auto ownDraw = std::find(journal.begin(), journal.end(), "draw");
    ASSERT_NE(childDrawn, journal.end());
    EXPECT_LT(ownDraw, childDrawn);
    // The clip must stay open until the children are drawn, so its end is the last entry.
    EXPECT_EQ(journal.back(), "finishClip");
}

TEST_F(WindowDrawingTest, ShowingAndHidingRebuildTheQueue)
{
    a->hide();
    EXPECT_TRUE(Sys().isDrawingOrderChanged());
    EXPECT_TRUE(Sys().isRedrawRequested());
    // Masked, because hiding may set other reasons besides placement.
    EXPECT_EQ(a->getRedrawReasons() & Window::RR_PLACEMENT, unsigned(Window::RR_PLACEMENT));
    EXPECT_EQ(Frame(), (Journal{"beginRendering", DrawOf(root), DrawOf(b), "endRendering"}));

    a->invalidate(false);
    EXPECT_FALSE(Sys().isRedrawRequested()) << "a hidden window asks for nothing";

    a->show();
    EXPECT_TRUE(Sys().isDrawingOrderChanged());
    EXPECT_EQ(Frame(),
              (Journal{"beginRendering", DrawOf(root), DrawOf(b), DrawOf(a), "endRendering"}));

    // Shown under a hidden parent: the window takes no part in the queue yet.
    TProbeWindow* panel = Make("panel", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* c = Make("c", 0xFF808080, panel, 10, 10, 50, 50);
    panel->hide();
    c->hide();
    // Settles the requests raised by building and hiding, so that the flag checked below could
    // only come from c->show().
    Frame();
    c->show();
    EXPECT_FALSE(Sys().isDrawingOrderChanged());
}

TEST_F(WindowDrawingTest, InvalidateMarksOnceAndRecursesOnRequest)
{
    TProbeWindow* panel = Make("panel", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* c = Make("c", 0xFF808080, panel, 10, 10, 50, 50);
    Frame();
    ASSERT_FALSE(panel->needsRedraw());
    ASSERT_FALSE(c->needsRedraw());

    // Without recursion the mark stays on the panel, though System is still asked for a redraw.
    panel->invalidate(false);
    EXPECT_TRUE(panel->needsRedraw());
    EXPECT_TRUE(panel->getWindowFlags() & Window::WF_EFFECTS_NEED_PLACING);
    EXPECT_FALSE(c->needsRedraw());
    EXPECT_TRUE(Sys().isRedrawRequested());

    // The panel is already marked at this point. Stopping early at a marked window would leave c
    // unmarked, and its content stale.
    panel->invalidate(true);
    EXPECT_TRUE(c->needsRedraw()) << "recursive reaches a window already marked";
    const int rebuilds = c->Rebuilds();
    Frame();
    EXPECT_EQ(c->Rebuilds(), rebuilds + 1);
    EXPECT_FALSE(c->needsRedraw());
}

TEST_F(WindowDrawingTest, AFrozenEffectClipWindowMovedWithItsParentKeepsTheUiOnScreen)
{
    TProbeWindow* outer = Make("outer", 0xFF202020, root, 500, 400, 200, 100);
    TProbeWindow* f = Make("f", 0xFF808080, outer, 10, 10, 50, 50);
    f->setEffectClip(true);
    Frame();
    // Freezing outer covers f too, so the move below raises no redraw request from either of them.
    outer->setNoRedraw(true);
    MoveTo(outer, 510, 400);
    EXPECT_FALSE(Sys().isRedrawRequested()) << "frozen windows ask for no redraw";
    EXPECT_TRUE(Sys().isDrawingOrderChanged()) << "the effect clip must be queued again";

    // The queue is cleared by the changed drawing order; the sheet must fill it again.
    EXPECT_EQ(Frame(),
              (Journal{"beginRendering", DrawOf(root), DrawOf(b), DrawOf(a), "endRendering"}));
}

TEST_F(WindowDrawingTest, SceneContentInTheBufferMakesEveryMoveARedraw)
{
    // Without scene content the second of two moves is a cached one.
    MoveTo(a, 20, 20);
    Frame();
    MoveTo(a, 30, 20);
    EXPECT_FALSE(a->needsRedraw());
    Frame();

    // From here on the same pair of moves ends differently: the second is marked for placement,
    // and the inside-clip flag is not kept.
    Buffer(a).setFlagA();
    MoveTo(a, 40, 20);
    Frame();
    MoveTo(a, 50, 20);
    EXPECT_TRUE(a->needsRedraw());
    EXPECT_EQ(a->getRedrawReasons(), unsigned(Window::RR_PLACEMENT));
    EXPECT_FALSE(a->getWindowFlags() & Window::WF_INSIDE_CLIP);
}
} // namespace
