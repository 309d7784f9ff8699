#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/base/core/SEvent.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/core/SThreadHelper.h"

class SAudioFile;
class SPakfile;
struct SOggStreamSlot;

/// Test seam: runs on the decoder thread at the start of every fill, with the slot's index.
using SOggStreamFillHook = void (*)(void* user, int32_t slot);

/// The music decoder: one thread that serves up to a fixed number of Ogg Vorbis streams
/// ("slots"), each decoding one music file from the package files into a buffer its owner hands
/// it, one buffer ahead of playback. Loops, the silence between two passes of a loop and the end
/// of a stream are handled here. One file handle serves every slot; it is opened and closed
/// around every open and every fill, so no package file stays open between fills.
///
/// Threads: Init, OpenStream, SubmitBuffer, IsFilled, IsFinished, CloseSlot and Stop belong to
/// one owner thread (the render thread of the audio system); the decoder loop runs on its own
/// thread. A buffer handed to SubmitBuffer belongs to the decoder until IsFilled says 1.
class SOggStream
{
public:
    SOggStream();
    /// Stops the thread when it runs.
    ~SOggStream();
    SOggStream(const SOggStream&) = delete;
    SOggStream& operator=(const SOggStream&) = delete;

    /// Creates the file handle and `count` free slots and starts the thread; 1 (also when already
    /// started), 0 when the thread cannot start.
    int32_t Init(uint32_t count);
    /// Takes the first free slot for the file's stream, to fill `length` bytes at `buffer` (either
    /// may come later with SubmitBuffer). With `openNow` the stream opens and fills the buffer on
    /// the calling thread; otherwise the decoder opens it at its first fill, starting at
    /// `startPosition` seconds. The slot's index, or -1 before Init, with every slot taken, or
    /// when an immediate open fails.
    int32_t OpenStream(SAudioFile* file, uint8_t* buffer, uint32_t length, int32_t loop,
                       int32_t openNow, uint32_t loopPause, double startPosition);
    /// Asks the decoder to fill `length` bytes at `buffer` with what follows in the stream; 1, or
    /// 0 when the slot is not in use or a fill is still pending.
    int32_t SubmitBuffer(int32_t slot, uint8_t* buffer, uint32_t length);
    /// 1 when no fill is pending on the slot (its last buffer may be read), 0 while one is, or for
    /// an index out of range.
    int32_t IsFilled(int32_t slot);
    /// 1 when the stream ended without looping, or cannot go on, or the slot is not in use.
    int32_t IsFinished(int32_t slot);
    /// Frees the slot and closes its stream; a fill in progress finishes first.
    void CloseSlot(int32_t slot);
    /// Ends the thread, closes every stream and drops the slots and the handle.
    void Stop();

    /// Test seam, before Init: `hook` runs at the start of every fill.
    void SetFillHook(SOggStreamFillHook hook, void* user);

    /// 1 between Init and Stop.
    int32_t IsStarted() const { return m_started.load() ? 1 : 0; }
    /// The number of slots (0 when not started).
    uint32_t GetSlotCount() const { return m_count; }
    /// 1 while the slot is taken (owner thread).
    int32_t IsSlotInUse(int32_t slot);

private:
    void Run();
    void ServeSlot(SOggStreamSlot& slot, int32_t index);
    /// Whether the slot asks the decoder for a fill.
    static bool NeedsFill(const SOggStreamSlot& slot);
    int32_t OpenSlotStream(SOggStreamSlot& slot);
    uint32_t Fill(SOggStreamSlot& slot);
    SOggStreamSlot* SlotAt(int32_t slot) const;

    uint32_t m_count = 0;
    std::atomic<uint32_t> m_started{0};
    std::unique_ptr<SOggStreamSlot[]> m_slots;
    std::atomic<uint32_t> m_stop{0};
    std::unique_ptr<SPakfile> m_file; // shared by every slot, only on the decoder thread
    SMutex m_fileLock;                // guards m_file against an immediate OpenStream
    SOggStreamFillHook m_fillHook = nullptr;
    void* m_fillHookUser = nullptr; // not owned
    SThreadHelper<SOggStream> m_thread;
    // Set by SubmitBuffer and Stop: the decoder sleeps on it while no slot asks for a fill.
    SEvent m_wake;
};
