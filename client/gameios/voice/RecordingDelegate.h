#pragma once

#include <string>

/// Receives the reports of the recorder (RecorderManager).
class RecordingDelegate
{
public:
    /// The capture stopped (any stop, cancel included); main thread.
    virtual void recordingStopped() = 0;
    /// The recording reached its 30 s limit; main thread.
    virtual void recordingTimeout() = 0;
    /// The capture could not start; main thread. The delegate is expected to cancel.
    virtual void recordingFailed(const std::string& message) = 0;
    /// The file is complete: its path and the recorded time in seconds; the writer's task thread.
    virtual void recordingFinishedWithFileName(const std::string& path, double time) = 0;
    /// Whether the delegate wants levelMeterChanged every 0.1 s.
    virtual bool answersLevelMeterChanged() const { return false; }
    /// The input's peak power (0 to 1); main thread.
    virtual void levelMeterChanged(float peakPower) { (void)peakPower; }

protected:
    virtual ~RecordingDelegate() = default;
};
