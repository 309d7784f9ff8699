#pragma once

#include <speex/speex_header.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/core/SThreadHelper.h"

class EncapsulatingDelegate;
class EncapsulatingOperation;

/// The voice file writer: takes 16-bit mono PCM at 8000 samples per second, cuts it into frames
/// of 320 bytes, and has its task (EncapsulatingOperation, on a worker thread of its own) encode
/// them with Speex and append Ogg pages to the file while the recording goes on.
///
/// Threads: the constructor, resetWithFileName, prepareForEncapsulating, stopEncapsulating and
/// the destructor on the main thread; inputPCMDataFromBuffer on the audio input thread; the task
/// and the end report (encapsulatingOver) on the worker thread. One task at a time: a new one
/// first cancels and joins the one before, so two recordings never share the frame list.
class Encapsulator
{
public:
    /// Bytes of one frame of PCM (160 samples of 16 bits).
    static constexpr uint32_t FRAME_BYTES = 320;
    /// The vendor text of the comment packet.
    static constexpr const char* COMMENT_TEXT = "Encoded with:test by qorvy ";

    /// The frames waiting to be encoded, oldest first, and the PCM not yet cut into frames,
    /// with the lock that guards both.
    struct PCMDatas
    {
        std::mutex lock;
        std::deque<std::string> frames;
        std::string tempData;
    };

    /// A writer for the file at `fileName`; deletes a file already there.
    explicit Encapsulator(const std::string& fileName);
    /// Cancels and joins a running task.
    ~Encapsulator();
    Encapsulator(const Encapsulator&) = delete;
    Encapsulator& operator=(const Encapsulator&) = delete;

    /// Sets the receiver of the end report (not owned; null for none).
    void setDelegate(EncapsulatingDelegate* delegate);
    /// Cancels and joins a running task, then re-targets the writer to `fileName` (deleting a
    /// file there) with empty buffers.
    void resetWithFileName(const std::string& fileName);
    /// Starts a file: writes the header and comment pages and starts the encoding task.
    void prepareForEncapsulating();
    /// Takes PCM while input is expected; a rest below a frame waits for more.
    void inputPCMDataFromBuffer(const void* bytes, uint32_t size);
    /// No more PCM comes; with `cancel` the file is abandoned (no last page, no end report).
    void stopEncapsulating(bool cancel);

    /// Waits for the end of the task and forgets it; a task still encoding is cancelled first.
    /// For a writer whose file is complete or abandoned, so that its thread does not outlive it.
    void waitForTask() { endTask(); }

    /// The frame list.
    PCMDatas& getPCMDatas() { return m_pcmDatas; }
    /// The bytes of the page being written (the task's).
    std::string& getBufferData() { return m_bufferData; }
    /// The path of the file.
    const std::string& getFileName() const { return m_fileName; }
    /// The Speex header of the writer's settings.
    const SpeexHeader& getSpeexHeader() const { return m_speexHeader; }
    /// Whether PCM input is still expected.
    bool isMoreDataInputing() const { return m_moreDataInputing.load(); }
    /// Whether the file is abandoned.
    bool isCanceled() const { return m_isCanceled.load(); }

    /// The task's end: logs it and tells the delegate. Called on the task's thread.
    void encapsulatingOver(const EncapsulatingOperation* sender);

private:
    // Cancels the running task, if any, waits for its end and forgets it.
    void endTask();

    std::string m_fileName;
    std::string m_bufferData;
    PCMDatas m_pcmDatas;
    std::unique_ptr<EncapsulatingOperation> m_encapsulationOperation;
    std::unique_ptr<SThreadHelper<EncapsulatingOperation>> m_operationQueue;
    const int32_t m_mode = 0;
    const int32_t m_sampleRate = 8000;
    const int32_t m_channels = 1;
    const int32_t m_nframes = 1;
    const bool m_vbr = true;
    std::atomic<bool> m_moreDataInputing{false};
    std::atomic<bool> m_isCanceled{false};
    SpeexHeader m_speexHeader;
    std::atomic<EncapsulatingDelegate*> m_delegete{nullptr}; // not owned
};
