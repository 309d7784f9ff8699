/*
 * Keeps the session's category and active flag in two independent atomics, which need no lock but
 * do not change as a pair.
 */
#include "platform/audio/SPlatformAudioSession.h"

#include <atomic>

namespace
{
std::atomic<int32_t> g_category{SPlatformAudioSession::CATEGORY_AMBIENT};
std::atomic<uint32_t> g_active{1};
} // namespace

SPlatformAudioSession::Category SPlatformAudioSession::GetCategory()
{
    return static_cast<Category>(g_category.load());
}

void SPlatformAudioSession::SetCategory(Category category)
{
    g_category.store(category);
}

uint32_t SPlatformAudioSession::IsActive()
{
    return g_active.load();
}

void SPlatformAudioSession::SetActive(uint32_t active)
{
    g_active.store(active != 0 ? 1 : 0);
}

void SPlatformAudioSession::Reset()
{
    // Two separate stores: a reader between them can see the default category with the old active
    // flag.
    g_category.store(CATEGORY_AMBIENT);
    g_active.store(1);
}
