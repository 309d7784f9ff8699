#pragma once

// What the streamed-music tests share: music fixtures at 32768 Hz stereo
// (every 64 KiB piece is exactly half a second, so the decoder's seeks by
// time land on exact samples), waits for conditions, byte comparisons that
// name the first difference, and a latch that holds a decoder fill.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/engine/audio/TOggFiles.h"

constexpr long TMUSIC_RATE = 32768;
// Bytes of one frame of 16-bit stereo.
constexpr uint32_t TMUSIC_FRAME = 4;

// A stereo music of `seconds` at TMUSIC_RATE.
inline std::string TMusicOgg(double seconds)
{
    const size_t frames = static_cast<size_t>(seconds * TMUSIC_RATE);
    return TEncodeOgg(TTone(frames, 2, TMUSIC_RATE), 2, TMUSIC_RATE);
}

// Waits until the condition holds, for 60 s at most.
template <class F> bool TWaitFor(F condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// "" when equal, else where and how the bytes first differ.
inline std::string TFirstDifference(const std::string& got, const std::string& want)
{
    if (got == want)
        return std::string();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    std::ostringstream text;
    text << "sizes " << got.size() << " and " << want.size() << ", first difference at byte " << at;
    return text.str();
}

// `count` bytes of the reference from `from` on, starting again at 0 each
// time it runs out (a music looping without a pause).
inline std::string TLooped(const std::string& reference, size_t from, size_t count)
{
    std::string bytes;
    size_t at = from;
    while (bytes.size() < count)
    {
        const size_t take = std::min(count - bytes.size(), reference.size() - at);
        bytes.append(reference, at, take);
        at = (at + take) % reference.size();
    }
    return bytes;
}

// Holds the decoder's fill of one slot at its start until released; the
// decoder's fill hook.
class TFillLatch
{
public:
    static void Hook(void* user, int32_t slot) { static_cast<TFillLatch*>(user)->Enter(slot); }

    // Holds the next fill of `slot`.
    void Arm(int32_t slot)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_slot = slot;
        m_entered = false;
        m_released = false;
    }
    // Whether the held fill has started, within 60 s.
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(60), [this]() { return m_entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool WasReleased()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_released;
    }

private:
    void Enter(int32_t slot)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (slot != m_slot || m_entered)
            return;
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait_for(guard, std::chrono::seconds(60), [this]() { return m_released; });
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int32_t m_slot = -1;
    bool m_entered = false;
    bool m_released = false;
};
