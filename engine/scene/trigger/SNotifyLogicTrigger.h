#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Tells the game logic that its frame was reached: mode 0 calls the channel's end callback
/// with the text (through the callback ring while the facade runs a render thread), mode 1
/// runs the text as a script. Render thread.
class SNotifyLogicTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SNotifyLogicTrigger)

public:
    /// Bytes of the text the notification carries (the rest is cut).
    static constexpr uint32_t TEXT_LIMIT = 63;

    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Notifies the logic for an owner it is awake for; always 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;

    uint32_t notifyMode = 0; ///< 0 the channel's end callback, 1 a script
    std::string notifyText;

protected:
    ~SNotifyLogicTrigger() override = default;
};
