/*
 * Draws the launcher screen onto a canvas and plays its sounds, on top of a headless base class
 * that keeps the view properties. Setters of what is drawn pass the value to the base and then
 * call Changed; NeedsPaint compares m_changes with m_paintedChanges, and Paint brings them level.
 * Animate stores tracks with start values, end values and a start time, from which each drawing
 * computes the state to show. Paint walks the views in their drawing order, combines the
 * transforms from view to canvas, and sends each view to the label, progress or picture painter.
 */
#include "platform/launcher/SPlatformDrawnLauncherView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/system/STime.h"
#include "platform/canvas/SPlatformViewCompositor.h"
#include "platform/console/SConsole.h"
#include "platform/launcher/SPlatformLauncherViewOrder.h"

namespace
{
using View = IPlatformLauncherView;

uint32_t Milliseconds(float seconds)
{
    // The negated comparison also turns NaN into 0. The cap of 86400 seconds keeps the result at
    // 86,400,000 at most, well inside 32 bits.
    if (!(seconds > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::lround(std::min(seconds, 86400.0f) * 1000.0f));
}

// Decides which views Paint sends to PaintLabel. A new label needs an entry here and one in
// GetLabelStyle; without the first it would be painted as a picture.
bool IsLabel(int32_t view)
{
    return view == View::VIEW_DETAILTXT || view == View::VIEW_SMALLPROGRESSTXT ||
           view == View::VIEW_TIPTXT || view == View::VIEW_VISIONTXT ||
           view == View::VIEW_GAMERESTXT || view == View::VIEW_PAOTXT;
}

// Slow at both ends, as the platform's default animation curve.
float Ease(float f)
{
    // Keeps 0, 0.5 and 1 where they are and bends the rest: 0.25 becomes 0.15625 and 0.75 becomes
    // 0.84375.
    return f * f * (3.0f - 2.0f * f);
}

SPlatformTransform Mix(const SPlatformTransform& a, const SPlatformTransform& b, float f)
{
    // Each element is blended by itself: from scale 1 to scale 2, an f of 0.25 gives A and D of
    // 1.25.
    SPlatformTransform mixed;
    mixed.A = a.A + (b.A - a.A) * f;
    mixed.B = a.B + (b.B - a.B) * f;
    mixed.C = a.C + (b.C - a.C) * f;
    mixed.D = a.D + (b.D - a.D) * f;
    mixed.TX = a.TX + (b.TX - a.TX) * f;
    mixed.TY = a.TY + (b.TY - a.TY) * f;
    return mixed;
}

// `transform` applied about the centre of `frame` (as views transform).
SPlatformTransform AboutCentre(const SPlatformRect& frame, const SPlatformTransform& transform)
{
    const float cx = frame.X + frame.Width / 2.0f;
    const float cy = frame.Y + frame.Height / 2.0f;
    // The right-hand transform acts first: the centre moves to the origin, `transform` acts, and
    // the centre moves back. A frame at X 100 with width 50 has its centre at 125, so doubling its
    // size makes it reach from 75 to 175.
    return SPlatformTransformConcat(
        SPlatformTransformTranslation(cx, cy),
        SPlatformTransformConcat(transform, SPlatformTransformTranslation(-cx, -cy)));
}

// The code points of UTF-8 text; a malformed byte stands for U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    size_t at = 0;
    while (at < text.size())
    {
        const uint8_t lead = static_cast<uint8_t>(text[at]);
        // The number of bytes that follow the lead: 0xC3 has 1, 0xE2 has 2, 0xF0 has 3. A stray
        // continuation byte (0x80 to 0xBF) also gets 1 here but is refused by the validity test.
        const uint32_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
        // The bytes C3 A9 give 3, then (3 << 6) | 0x29 = U+00E9.
        uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        // Leads 0xC0 and 0xC1 could only begin overlong forms, and leads from 0xF5 on lie beyond
        // U+10FFFF. The length test refuses a sequence cut off by the end of the text, so the loop
        // below never reads past it.
        bool valid = (lead < 0x80 || lead >= 0xC2) && lead < 0xF5 && at + extra < text.size();
        for (uint32_t i = 1; valid && i <= extra; ++i)
        {
            const uint8_t next = static_cast<uint8_t>(text[at + i]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(valid ? point : 0xFFFD);
        // After a malformed byte only that byte is skipped, so a good character right behind it is
        // still found.
        at += valid ? extra + 1 : 1;
    }
    return points;
}

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}
} // namespace

SPlatformDrawnLauncherView::SPlatformDrawnLauncherView(
    const std::string& bundleFolder, const SPlatformRect& superviewBounds, DelayFunc delay,
    SDecodeImageFileFunc decode, SFreeImageDataFunc release, const char* fontPath,
    SPlatformViewCompositor* compositor, SPlatformView* slot)
    : SPlatformHeadlessLauncherView(bundleFolder, superviewBounds, std::move(delay)),
      m_decode(decode), m_release(release), m_compositor(compositor)
{
    m_font.Adopt(SPlatformFont::CreateWithFile(fontPath));
    if (m_compositor != nullptr && slot != nullptr)
        m_compositor->SetPainter(slot, this);
}

SPlatformDrawnLauncherView::~SPlatformDrawnLauncherView()
{
    // The constructor may have registered this object as a painter by plain pointer, so the
    // registration must end before the object does.
    if (m_compositor != nullptr)
        m_compositor->RemovePainter(this);
}

void SPlatformDrawnLauncherView::SetFrame(int32_t view, const SPlatformRect& frame)
{
    SPlatformHeadlessLauncherView::SetFrame(view, frame);
    Changed();
}

void SPlatformDrawnLauncherView::SetHidden(int32_t view, uint32_t hidden)
{
    SPlatformHeadlessLauncherView::SetHidden(view, hidden);
    Changed();
}

void SPlatformDrawnLauncherView::SetAlpha(int32_t view, float alpha)
{
    SPlatformHeadlessLauncherView::SetAlpha(view, alpha);
    Changed();
}

void SPlatformDrawnLauncherView::SetTransform(int32_t view, const SPlatformTransform& transform)
{
    SPlatformHeadlessLauncherView::SetTransform(view, transform);
    Changed();
}

void SPlatformDrawnLauncherView::SetText(int32_t view, const char* text)
{
    SPlatformHeadlessLauncherView::SetText(view, text);
    Changed();
}

int32_t SPlatformDrawnLauncherView::LoadImageFile(const char* path)
{
    const int32_t image = SPlatformHeadlessLauncherView::LoadImageFile(path);
    SPlatformBitmap bitmap;
    // A picture the decoder refuses keeps its id and size and draws as nothing.
    if (image != 0 && SPlatformBitmap::Decode(path, m_decode, m_release, &bitmap) != 0)
        m_bitmaps[image] = std::move(bitmap);
    return image;
}

void SPlatformDrawnLauncherView::SetImage(int32_t view, int32_t image)
{
    SPlatformHeadlessLauncherView::SetImage(view, image);
    Changed();
}

void SPlatformDrawnLauncherView::SetAnimationImages(int32_t view,
                                                    const std::vector<int32_t>& images,
                                                    float duration, int32_t repeatCount)
{
    SPlatformHeadlessLauncherView::SetAnimationImages(view, images, duration, repeatCount);
    // Only the repeat count is kept here; the images and the duration are read back from the base
    // class at each drawing. The start time and the running state stay as they are.
    m_frames[view].Repeat = repeatCount;
    Changed();
}

void SPlatformDrawnLauncherView::StartAnimating(int32_t view)
{
    SPlatformHeadlessLauncherView::StartAnimating(view);
    Frames& frames = m_frames[view];
    // Starting again while already running begins anew at the first picture, because the start
    // time is replaced.
    frames.StartMs = SGetMilliSecondes();
    frames.Running = 1;
    Changed();
}

void SPlatformDrawnLauncherView::StopAnimating(int32_t view)
{
    SPlatformHeadlessLauncherView::StopAnimating(view);
    m_frames[view].Running = 0;
    Changed();
}

void SPlatformDrawnLauncherView::SetProgress(float value)
{
    SPlatformHeadlessLauncherView::SetProgress(value);
    Changed();
}

void SPlatformDrawnLauncherView::SetProgressImages(int32_t filled, int32_t track)
{
    SPlatformHeadlessLauncherView::SetProgressImages(filled, track);
    Changed();
}

void SPlatformDrawnLauncherView::Animate(const SPlatformLauncherAnimation& animation,
                                         Completion completion)
{
    // One clock reading serves every track of the call, so all views of one animation stay in
    // step.
    const uint32_t now = SGetMilliSecondes();
    Track track;
    track.StartMs = now;
    track.DelayMs = Milliseconds(animation.Delay);
    track.DurationMs = Milliseconds(animation.Duration);
    // A count below 1 plays once, as does one that is not finite; others are rounded below, so 2.4
    // plays twice. The cap of a million, even doubled for the way back, fits in 32 bits.
    const float repeats = std::isfinite(animation.RepeatCount)
                              ? std::min(1.0e6f, std::max(1.0f, animation.RepeatCount))
                              : 1.0f;
    // A pass of a track runs in one direction only, so a repeat count of 3 with autoreverse makes
    // 6 passes.
    track.Passes = static_cast<uint32_t>(std::lround(repeats)) * (animation.Autoreverse ? 2 : 1);
    track.Autoreverse = animation.Autoreverse != 0 ? 1 : 0;
    // Without "from the current state" a view starts where its last change put it.
    for (int32_t view : animation.AlphaViews)
    {
        Track alpha = track;
        alpha.FromAlpha =
            animation.FromCurrentState != 0 ? GetDrawnAlpha(view, now) : GetAlpha(view);
        alpha.ToAlpha = animation.Alpha;
        // Replaces a track already running for this view's alpha. Alpha and transform have
        // separate maps, so starting one does not disturb the other.
        m_alphaTracks[view] = alpha;
    }
    for (int32_t view : animation.TransformViews)
    {
        Track moved = track;
        moved.FromTransform =
            animation.FromCurrentState != 0 ? GetDrawnTransform(view, now) : GetTransform(view);
        moved.ToTransform = animation.Transform;
        m_transformTracks[view] = moved;
    }
    // Must come after the start values are read: the base takes over the end values at once, and
    // GetAlpha or GetTransform would then answer the end as the start, leaving nothing to animate.
    SPlatformHeadlessLauncherView::Animate(animation, std::move(completion));
    Changed();
}

// Gives the eased position between the start and end values, computed from the clock alone, so
// skipped or repeated drawings cause no drift. Once `running` is 0, the callers ignore the result
// and use the view's own value.
float SPlatformDrawnLauncherView::Progress(const Track& track, uint32_t nowMs, uint32_t* running)
{
    // Unsigned subtraction stays right when the millisecond clock wraps around to 0.
    const uint32_t elapsed = nowMs - track.StartMs;
    *running = 1;
    // During the delay the track counts as running at position 0, so the view is drawn with its
    // start value.
    if (elapsed < track.DelayMs)
        return 0.0f;
    const uint64_t into = elapsed - track.DelayMs;
    // The product needs 64 bits, as a long duration times many passes exceeds 32. Testing for a
    // duration of 0 here also protects the divisions below.
    if (track.DurationMs == 0 || into >= static_cast<uint64_t>(track.DurationMs) * track.Passes)
    {
        *running = 0;
        return 1.0f;
    }
    // With a duration of 1000 ms and autoreverse, 1250 ms falls in pass 1 at 0.25; odd passes run
    // backwards, so f becomes 0.75 and eases to 0.84375.
    const uint64_t pass = into / track.DurationMs;
    float f = static_cast<float>(into % track.DurationMs) / static_cast<float>(track.DurationMs);
    if (track.Autoreverse != 0 && pass % 2 == 1)
        f = 1.0f - f;
    return Ease(f);
}

float SPlatformDrawnLauncherView::GetDrawnAlpha(int32_t view, uint32_t nowMs)
{
    const auto found = m_alphaTracks.find(view);
    if (found == m_alphaTracks.end())
        return GetAlpha(view);
    uint32_t running = 0;
    const float f = Progress(found->second, nowMs, &running);
    // An ended track that is not yet dropped gives way to the view's own value, so a SetAlpha made
    // during the animation shows once it is over.
    if (running == 0)
        return GetAlpha(view);
    return found->second.FromAlpha + (found->second.ToAlpha - found->second.FromAlpha) * f;
}

SPlatformTransform SPlatformDrawnLauncherView::GetDrawnTransform(int32_t view, uint32_t nowMs)
{
    const auto found = m_transformTracks.find(view);
    if (found == m_transformTracks.end())
        return GetTransform(view);
    uint32_t running = 0;
    const float f = Progress(found->second, nowMs, &running);
    if (running == 0)
        return GetTransform(view);
    return Mix(found->second.FromTransform, found->second.ToTransform, f);
}

int32_t SPlatformDrawnLauncherView::GetDrawnImage(int32_t view, uint32_t nowMs)
{
    const std::vector<int32_t> images = GetAnimationImages(view);
    const auto found = m_frames.find(view);
    if (found == m_frames.end() || found->second.Running == 0 || images.empty())
        return GetImage(view);
    // Without a duration each frame lasts a thirtieth of a second.
    const float seconds = GetAnimationDuration(view);
    uint64_t duration = Milliseconds(seconds);
    // Twelve pictures without a duration take 12 * 1000 / 30 = 400 ms a pass.
    if (duration == 0)
        duration = std::max<uint64_t>(1, images.size() * 1000 / 30);
    const uint64_t elapsed = nowMs - found->second.StartMs;
    // A repeat count of 0 never meets this test, so the pictures go on without end.
    if (found->second.Repeat > 0 &&
        elapsed >= duration * static_cast<uint64_t>(found->second.Repeat))
        return GetImage(view); // done: the still picture again
    // Four pictures over 400 ms, 950 ms after the start: 950 % 400 is 150, and 150 * 4 / 400 is 1,
    // the second picture.
    const uint64_t frame = (elapsed % duration) * images.size() / duration;
    return images[static_cast<size_t>(std::min<uint64_t>(frame, images.size() - 1))];
}

uint32_t SPlatformDrawnLauncherView::NeedsPaint(uint32_t /*nowMs*/)
{
    uint32_t needs = m_changes != m_paintedChanges ? 1 : 0;
    // A running animation, or one that ended since the last drawing, is drawn (again).
    if (!m_alphaTracks.empty() || !m_transformTracks.empty())
        needs = 1;
    // Picture changes in a hidden view need no drawing; SetHidden calls Changed when the view is
    // shown again.
    for (auto& frames : m_frames)
        if (frames.second.Running != 0 && IsHidden(frames.first) == 0)
            needs = 1;
    return needs;
}

SPlatformDrawnLauncherView::LabelStyle SPlatformDrawnLauncherView::GetLabelStyle(int32_t view)
{
    using View = IPlatformLauncherView;
    // Each style gives the text size in layout units, the colour, and the alignment as PaintLabel
    // reads it: 0 left, 1 centred, 2 right.
    switch (view)
    {
    case View::VIEW_DETAILTXT:
        return LabelStyle{22.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    case View::VIEW_SMALLPROGRESSTXT:
        return LabelStyle{18.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 2};
    case View::VIEW_TIPTXT:
        return LabelStyle{18.0f, {1.0f, 0.93f, 0.6f, 1.0f}, 1};
    case View::VIEW_VISIONTXT:
        return LabelStyle{14.0f, {0.85f, 0.85f, 0.85f, 1.0f}, 2};
    case View::VIEW_GAMERESTXT:
        return LabelStyle{22.0f, {1.0f, 0.85f, 0.2f, 1.0f}, 1};
    case View::VIEW_PAOTXT:
        return LabelStyle{24.0f, {1.0f, 0.35f, 0.25f, 1.0f}, 1};
    default:
        return LabelStyle{};
    }
}

SPlatformTransform SPlatformDrawnLauncherView::LayoutToSuperview(uint32_t nowMs)
{
    // Leads from layout to superview coordinates in two steps: `place` acts first, between the
    // root's bounds and its frame, and then the root's drawn transform acts about the centre of
    // that frame.
    const SPlatformRect frame = GetFrame(VIEW_ROOT);
    const SPlatformTransform place = SPlatformFitTransform(frame, GetBounds(VIEW_ROOT));
    return SPlatformTransformConcat(AboutCentre(frame, GetDrawnTransform(VIEW_ROOT, nowMs)), place);
}

SPlatformTransform SPlatformDrawnLauncherView::ViewToLayout(int32_t view, uint32_t nowMs)
{
    // A view's frame is already in layout coordinates, so only its own transform, about the
    // frame's centre, has to be added.
    return AboutCentre(GetFrame(view), GetDrawnTransform(view, nowMs));
}

void SPlatformDrawnLauncherView::DropEndedTracks(uint32_t nowMs)
{
    for (std::map<int32_t, Track>* tracks : {&m_alphaTracks, &m_transformTracks})
        for (auto it = tracks->begin(); it != tracks->end();)
        {
            uint32_t running = 0;
            Progress(it->second, nowMs, &running);
            // erase answers the entry after the removed one, so the loop neither skips an entry
            // nor uses a dead iterator.
            it = running == 0 ? tracks->erase(it) : std::next(it);
        }
}

void SPlatformDrawnLauncherView::Paint(SPlatformCanvas& canvas, const SPlatformTransform& toCanvas,
                                       uint32_t nowMs)
{
    // Noted before the early return for a hidden or empty root, so changes made to a screen that
    // cannot be seen do not ask for drawing again and again.
    m_paintedChanges = m_changes;
    // An ended animation draws its view's own value from now on.
    DropEndedTracks(nowMs);
    const SPlatformRect root = GetFrame(VIEW_ROOT);
    if (IsHidden(VIEW_ROOT) != 0 || !(root.Width > 0.0f) || !(root.Height > 0.0f))
        return;
    const float rootAlpha = GetDrawnAlpha(VIEW_ROOT, nowMs);
    // The part of the transform that all views share, worked out once; each view adds its own step
    // on the right, which acts first.
    const SPlatformTransform layout = SPlatformTransformConcat(toCanvas, LayoutToSuperview(nowMs));
    for (int32_t view : SPlatformLauncherViewOrder())
    {
        // The root's alpha fades everything inside it: 0.5 on the root and 0.5 on a view give
        // 0.25.
        const float opacity = rootAlpha * GetDrawnAlpha(view, nowMs);
        if (IsHidden(view) != 0 || !(opacity > 0.0f))
            continue;
        const SPlatformTransform toPixels =
            SPlatformTransformConcat(layout, ViewToLayout(view, nowMs));
        if (IsLabel(view))
            PaintLabel(canvas, view, toPixels, opacity);
        else if (view == VIEW_PROGRESS)
            PaintProgress(canvas, toPixels, opacity);
        else
            PaintPicture(canvas, view, toPixels, opacity, nowMs);
    }
}

void SPlatformDrawnLauncherView::PaintPicture(SPlatformCanvas& canvas, int32_t view,
                                              const SPlatformTransform& toCanvas, float opacity,
                                              uint32_t nowMs)
{
    if (const SPlatformBitmap* bitmap = Bitmap(GetDrawnImage(view, nowMs)))
        canvas.DrawBitmap(*bitmap, GetFrame(view), toCanvas, opacity);
}

void SPlatformDrawnLauncherView::PaintProgress(SPlatformCanvas& canvas,
                                               const SPlatformTransform& toCanvas, float opacity)
{
    const SPlatformRect bar = GetFrame(VIEW_PROGRESS);
    SPlatformRect filled = bar;
    // A bar 200 wide at a progress of 0.25 gets a filled part 50 wide, starting at the bar's left
    // edge.
    filled.Width = bar.Width * GetProgress();
    // Without its pictures the bar has the platform's own look: a grey track, a blue fill.
    if (const SPlatformBitmap* track = Bitmap(GetProgressTrackImage()))
        canvas.DrawBitmap(*track, bar, toCanvas, opacity);
    else
        canvas.FillRect(bar, toCanvas, SPlatformColor{0.72f, 0.72f, 0.72f, 1.0f}, opacity);
    if (!(filled.Width > 0.0f))
        return;
    if (const SPlatformBitmap* front = Bitmap(GetProgressFilledImage()))
        canvas.DrawBitmap(*front, filled, toCanvas, opacity);
    else
        canvas.FillRect(filled, toCanvas, SPlatformColor{0.0f, 0.48f, 1.0f, 1.0f}, opacity);
}

void SPlatformDrawnLauncherView::PaintLabel(SPlatformCanvas& canvas, int32_t view,
                                            const SPlatformTransform& toCanvas, float opacity)
{
    const std::string text = GetText(view);
    // Glyph and the metrics call below use m_font without a test of their own, so this check must
    // come before them.
    if (text.empty() || !m_font)
        return;
    const SPlatformRect frame = GetFrame(view);
    const LabelStyle style = GetLabelStyle(view);
    // The lengths of the transformed x and y unit vectors give the scale even when the view is
    // turned: scale 2 with a quarter turn has A 0 and B 2 (or -2), and the length is still 2.
    const float scaleX = Length(toCanvas.A, toCanvas.B);
    const float scaleY = Length(toCanvas.C, toCanvas.D);
    // Glyphs are rendered at their final size on the canvas instead of being stretched: style size
    // 22 at scale 1.5 gives 33 pixels. The limits below are those that RenderGlyph accepts.
    const long size = std::lround(style.Size * scaleY);
    if (size < 1 || size > 512)
        return;
    const uint32_t pixelSize = static_cast<uint32_t>(size);
    // The label's box on the canvas: the text is cut to it.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    // All four corners are transformed, since after a turn or a mirroring any of them can be the
    // outermost.
    const float xs[2] = {frame.X, frame.X + frame.Width};
    const float ys[2] = {frame.Y, frame.Y + frame.Height};
    for (float x : xs)
        for (float y : ys)
        {
            const float cx = toCanvas.A * x + toCanvas.C * y + toCanvas.TX;
            const float cy = toCanvas.B * x + toCanvas.D * y + toCanvas.TY;
            left = std::min(left, cx);
            right = std::max(right, cx);
            top = std::min(top, cy);
            bottom = std::max(bottom, cy);
        }
    const SPlatformRect clip{left, top, right - left, bottom - top};
    // These pointers lead into m_glyphs, so no entry may be removed before the drawing loop has
    // ended. Characters that cannot be rendered are left out and take no width.
    std::vector<const SPlatformGlyph*> glyphs;
    float width = 0.0f;
    for (uint32_t point : CodePoints(text))
        if (const SPlatformGlyph* glyph = Glyph(point, pixelSize))
        {
            glyphs.push_back(glyph);
            width += glyph->Advance;
        }
    float ascent = 0.0f;
    float descent = 0.0f;
    m_font->GetLineMetrics(pixelSize, &ascent, &descent);
    // One line, centred on the label's height, placed by its alignment.
    const float midY = frame.Y + frame.Height / 2.0f;
    float penX = toCanvas.A * frame.X + toCanvas.C * midY + toCanvas.TX;
    // Centres the span from ascent to descent on the middle: with ascent 18 and descent 6 the
    // baseline lies 6 below it, and the text reaches 12 up and 12 down.
    const float baseline =
        toCanvas.B * frame.X + toCanvas.D * midY + toCanvas.TY + (ascent - descent) / 2.0f;
    const float room = frame.Width * scaleX;
    // The full width has to be known here, hence the separate pass over the glyphs above. With 200
    // pixels of room and a text of 120, centring moves the pen by 40 and right alignment by 80. A
    // text wider than the room gets a negative shift and is cut by `clip`.
    if (style.Align == 1)
        penX += (room - width) / 2.0f;
    else if (style.Align == 2)
        penX += room - width;
    const SPlatformColor shadow{0.0f, 0.0f, 0.0f, 1.0f};
    for (const SPlatformGlyph* glyph : glyphs)
    {
        // Only the drawn position is rounded; penX keeps its fraction, so rounding errors do not
        // add up along the line.
        const int32_t x = static_cast<int32_t>(std::lround(penX)) + glyph->Left;
        const int32_t y = static_cast<int32_t>(std::lround(baseline)) - glyph->Top;
        // A soft shadow keeps the text readable on any picture.
        canvas.DrawCoverage(glyph->Coverage.data(), glyph->Width, glyph->Height, x + 1, y + 1,
                            shadow, opacity * 0.6f, clip);
        canvas.DrawCoverage(glyph->Coverage.data(), glyph->Width, glyph->Height, x, y, style.Color,
                            opacity, clip);
        penX += glyph->Advance;
    }
}

const SPlatformGlyph* SPlatformDrawnLauncherView::Glyph(uint32_t codepoint, uint32_t pixelSize)
{
    // The size fills the upper 32 bits and the code point the lower, so the same character at two
    // sizes has two entries.
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    auto found = m_glyphs.find(key);
    if (found == m_glyphs.end())
    {
        SPlatformGlyph glyph;
        // A failure is not remembered, so the character is tried again at the next drawing.
        if (!m_font->RenderGlyph(codepoint, pixelSize, glyph))
            return nullptr;
        found = m_glyphs.emplace(key, std::move(glyph)).first;
    }
    return &found->second;
}

const SPlatformBitmap* SPlatformDrawnLauncherView::Bitmap(int32_t image) const
{
    // Only pictures that were decoded have an entry. For null, a picture view draws nothing and
    // the progress bar falls back to plain colours.
    const auto found = m_bitmaps.find(image);
    return found != m_bitmaps.end() ? &found->second : nullptr;
}

uint32_t SPlatformDrawnLauncherView::LoadSound(int32_t player, const char* path)
{
    const uint32_t found = SPlatformHeadlessLauncherView::LoadSound(player, path);
    if (player < 0 || player >= SOUND_PLAYER_COUNT)
        return found;
    // The earlier sound goes before the new one is tried, so a failed load leaves the player
    // silent instead of playing the old file.
    m_players[player].reset();
    if (found == 0)
        return 0;
    auto sound = std::make_unique<SPlatformLauncherSound>();
    std::string error;
    if (sound->Load(path, &error) == 0)
    {
        SConsolePrintf("Launcher view: sound %s does not play: %s\n", path, error.c_str());
        return 0;
    }
    // Stored only after a successful load, so a non-null player always has a sound to play.
    m_players[player] = std::move(sound);
    return 1;
}

uint32_t SPlatformDrawnLauncherView::IsSoundPlaying(int32_t player)
{
    // Asks the real player and not the base class, so a player whose sound failed to load answers
    // 0.
    if (player < 0 || player >= SOUND_PLAYER_COUNT || !m_players[player])
        return 0;
    return m_players[player]->IsPlaying() ? 1 : 0;
}

void SPlatformDrawnLauncherView::PlaySound(int32_t player)
{
    SPlatformHeadlessLauncherView::PlaySound(player);
    // The base class is told of each call, but an index out of range or a player without a sound
    // plays nothing.
    if (player >= 0 && player < SOUND_PLAYER_COUNT && m_players[player])
        m_players[player]->Play();
}

void SPlatformDrawnLauncherView::SetSoundTime(int32_t player, double seconds)
{
    SPlatformHeadlessLauncherView::SetSoundTime(player, seconds);
    if (player >= 0 && player < SOUND_PLAYER_COUNT && m_players[player])
        m_players[player]->SetTime(seconds);
}
