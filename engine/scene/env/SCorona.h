#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/scene/particle/SPVertexStream.h"
#include "engine/sceneapi/ISceneHost.h"

class IRenderInterface;
class ISceneQueries;
class SSceneNode;
class SViewport;

/// The glows of one scene: camera-facing quads at nodes that carry corona settings, fading in
/// while a ray from the camera to the glow is free and out while something blocks it. At most
/// 64 glow at a time; nodes are offered through a ring of 64 registrations that holds no
/// reference (the scene takes a removed node out of it). Render thread only.
class SCorona
{
public:
    static constexpr uint32_t SLOT_COUNT = 64;
    static constexpr uint32_t REGISTER_COUNT = 64;
    /// The check mask of the occlusion ray.
    static constexpr uint32_t PICK_MASK = 0x303;
    /// The vertex type the quads are bound with.
    static constexpr uint32_t VERTEX_TYPE = 1;
    /// The dynamic buffer the quads go through.
    static constexpr uint32_t BUFFER = 0;

    /// One glowing corona.
    struct SSlot
    {
        SSceneNode* node = nullptr; ///< borrowed; null marks a free slot
        uint32_t objectId = 0;
        float intensity = 0.0f;
        double testTime = 0.0; ///< seconds, of the last ray test
        uint32_t hidden = 0;   ///< the cached answer of that test
        uint32_t draw = 0;
        SPVertexStream quad; ///< the slot's four vertices for Draw
    };

    SCorona();
    /// Releases the device buffers of the slots' quads.
    ~SCorona();
    SCorona(const SCorona&) = delete;
    SCorona& operator=(const SCorona&) = delete;

    /// Offers a node at every pass until the ring's write position comes back to it.
    void Register(SSceneNode* node);
    /// Fades, tests and builds the quads of one pass (while the dynamic buffers gather).
    void Prepare(IRenderInterface* renderInterface, SViewport* view);
    /// Draws the prepared quads (while the dynamic buffers draw).
    void Draw(IRenderInterface* renderInterface);
    /// 1 when the glow of the node is hidden from the view's camera, else 0.
    int32_t IsHidden(SViewport* view, SSceneNode* node);
    /// Takes a slot for a visible registered node or brightens the one it has.
    void UpdateNode(SViewport* view, SSceneNode* node);
    /// Every slot, the ring, the times and the hint back to zero.
    void Clear();
    /// Takes a node the scene removes out of the ring and out of its slot.
    void ForgetNode(SSceneNode* node);

    const SSlot& GetSlot(uint32_t index) const { return m_slots[index % SLOT_COUNT]; }
    SSceneNode* GetRegistered(uint32_t index) const { return m_registered[index % REGISTER_COUNT]; }
    uint32_t GetRegisteredCount() const { return m_count; }
    float GetFadeStep() const { return m_fadeStep; }

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    // The scene of the facade's current map slot, or null.
    ISceneQueries* CurrentScene() const;
    // The slot holding the node, or null.
    SSlot* FindSlot(const SSceneNode* node);
    void FreeSlot(SSlot& slot);
    // Builds the slot's quad from the camera's axes.
    void BuildQuad(SSlot& slot, const SVector3& eye, const SVector3& up, const SVector3& right);

    SSlot m_slots[SLOT_COUNT];
    SSceneNode* m_registered[REGISTER_COUNT];
    uint32_t m_count = 0;
    double m_lastPrepare = 0.0;
    float m_fadeStep = 0.0f;
    int32_t m_hint = 0;
    double m_now = 0.0;
};
