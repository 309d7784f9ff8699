#pragma once

#include <string>

/// Receives the reports of the voice message service (SpeexUtil), always on the main thread.
class SpeexSdkDelegate
{
public:
    /// A recording started; the new voice id.
    virtual void onRecordStart(const std::string& voiceId) = 0;
    /// A record result "status:seconds:voice id".
    virtual void onRecordFinish(const std::string& result) = 0;
    /// A playback started; the voice id played.
    virtual void onPlayerStart(const std::string& voiceId) = 0;
    /// A playback ended, was stopped or could not be fetched; the current voice id.
    virtual void onPlayerFinish(const std::string& voiceId) = 0;
    /// Never sent; kept for the host's delegate.
    virtual void onPlayFinish(const std::string& voiceId) { (void)voiceId; }

protected:
    virtual ~SpeexSdkDelegate() = default;
};
