#pragma once

#include <cstdint>

#include "client/logic/movie/SMovieRole.h"

class SRepresentCamera;

/// A camera of a movie scene: only the camera role in use is enabled, and only an enabled one
/// acts on the representation camera, placing and turning it at its key frames and moving it
/// linearly or along a map curve toward the next one. Logic thread only.
class SMovieCameraRole : public SMovieRole
{
public:
    /// Camera types.
    static constexpr uint32_t CAMERA_MAIN = 0;
    static constexpr uint32_t CAMERA_EDIT = 1;
    /// The blend between two curve segments in a row (and at the fixed start).
    static constexpr int32_t CURVE_BLEND_MS = 1000;

    SMovieCameraRole(const char* name, uint32_t cameraType);

    // The scripts' operations.

    /// Stores a changed flag; enabling places the camera at its current frame again (unless the
    /// role has not been stepped or sought yet).
    void Enable(int32_t flag);
    void Play() {}
    void Stop() {}
    /// Focuses the camera on the authored point (x, y, z), turned to the movie's placement.
    void LockFocusPos(int32_t x, int32_t y, int32_t z, int32_t ms);
    /// Focuses the camera on the node of role `roleName`, or in a combat movie on the combat
    /// NPC's model whatever the name; nothing without such a node.
    void LockFocusNode(const char* roleName, int32_t ms, int32_t value, const char* text);
    /// Clears the camera's target.
    void StopFocus();

    uint32_t IsEnabled() const { return m_enabled; }

    // The role's virtual operations.

    /// Defaults; the position and angles of the key frame at the current frame, else of the
    /// camera.
    void InitKeyFrameData(SLogicMovieKeyFrameData* data) override;
    /// Places the camera (unless it arrives by a transition or a maintained jump), starts its
    /// move toward the next key frame and runs the key frame's script with the role as
    /// CurCamera; only while enabled.
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
    /// Seeks the camera's move and focus `frames` frames on, while enabled.
    void Interpolation(uint32_t frames) override;
    /// Runs the last camera script before `frame` again (and seeks the focus it set), or clears
    /// the target; while enabled.
    void SeekLifeUpdate(uint32_t frame) override;
    /// The editor's camera: the key frame at frame 0; a main camera: the base's.
    const SLogicMovieKeyFrameData* FindCurKeyFrame() const override;

private:
    /// Starts the move of a normal transition toward `next` over `ms`; at the movie's fixed end
    /// the camera follows the own player instead.
    void StartLinearMove(const SLogicMovieKeyFrameData& data, const SLogicMovieKeyFrameData& next,
                         int32_t ms, bool fixedEnd);
    /// Starts the map curve of a curve transition.
    void StartCurveMove(const SLogicMovieKeyFrameData& data, int32_t prevTrans, bool fixedStart);
    /// Runs `text` with the role as CurCamera; 1 when it ran.
    int32_t RunCameraScript(const char* text);

    // What reaches the world (through IMovieWorld).

    /// The represent id of the own player's active model unit; -1 without the NPC.
    static int32_t OwnNpcUnitId();
    /// The represent id of the combat movie's NPC's main model unit; -1 when it is not live.
    static int32_t CombatNpcUnitId();

    uint32_t m_cameraType;
    uint32_t m_enabled = 0;
};
