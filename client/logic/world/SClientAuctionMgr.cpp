/*
 * Holds two record lists that nothing here fills and makes itself reachable for scripts as a
 * global. Init needs the script environment to exist already, messages leave the state as it is,
 * and leaving the game empties the lists.
 */
#include "client/logic/world/SClientAuctionMgr.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"

SClientAuctionMgr::SClientAuctionMgr()
{
    m_items.reserve(LIST_RESERVE);
    m_requests.reserve(LIST_RESERVE);
}

SClientAuctionMgr::~SClientAuctionMgr() = default;

int32_t SClientAuctionMgr::Init()
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SClientAuctionMgr")) && // this
                              env->SetGlobalByPath("AucMgr");                              //
    // Restores the stack top on success and failure alike, so a failed publish leaves nothing on
    // the script stack.
    env->SetTop(top);
    if (!published)
        return 0;
    m_startTime = SGetMilliSecondes();
    return 1;
}

void SClientAuctionMgr::UnInit()
{
}

uint32_t SClientAuctionMgr::DumpMemory(SOutput* stream)
{
    // Counts the object alone, not the heap storage of the two lists.
    const uint32_t bytes = sizeof(*this);
    if (stream)
    {
        stream->WriteCString("SClientAuctionMgr:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SClientAuctionMgr::OnMsg(const uint8_t*, uint32_t)
{
    // Sub-codes 0 and 1 carry nothing the client keeps; anything else is not a
    // sub-code of this message. Either way nothing changes.
}

void SClientAuctionMgr::OnExit()
{
    m_items.clear();
    m_requests.clear();
}
