#pragma once

#include <cstdint>

/// The own player's god viewer: while it views, the player's body is hidden
/// and follows another NPC (named by serial id) that the camera watches, the
/// target looked up again whenever it leaves the body's map. A member of the
/// player, bound to its pool index while the player is in the world; the
/// player reaches its body through the player services. Logic thread only.
class SPlayerGodViewer
{
public:
    /// The fade of the body's hiding and showing, in ms.
    static constexpr int32_t FADE_MS = 1250;
    /// How long the scene camera takes to swing onto the target, in ms.
    static constexpr int32_t FOLLOW_BLEND_MS = 500;
    /// The visibility vote of the body's model that the viewer casts.
    static constexpr int32_t BODY_VOTE = 0;

    /// Binds the viewer to the player's pool index, not viewing.
    void Attach(int32_t playerIndex);
    /// StopView, then unbinds it (-1).
    void Detach();
    /// The owning player's pool index, -1 while out of the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

    /// With a body: StopView, then views the NPC of `serial`: the body hidden and its camera
    /// follow off; the target is looked up at the next follow update. Nothing without a body.
    void Focus(uint32_t serial);
    /// While viewing and with a body: the body shown again, viewing stopped, the target cleared.
    void StopView();
    /// The once-a-second update: while viewing with a body, the camera follows the target found
    /// by serial id, and the body moves to the target while it stands in the body's map; a
    /// target outside that map is looked up again at the next update.
    void TimeTrigger1FPS();

    uint32_t IsViewing() const { return m_viewing; }
    uint32_t GetTargetSerial() const { return m_targetSerial; }
    /// The target's pool index; -1 while it is to be looked up.
    int32_t GetTargetIndex() const { return m_targetIndex; }

private:
    /// The pool index of the player's body, -1 without one.
    int32_t BodyIndex() const;

    uint32_t m_viewing = 0;
    uint32_t m_targetSerial = 0;
    int32_t m_targetIndex = -1;
    int32_t m_playerIndex = -1;
};
