/*
 * Feeds decoded PCM to an audio output queue and works out when the last of it has played. During
 * playback each of the four buffers is either with the queue or on the idle list: startPlay makes
 * them all idle, new input fills one, and the output callback refills the one that came back. The
 * playback ends when the input is over and all four are idle. Different threads can be the first
 * to notice that, so m_endReported lets just one of them report it to the owner, after both locks
 * are released.
 */
#include "client/gameios/voice/RawAudioDataPlayer.h"

#include <algorithm>
#include <cstring>

#include "client/gameios/voice/Decapsulator.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/SVoicePcmFormat.h"

RawAudioDataPlayer::RawAudioDataPlayer(Decapsulator* owner)
    : m_owner(owner), m_audioDescription(SVoicePcmFormat())
{
}

RawAudioDataPlayer::~RawAudioDataPlayer()
{
    // The callback has `this` as its user data, so the queue must be gone before the members are.
    disposeQueue();
}

void RawAudioDataPlayer::startPlay()
{
    disposeQueue();
    bool failed = false;
    {
        // Held for the whole set-up, so that new input or a disposal on another thread waits until
        // the queue, its buffers and the emptied store belong together.
        std::lock_guard<std::mutex> queueGuard(m_queueLock);
        IPlatformAudioOutputQueue* queue = nullptr;
        SPlatformAudioQueueBuffer* buffers[BUFFER_COUNT] = {};
        const int32_t made =
            SPlatformAudioQueueNewOutput(m_audioDescription, &outputCallback, this, &queue);
        if (made != PLATFORM_AUDIO_OK || queue == nullptr)
        {
            SVoiceLog("AudioQueueNewOutput result = %d", made);
            queue = nullptr;
            failed = true;
        }
        else
        {
            for (int32_t i = 0; i < BUFFER_COUNT; ++i)
            {
                const int32_t result = queue->AllocateBuffer(BUFFER_BYTES, &buffers[i]);
                SVoiceLog("AudioQueueAllocateBuffer i = %d,result = %d", i, result);
                if (result != PLATFORM_AUDIO_OK || buffers[i] == nullptr)
                    failed = true;
            }
        }
        {
            std::lock_guard<std::mutex> guard(m_synlock);
            // Stored even when a buffer could not be made, so that the next disposeQueue, at the
            // latest the destructor's, still releases the queue.
            m_audioQueue = queue;
            std::copy(buffers, buffers + BUFFER_COUNT, m_audioQueueBuffers);
            m_isDataInputOver = false;
            // Position and store are reset together: m_readedBytes must not exceed
            // m_pcmData.size(), because the bytes left are their unsigned difference.
            m_readedBytes = 0;
            m_pcmData.clear();
            m_emptyAudioQueueBufferIndexs.clear();
            // A queue without its buffers cannot play: the end is reported at once.
            m_endReported = failed;
        }
        if (!failed)
        {
            const int32_t started = queue->Start();
            if (started != PLATFORM_AUDIO_OK)
            {
                SVoiceLog("AudioQueueStart result = %d", started);
                std::lock_guard<std::mutex> guard(m_synlock);
                m_endReported = true;
                failed = true;
            }
        }
        if (!failed)
        {
            // Nothing is decoded yet: the four buffers become idle.
            for (int32_t i = 0; i < BUFFER_COUNT; ++i)
            {
                std::lock_guard<std::mutex> guard(m_synlock);
                readPCMAndPlayLocked(queue, i);
            }
        }
    }
    if (failed)
        postPlayingOver();
}

void RawAudioDataPlayer::stopPlay()
{
    {
        std::lock_guard<std::mutex> guard(m_synlock);
        // Set before the queue is stopped: a callback that runs meanwhile finds it set and cannot
        // claim the end.
        m_endReported = true;
    }
    disposeQueue();
}

