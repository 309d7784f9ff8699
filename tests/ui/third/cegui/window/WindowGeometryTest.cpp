/*
 * Checks how windows turn relative areas into pixel rectangles, clip them, scale and transform
 * them, and find the window under a point. The expected numbers follow from the 200 x 100 parent
 * on a sheet that fills the 1024 x 768 display, unless a test moves the parent. Setters change
 * window state at once, while most transform values reach the buffer only with `applyTransforms`,
 * so tests call it before they read the buffer or the stale flag. Renderers and surfaces are
 * locals of a test, which lends them to a window and takes them back before it returns.
 */
#include "engine/base/math/SMath.h"
#include "engine/graphic/ui/SUiTransform.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/render/RenderingSurface.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::Rect;
using CEGUI::Size;
using CEGUI::String;
using CEGUI::UDim;
using CEGUI::URect;
using CEGUI::UVector2;
using CEGUI::Vector2;
using CEGUI::Vector3;
using CEGUI::Window;

// A renderer whose inner rectangle is the outer one shrunk by `inset` on every side.
class TInsetRenderer : public CEGUI::WindowRenderer
{
public:
    // `d_window` is set by hand because tests plug the renderer straight into the window, and
    // getUnclippedInnerRect dereferences it.
    TInsetRenderer(Window* window, float insetPixels)
        : WindowRenderer(String("TInset")), inset(insetPixels)
    {
        d_window = window;
    }
    void render() override {}
    Rect getUnclippedInnerRect() const override
    {
        const Rect outer = d_window->getUnclippedOuterRect();
        return Rect(outer.d_left + inset, outer.d_top + inset, outer.d_right - inset,
                    outer.d_bottom - inset);
    }
    float inset;
};

// A window whose renderer and surface a test can set.
class TPlacedWindow : public TWindow
{
public:
    using TWindow::TWindow;
    // Stores a borrowed pointer and does nothing else; the caller keeps the renderer alive and
    // sets null before it goes.
    void SetRenderer(CEGUI::WindowRenderer* renderer) { d_windowRenderer = renderer; }
    void SetSurface(CEGUI::RenderingSurface* surface) { d_surface = surface; }
    ~TPlacedWindow() override
    {
        // Neither object belongs to the window, so both pointers are cleared before the base
        // destructor can see them.
        d_windowRenderer = nullptr;
        d_surface = nullptr;
    }
};

// URect takes edges and not a size, so the far corner is summed here: Box(5, 5, 20, 20) ends at
// (25, 25).
URect Box(float x, float y, float w, float h)
{
    return URect(UDim(0, x), UDim(0, y), UDim(0, x + w), UDim(0, y + h));
}

// A 200 x 100 parent at (0, 0) on the sheet.
class WindowGeometryTest : public TWindowFixture
{
protected:
    WindowGeometryTest()
    {
        sheet = Make("sheet");
        // Scale 1 with no offset makes the sheet follow the display size.
        sheet->setArea(URect(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0)));
        Sys().setGUISheet(sheet);
        parent = Make("parent");
        sheet->addChildWindow(parent);
        parent->setArea(Box(0, 0, 200, 100));
    }

    // These windows are kept in a list of their own, since `Make` creates plain `TWindow` objects
    // without the two setters.
    TPlacedWindow* MakePlaced(const char* name)
    {
        placed.push_back(std::make_unique<TPlacedWindow>(String("T"), String(name)));
        placed.back()->setDestroyedByParent(false);
        return placed.back().get();
    }

    static FakeGeometryBuffer& Buffer(const Window* window)
    {
        return *static_cast<FakeGeometryBuffer*>(window->getGeometryBuffer());
    }

    // Runs before the base fixture's destructor, and `placed` is freed in between. Placed windows
    // are thus gone before the others and System are destroyed.
    ~WindowGeometryTest() override
    {
        for (auto& window : placed)
            window->destroy();
    }

    // `sheet` and `parent` are borrowed from the base fixture's `windows`.
    TWindow* sheet;
    TWindow* parent;
    std::vector<std::unique_ptr<TPlacedWindow>> placed;
};

