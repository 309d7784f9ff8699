/*
 * Draws the root view's subviews onto a canvas, and only when something differs from the last
 * drawing. Compose lists what is shown, compares it with the stored list, and also asks the render
 * view's layer for its present count and the painters whether they need a new paint. If anything
 * changed it clears the canvas and draws the subviews in order, each by the render frame, its
 * painter or its pictures. Changing the root or a painter resets m_composed, which forces the next
 * Compose with a root to draw. Decoded pictures are kept by path until the decoder is set again.
 */
#include "platform/canvas/SPlatformViewCompositor.h"

#include <algorithm>
#include <cmath>

#include "platform/SPlatformLayer.h"
#include "platform/SPlatformView.h"
#include "platform/canvas/IPlatformViewPainter.h"

namespace
{
// A subview without a frame stands for one that fills its superview.
SPlatformRect PlaceIn(const SPlatformRect& frame, const SPlatformRect& superview)
{
    // The result is in the superview's own points, so a filling view starts at 0, 0 and the
    // superview's origin is not used. One side of zero is enough to count as no frame.
    if (frame.Width > 0.0f && frame.Height > 0.0f)
        return frame;
    return SPlatformRect{0.0f, 0.0f, superview.Width, superview.Height};
}

// The axis-aligned box that `toCanvas` maps `rect` onto.
SPlatformRect Box(const SPlatformTransform& toCanvas, const SPlatformRect& rect)
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // Bit 0 of `corner` picks the right side and bit 1 the lower one. Taking the extremes keeps
    // the size positive under a turn: 320 x 480 through SPlatformQuarterTurn(320) becomes 480 x
    // 320 at the origin.
    for (int corner = 0; corner < 4; ++corner)
    {
        const float x = rect.X + (corner & 1 ? rect.Width : 0.0f);
        const float y = rect.Y + (corner & 2 ? rect.Height : 0.0f);
        const float cx = toCanvas.A * x + toCanvas.C * y + toCanvas.TX;
        const float cy = toCanvas.B * x + toCanvas.D * y + toCanvas.TY;
        left = corner == 0 ? cx : std::min(left, cx);
        right = corner == 0 ? cx : std::max(right, cx);
        top = corner == 0 ? cy : std::min(top, cy);
        bottom = corner == 0 ? cy : std::max(bottom, cy);
    }
    return SPlatformRect{left, top, right - left, bottom - top};
}

// The box starts on whole pixels and is `width` x `height` pixels.
bool IsPixelAligned(const SPlatformRect& box, uint32_t width, uint32_t height)
{
    const float limit = 1048576.0f; // whole numbers stay exact in a float below it
    // The limit also keeps the later conversion of the origin to int32_t in range; a NaN fails the
    // comparisons.
    return std::fabs(box.X) < limit && std::fabs(box.Y) < limit && box.X == std::floor(box.X) &&
           box.Y == std::floor(box.Y) && box.Width == static_cast<float>(width) &&
           box.Height == static_cast<float>(height);
}

bool SameFrame(const SPlatformRect& a, const SPlatformRect& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}
} // namespace

// Defined here, where SPlatformView is a complete type; the header only declares it while m_root
// holds a reference to one.
SPlatformViewCompositor::SPlatformViewCompositor() = default;
SPlatformViewCompositor::~SPlatformViewCompositor() = default;

void SPlatformViewCompositor::SetImageDecoder(SDecodeImageFileFunc decode,
                                              SFreeImageDataFunc release)
{
    m_decode = decode;
    m_release = release;
    // Paths that failed are remembered as empty, so they must be forgotten for the new decoder to
    // get a try at them.
    m_pictures.clear();
}

void SPlatformViewCompositor::SetRoot(SPlatformView* root)
{
    m_root.Reset(root);
    m_lastShown.clear();
    m_composed = 0;
}

// The map is keyed by the view's address and owns neither side, so an entry has to be removed
// before its view or painter goes.
void SPlatformViewCompositor::SetPainter(SPlatformView* view, IPlatformViewPainter* painter)
{
    if (painter != nullptr)
        m_painters[view] = painter;
    else
        m_painters.erase(view);
    m_composed = 0;
}

// Compose calls every registered painter, even one whose view is not under the root, so a painter
// left here after its end would still be called.
void SPlatformViewCompositor::RemovePainter(IPlatformViewPainter* painter)
{
    for (auto it = m_painters.begin(); it != m_painters.end();)
        it = it->second == painter ? m_painters.erase(it) : std::next(it);
    m_composed = 0;
}

// Lists a view before its subviews, in drawing order, so a reordering counts as a change too. It
// does not go below the render view or a painted view: the present count and NeedsPaint report
// their changes.
void SPlatformViewCompositor::CollectShown(const SPlatformView* view,
                                           std::vector<Shown>* shown) const
{
    for (uint32_t i = 0; i < view->GetSubviewCount(); ++i)
    {
        const SPlatformView* subview = view->GetSubview(i);
        shown->push_back(Shown{subview, subview->GetImageFile(), subview->GetFrame()});
        if (subview != m_renderView && m_painters.count(subview) == 0)
            CollectShown(subview, shown);
    }
}

// The view pointers are only compared, never followed, so the stored list may outlast its views.
// The path is a copy for the same reason.
bool SPlatformViewCompositor::SameShown(const std::vector<Shown>& a, const std::vector<Shown>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].View != b[i].View || a[i].Picture != b[i].Picture ||
            !SameFrame(a[i].Frame, b[i].Frame))
            return false;
    return true;
}

