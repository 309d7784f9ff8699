#include "platform/audio/SPlatformAudioSession.h"

#include <atomic>

namespace SPlatformAudioSessionState
{
std::atomic<int32_t> g_category{SPlatformAudioSession::CATEGORY_AMBIENT};
std::atomic<uint32_t> g_active{1};
} // namespace SPlatformAudioSessionState

SPlatformAudioSession::Category SPlatformAudioSession::GetCategory()
{
    return static_cast<Category>(SPlatformAudioSessionState::g_category.load());
}

void SPlatformAudioSession::SetCategory(Category category)
{
    SPlatformAudioSessionState::g_category.store(category);
}

uint32_t SPlatformAudioSession::IsActive()
{
    return SPlatformAudioSessionState::g_active.load();
}

void SPlatformAudioSession::SetActive(uint32_t active)
{
    SPlatformAudioSessionState::g_active.store(active != 0 ? 1 : 0);
}

void SPlatformAudioSession::Reset()
{
    SPlatformAudioSessionState::g_category.store(CATEGORY_AMBIENT);
    SPlatformAudioSessionState::g_active.store(1);
}