TEST_F(WindowGeometryTest, AreasOverAParentWithoutSizeLimits)
{
    TWindow* w = Make("w");
    parent->addChildWindow(w);

    w->setSize(UVector2(UDim(0, 1), UDim(0, 1)));
    EXPECT_EQ(w->getPixelSize(), Size(1, 1)) << "no minimum size";

    // Half of the parent's 200 plus 10 gives 110.
    w->setXPosition(0.5f, 10.0f);
    EXPECT_FLOAT_EQ(w->getAbsoluteXPosition(), 110.0f);
    EXPECT_FLOAT_EQ(w->getUnclippedOuterRect().d_left, 110.0f);
    // An absolute setter keeps the relative part and solves for the offset: 100 - 0.5 * 200 = 0.
    w->setAbsoluteXPosition(100);
    EXPECT_EQ(w->getXPosition(), UDim(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(w->getAbsoluteXPosition(), 100.0f);

    w->setYPosition(UDim(0, 7));
    w->setWidth(0.25f, 0.0f);
    w->setAbsoluteWidth(50);
    EXPECT_EQ(w->getWidth(), UDim(0.25f, 0.0f));
    // A quarter of 200 is 50, so a width of 60 leaves an offset of 10.
    w->setAbsoluteWidth(60);
    EXPECT_EQ(w->getWidth(), UDim(0.25f, 10.0f));
    EXPECT_EQ(w->getPosition(), UVector2(UDim(0.5f, 0), UDim(0, 7))) << "the position stays";
    EXPECT_FLOAT_EQ(w->getAbsoluteWidth(), 60.0f);
    w->setAbsolutePosition(20, 30);
    EXPECT_EQ(w->getAbsolutePosition(), Vector2(20, 30));
    // Again only the offset gives way: 20 - 0.5 * 200 = -80.
    EXPECT_EQ(w->getXPosition(), UDim(0.5f, -80.0f));

    // With right and bottom alignment the offsets count from the parent's far edges, so negative
    // ones move the window inwards: 200 - 10 = 190 and 100 - 20 = 80.
    w->setPosition(0, -10, 0, -20);
    w->setHorizontalAlignment(CEGUI::HA_RIGHT);
    w->setVerticalAlignment(CEGUI::VA_BOTTOM);
    EXPECT_FLOAT_EQ(w->getUnclippedOuterRect().d_right, 190.0f) << "10 px inside the right edge";
    EXPECT_FLOAT_EQ(w->getUnclippedOuterRect().d_bottom, 80.0f);
}

TEST_F(WindowGeometryTest, AreaEventsMovedThenSizedAndParentSizedForChildren)
{
    TWindow* w = Make("w");
    parent->addChildWindow(w);
    w->Watch(CEGUI::EventMoved);
    w->Watch(CEGUI::EventSized);
    // Attaching the window may already have recorded calls; only those of setArea are wanted.
    w->calls.clear();
    w->setArea(Box(5, 5, 20, 20));
    EXPECT_EQ(w->calls, (std::vector<std::string>{"event 1", "event 0"}));
    w->calls.clear();
    w->setArea(Box(5, 5, 20, 20));
    EXPECT_TRUE(w->calls.empty()) << "an unchanged area fires nothing";

    TWindow* other = Make("other");
    parent->addChildWindow(other);
    w->calls.clear();
    other->calls.clear();
    // w has pixel offsets only, so its rectangle stays the same, yet it reports both events.
    // `other` was never given an area and is merely told of the new parent size.
    parent->setSize(UVector2(UDim(0, 300), UDim(0, 150)));
    EXPECT_EQ(w->calls, (std::vector<std::string>{"parentSized", "event 1", "event 0"}))
        << "any non-zero number of the area counts as moved and sized";
    EXPECT_EQ(other->calls, (std::vector<std::string>{"parentSized"}));
}

TEST_F(WindowGeometryTest, ARelativeChildFollowsItsParentsSize)
{
    TWindow* w = Make("w");
    parent->addChildWindow(w);
    // The edges are 0.5 * 200 = 100 and 200 across, and 0 and 0.5 * 100 = 50 down. With a 400 x 40
    // parent they become 200 to 400 and 0 to 20.
    w->setArea(URect(UDim(0.5f, 0), UDim(0, 0), UDim(1, 0), UDim(0.5f, 0)));
    EXPECT_EQ(w->getPixelSize(), Size(100, 50));
    parent->setSize(UVector2(UDim(0, 400), UDim(0, 40)));
    EXPECT_EQ(w->getPixelSize(), Size(200, 20));
    EXPECT_EQ(w->getUnclippedOuterRect(), Rect(200, 0, 400, 20));
}

TEST_F(WindowGeometryTest, RectanglesClipToTheParentAndItsKindOfContent)
{
    TPlacedWindow* frame = MakePlaced("frame");
    sheet->addChildWindow(frame);
    // A local that dies before `frame` does, hence the SetRenderer(nullptr) at the end of the
    // test.
    TInsetRenderer inset(frame, 10);
    frame->SetRenderer(&inset);
    // The outer rectangle runs from (100, 100) to (300, 200); taking 10 off each side gives the
    // inner one.
    frame->setArea(Box(100, 100, 200, 100));
    EXPECT_EQ(frame->getUnclippedInnerRect(), Rect(110, 110, 290, 190))
        << "the renderer decides the inner rectangle";

    TWindow* outside = Make("outside");
    frame->addChildWindow(outside);
    // Placement starts at the inner corner (110, 110), so left is 110 - 50 = 60 and top is 110 +
    // 10 = 120. The clipper then cuts the left side back to 110, and the hit rectangle follows it.
    outside->setArea(Box(-50, 10, 100, 20));
    EXPECT_EQ(outside->getPixelSize(), Size(100, 20));
    EXPECT_EQ(outside->getUnclippedOuterRect(), Rect(60, 120, 160, 140))
        << "placed in the parent's inner rectangle";
    EXPECT_EQ(outside->getOuterRectClipper(), Rect(110, 120, 160, 140));
    EXPECT_EQ(outside->getHitTestRect(), Rect(110, 120, 160, 140));
    EXPECT_TRUE(outside->isHit(Vector2(120, 130)));
    EXPECT_FALSE(outside->isHit(Vector2(80, 130))) << "outside the parent";

    TWindow* nonClient = Make("nonClient");
    frame->addChildWindow(nonClient);
    // A non-client window is placed and clipped by the outer rectangle: left is 100 - 50 = 50, cut
    // back to 100.
    nonClient->setNonClientWindow(true);
    nonClient->setArea(Box(-50, 0, 100, 20));
    EXPECT_EQ(nonClient->getUnclippedOuterRect(), Rect(50, 100, 150, 120));
    EXPECT_EQ(nonClient->getOuterRectClipper(), Rect(100, 100, 150, 120))
        << "clipped to the parent's outer rectangle";

    // Without the parent's clip the whole rectangle remains, and the buffer's clip widens to the
    // display.
    outside->setClippedByParent(false);
    EXPECT_EQ(outside->getOuterRectClipper(), Rect(60, 120, 160, 140));
    EXPECT_EQ(Buffer(outside).clip, Rect(0, 0, 1024, 768));
    frame->SetRenderer(nullptr);
}

TEST_F(WindowGeometryTest, ScaleMultipliesDownTheTreeAboutEachScalePivot)
{
    TWindow* child = Make("child");
    TWindow* grandchild = Make("grandchild");
    parent->addChildWindow(child);
    child->addChildWindow(grandchild);
    parent->setScale(2);
    EXPECT_FLOAT_EQ(child->getEffectiveScale(), 2.0f);
    EXPECT_FLOAT_EQ(grandchild->getEffectiveScale(), 2.0f);
    EXPECT_FLOAT_EQ(child->getScale(), 1.0f);
    // Effective scale is the product down the tree, 2 * 0.5 = 1 for the grandchild, while getScale
    // gives the window's own factor only.
    child->setScale(0.5f);
    EXPECT_FLOAT_EQ(grandchild->getEffectiveScale(), 1.0f);
    parent->setScale(1);

    TWindow* w = Make("w");
    parent->addChildWindow(w);
    w->setArea(Box(0, 0, 100, 100));
    // The pivot is at (50, 50), so the origin maps to 50 + (0 - 50) * 2 = -50 on both axes.
    w->setScalePivot(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    w->setScale(2);
    EXPECT_EQ(w->mapScaledPoint(Vector2(0, 0)), Vector2(-50, -50));
    EXPECT_EQ(Buffer(w).transformPosition, Vector3(-50, -50, 0)) << "the drawn origin";
    // Scaling about the pivot moves the transform position; the translation stays at the unscaled
    // corner.
    EXPECT_EQ(Buffer(w).translation, Vector3(0, 0, 0));
}

TEST_F(WindowGeometryTest, TransformsReachInheritingChildrenOnly)
{
    TWindow* child = Make("child");
    TWindow* keeper = Make("keeper");
    TWindow* underKeeper = Make("underKeeper");
    parent->addChildWindow(child);
    parent->addChildWindow(keeper);
    keeper->addChildWindow(underKeeper);
    // The keeper also shields its descendants: underKeeper inherits by default but has nothing to
    // inherit from it.
    keeper->setInheritTransform(false);

    parent->setTransformRotation(0, 0, 45);
    EXPECT_EQ(child->getTransformRotation(), Vector3(0, 0, 45));
    EXPECT_EQ(keeper->getTransformRotation(), Vector3(0, 0, 0));
    EXPECT_EQ(underKeeper->getTransformRotation(), Vector3(0, 0, 0));
    EXPECT_TRUE(child->getMotionFlags() & Window::MF_TRANSFORMS_STALE);

    // Applying clears the stale flags, so a flag seen after the next setter was raised by that
    // setter.
    parent->applyTransforms();
    child->applyTransforms();
    Buffer(parent).journal.clear();
    // The change of 0.00005 is below the tolerance, so the old value is kept and neither window
    // becomes stale.
    parent->setTransformRotation(0, 0, 45.00005f);
    EXPECT_FLOAT_EQ(parent->getTransformRotation().d_z, 45.0f) << "equal within 0.0001";
    EXPECT_FALSE(parent->getMotionFlags() & Window::MF_TRANSFORMS_STALE);
    EXPECT_FALSE(child->getMotionFlags() & Window::MF_TRANSFORMS_STALE);

    parent->setTransformScale(1, 1, 1);
    EXPECT_FALSE(parent->getMotionFlags() & Window::MF_TRANSFORMS_STALE) << "equal bit for bit";
    parent->setTransformScale(1, 1, 1.00001f);
    EXPECT_TRUE(parent->getMotionFlags() & Window::MF_TRANSFORMS_STALE)
        << "the scale has no tolerance";
    // The tiny change of scale is passed on to the inheriting child as well.
    EXPECT_FLOAT_EQ(child->getTransfromScale().d_z, 1.00001f);

    parent->setTransformPivot(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    EXPECT_EQ(parent->getTransformPivot(), Vector3(100, 50, 0));
    EXPECT_TRUE(parent->isTransformPivotGivenAsUVector2());

    // Attached after the transforms were set, so this shows that a new child takes them over from
    // its parent on joining.
    TWindow* late = Make("late");
    parent->addChildWindow(late);
    EXPECT_EQ(late->getTransformRotation(), Vector3(0, 0, 45));
    EXPECT_EQ(late->getTransformPivot(), Vector3(100, 50, 0));
    EXPECT_FLOAT_EQ(late->getTransfromScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(late->getTransfromScale().d_z, 1.00001f);
}

TEST_F(WindowGeometryTest, TransformsReachTheBufferInOrder)
{
    TWindow* w = Make("w");
    parent->addChildWindow(w);
    w->setArea(Box(10, 20, 40, 30));
    // Half of the width 40 puts the pivot at 20, relative to the window.
    w->setPivot(UVector2(UDim(0.5f, 0), UDim(0, 0)));
    // The transform pivot is given in screen pixels but sent relative to the window's corner: 30 -
    // 10 = 20 and 40 - 20 = 20, with the depth of 2 unchanged.
    w->setTransformPivot(30, 40, 2);
    w->setTransformRotation(0, 0, 90);
    w->setTransformScale(2, 3, 1);
    Buffer(w).journal.clear();
    w->applyTransforms();
    EXPECT_EQ(Buffer(w).journal,
              (std::vector<std::string>{"setTranslation 10,20,0", "setTransformPosition 10,20,0",
                                        "setPivot 20,0,0", "setRotation 0,0,0",
                                        "setTransformRotation 0,0,90", "setTransformPivot 20,20,2",
                                        "setTransformScale 2,3,1", "setClippingRegion"}));
    EXPECT_EQ(Buffer(w).clip, Rect(0, 0, 200, 100)) << "the parent's inner clipper";
    EXPECT_FALSE(w->getMotionFlags() & Window::MF_TRANSFORMS_STALE);

    w->Watch(CEGUI::EventRotated);
    Buffer(w).journal.clear();
    // Unlike the transform setters, this one writes to the buffer immediately, without
    // applyTransforms.
    w->setZRotation(30);
    EXPECT_EQ(Buffer(w).journal,
              (std::vector<std::string>{"setRotation 0,0,30", "setPivot 20,0,0"}));
    EXPECT_EQ(w->calls.back(), "event 20");

    // Clears the stale flag first, so that it can only come back through the parent's new
    // alignment.
    w->applyTransforms();
    parent->setHorizontalAlignment(CEGUI::HA_CENTRE);
    EXPECT_TRUE(w->getMotionFlags() & Window::MF_TRANSFORMS_STALE) << "an ancestor's alignment";
    // Centring puts the parent at (1024 - 200) / 2 = 412, and the child's own 10 makes 422.
    EXPECT_FLOAT_EQ(w->getUnclippedOuterRect().d_left, 10.0f + (1024.0f - 200.0f) / 2.0f);
}

// The point where the buffer's transform puts the window point `local`.
Vector2 Projected(const FakeGeometryBuffer& buffer, const Vector2& local)
{
    // Only copies the three components from the toolkit's vector type into the engine's.
    auto engine = [](const Vector3& v) { return SVector3{v.d_x, v.d_y, v.d_z}; };
    SVector3 point{local.d_x, local.d_y, 0.0f};
    // The point is projected in place, with the same variable as input and output.
    STransformPointsProjected(
        SUiTransform::MainMatrix(engine(buffer.transformPosition), engine(buffer.transformRotation),
                                 engine(buffer.transformPivot), engine(buffer.transformScale)),
        &point, &point, 1);
    return Vector2(point.x, point.y);
}

TEST_F(WindowGeometryTest, HitTestsUndoTheParentsRotation)
{
    parent->setArea(Box(100, 100, 200, 100));
    TWindow* child = Make("child");
    parent->addChildWindow(child);
    child->setArea(Box(0, 0, 50, 100));
    parent->setTransformPivot(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    parent->setTransformRotation(0, 0, 90);
    parent->applyTransforms();

    // (125, 150) is the child's centre before the rotation: (25, 50) inside a parent at (100,
    // 100).
    const Vector2 onChild(125, 150);
    // The rotation centre is (200, 150) on the screen. The child's centre lies 75 to the left of
    // it, so a quarter turn puts it at x = 200, 75 above or below. The absolute value leaves the
    // sense of rotation open.
    const Vector2 rotated = Projected(Buffer(parent), Vector2(25, 50));
    EXPECT_NEAR(rotated.d_x, 200.0f, 0.01f);
    EXPECT_NEAR(std::abs(rotated.d_y - 150.0f), 75.0f, 0.01f);
    EXPECT_EQ(parent->getChildAtPosition(rotated), child);
    // After the turn the parent covers only x from 150 to 250, so a point at x = 125 finds
    // nothing.
    EXPECT_EQ(parent->getChildAtPosition(onChild), nullptr)
        << "the child's unrotated place is empty";
    // Unprojecting must lead back to the unrotated point, which is the space that child rectangles
    // are kept in.
    const Vector2 back = parent->getUnprojectedPosition(rotated);
    EXPECT_NEAR(back.d_x, onChild.d_x, 0.01f);
    EXPECT_NEAR(back.d_y, onChild.d_y, 0.01f);
}

TEST_F(WindowGeometryTest, PassThroughAndDisabledWindowsInHitTests)
{
    TWindow* glass = Make("glass");
    TWindow* button = Make("button");
    parent->addChildWindow(glass);
    glass->addChildWindow(button);
    glass->setArea(Box(0, 0, 100, 100));
    button->setArea(Box(10, 10, 20, 20));
    // The glass itself is passed over as a target, but the search still goes into its children.
    // getChildAtPosition ignores the setting and returns it.
    glass->setMousePassThroughEnabled(true);
    EXPECT_EQ(parent->getTargetChildAtPosition(Vector2(15, 15)), button);
    EXPECT_EQ(parent->getTargetChildAtPosition(Vector2(50, 50)), nullptr);
    EXPECT_EQ(parent->getChildAtPosition(Vector2(50, 50)), glass);

    button->setEnabled(false);
    EXPECT_EQ(parent->getTargetChildAtPosition(Vector2(15, 15)), nullptr);
    // The second argument admits disabled windows to the search.
    EXPECT_EQ(parent->getTargetChildAtPosition(Vector2(15, 15), true), button);
    // With this set the button counts as a hit and as a target while still disabled, without the
    // extra argument.
    button->setDisableClickable(true);
    EXPECT_TRUE(button->isHit(Vector2(15, 15)));
    EXPECT_EQ(parent->getTargetChildAtPosition(Vector2(15, 15)), button);
}

TEST_F(WindowGeometryTest, RenderingContextOfAnOwnSurfaceStartsAtTheDrawnOrigin)
{
    // Declared in the test and only lent to the window, so it has to be detached before it goes
    // out of scope.
    CEGUI::RenderingSurface surface(renderer.display);
    TPlacedWindow* w = MakePlaced("w");
    parent->addChildWindow(w);
    w->setArea(Box(0, 0, 100, 100));
    w->SetSurface(&surface);
    w->setScalePivot(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    w->setScale(2);
    CEGUI::RenderingContext ctx;
    w->getRenderingContext(ctx);
    EXPECT_EQ(ctx.surface, &surface);
    EXPECT_EQ(ctx.owner, w);
    // The offset includes the scale about the pivot (50, 50): 50 - 50 * 2 = -50.
    EXPECT_EQ(ctx.offset, Vector2(-50, -50));

    TWindow* inner = Make("inner");
    w->addChildWindow(inner);
    CEGUI::RenderingContext innerCtx;
    inner->getRenderingContext(innerCtx);
    EXPECT_EQ(innerCtx.owner, w) << "the parent's context";
    // The child is detached while its parent still has the surface, and the surface is withdrawn
    // afterwards.
    w->removeChildWindow(inner);
    w->SetSurface(nullptr);

    // A sheet without a surface or a parent falls back to the renderer's default root, which no
    // window owns.
    CEGUI::RenderingContext rootCtx;
    sheet->getRenderingContext(rootCtx);
    EXPECT_EQ(rootCtx.surface, &renderer.getDefaultRenderingRoot());
    EXPECT_EQ(rootCtx.owner, nullptr);
}

TEST_F(WindowGeometryTest, AbsoluteScreenPositionAndPivotGoThroughTheParent)
{
    parent->setArea(Box(30, 40, 200, 100));
    TWindow* w = Make("w");
    parent->addChildWindow(w);
    w->setArea(Box(5, 6, 50, 20));
    // The parent's corner is added to the window's own: 30 + 5 = 35 and 40 + 6 = 46.
    EXPECT_FLOAT_EQ(w->getAbsoluteScreenXPosition(), 35.0f);
    EXPECT_FLOAT_EQ(w->getAbsoluteScreenYPosition(), 46.0f);
    EXPECT_FLOAT_EQ(parent->getAbsoluteScreenXPosition(), 30.0f);
    // The pivot was not set, so it is the middle of the window, 50 / 2 and 20 / 2, without the
    // screen position.
    EXPECT_FLOAT_EQ(w->getAbsolutePivotX(), 25.0f);
    EXPECT_FLOAT_EQ(w->getAbsolutePivotY(), 10.0f);
}
} // namespace
