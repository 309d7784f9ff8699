#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SPlatformGeometry.h"
#include "platform/SPlatformObject.h"

class SPlatformLayer;

/// A view of the platform stand-in: a frame and bounds in points, a
/// content scale factor (pixels per point) and a transform, backed by a
/// layer that is the drawable of GL colour storage. It has no pixels of its
/// own. Views stack: a view keeps its subviews by index (0 the bottom) with
/// a retain each, and knows its superview without one. Created by the host,
/// then initialised with its frame by whoever draws into it. The geometry
/// belongs to one thread at a time; the hierarchy, the name, the picture and
/// the flags to the main thread.
class SPlatformView : public SPlatformObject
{
public:
    /// A view not yet initialised (empty frame) with its layer; the caller releases it.
    static SPlatformView* Alloc();

    /// Sets the frame; the bounds keep their origin and take the frame's size.
    void SetFrame(const SPlatformRect& frame);
    /// Sets the frame as the end of an animation named `name` of `seconds`: the frame takes
    /// its end value at once (what GetFrame reads); the animation is only noted.
    void SetFrameAnimated(const SPlatformRect& frame, const char* name, float seconds);
    /// The last animation's name (empty: none yet) and length in seconds.
    const std::string& GetAnimationName() const { return m_animationName; }
    float GetAnimationSeconds() const { return m_animationSeconds; }

    /// Puts `view` into this view's subviews at `index` (cut to the count), taking it out of
    /// its superview first; nothing for null or this view itself.
    void InsertSubview(SPlatformView* view, uint32_t index);
    /// Puts `view` on top of the subviews.
    void AddSubview(SPlatformView* view);
    /// Takes this view out of its superview; nothing without one.
    void RemoveFromSuperview();
    /// The superview (borrowed), or null.
    SPlatformView* GetSuperview() const { return m_superview; }
    /// The number of subviews.
    uint32_t GetSubviewCount() const { return static_cast<uint32_t>(m_subviews.size()); }
    /// The subview at `index` (borrowed), or null outside the range.
    SPlatformView* GetSubview(uint32_t index) const;
    /// The index of `view` among the subviews, or -1.
    int32_t IndexOfSubview(const SPlatformView* view) const;

    /// A name for logs and tests ("game", "logo").
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /// The picture file the view shows (an image view); empty: none.
    const std::string& GetImageFile() const { return m_imageFile; }
    void SetImageFile(const std::string& path) { m_imageFile = path; }
    /// Whether touches reach the view (YES by default).
    uint32_t IsUserInteractionEnabled() const { return m_userInteraction; }
    void SetUserInteractionEnabled(uint32_t enabled) { m_userInteraction = enabled; }
    /// Whether the view takes more than one finger at a time (NO by default).
    void SetMultipleTouchEnabled(uint32_t enabled) { m_multipleTouch = enabled; }
    /// Asks for the view to be drawn again; counted, since there are no pixels to draw.
    void SetNeedsDisplay() { ++m_displayRequests; }

    /// Sets the frame, the bounds (same size, origin 0), scale 1.0 and the identity transform;
    /// 1, or 0 (nothing changed) while SPLATFORM_FAULT_VIEW_INIT is on.
    uint32_t InitWithFrame(const SPlatformRect& frame);

    /// The frame in points.
    SPlatformRect GetFrame() const { return m_frame; }
    /// The bounds in points.
    SPlatformRect GetBounds() const { return m_bounds; }
    /// Sets the bounds; the layer follows.
    void SetBounds(const SPlatformRect& bounds);
    /// 1 when the view takes a content scale factor (the default); 0 stands for an older
    /// system whose views do not, where callers scale bounds and transform instead.
    uint32_t RespondsToContentScaleFactor() const { return m_respondsToScale; }
    /// Sets what RespondsToContentScaleFactor answers.
    void SetRespondsToContentScaleFactor(uint32_t responds) { m_respondsToScale = responds; }
    /// Pixels per point of the view's drawable.
    float GetContentScaleFactor() const { return m_contentScale; }
    /// Sets pixels per point; the layer follows.
    void SetContentScaleFactor(float scale);
    /// The view's transform.
    SPlatformTransform GetTransform() const { return m_transform; }
    /// Sets the view's transform (it does not change the drawable's size).
    void SetTransform(const SPlatformTransform& transform) { m_transform = transform; }
    /// The view's layer (borrowed; retain it to keep it beyond the view).
    SPlatformLayer* GetLayer() const { return m_layer.Get(); }

protected:
    SPlatformView();
    ~SPlatformView() override;

private:
    SPlatformRect m_frame;
    SPlatformRect m_bounds;
    float m_contentScale = 1.0f;
    uint32_t m_respondsToScale = 1;
    SPlatformTransform m_transform;
    SPlatformRef<SPlatformLayer> m_layer;
    SPlatformView* m_superview = nullptr;   // non-owning: the superview holds this one
    std::vector<SPlatformView*> m_subviews; // one retain each
    std::string m_name;
    std::string m_imageFile;
    std::string m_animationName;
    float m_animationSeconds = 0.0f;
    uint32_t m_userInteraction = 1;
    uint32_t m_multipleTouch = 0;
    uint32_t m_displayRequests = 0;
};
