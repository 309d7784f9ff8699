/*
 * Each override appends one line of text to a log shared by all instances, so a test can check the
 * order of calls across several triggers, including the destruction of one already gone.
 */
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

S_IMPLEMENT_CLASS(TRecordingTrigger, SMeshAnimTrigger);

TRecordingTrigger::~TRecordingTrigger()
{
    Log().push_back(std::string("Destroy ") + GetName());
}

int32_t TRecordingTrigger::Trigger(SObject*, SMeshAnimChannel*, float, float)
{
    Log().push_back(std::string("Trigger ") + GetName());
    return 1;
}

void TRecordingTrigger::SetName(const char* name)
{
    // Logged before the base class receives the new name, so the line holds GetName() from before
    // the change, then the argument.
    Log().push_back(std::string("SetName ") + GetName() + " " + (name != nullptr ? name : "null"));
    SMeshAnimTrigger::SetName(name);
}

void TRecordingTrigger::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    Log().push_back(std::string("Complete ") + GetName() + " " + std::to_string(result));
    SMeshAnimTrigger::FileOverlapAsynComplete(reserved, result);
}

void TRecordingTrigger::PostLoad()
{
    Log().push_back(std::string("PostLoad ") + GetName());
}

std::vector<std::string>& TRecordingTrigger::Log()
{
    // Built on the first call and kept between tests in one process.
    static std::vector<std::string> log;
    return log;
}
