/*
 * Checks the view's geometry, its layer's pixel size, reference counts and the tree of subviews.
 * Views are counted objects: Alloc gives the caller one reference, which each test ends with
 * Release, and a superview holds another on each of its subviews. The layer belongs to its view
 * but is counted too, so it can outlive it. Its size in pixels follows the view's bounds and
 * scale.
 */
#include "platform/SPlatformView.h"

#include <gtest/gtest.h>

#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"

TEST(SPlatformViewTest, InitWithFrameSetsFrameBoundsAndLayer)
{
    SPlatformView* view = SPlatformView::Alloc();
    // Before InitWithFrame the view has no size, and so its layer has no pixels.
    EXPECT_EQ(0u, view->GetLayer()->GetPixelWidth());
    view->SetContentScaleFactor(3.0f);
    ASSERT_EQ(1u, view->InitWithFrame(SPlatformRect{10.0f, 20.0f, 480.0f, 320.0f}));

    const SPlatformRect frame = view->GetFrame();
    EXPECT_EQ(10.0f, frame.X);
    EXPECT_EQ(20.0f, frame.Y);
    const SPlatformRect bounds = view->GetBounds();
    EXPECT_EQ(0.0f, bounds.X);
    EXPECT_EQ(0.0f, bounds.Y);
    EXPECT_EQ(480.0f, bounds.Width);
    EXPECT_EQ(320.0f, bounds.Height);
    // The 3 set before InitWithFrame is gone: the init sets the scale back to 1, so a scale has to
    // be set after it.
    EXPECT_EQ(1.0f, view->GetContentScaleFactor());
    EXPECT_EQ(1.0f, view->GetTransform().A);
    EXPECT_EQ(480u, view->GetLayer()->GetPixelWidth());
    EXPECT_EQ(320u, view->GetLayer()->GetPixelHeight());

    // The drawable's pixels follow the scale and the bounds.
    view->SetContentScaleFactor(2.0f);
    EXPECT_EQ(960u, view->GetLayer()->GetPixelWidth());
    EXPECT_EQ(640u, view->GetLayer()->GetPixelHeight());
    // The width is 10.25 * 2 = 20.5 pixels, the height -4 * 2 = -8. A negative size gives 0
    // pixels, not a huge unsigned number.
    view->SetBounds(SPlatformRect{0.0f, 0.0f, 10.25f, -4.0f});
    EXPECT_EQ(21u, view->GetLayer()->GetPixelWidth()); // 20.5 rounds up
    EXPECT_EQ(0u, view->GetLayer()->GetPixelHeight());
    view->Release();
}

TEST(SPlatformViewTest, RefusedInitChangesNothing)
{
    SPlatformView* view = SPlatformView::Alloc();
    ASSERT_EQ(1u, view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 8.0f, 4.0f}));
    // Makes the next init fail. The view keeps its frame of 8 by 4 and the layer its pixels, so a
    // caller can go on with the old state.
    SPlatformSetFault(SPLATFORM_FAULT_VIEW_INIT, 1);
    EXPECT_EQ(0u, view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f}));
    SPlatformClearFaults();
    EXPECT_EQ(8.0f, view->GetFrame().Width);
    EXPECT_EQ(8u, view->GetLayer()->GetPixelWidth());
    view->Release();
}

TEST(SPlatformViewTest, LayerOutlivesItsViewWhileRetained)
{
    SPlatformView* view = SPlatformView::Alloc();
    view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 4.0f, 2.0f});
    SPlatformRef<SPlatformLayer> layer;
    layer.Reset(view->GetLayer());
    // One reference is the view's and one is held by layer. After the view's release only the
    // second is left, and the layer keeps its size and can still be changed.
    EXPECT_EQ(2u, layer->GetRetainCount());
    view->Release();
    EXPECT_EQ(1u, layer->GetRetainCount());
    EXPECT_EQ(4u, layer->GetPixelWidth());
    layer->SetDrawableProperties(1, SPLATFORM_COLOR_RGB565);
    EXPECT_EQ(1u, layer->GetRetainedBacking());
    EXPECT_EQ(SPLATFORM_COLOR_RGB565, layer->GetColorFormat());
}