void RawAudioDataPlayer::disposeQueue()
{
    std::lock_guard<std::mutex> queueGuard(m_queueLock);
    // The queue lock is enough for reading the handle, as it is written with both locks held.
    IPlatformAudioOutputQueue* queue = m_audioQueue;
    if (queue == nullptr)
        return;
    // Stopping at once drops the queued buffers without callbacks; disposing waits for a
    // callback under way. Neither takes `synlock` here, so callbacks can finish.
    queue->Stop();
    const int32_t disposed = queue->Dispose();
    if (disposed != PLATFORM_AUDIO_OK)
        SVoiceLog("AudioQueueDispose result = %d", disposed);
    std::lock_guard<std::mutex> guard(m_synlock);
    m_audioQueue = nullptr;
    std::fill(m_audioQueueBuffers, m_audioQueueBuffers + BUFFER_COUNT, nullptr);
    m_emptyAudioQueueBufferIndexs.clear();
}

void RawAudioDataPlayer::inputNewDataFromBuffer(const void* bytes, uint32_t size)
{
    if (bytes == nullptr || size == 0)
        return;
    bool over = false;
    {
        // The queue lock keeps the queue from being disposed during the enqueue below. It comes
        // before `synlock`, as in disposeQueue; the reverse order could deadlock.
        std::lock_guard<std::mutex> queueGuard(m_queueLock);
        std::lock_guard<std::mutex> guard(m_synlock);
        // Played bytes stay in the store until the next startPlay, and just the read position
        // moves. At 16,000 bytes per second, a minute of speech takes 960,000 bytes.
        m_pcmData.append(static_cast<const char*>(bytes), size);
        // One idle buffer per call; the others fill as buffers come back.
        if (m_audioQueue != nullptr && !m_emptyAudioQueueBufferIndexs.empty())
            over = readPCMAndPlayLocked(m_audioQueue, m_emptyAudioQueueBufferIndexs.front());
    }
    if (over)
        postPlayingOver();
}

void RawAudioDataPlayer::setIsDataInputOver(bool over)
{
    bool ended = false;
    {
        std::lock_guard<std::mutex> guard(m_synlock);
        m_isDataInputOver = over;
        // With all four buffers idle no callback is due, so nothing later would notice the end; it
        // has to be found here.
        if (over && m_audioQueue != nullptr &&
            m_emptyAudioQueueBufferIndexs.size() == static_cast<size_t>(BUFFER_COUNT) &&
            !m_endReported)
        {
            m_endReported = true;
            ended = true;
        }
    }
    if (!ended)
        return;
    SVoiceLog("audio queue play over");
    // `synlock` is released by now, as disposeQueue takes the queue lock first and then `synlock`
    // itself.
    disposeQueue();
    postPlayingOver();
}

void RawAudioDataPlayer::readPCMAndPlay(IPlatformAudioOutputQueue* queue,
                                        SPlatformAudioQueueBuffer* buffer)
{
    bool over = false;
    {
        std::lock_guard<std::mutex> guard(m_synlock);
        // A buffer that is not the player's gives index -1, which readPCMAndPlayLocked turns away
        // with false.
        over = readPCMAndPlayLocked(queue, checkUsedQueueBuffer(buffer));
    }
    if (over)
        postPlayingOver();
}

