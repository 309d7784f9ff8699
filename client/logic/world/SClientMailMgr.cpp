#include "client/logic/world/SClientMailMgr.h"

#include <algorithm>
#include <cstdio>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
using SMsgBytes::ReadI16;
using SMsgBytes::ReadU32;

constexpr uint32_t SUB_CODE_COUNT = 8;
// The automatic fetch waits this long after a reset before it asks.
constexpr uint32_t FETCH_DELAY_MS = 200;
constexpr int32_t FETCH_TIMEOUT_MS = 30000;

// Copies a wire text of `size` bytes into `to` (also `size` bytes): its last
// byte is never kept, so the copy always ends in a zero.
void CopyText(char* to, const uint8_t* from, size_t size)
{
    size_t n = 0;
    while (n + 1 < size && from[n] != 0)
    {
        to[n] = static_cast<char>(from[n]);
        ++n;
    }
    to[n] = '\0';
}

// Calls OnMailEvent.function(args...) inside the script profiling scope.
template <class... Args> void CallMailEvent(const char* function, Args... args)
{
    SClientCallScript("OnMailEvent", function, 0, args...);
}
} // namespace

SClientMailMgr::SClientMailMgr()
{
    m_page.reserve(PAGE_SIZE);
}

SClientMailMgr::~SClientMailMgr() = default;

int32_t SClientMailMgr::Init()
{
    constexpr int32_t TICK_PHASE = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SClientMailMgr")) && // this
                              env->SetGlobalByPath("MailMgr");                          //
    env->SetTop(top);
    if (!published)
        return 0;
    Reset();
    return SRegTimeTrigger(STTL_10FPS, &SClientMailMgr::ActiveInvoker, this, TICK_PHASE) ? 1 : 0;
}

void SClientMailMgr::UnInit()
{
    Reset();
}

uint32_t SClientMailMgr::DumpMemory(SOutput* stream)
{
    const uint32_t bytes = sizeof(*this);
    if (stream)
    {
        stream->WriteCString("SClientMailMgr:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SClientMailMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    // The bytes each sub-code needs; shorter messages are ignored.
    constexpr uint32_t FIXED_PART[SUB_CODE_COUNT] = {4, 2, 7, 2, 6, 2, 2, 2};
    if (!message || length < 2)
        return;
    const uint32_t sub = message[1];
    if (sub >= SUB_CODE_COUNT || length < FIXED_PART[sub])
        return;
    switch (sub)
    {
    case 0:
        OnNewMailCount(message, length);
        break;
    case 1:
        OnNewMail(message, length);
        break;
    case 2:
        OnMailPage(message, length);
        break;
    case 4:
        OnAttachTaken(message, length);
        break;
    default:
        break; // sub-codes 3, 5, 6 and 7 carry nothing
    }
}

void SClientMailMgr::OnExit()
{
    Reset();
}

void SClientMailMgr::Active()
{
    // No operation of this client opens a mail or starts a fetch, so this stays idle; the
    // tick keeps the fetch's rule all the same.
    if (!m_fetchPending || m_openMailAttachments <= 0 ||
        SGetMilliSecondes() - m_resetTime <= FETCH_DELAY_MS)
        return;
    static const uint8_t FETCH[2] = {0x11, 0x02};
    SSendMsgToServer(FETCH, sizeof(FETCH), 0, FETCH_TIMEOUT_MS);
}

void SClientMailMgr::ActiveInvoker(void* object)
{
    static_cast<SClientMailMgr*>(object)->Active();
}

void SClientMailMgr::Reset()
{
    m_page.clear();
    m_fetchPending = 0;
    m_openMailAttachments = 0;
    m_resetTime = SGetMilliSecondes();
}

void SClientMailMgr::FormatLeftTime(int32_t seconds, char* text, size_t size)
{
    // The bytes each sub-code needs; shorter messages are ignored.
    constexpr int32_t SECONDS_PER_DAY = 86400;
    const int32_t days = std::max(1, seconds / SECONDS_PER_DAY);
    const SStringRes* strings = SGetStringRes();
    const char* unit = strings ? strings->TimeUnitName(0) : "";
    std::snprintf(text, size, "%d%s", days, unit ? unit : "");
}

// Message 97.

void SClientMailMgr::OnNewMailCount(const uint8_t* message, uint32_t)
{
    CallMailEvent("OnNewMailCount", ReadI16(message + 2));
}

void SClientMailMgr::OnNewMail(const uint8_t*, uint32_t)
{
    CallMailEvent("OnNewMail");
}

void SClientMailMgr::OnMailPage(const uint8_t* message, uint32_t length)
{
    // The bytes each sub-code needs; shorter messages are ignored.
    constexpr uint32_t PAGE_HEAD = 7;
    Reset();
    const int32_t pageValue = message[2];
    const int32_t recordCount = ReadI16(message + 3);
    const int32_t secondCount = ReadI16(message + 5);
    // The count may promise more records than the message holds.
    const int32_t present = static_cast<int32_t>((length - PAGE_HEAD) / RECORD_SIZE);
    const int32_t count = std::max(0, std::min(recordCount, present));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = message + PAGE_HEAD + uint32_t(i) * RECORD_SIZE;
        SClientListMailInfo info;
        info.MailId = ReadU32(r);
        CopyText(info.Sender, r + 4, sizeof(info.Sender));
        CopyText(info.Title, r + 39, sizeof(info.Title));
        info.Attach1 = ReadU32(r + 71);
        info.Attach2 = ReadU32(r + 75);
        info.Class[0] = r[79] >> 4;
        info.Class[1] = r[79] & 0x0F;
        info.Class[2] = r[80] >> 4;
        info.Class[3] = r[80] & 0x0F;
        info.Value3 = ReadU32(r + 81);
        info.LeftTime = static_cast<int32_t>(ReadU32(r + 85));
        FormatLeftTime(info.LeftTime, info.LeftTimeText, sizeof(info.LeftTimeText));
        m_page.push_back(info);
    }
    CallMailEvent("OnMailList", pageValue, recordCount, secondCount);
}

void SClientMailMgr::OnAttachTaken(const uint8_t* message, uint32_t)
{
    const uint32_t mailId = ReadU32(message + 2);
    auto found =
        std::find_if(m_page.begin(), m_page.end(),
                     [mailId](const SClientListMailInfo& m) { return m.MailId == mailId; });
    if (found == m_page.end())
        return;
    found->Attach1 = 0;
    found->Attach2 = 0;
    CallMailEvent("OnListMailChged", static_cast<int32_t>(found - m_page.begin()));
}