TEST(SPlatformViewTest, TransformScaleScalesTheLinearPart)
{
    SPlatformTransform transform{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    // A and B are multiplied by the first factor, C and D by the second: 2 * 0.5 = 1 and 3 * 2 =
    // 6. The translation stays 5, 6.
    const SPlatformTransform scaled = SPlatformTransformScale(transform, 0.5f, 2.0f);
    EXPECT_EQ(0.5f, scaled.A);
    EXPECT_EQ(1.0f, scaled.B);
    EXPECT_EQ(6.0f, scaled.C);
    EXPECT_EQ(8.0f, scaled.D);
    EXPECT_EQ(5.0f, scaled.TX);
    EXPECT_EQ(6.0f, scaled.TY);
}

TEST(SPlatformViewTest, SubviewsStackByIndexAndMoveBetweenSuperviews)
{
    SPlatformView* root = SPlatformView::Alloc();
    SPlatformView* other = SPlatformView::Alloc();
    SPlatformView* a = SPlatformView::Alloc();
    SPlatformView* b = SPlatformView::Alloc();
    SPlatformView* c = SPlatformView::Alloc();
    root->InsertSubview(a, 1); // cut to the count: the first view
    // An index past the end is cut to the count, so the order grows as a, then a b, and with c put
    // in at 0 it is c a b.
    root->InsertSubview(b, 2);
    root->InsertSubview(c, 0);
    EXPECT_EQ(3u, root->GetSubviewCount());
    EXPECT_EQ(c, root->GetSubview(0));
    EXPECT_EQ(a, root->GetSubview(1));
    EXPECT_EQ(b, root->GetSubview(2));
    EXPECT_EQ(nullptr, root->GetSubview(3));
    EXPECT_EQ(root, a->GetSuperview());
    EXPECT_EQ(2u, a->GetRetainCount()) << "the superview holds a retain";

    // Inserting again moves the view; another superview takes it out of this one.
    root->InsertSubview(b, 0);
    EXPECT_EQ(0, root->IndexOfSubview(b));
    // The order in root was b c a. Moving a drops root's reference and adds other's, so its count
    // stays 2.
    other->AddSubview(a);
    EXPECT_EQ(-1, root->IndexOfSubview(a));
    EXPECT_EQ(other, a->GetSuperview());
    EXPECT_EQ(2u, a->GetRetainCount());

    c->RemoveFromSuperview();
    c->RemoveFromSuperview(); // without a superview: nothing
    EXPECT_EQ(nullptr, c->GetSuperview());
    EXPECT_EQ(1u, c->GetRetainCount());
    root->InsertSubview(root, 0); // never into itself
    // Only b is left: a moved to other and c was removed, and root was not added to itself.
    EXPECT_EQ(1u, root->GetSubviewCount());

    // A superview that goes releases its subviews and they forget it.
    other->Release();
    EXPECT_EQ(nullptr, a->GetSuperview());
    EXPECT_EQ(1u, a->GetRetainCount());
    // These end the test's own references. other is not in the list because it was released above.
    for (SPlatformView* view : {root, a, b, c})
        view->Release();
}

TEST(SPlatformViewTest, FrameChangesKeepTheBoundsOriginAndNoteTheAnimation)
{
    SPlatformView* view = SPlatformView::Alloc();
    view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f});
    view->SetFrameAnimated(SPlatformRect{0.0f, -15.0f, 480.0f, 320.0f}, "ResizeView", 0.3f);
    EXPECT_FLOAT_EQ(-15.0f, view->GetFrame().Y);
    // Moving the frame to -15 places the view in its superview; the bounds are its own coordinates
    // and still start at 0.
    EXPECT_FLOAT_EQ(0.0f, view->GetBounds().Y);
    EXPECT_FLOAT_EQ(320.0f, view->GetBounds().Height);
    EXPECT_EQ("ResizeView", view->GetAnimationName());
    EXPECT_FLOAT_EQ(0.3f, view->GetAnimationSeconds());
    view->SetFrame(SPlatformRect{1.0f, 2.0f, 10.0f, 20.0f});
    // A plain SetFrame resizes the layer too: 20 points at a scale of 1 are 20 pixels.
    EXPECT_EQ(20u, view->GetLayer()->GetPixelHeight());
    view->Release();
}
