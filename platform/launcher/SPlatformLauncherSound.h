#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/voice/IPlatformAudioOutputQueue.h"

/// One sound player of the launcher screen drawn in the window: the PCM of a WAV file played on
/// the system's audio output through an audio output queue (OpenAL Soft's, each with a device and
/// a context current only on its own thread, so the engine audio system's context is left
/// alone). Like the players of the platform, it plays from a position, which a play that ran to
/// its end puts back to the start, and moving the position of a playing sound goes on playing
/// from there.
///
/// Threads: the main thread calls it; the output queue's thread only counts the played buffers.
class SPlatformLauncherSound
{
public:
    /// Bytes of PCM a sound may hold (a minute and a half of 16-bit stereo at 44.1 kHz).
    static constexpr uint32_t MAX_PCM_BYTES = 16u * 1024u * 1024u;
    /// Bytes of PCM in one buffer of the output.
    static constexpr uint32_t BUFFER_BYTES = 32768;

    SPlatformLauncherSound() = default;
    /// Ends the output.
    ~SPlatformLauncherSound();
    SPlatformLauncherSound(const SPlatformLauncherSound&) = delete;
    SPlatformLauncherSound& operator=(const SPlatformLauncherSound&) = delete;

    /// Reads the WAV file at `path`, replacing the sound held (its output ended); 1, or 0 with
    /// `error` saying why when it is no WAV file of 8- or 16-bit PCM in one or two channels.
    int32_t Load(const std::string& path, std::string* error);
    /// Plays from the position: 1 when the output took the sound (or it already plays), 0 without
    /// a sound or when the output refused it.
    int32_t Play();
    /// Whether a play still sounds.
    bool IsPlaying() const { return m_buffersOut.load() != 0; }
    /// Moves the position to `seconds` from the start (held within the sound, whole frames);
    /// a playing sound goes on from there.
    void SetTime(double seconds);
    /// The sound's length in seconds (0 without one).
    double GetDuration() const;

    /// The format and PCM of a WAV file's `bytes` ("RIFF" "WAVE" with a "fmt " chunk of PCM and
    /// a "data" chunk); 1, or 0 with `error` saying what is wrong. Chunk sizes are checked
    /// against the bytes there are; a data chunk cut short by the file's end is read as far as
    /// it goes, in whole frames.
    static int32_t ParseWav(const std::string& bytes, SPlatformAudioStreamDescription* format,
                            std::vector<uint8_t>* pcm, std::string* error);

private:
    // Output-queue thread: a buffer has played.
    static void OnPlayed(void* userData, IPlatformAudioOutputQueue* queue,
                         SPlatformAudioQueueBuffer* buffer);
    // Makes the output queue and its buffers for the sound's format; 1 or 0.
    int32_t OpenOutput();
    // Stops the output (no buffer is out afterwards) and queues the PCM from `offset` bytes on,
    // then starts it; 1, or 0 when the output refused it (nothing then plays).
    int32_t PlayFrom(uint32_t offset);
    void CloseOutput();

    SPlatformAudioStreamDescription m_format;
    std::vector<uint8_t> m_pcm;
    uint32_t m_position = 0; // bytes, whole frames: where the next play starts
    IPlatformAudioOutputQueue* m_queue = nullptr;
    std::vector<SPlatformAudioQueueBuffer*> m_buffers; // the queue's, enough for the whole sound
    std::atomic<uint32_t> m_buffersOut{0};
};