bool RawAudioDataPlayer::readPCMAndPlayLocked(IPlatformAudioOutputQueue* queue, int32_t index)
{
    if (index < 0 || index >= BUFFER_COUNT || m_audioQueueBuffers[index] == nullptr)
        return false;
    SPlatformAudioQueueBuffer* buffer = m_audioQueueBuffers[index];
    const uint64_t available = m_pcmData.size() - m_readedBytes;
    // While input goes on, a buffer waits for a full portion. With 2,500 bytes stored, two buffers
    // take 1,000 each and the 500 left stay until more arrives or the input is over; then they can
    // go out as one short buffer of 31.25 ms.
    if (queue != nullptr &&
        (available >= MAX_BYTES_PER_BUFFER || (m_isDataInputOver && available > 0)))
    {
        auto it = std::find(m_emptyAudioQueueBufferIndexs.begin(),
                            m_emptyAudioQueueBufferIndexs.end(), index);
        if (it != m_emptyAudioQueueBufferIndexs.end())
            m_emptyAudioQueueBufferIndexs.erase(it);
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(
            available, std::min(MAX_BYTES_PER_BUFFER, buffer->audioDataBytesCapacity)));
        std::memcpy(buffer->audioData, m_pcmData.data() + m_readedBytes, count);
        buffer->audioDataByteSize = count;
        m_readedBytes += count;
        // A buffer that the queue refuses gets no callback, so it falls through to the idle list
        // and counts towards the end.
        const int32_t result = queue->EnqueueBuffer(buffer);
        if (result == PLATFORM_AUDIO_OK)
            return false;
        SVoiceLog("AudioQueueEnqueueBuffer result = %d", result);
    }
    putEmptyBufferLocked(index);
    // A buffer still with the queue holds sound not yet played, so the end waits for that buffer's
    // own callback; the last one to come back finds four idle.
    if (m_isDataInputOver && m_pcmData.size() == m_readedBytes && !m_endReported &&
        m_emptyAudioQueueBufferIndexs.size() == static_cast<size_t>(BUFFER_COUNT))
    {
        m_endReported = true;
        SVoiceLog("audio queue play over");
        return true;
    }
    return false;
}

void RawAudioDataPlayer::putEmptyBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_synlock);
    putEmptyBufferLocked(checkUsedQueueBuffer(buffer));
}

void RawAudioDataPlayer::putEmptyBufferLocked(int32_t index)
{
    if (index < 0 || index >= BUFFER_COUNT)
        return;
    // Duplicates must stay out: the end is recognised by the list's size, and an index listed
    // twice would bring it to four with a buffer still playing.
    if (std::find(m_emptyAudioQueueBufferIndexs.begin(), m_emptyAudioQueueBufferIndexs.end(),
                  index) == m_emptyAudioQueueBufferIndexs.end())
        m_emptyAudioQueueBufferIndexs.push_back(index);
}

void RawAudioDataPlayer::removeEmptyBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_synlock);
    const int32_t index = checkUsedQueueBuffer(buffer);
    auto it = std::find(m_emptyAudioQueueBufferIndexs.begin(), m_emptyAudioQueueBufferIndexs.end(),
                        index);
    if (it != m_emptyAudioQueueBufferIndexs.end())
        m_emptyAudioQueueBufferIndexs.erase(it);
}

int32_t RawAudioDataPlayer::checkUsedQueueBuffer(const SPlatformAudioQueueBuffer* buffer) const
{
    if (buffer == nullptr)
        return -1;
    for (int32_t i = 0; i < BUFFER_COUNT; ++i)
    {
        if (m_audioQueueBuffers[i] == buffer)
            return i;
    }
    return -1;
}

void RawAudioDataPlayer::outputCallback(void* userData, IPlatformAudioOutputQueue* queue,
                                        SPlatformAudioQueueBuffer* buffer)
{
    auto* player = static_cast<RawAudioDataPlayer*>(userData);
    if (player == nullptr)
        return;
    bool over = false;
    {
        // Idle and refilled in one step: the reader's task cannot take the buffer in between.
        std::lock_guard<std::mutex> guard(player->m_synlock);
        const int32_t index = player->checkUsedQueueBuffer(buffer);
        // disposeQueue clears the handles, so a buffer of an earlier queue matches none and is
        // ignored.
        if (index < 0)
            return;
        player->putEmptyBufferLocked(index);
        over = player->readPCMAndPlayLocked(queue, index);
    }
    if (over)
        player->postPlayingOver();
}

// Runs on whichever thread found the end. Callers hold neither lock, since both mutexes are
// non-recursive and an owner that called back into the player would otherwise block itself.
void RawAudioDataPlayer::postPlayingOver()
{
    if (m_owner != nullptr)
        m_owner->playingingOver();
}
