#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "platform/SPlatformObject.h"
#include "platform/canvas/SPlatformCanvas.h"

class IPlatformViewPainter;
class SPlatformView;

/// What the window shows, drawn in software from the root view's subviews,
/// bottom first: the render view as the last frame its layer presented, a
/// view with a painter (the launcher screen) by its painter, and any other
/// view as its picture file and its subviews' (a subview without a frame
/// fills its superview; the logo's picture view), over black. A view out of
/// the root is not drawn. A portrait root in a landscape window is shown
/// turned a quarter, as a device held in landscape shows it; pictures and the
/// render view's frames stay upright. Main thread.
class SPlatformViewCompositor
{
public:
    SPlatformViewCompositor();
    ~SPlatformViewCompositor();
    SPlatformViewCompositor(const SPlatformViewCompositor&) = delete;
    SPlatformViewCompositor& operator=(const SPlatformViewCompositor&) = delete;

    /// The host's image decoder for the pictures of views (none: pictures are not drawn).
    void SetImageDecoder(SDecodeImageFileFunc decode, SFreeImageDataFunc release);
    SDecodeImageFileFunc GetImageDecoder() const { return m_decode; }
    SFreeImageDataFunc GetImageRelease() const { return m_release; }
    /// The view whose subviews the window shows (retained; null: none, and Compose draws
    /// nothing).
    void SetRoot(SPlatformView* root);
    SPlatformView* GetRoot() const { return m_root.Get(); }
    /// The view the game draws into (borrowed; outlives the compositor).
    void SetRenderView(SPlatformView* view) { m_renderView = view; }
    /// Makes `painter` (borrowed) draw `view` (borrowed); a null painter removes the view's.
    void SetPainter(SPlatformView* view, IPlatformViewPainter* painter);
    /// Removes every view's `painter` (its owner goes).
    void RemovePainter(IPlatformViewPainter* painter);

    /// Draws the window on `canvas` at `scale` pixels a point at `nowMs`, when anything
    /// changed since the last time or `force` is set; 1 when it drew.
    uint32_t Compose(SPlatformCanvas& canvas, float scale, uint32_t nowMs, uint32_t force);

private:
    // What the window shows, to tell whether it changed.
    struct Shown
    {
        const SPlatformView* View = nullptr;
        std::string Picture;
        SPlatformRect Frame;
    };

    void CollectShown(const SPlatformView* view, std::vector<Shown>* shown) const;
    static bool SameShown(const std::vector<Shown>& a, const std::vector<Shown>& b);
    void DrawPictures(SPlatformCanvas& canvas, const SPlatformView* view,
                      const SPlatformRect& frame, const SPlatformTransform& toCanvas);
    // `onBlack`: nothing was drawn yet over the cleared canvas.
    void DrawRenderFrame(SPlatformCanvas& canvas, const SPlatformRect& frame,
                         const SPlatformTransform& toCanvas, uint32_t onBlack);
    const SPlatformBitmap* Picture(const std::string& path);

    SDecodeImageFileFunc m_decode = nullptr;
    SFreeImageDataFunc m_release = nullptr;
    SPlatformRef<SPlatformView> m_root;
    SPlatformView* m_renderView = nullptr; // non-owning
    std::map<const SPlatformView*, IPlatformViewPainter*> m_painters;
    std::map<std::string, SPlatformBitmap> m_pictures; // decoded once, by path
    SPlatformBitmap m_renderFrame;
    std::vector<uint8_t> m_renderCopy;
    std::vector<Shown> m_lastShown;
    uint32_t m_lastPresents = 0;
    uint32_t m_composed = 0;
};
