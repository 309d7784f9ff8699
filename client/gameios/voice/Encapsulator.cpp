#include "client/gameios/voice/Encapsulator.h"

#include <speex/speex.h>
#include <unistd.h>

#include <cstring>

#include "client/gameios/voice/EncapsulatingDelegate.h"
#include "client/gameios/voice/EncapsulatingOperation.h"
#include "client/gameios/voice/SVoiceLog.h"

namespace
{
// The version text that the voice files carry; peers read the header as it always was.
constexpr char HEADER_VERSION[] = "speex-1.2beta3";

// Deletes a file at the path; a folder or nothing there is left alone.
void DeleteFileAt(const std::string& path)
{
    if (!path.empty())
        ::unlink(path.c_str());
}
} // namespace

Encapsulator::Encapsulator(const std::string& fileName) : m_fileName(fileName)
{
    DeleteFileAt(m_fileName);
    std::memset(&m_speexHeader, 0, sizeof(m_speexHeader));
    speex_init_header(&m_speexHeader, m_sampleRate, m_channels, speex_lib_get_mode(m_mode));
    m_speexHeader.frames_per_packet = m_nframes;
    m_speexHeader.vbr = m_vbr ? 1 : 0;
    std::memset(m_speexHeader.speex_version, 0, sizeof(m_speexHeader.speex_version));
    std::memcpy(m_speexHeader.speex_version, HEADER_VERSION, sizeof(HEADER_VERSION) - 1);
}

Encapsulator::~Encapsulator()
{
    endTask();
}

void Encapsulator::setDelegate(EncapsulatingDelegate* delegate)
{
    m_delegete.store(delegate);
}

void Encapsulator::endTask()
{
    if (m_operationQueue)
    {
        {
            // Under the frame list's lock, so the task's look at the empty list and these flags
            // is one step.
            std::lock_guard<std::mutex> guard(m_pcmDatas.lock);
            m_moreDataInputing.store(false);
            m_isCanceled.store(true);
        }
        m_operationQueue->Join();
        m_operationQueue.reset();
    }
    m_encapsulationOperation.reset();
}

void Encapsulator::resetWithFileName(const std::string& fileName)
{
    endTask();
    m_fileName = fileName;
    DeleteFileAt(m_fileName);
    m_bufferData.clear();
    std::lock_guard<std::mutex> guard(m_pcmDatas.lock);
    m_pcmDatas.tempData.clear();
    m_pcmDatas.frames.clear();
}

void Encapsulator::prepareForEncapsulating()
{
    endTask();
    {
        std::lock_guard<std::mutex> guard(m_pcmDatas.lock);
        m_pcmDatas.tempData.clear();
        m_pcmDatas.frames.clear();
        m_moreDataInputing.store(true);
        m_isCanceled.store(false);
    }
    m_bufferData.clear();
    m_encapsulationOperation = std::make_unique<EncapsulatingOperation>(this);
    // The header and comment pages go out on this thread before the task starts, so the stream
    // and the page buffer are never used by two threads at once.
    m_encapsulationOperation->writeHeaderWithComment(COMMENT_TEXT);
    m_operationQueue =
        std::make_unique<SThreadHelper<EncapsulatingOperation>>(m_encapsulationOperation.get());
    m_operationQueue->BindFirst(&EncapsulatingOperation::main);
    if (!m_operationQueue->Start(0))
    {
        SVoiceLog("encapsulating task did not start for %s", m_fileName.c_str());
        m_operationQueue.reset();
    }
}

void Encapsulator::inputPCMDataFromBuffer(const void* bytes, uint32_t size)
{
    if (bytes == nullptr || size == 0)
        return;
    std::lock_guard<std::mutex> guard(m_pcmDatas.lock);
    if (!m_moreDataInputing.load())
        return;
    std::string& temp = m_pcmDatas.tempData;
    temp.append(static_cast<const char*>(bytes), size);
    size_t offset = 0;
    while (temp.size() - offset >= FRAME_BYTES)
    {
        m_pcmDatas.frames.emplace_back(temp, offset, FRAME_BYTES);
        offset += FRAME_BYTES;
    }
    temp.erase(0, offset);
}

void Encapsulator::stopEncapsulating(bool cancel)
{
    std::lock_guard<std::mutex> guard(m_pcmDatas.lock);
    m_moreDataInputing.store(false);
    if (cancel)
        m_isCanceled.store(true);
}

void Encapsulator::encapsulatingOver(const EncapsulatingOperation* sender)
{
    SVoiceLog("encapsulatingOver by <EncapsulatingOperation: %p>",
              static_cast<const void*>(sender));
    if (EncapsulatingDelegate* delegate = m_delegete.load())
        delegate->encapsulatingOver();
}
