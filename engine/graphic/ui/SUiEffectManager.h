#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/ui/SCallbackPair.h"
#include "engine/graphic/ui/SUiEffectDesc.h"
#include "engine/graphic/ui/SUiGeometryBatches.h"

class IEffect;
class IRenderInterface;
class ISceneNode;
class IUiHost;
class SGraphicObject;
class SViewport;

/// Particle effects shown over the user interface: effect nodes that live in no map's scene,
/// owned, updated and drawn here with two cameras of the manager's own that map screen pixels
/// to world units (the origin at the screen centre, y up). Effects added or stopped while the
/// manager walks its effects wait for the next update. At most 256 effects exist at once.
///
/// Threads: render thread only (the host's frame thread unthreaded).
class SUiEffectManager
{
public:
    static constexpr uint32_t MAX_EFFECTS = 256;

    /// `host` (borrowed, not null) is the graphics that own the manager and outlive it.
    explicit SUiEffectManager(IUiHost* host);
    ~SUiEffectManager();
    SUiEffectManager(const SUiEffectManager&) = delete;
    SUiEffectManager& operator=(const SUiEffectManager&) = delete;

    /// Rebuilds the two views for the screen size and recentres screen-space emitters.
    void SetScreenSize(uint32_t width, uint32_t height);
    /// The world point of a screen point with depth `z`.
    SVector3 ScreenToWorld(float x, float y, float z) const;

    /// A new effect of the resource under the id (waiting while the manager walks); null with
    /// three warning lines when 256 exist. The manager holds its reference.
    SGraphicObject* AddEffect(uint32_t id, const char* name);
    /// The active effect of the id (borrowed), or null.
    SGraphicObject* FindEffect(uint32_t id) const;
    /// Removes and releases the effect, or remembers the stop while walking; 1 when either.
    int32_t RemoveEffect(uint32_t id);
    /// A new effect with the resource and settings of the active one; its id, or -1.
    int32_t CloneEffect(uint32_t id);
    /// A node drawn once by the next pass (the manager takes a reference until then).
    void AddExtraNode(SGraphicObject* node);

    /// The frame's step: `dt` divided by `dilation` (when above 0), so time dilation does not
    /// slow UI effects; applies the waiting stops and effects, then updates or retires each.
    void Update(float dt, float dilation);
    /// Draws the effects and extra nodes of `layer`; `value1` and `value2` are the layer values
    /// handed to the emitters and the emitter batches' stream slots.
    void Render(IRenderInterface* renderInterface, int32_t layer, int32_t value1, int32_t value2);
    /// Empties the extra-node list.
    void EndPass();
    /// The effects bound to a UI element: each takes the element's orientation as its UI
    /// rotation, is placed in the element's frame (a screen-space one keeps its own space) and is
    /// drawn with the perspective view (the orthographic one with `orthographic` set) into
    /// emitter batches of the manager's own.
    void RenderStyles(IRenderInterface* renderInterface,
                      const std::vector<SUiEffectRenderStyle>& styles,
                      const SUiTransform& transform, int32_t orthographic, int32_t value1,
                      int32_t value2);
    /// The same placing, each playing effect then drawn straight with the view: with the emitter
    /// batches off and the graphics' stream-update-only flag set, its emitters hand their
    /// geometry to the shared buffers of the slots `value1` (vertices) and `value2` (indices).
    void UpdateStyles(IRenderInterface* renderInterface,
                      const std::vector<SUiEffectRenderStyle>& styles,
                      const SUiTransform& transform, int32_t orthographic, int32_t value1,
                      int32_t value2);
    /// After UpdateStyles of the same frame and those buffers sent: the view's matrices set,
    /// each effect takes the element's orientation, and each playing one has its emitters draw
    /// from the slots (a screen-space effect in its own space).
    void SubmitStyles(IRenderInterface* renderInterface,
                      const std::vector<SUiEffectRenderStyle>& styles,
                      const SUiTransform& transform, int32_t orthographic, int32_t value1,
                      int32_t value2);

    // The render side of the facade's UI-effect operations.

