#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class SSceneNode;

/// Plays a sound of its owner when the play position passes its frame: one of its names at
/// random, or the ground type under the owner. The last play time and the last pick are shared
/// by every instance of the mesh, so the minimum interval holds across instances. Render
/// thread; read with its configuration on the loader thread.
class SAnimSoundTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SAnimSoundTrigger)

public:
    /// From this version on the names are a counted list; older files hold one name.
    static constexpr uint32_t NAME_LIST_VERSION = 336;

    /// The base record, the names, then the settings in file order.
    void Serialize(SArchive& archive) override;
    /// The base copy, then the names and the stored settings into a sound trigger.
    int32_t CopyFrom(SGraphicObject* target) override;
    void PostLoad() override;
    /// Plays the sound (see the class comment); the audio system's answer, 1 for a loop, else 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;
    /// The base removal; with `stopOnRemove` the owner's last picked sound stops.
    void RemoveOwner(SObject* owner) override;
    /// Plays at the start of the sequence when the trigger sits at its first frame.
    int32_t ProcessOwner(SObject* owner, SMeshAnimChannel* channel) override;

    std::vector<std::string> soundNames;
    uint32_t lastSoundIndex = 0; ///< not stored
    float referenceDistance = 600.0f;
    float volume = 1.0f;
    uint32_t useGroundType = 0;
    float rollOff = 1.0f;
    float maxDistance = 10000.0f;
    uint32_t stopOnRemove = 0;
    float minInterval = 0.0f;  ///< seconds; 0: no limit
    uint32_t lastPlayTime = 0; ///< milliseconds of the last attempt; not stored
    uint32_t loop = 0;

protected:
    ~SAnimSoundTrigger() override = default;

private:
    void ResetOwn();
    // Steps shared by Trigger and ProcessOwner: 1 when the interval lets the sound play (the
    // attempt is stamped either way).
    int32_t PassInterval();
    // The name to play for `node`, or empty.
    std::string PickName(SSceneNode* node);
};
