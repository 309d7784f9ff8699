#pragma once

// A test-only animation trigger kind, registered as "TRecordingTrigger": it stores the base
// fields only and records, in one log shared by every instance, the calls a configuration and
// an owner make on it.
#include <string>
#include <vector>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class TRecordingTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(TRecordingTrigger)

public:
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void SetName(const char* name) override;
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    void PostLoad() override;

    // "<call> <object name>[ <argument>]" per call, in order.
    static std::vector<std::string>& Log();

protected:
    ~TRecordingTrigger() override;
};
