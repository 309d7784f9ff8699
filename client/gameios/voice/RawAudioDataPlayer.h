#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/voice/IPlatformAudioOutputQueue.h"

class Decapsulator;

/// Plays 16-bit mono PCM at 8000 samples per second through an audio output queue with four
/// buffers of 2,000 bytes, at most 1,000 bytes (62.5 ms) in each. The reader appends the PCM as
/// it decodes it and marks the end of its input; when everything handed over has played, or the
/// queue cannot start, the player tells its reader (the "playingOver" end), once per start.
/// Fewer than 1,000 bytes that wait when the input ends with every buffer idle are not played.
///
/// Threads: startPlay and stopPlay on the main thread (stopPlay also on the reader's task);
/// inputNewDataFromBuffer and setIsDataInputOver on the reader's task; the output callback on
/// the queue's thread. The PCM store, the read position and the idle list are guarded by
/// `synlock`; the queue handle by its own lock, taken before `synlock` where both are held.
class RawAudioDataPlayer
{
public:
    /// Buffers of the queue.
    static constexpr int32_t BUFFER_COUNT = 4;
    /// Bytes of room in each buffer.
    static constexpr uint32_t BUFFER_BYTES = 2000;
    /// Most bytes put into one buffer.
    static constexpr uint32_t MAX_BYTES_PER_BUFFER = 1000;

    /// A player that reports its end to `owner` (not owned; it outlives the player; null: none).
    explicit RawAudioDataPlayer(Decapsulator* owner);
    /// Stops and disposes the queue.
    ~RawAudioDataPlayer();
    RawAudioDataPlayer(const RawAudioDataPlayer&) = delete;
    RawAudioDataPlayer& operator=(const RawAudioDataPlayer&) = delete;

    /// Makes and starts a new queue with four buffers, ending a previous one without a report;
    /// when the queue cannot be made or started, the end is reported at once.
    void startPlay();
    /// Stops the queue at once and disposes it; no end is reported for this start afterwards.
    void stopPlay();
    /// Appends decoded PCM and, when a buffer is idle, fills the first idle one.
    void inputNewDataFromBuffer(const void* bytes, uint32_t size);
    /// Marks the input over (or not); over with every buffer idle ends the playback at once.
    void setIsDataInputOver(bool over);
    /// Fills `buffer` from the store and enqueues it on `queue`, or leaves it idle; the last idle
    /// buffer after the input ended reports the end.
    void readPCMAndPlay(IPlatformAudioOutputQueue* queue, SPlatformAudioQueueBuffer* buffer);
    /// Puts the buffer on the idle list (once).
    void putEmptyBuffer(SPlatformAudioQueueBuffer* buffer);
    /// Takes the buffer off the idle list.
    void removeEmptyBuffer(SPlatformAudioQueueBuffer* buffer);
    /// The buffer's index 0 to 3, or -1 when it is not one of the player's.
    int32_t checkUsedQueueBuffer(const SPlatformAudioQueueBuffer* buffer) const;

    /// The output callback: the buffer has played; it is refilled or goes idle.
    static void outputCallback(void* userData, IPlatformAudioOutputQueue* queue,
                               SPlatformAudioQueueBuffer* buffer);

private:
    // The two parts below hold `synlock`. Fills the buffer or leaves it idle; true when the end
    // is to be reported.
    bool readPCMAndPlayLocked(IPlatformAudioOutputQueue* queue, int32_t index);
    void putEmptyBufferLocked(int32_t index);
    // Stops and disposes the queue (no report), holding the queue lock.
    void disposeQueue();
    // Tells the owner that the playback is over.
    void postPlayingOver();

    Decapsulator* const m_owner; // not owned
    SPlatformAudioStreamDescription m_audioDescription;

    std::mutex m_queueLock; // guards the queue handle and the buffer handles
    IPlatformAudioOutputQueue* m_audioQueue = nullptr;
    SPlatformAudioQueueBuffer* m_audioQueueBuffers[BUFFER_COUNT] = {};

    std::mutex m_synlock; // guards everything below
    std::string m_pcmData;
    uint64_t m_readedBytes = 0;
    bool m_isDataInputOver = false;
    std::vector<int32_t> m_emptyAudioQueueBufferIndexs;
    bool m_endReported = false; // the end of this start is reported or the player was stopped
};
