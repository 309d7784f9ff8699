#pragma once

#include <ogg/ogg.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/core/SThreadHelper.h"

class DecapsulatingDelegate;
class RawAudioDataPlayer;

/// The reader of one voice file: reads the file whole, finds its Ogg pages on a task thread of
/// its own, decodes every audio packet with Speex (a fresh decoder for each page) and hands the
/// PCM, 320 bytes a packet, to its RawAudioDataPlayer; it reports the end of the playback to its
/// delegate. Pages before the first 80-byte page are skipped; a page the stream refuses ends the
/// reading, and what was decoded still plays.
///
/// Threads: the constructor, play, stopPlaying and the destructor on the main thread; the task
/// (convertOggToPCMWithData and what it calls) on the reader's thread; playingingOver on the
/// thread that announced the end. A delegate must not stop or destroy the reader from inside its
/// report.
class Decapsulator
{
public:
    /// The chunk of the file given to the Ogg sync layer at a time.
    static constexpr uint32_t CHUNK_BYTES = 4096;
    /// The largest file read; a voice message of 30 s takes about 31 KB.
    static constexpr int64_t MAX_FILE_BYTES = 1024 * 1024;
    /// The most PCM decoded from one file (two minutes); the rest is not decoded.
    static constexpr uint64_t MAX_DECODED_BYTES = 120ULL * 8000 * 2;

    /// A reader of the file at `fileName` reporting to `delegate` (not owned; null: none); logs
    /// a missing file but is made all the same.
    explicit Decapsulator(const std::string& fileName, DecapsulatingDelegate* delegate = nullptr);
    /// Stops reading, joins the task and ends the player without a report.
    ~Decapsulator();
    Decapsulator(const Decapsulator&) = delete;
    Decapsulator& operator=(const Decapsulator&) = delete;

    /// Starts the player, reads the file and starts decoding it on the task thread.
    void play();
    /// Stops reading and stops the player at once.
    void stopPlaying();

    /// The task body: decodes the file's bytes chunk by chunk and hands the PCM on; marks the
    /// player's input over at the end.
    void convertOggToPCMWithData(const std::string& data);
    /// Accepts `page` as the header page when its body is exactly 80 bytes and gives `state` the
    /// page's serial number; false when refused.
    bool readOggHeaderToStreamState(ogg_stream_state* state, ogg_page* page);
    /// Hands `size` bytes of decoded samples to the player.
    void packetDecoded(const int16_t* samples, uint32_t size);
    /// Logs "error:" and the text.
    void error(const char* text);
    /// The player's end: tells the delegate.
    void playingingOver();

    /// Whether reading goes on.
    bool isPlaying() const { return m_isPlaying.load(); }

    /// Test seam: decodes `data` on the calling thread as the task of a play does, without a
    /// player (the PCM goes nowhere); reading is over afterwards. Not while a play runs.
    void decodeForTest(const std::string& data);

private:
    // The task's entry: decodes the bytes read by play.
    void runTask();
    // Stops and joins a running task.
    void endTask();

    const std::string m_fileName;
    std::atomic<bool> m_isPlaying{false};
    int32_t m_packetNo = 0; // the task's
    std::unique_ptr<RawAudioDataPlayer> m_player;
    DecapsulatingDelegate* const m_delegate; // not owned
    std::string m_fileData;                  // handed to the task before it starts
    std::unique_ptr<SThreadHelper<Decapsulator>> m_task;
};
