// What the platform side hands the UI: the characters the game view passes on and the script
// texts its callbacks queue for the next frame.
#include "client/gameios/host/SIOSApp.h"
#include "engine/base/system/STime.h"
#include "ui/gameui/manager/IUiManager.h"

namespace
{
// The UI's key events and the key that a typed line feed stands for.
constexpr int32_t KEY_DOWN = 0;
constexpr int32_t KEY_UP = 1;
constexpr int32_t KEY_CHAR = 2;
constexpr int32_t KEY_RETURN = 28;
constexpr uint32_t LINE_FEED = 10;
constexpr uint32_t HIGH_SURROGATE_FIRST = 0xD800;
constexpr uint32_t LOW_SURROGATE_FIRST = 0xDC00;
constexpr uint32_t LOW_SURROGATE_END = 0xE000;
constexpr uint32_t SUPPLEMENTARY_FIRST = 0x10000;
} // namespace

void SIOSApp::OnCharInput(uint32_t code)
{
    IUiManager* ui = ReadyUi(this);
    if (ui == nullptr)
        return;
    if (code == LINE_FEED)
    {
        ui->OnKeyEvent(KEY_DOWN, KEY_RETURN);
        ui->OnKeyEvent(KEY_UP, KEY_RETURN);
        return;
    }
    // The UI takes whole code points: a pair's halves are joined, a half without its partner
    // is dropped.
    const uint32_t high = m_nPendingHighSurrogate;
    m_nPendingHighSurrogate = 0;
    if (code >= HIGH_SURROGATE_FIRST && code < LOW_SURROGATE_FIRST)
    {
        m_nPendingHighSurrogate = code;
        return;
    }
    if (code >= LOW_SURROGATE_FIRST && code < LOW_SURROGATE_END)
    {
        if (high == 0)
            return;
        code = SUPPLEMENTARY_FIRST + ((high - HIGH_SURROGATE_FIRST) << 10) +
               (code - LOW_SURROGATE_FIRST);
    }
    const uint32_t statistics = m_bStatEnabled.load();
    if (statistics != 0)
        m_KeyTime.Begin(SGetMilliSecondes());
    ui->OnKeyEvent(KEY_CHAR, static_cast<int32_t>(code));
    if (statistics != 0)
        m_KeyTime.Update(SGetMilliSecondes());
}

uint32_t SIOSApp::QueueUIScript(const std::string& text)
{
    const size_t length = text.size() + 1;
    if (length > SCRIPT_RING_PACKET)
        return 0;
    return m_ScriptRing.PutPacket(text.c_str(), static_cast<uint32_t>(length)) != 0 ? 1 : 0;
}
