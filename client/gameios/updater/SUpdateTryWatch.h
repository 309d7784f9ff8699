#pragma once

#include <cstdint>
#include <string>

#include "client/gameios/transfer/IDownloadTryWatch.h"

/// The watch the updater makes its downloads with. Every failed attempt and the question whether
/// to end go on to the caller's watch (without one nothing is told and nothing ends early); what
/// made the last download give up stays here, so that the updater can name the file and the
/// server's answer when it fails.
/// Threads: the downloads of one thread call it at a time (the update list's on the caller's
/// thread, the run's batch on the update thread); SetOuter and TakeGaveUp belong to that thread
/// too, between its downloads.
class SUpdateTryWatch final : public IDownloadTryWatch
{
public:
    /// The caller's watch (borrowed; null for none).
    void SetOuter(IDownloadTryWatch* outer) { m_outer = outer; }

    void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                     const char* reason) override;
    bool StopNow() override;
    void OnGaveUp(const char* url, const char* reason) override;

    /// "<url>: <reason>" of the last download that gave up since the last call, which forgets it;
    /// "" when none did.
    std::string TakeGaveUp();

private:
    IDownloadTryWatch* m_outer = nullptr; // not owned
    std::string m_gaveUp;
};