uint32_t SPlatformViewCompositor::Compose(SPlatformCanvas& canvas, float scale, uint32_t nowMs,
                                          uint32_t force)
{
    // Without a root the canvas keeps what it held, even when `force` is set.
    if (!m_root)
        return 0;
    std::vector<Shown> shown;
    CollectShown(m_root.Get(), &shown);
    uint32_t changed = force != 0 || m_composed == 0 || !SameShown(shown, m_lastShown) ? 1 : 0;
    const uint32_t presents =
        m_renderView != nullptr ? m_renderView->GetLayer()->GetPresentCount() : 0;
    // Compared for being different, not greater, so a count that starts over is noticed as well.
    if (presents != m_lastPresents)
        changed = 1;
    for (const auto& painter : m_painters)
        if (painter.second->NeedsPaint(nowMs) != 0)
            changed = 1;
    if (changed == 0)
        return 0;
    // The new state is stored only when drawing follows, so a change is never marked as seen
    // without being drawn.
    m_lastShown = std::move(shown);
    m_lastPresents = presents;
    m_composed = 1;

    canvas.Clear(SPlatformColor{0.0f, 0.0f, 0.0f, 1.0f});
    const SPlatformRect rootBounds = m_root->GetBounds();
    SPlatformTransform toCanvas;
    toCanvas.A = scale;
    toCanvas.D = scale;
    // A portrait root in a landscape window is the device turned a quarter: the root's top
    // edge is the window's left one.
    if (rootBounds.Width < rootBounds.Height && canvas.GetWidth() > canvas.GetHeight())
    {
        // The turn comes first, in points, and the scale after it. For a root 320 wide at scale 2,
        // (0, 0) goes to (0, 320) and then to pixel (0, 640), the lower left corner of a 960 x 640
        // canvas.
        toCanvas = SPlatformTransformConcat(toCanvas, SPlatformQuarterTurn(rootBounds.Width));
    }
    for (uint32_t i = 0; i < m_root->GetSubviewCount(); ++i)
    {
        SPlatformView* view = m_root->GetSubview(i);
        const SPlatformRect frame = PlaceIn(view->GetFrame(), rootBounds);
        const auto painter = m_painters.find(view);
        // Only the first subview is sure to lie on the bare cleared canvas, which the row copy
        // needs. A painter gets the root's map and not the frame, so it has to place its view
        // itself.
        if (view == m_renderView)
            DrawRenderFrame(canvas, frame, toCanvas, i == 0 ? 1 : 0);
        else if (painter != m_painters.end())
            painter->second->Paint(canvas, toCanvas, nowMs);
        else
            DrawPictures(canvas, view, frame, toCanvas);
    }
    return 1;
}

// Only the box of the turned frame is kept and the turn itself dropped: a view filling a 320 x 480
// root at scale 2 on a 960 x 640 canvas has the box 960 x 640, and a frame of that size is copied
// straight across. Without a frame to copy, what lies below stays visible.
void SPlatformViewCompositor::DrawRenderFrame(SPlatformCanvas& canvas, const SPlatformRect& frame,
                                              const SPlatformTransform& toCanvas, uint32_t onBlack)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (m_renderView->GetLayer()->GetFrameCopy(&m_renderCopy, &width, &height) == 0 || width == 0 ||
        height == 0)
        return;
    m_renderFrame.Width = width;
    m_renderFrame.Height = height;
    // Swapping moves the pixels without a copy and leaves the previous buffer in m_renderCopy for
    // the next call.
    m_renderFrame.Pixels.swap(m_renderCopy);
    // The frames are drawn upright, as the view turns with the interface.
    const SPlatformRect box = Box(toCanvas, frame);
    // The game's frame shown pixel for pixel (the usual window) is copied by rows.
    if (onBlack != 0 && IsPixelAligned(box, width, height))
        canvas.DrawBitmapOnBlack(m_renderFrame, static_cast<int32_t>(box.X),
                                 static_cast<int32_t>(box.Y));
    else
        canvas.DrawBitmap(m_renderFrame, box, SPlatformTransform(), 1.0f);
}

void SPlatformViewCompositor::DrawPictures(SPlatformCanvas& canvas, const SPlatformView* view,
                                           const SPlatformRect& frame,
                                           const SPlatformTransform& toCanvas)
{
    // Pictures are drawn upright, as their views turn with the interface.
    if (const SPlatformBitmap* picture = Picture(view->GetImageFile()))
        canvas.DrawBitmap(*picture, Box(toCanvas, frame), SPlatformTransform(), 1.0f);
    // Subview frames are in this view's points, so its origin is added before the outer map: at
    // scale 2 with the frame at (10, 20), a subview's point (5, 5) becomes (15, 25) and then pixel
    // (30, 50).
    const SPlatformTransform inside =
        SPlatformTransformConcat(toCanvas, SPlatformTransformTranslation(frame.X, frame.Y));
    for (uint32_t i = 0; i < view->GetSubviewCount(); ++i)
    {
        const SPlatformView* subview = view->GetSubview(i);
        DrawPictures(canvas, subview, PlaceIn(subview->GetFrame(), frame), inside);
    }
}

// The pointer stays good while other pictures are added, as a map does not move its entries, but
// not past SetImageDecoder. A file changed under the same path is not read again.
const SPlatformBitmap* SPlatformViewCompositor::Picture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    auto found = m_pictures.find(path);
    if (found == m_pictures.end())
    {
        // A picture that cannot be decoded is remembered as empty: tried once.
        SPlatformBitmap bitmap;
        SPlatformBitmap::Decode(path.c_str(), m_decode, m_release, &bitmap);
        found = m_pictures.emplace(path, std::move(bitmap)).first;
    }
    return found->second.Width != 0 ? &found->second : nullptr;
}
