#include "client/gameios/launcher/SIOSLauncher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/gameios/launcher/SLauncherViewController.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "platform/console/SConsole.h"

namespace
{
// Bytes of the custom tip used as its key.
constexpr size_t CUSTOM_TIP_KEY_BYTES = 255;

// The first `limit` bytes of UTF-8 text, without a character cut in two.
std::string CutUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // Step back over continuation bytes to the start of the character that was cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
} // namespace

SIOSLauncher::SIOSLauncher() = default;

SIOSLauncher::~SIOSLauncher()
{
    m_closing.store(1, std::memory_order_release);
    if (m_thread && m_thread->IsStarted() != 0)
        m_thread->Join();
    m_thread.reset();
}

int32_t SIOSLauncher::Init(ILauncherHost* appDelegate)
{
    // A second ring under a running writer would pull its buffer away.
    if (m_thread)
        return 0;
    m_appDelegate = appDelegate;
    if (m_fifo.Create(RING_CAPACITY, RING_LARGEST_PACKET) == 0)
        return 0;
    m_thread.reset(new SThreadHelper<SIOSLauncher>(this));
    m_thread->BindFirst(&SIOSLauncher::Run);
    const int32_t started = m_thread->Start(0);
    // The thread touches none of these: they belong to the main thread's pump.
    m_progressTarget = 0.0f;
    m_progressStep = 1.0f;
    m_stepBase = SGetMilliSecondes();
    m_holdUntil = 0;
    m_tipsOn = 0;
    m_customTipSet = 0;
    m_lastTipTime = 0;
    m_tipIndex = 0;
    if (started == 0)
    {
        SConsoleWrite("Launcher thread not started\n");
        return 0;
    }
    return 1;
}

int32_t SIOSLauncher::PutMsg(const SLauncherMsg& msg)
{
    return m_fifo.PutPacket(&msg, sizeof(SLauncherMsg));
}

int32_t SIOSLauncher::PostMsg(int32_t type, int32_t param1, int32_t param2, const char* text)
{
    SLauncherMsg msg;
    SLauncherMsg::Make(&msg, type, param1, param2, text, nullptr);
    return PutMsg(msg);
}

int32_t SIOSLauncher::PostAndWait(int32_t type, const char* text)
{
    // The flag lives on this thread's stack: the main thread answers before this thread can
    // return, so it outlives its use.
    SLauncherReply reply{0};
    SLauncherMsg msg;
    SLauncherMsg::Make(&msg, type, 0, 0, text, &reply);
    while (PutMsg(msg) == 0)
    {
        if (m_closing.load(std::memory_order_acquire) != 0)
            return 0;
        SSleepOneMs();
    }
    while (reply.load(std::memory_order_acquire) == 0)
    {
        // The screen that would answer is going: the record stays unhandled in the ring,
        // which goes with it, so the flag is never written after this returns.
        if (m_closing.load(std::memory_order_acquire) != 0)
            return 0;
        SSleepOneMs();
    }
    return 1;
}

void SIOSLauncher::SetCustomTip(const std::string& tip)
{
    m_customTip = tip;
    m_customTipSet = 1;
}

void SIOSLauncher::PumpMessages(SLauncherViewController* screen)
{
    if (m_pumping != 0 || screen == nullptr)
        return;
    m_pumping = 1;
    RotateTip(screen);
    if (m_holdUntil != 0)
    {
        if (SGetMilliSecondes() < m_holdUntil)
        {
            m_pumping = 0;
            return;
        }
        m_holdUntil = 0;
    }
    // A jump of the bar sets a hold, which ends the loop for this tick.
    while (SGetMilliSecondes() > m_holdUntil)
    {
        uint32_t length = 0;
        const uint8_t* payload = m_fifo.GetPacket(&length);
        if (payload == nullptr)
            break;
        if (length != sizeof(SLauncherMsg))
            continue; // not a record of this ring's writer
        SLauncherMsg msg;
        std::memcpy(&msg, payload, sizeof(msg));
        if (msg.type == LMSG_START_GAME || msg.type == LMSG_HIDE_LAUNCHER)
        {
            // The pump stops here for good (m_pumping stays set): handling the message hides
            // the launcher, which destroys the screen and this object.
            screen->HandleMsg(msg);
            return;
        }
        screen->HandleMsg(msg);
    }
    StepProgress(screen);
    m_pumping = 0;
}

void SIOSLauncher::RotateTip(SLauncherViewController* screen)
{
    if (m_tipsOn == 0)
        return;
    const uint32_t now = SGetMilliSecondes();
    if (now - m_lastTipTime <= TIP_PERIOD_MS)
        return;
    std::string key;
    if (m_customTipSet != 0)
        key = CutUtf8(m_customTip, CUSTOM_TIP_KEY_BYTES);
    else
    {
        key = "Tips" + std::to_string(m_tipIndex);
        m_tipIndex = (m_tipIndex + 1) % TIP_COUNT;
    }
    screen->ShowTip(key.c_str());
    m_lastTipTime = now;
}

void SIOSLauncher::StepProgress(SLauncherViewController* screen)
{
    if (SGetMilliSecondes() < m_stepBase + STEP_MS)
        return;
    const float value = screen->GetBarValue();
    if (std::fabs(value - m_progressTarget) < 0.0001f)
        return;
    screen->SetBarValue(std::min(value + m_progressStep, m_progressTarget));
}