    void PlayUiEffect(uint32_t id, const SUiEffectDesc& desc, const SCallbackPair& callback);
    /// `soft`: the effect fades out and leaves when finished; else it leaves at once.
    void StopUiEffect(uint32_t id, int32_t soft);
    void SetUiEffectPos(uint32_t id, int32_t x, int32_t y);
    void MoveUiEffect(uint32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                      const SCallbackPair& callback);
    void SetUiEffectScale(uint32_t id, uint32_t percent);
    void SetUiEffectExactScale(uint32_t id, float scale);
    void SetHideUiEffect(uint32_t id, int32_t hide);
    void UpdateUiLineEffect(uint32_t id, int32_t x, int32_t y);
    void ClearAllUiPlayOneceEffect();

    float GetScreenWidth() const { return m_width; }
    float GetScreenHeight() const { return m_height; }
    const SMatrix4& GetUiProjection() const { return m_uiProjection; }
    SViewport* GetPerspectiveView() const { return m_perspective.get(); }
    SViewport* GetOrthographicView() const { return m_orthographic.get(); }
    /// Active plus waiting effects.
    uint32_t GetEffectCount() const
    {
        return static_cast<uint32_t>(m_active.size() + m_waiting.size());
    }
    /// The layer value `index` (0 or 1) of the last Render or element's draw: the dynamic-buffer
    /// slots the emitters' streams go to.
    int32_t GetLayerValue(uint32_t index) const { return m_layerValues[index & 1]; }
    uint32_t GetWaitingCount() const { return static_cast<uint32_t>(m_waiting.size()); }
    int32_t IsWalking() const { return m_walking; }
    /// 1 while the manager draws effects with orientations of their own (the effects bound to a
    /// UI element), and while it updates an effect such an element turned: their emitters then
    /// turn by each effect's UI rotation.
    int32_t IsOriented() const { return m_oriented; }
    /// 1 while those draws use the perspective view (the manager's 3-D mode).
    int32_t IsDrawing3D() const { return m_drawing3D; }

private:
    // Tells the effect's callback that it finished ("UINotifyCall").
    void NotifyFinished(IEffect* effect);
    void ApplyWaiting();
    // Draws the effect into the open batches; a screen-space effect gets batches of its own,
    // drawn with its space placed in the view.
    void DrawEffect(IRenderInterface* renderInterface, SGraphicObject* node, SViewport* view,
                    int32_t value1, int32_t value2);
    void ResetEmitterBatches();
    // The styles whose effect is active, in order.
    std::vector<const SUiEffectRenderStyle*>
    ListStyles(const std::vector<SUiEffectRenderStyle>& styles) const;
    // ListStyles, or none when nothing can be drawn (no device, or the layer's view not made).
    std::vector<const SUiEffectRenderStyle*>
    DrawableStyles(IRenderInterface* renderInterface,
                   const std::vector<SUiEffectRenderStyle>& styles) const;
    // The view of the styles' draws (`orthographic` or the perspective one), its matrices set
    // and the orientation flags raised; EndStyles lowers them.
    SViewport* BeginStyles(IRenderInterface* renderInterface, int32_t orthographic);
    void EndStyles();
    // The effect of a style takes the element's orientation and, unless it keeps a space of its
    // own, is put at the style's point in the element's frame (ending its move).
    void PlaceStyle(const SUiEffectRenderStyle& style, const SMatrix4& widget,
                    const SQuaternion& orientation, IEffect* effect, ISceneNode* sceneNode);
    void FlushEmitterBatches(IRenderInterface* renderInterface, SViewport* view, int32_t value1,
                             int32_t value2);

    IUiHost* m_host;                               // not owned: the graphics own the manager
    std::map<uint32_t, SGraphicObject*> m_waiting; // one reference each
    std::map<uint32_t, uint32_t> m_waitingStops;
    int32_t m_walking = 0;
    std::map<uint32_t, SGraphicObject*> m_active; // one reference each
    std::unique_ptr<SViewport> m_perspective;
    std::unique_ptr<SViewport> m_orthographic;
    std::vector<SGraphicObject*> m_extraNodes; // one reference each
    int32_t m_renderDisabled = 0;
    float m_width = 768.0f;
    float m_height = 1024.0f;
    SMatrix4 m_uiProjection = SMatrix4::IDENTITY;
    int32_t m_layerValues[2] = {4, 4};
    int32_t m_oriented = 0;
    int32_t m_drawing3D = 0;
};

/// The UI effect manager, from the facade's Init until its tear-down; null otherwise.
extern std::atomic<SUiEffectManager*> g_UiEffectManager;
