/*
 * Passes download reports and stop questions on to an optional outer watch and keeps the last
 * give-up text until it is taken.
 */
#include "client/gameios/updater/SUpdateTryWatch.h"

void SUpdateTryWatch::OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                                  const char* reason)
{
    if (m_outer != nullptr)
        m_outer->OnTryFailed(url, attempt, budget, code, reason);
}

bool SUpdateTryWatch::StopNow()
{
    return m_outer != nullptr && m_outer->StopNow();
}

void SUpdateTryWatch::OnGaveUp(const char* url, const char* reason)
{
    m_gaveUp = std::string(url != nullptr ? url : "") + ": " + (reason != nullptr ? reason : "");
    if (m_outer != nullptr)
        m_outer->OnGaveUp(url, reason);
}

std::string SUpdateTryWatch::TakeGaveUp()
{
    std::string taken;
    // Swapping with an empty string also clears the member, so a later call does not report the
    // same failure twice.
    taken.swap(m_gaveUp);
    return taken;
}
