#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/skeletal/instance/face/SPoseTrackBlendChannel.h"

/// The face tracks playing on one skeletal instance and its default face: the face the instance
/// keeps playing while its default-face flag is on, which rests for its own length after it was
/// stopped. The instance looks the tracks up in its mesh configuration and hands them over.
/// Render thread only.
class SSkelFaceTracks
{
public:
    /// Starts a track of `name` lasting `length` seconds: nothing while an active track of the
    /// name plays, or for the default face within its length of its last removal (a stop time of
    /// 0: never stopped).
    void Start(const char* name, float length, int32_t loop, float rate);
    /// Removes the first track of the name, or every one for null; removing the default face
    /// stamps its stop time.
    void Remove(const char* name);
    /// Moves every track on by `seconds`; the ended ones go, the others keep their order.
    void Advance(float seconds);
    /// Drops the tracks and the default face (the stop time stays).
    void Clear();
    /// Clear, and the default face counts as never stopped.
    void Reset();

    /// The default face's name; empty without one.
    const std::string& GetDefaultAction() const { return m_defaultAction; }
    void SetDefaultAction(const char* name) { m_defaultAction = name; }
    /// The clock (milliseconds) of the default face's last removal; 0: never removed.
    uint32_t GetDefaultStopTime() const { return m_defaultStopTime; }
    /// The tracks in the order they started.
    const std::vector<SPoseTrackBlendChannel>& GetTracks() const { return m_tracks; }
    /// The bytes the tracks and the names hold beyond the object itself.
    size_t GetHeapBytes() const;

private:
    uint32_t m_defaultStopTime = 0;
    std::string m_defaultAction;
    std::vector<SPoseTrackBlendChannel> m_tracks;
};
