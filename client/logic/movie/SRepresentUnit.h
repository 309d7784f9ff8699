#pragma once

#include <cstdint>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/movie/SRepresentRecords.h"

class ILogicGeometry;

/// The logic-side handle of one scene node of the render side, named by its node id (the
/// represent id). It forwards every request to the graphics facade (SGetLogicGraphic) and
/// keeps copies of what it last sent; the node's address is learnt only through the facade's
/// node-event callback and never dereferenced here. Without a facade or a node every
/// operation does nothing and answers 0. Logic thread only.
class SRepresentUnit
{
public:
    static constexpr uint32_t NO_NODE = 0xFFFFFFFFu;
    static constexpr int32_t DEFAULT_MOVE_MS = 136;
    static constexpr int32_t DEFAULT_FADE_MS = 1250;

    SRepresentUnit() = default;
    /// Gives the node back first.
    virtual ~SRepresentUnit();
    SRepresentUnit(const SRepresentUnit&) = delete;
    SRepresentUnit& operator=(const SRepresentUnit&) = delete;

    /// Turns the node to (yaw `a`, pitch `b`, roll `c`) at once.
    virtual void SetRotation(int32_t a, int32_t b, int32_t c);
    /// Turns the node to (yaw `a`, pitch `b`, roll `c`) over `time` ms.
    virtual void ChgRotation(int32_t a, int32_t b, int32_t c, int32_t time = DEFAULT_MOVE_MS);
    /// Gives the node back; the unit stays reusable.
    virtual void Destory();
    virtual void SetScale(float s);
    virtual void ChgScale(float s, int32_t time = DEFAULT_MOVE_MS);
    virtual void SetHunsrus(int32_t v);
    virtual void SetColorHue(int32_t a, int32_t b, int32_t c);
    /// 0 no shadow, 1 static, 2 dynamic.
    virtual void SetShadow(int32_t mode);
    virtual void SetFade(int32_t a, int32_t time = DEFAULT_FADE_MS);
    /// Takes the node off the node it was attached to.
    virtual void DettachFrom();

    /// True while the unit has a node (no facade test).
    bool IsValid() const { return m_representId != NO_NODE; }
    uint32_t GetRepresentID() const { return m_representId; }
    int32_t GetType() const { return m_type; }
    int32_t GetUserIndex() const { return m_userIndex; }
    void SetUserIndex(int32_t n) { m_userIndex = n; }
    /// The node's render-side address as last reported (null until then); opaque here.
    void* GetRPData() const { return m_nodeRef; }
    /// Clears the stored address (null) or puts back the one the facade reported for the node;
    /// any other address is ignored, since the facade would read through it.
    void ResetRPData(void* data);
    ILogicGeometry* GetGeometry() const { return m_geometry; }
    void* GetGeoData() const { return m_geoData; }
    uint32_t GetPickFlag() const { return m_pickFlags; }
    /// The position last sent.
    const SPosParameter& GetLastPos() const { return m_lastPos; }

    /// Binds the logic geometry (borrowed) and its data to the node's collision.
    void ResetGeometryHandler(ILogicGeometry* geometry, void* data);
    /// Forgets the node without destroying it: it stays in the scene.
    void Unrelated();
    /// Shows or hides the node when `visible` differs from the stored visibility.
    void ShowHide(int32_t visible, int32_t mode, int32_t time = DEFAULT_FADE_MS);
    /// The stored visibility, 0 without a facade or node.
    int32_t IsVisible() const;
    /// 1 when sent, else 0.
    int32_t SetPosition(int32_t x, int32_t y, int32_t z);
    /// The node's position into the outs: 1, or 0 (outs untouched) while its address is unknown.
    int32_t GetPosition(int32_t* x, int32_t* y, int32_t* z) const;
    /// The position, each member -1 when unknown.
    SLogicVector GetExportPos() const;
    int32_t ChgMovement(int32_t x, int32_t y, int32_t z, int32_t mode);
    /// The node's screen position into the outs: 1, or 0 (outs untouched).
    int32_t GetScreenPos(int32_t* x, int32_t* y, int32_t* z) const;
    /// Whether the node's model can be drawn: 1 once it loaded, -1 when a part of it failed to
    /// load (it is never drawn), 0 while it loads or the node's address is unknown.
    int32_t GetModelState() const;
    int32_t ChgPosition(int32_t x, int32_t y, int32_t z, int32_t time = DEFAULT_MOVE_MS);
    /// Moves by the descriptor (borrowed) of move type `type`; 1 when sent, 0 without a node or
    /// a descriptor.
    int32_t Move(int32_t type, const void* desc);
    void CurveMove(const char* curve, int32_t a);
    void ChgEnv(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    void EnableSound(int32_t on);
    /// The node's (yaw, pitch, roll) in SetRotation's order: 1, or 0 (outs untouched).
    int32_t GetRotation(int32_t* a, int32_t* b, int32_t* c) const;
    void ResetPickFlag(uint32_t flags);
    void SetAutoCameraFollow(int32_t on);
    /// Sends the last position again.
    void Refresh();
    /// Attaches the node to node `parentId` at `point` (leaving a previous parent first).
    void AttachTo(const char* point, uint32_t parentId, int32_t tag, const char* extra);
    void Shake(const SShakeNodeProperty& property);
    void Seek(int32_t t);
    void EnableSelEF(int32_t on);
    void SetBaseFace(const char* name);
    void PlayFaceAct(const char* name, int32_t a);
    void Pause(int32_t t);
    void GoOn();
    void ResetSoundType(int32_t v);
    void ResetSoundScale(float v);
    /// Sent whenever a facade exists, even without a node (id -1).
    void ForceReleaseRes(int32_t v);
    /// Places the node at once playing `name` (null: none); 1, or 0 when nothing was sent (no
    /// facade or node, a name longer than 63 characters).
    int32_t ForcePosition(const char* name, int32_t x, int32_t y, int32_t z, int32_t mode);

    /// Registers the node-event callback with the facade; nothing without one.
    static void InstallNodeCallback();
    /// Registers none.
    static void RemoveNodeCallback();
    /// The node-event callback: event 0 gives the unit of the record's node its address,
    /// event 1 clears it; other events and unknown nodes are ignored.
    static void OnNodeEvent(int32_t event, const SNodeEventRecord& record);

protected:
    /// The facade while the unit has a node, else null.
    ILogicGraphic* NodeGraphic() const;
    /// Takes the node id as the unit's and enters the unit in the unit map.
    void TakeNode(uint32_t node);
    /// Removes the unit's entry from the unit map (when it is this unit's).
    void LeaveMap();
    /// The user data's type and index (0 and 0 without).
    void CopyUserData(const SRepresentUserData* userData);
    /// Stores the pick flags and sends them.
    void StorePickFlags(uint32_t flags);
    /// The creation's common start: no address yet, shown, no pick flags.
    void ResetForCreate();
    void SendProperty(int32_t kind, uint32_t a, uint32_t b, float factor = 0.0f);

    uint32_t m_representId = NO_NODE;
    uint32_t m_attachParent = NO_NODE;
    int32_t m_type = 0;
    int32_t m_userIndex = 0;
    SPosParameter m_lastPos;
    void* m_nodeRef = nullptr;
    // The address of the facade's last creation report, kept while ResetRPData clears
    // m_nodeRef so that the reported one can be put back.
    void* m_reportedNodeRef = nullptr;
    uint32_t m_visible = 1;
    uint32_t m_pickFlags = 0;
    ILogicGeometry* m_geometry = nullptr; // borrowed
    void* m_geoData = nullptr;
};
