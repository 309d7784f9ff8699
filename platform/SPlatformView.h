#pragma once

#include <cstdint>

#include "platform/SPlatformGeometry.h"
#include "platform/SPlatformObject.h"

class SPlatformLayer;

/// The game view of the platform stand-in: a frame and bounds in points, a
/// content scale factor (pixels per point) and a transform, backed by a
/// layer that is the drawable of GL colour storage. It has no pixels of its
/// own. Created by the host, then initialised with its frame by whoever
/// draws into it; one thread at a time.
class SPlatformView : public SPlatformObject
{
public:
    /// A view not yet initialised (empty frame) with its layer; the caller releases it.
    static SPlatformView* Alloc();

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

private:
    SPlatformView();
    ~SPlatformView() override = default;

    SPlatformRect m_frame;
    SPlatformRect m_bounds;
    float m_contentScale = 1.0f;
    uint32_t m_respondsToScale = 1;
    SPlatformTransform m_transform;
    SPlatformRef<SPlatformLayer> m_layer;
};
