/*
 * Turns a stored player index, task id and generation back into the live queryer, looking
 * everything up anew on each call.
 */
#include "client/scriptapi/SProcTaskQueryerRef.h"

#include "client/logic/services/IPlayerServices.h"
#include "client/logic/task/SPlayerTask.h"

SProcTaskQueryer* SProcTaskQueryerRef::Get() const
{
    SPlayerTask* tasks = SGetPlayerServices().GetPlayerTask(static_cast<int32_t>(playerIndex));
    // Generation 0 is the field's default, so a ref that was never filled in gives null whatever
    // the task state answers.
    if (!tasks || generation == 0 || tasks->GetProcTaskGeneration(taskId) != generation)
        return nullptr;
    return tasks->GetProcTaskQuery(taskId);
}
