/*
 * Turns queued PCM frames into the pages of an Ogg Speex file. The header and comment pages go out
 * first and reset the packet count and granule position that the audio packets continue from. The
 * task then takes frames from the writer's locked list, encodes them and hands them to the stream
 * one packet late. Finished pages pass through the writer's page buffer to the end of the file.
 * Stream, page and buffer have no lock, so the headers must be finished before the task starts.
 */
#include "client/gameios/voice/EncapsulatingOperation.h"

#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "client/gameios/voice/Encapsulator.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/SpeexCodec.h"
#include "engine/base/io/SByteWriter.h"
#include "engine/base/system/SSleep.h"

namespace
{
// Serial numbers stay below this bound; readers of the files have always seen such numbers.
constexpr uint32_t SERIAL_BOUND = 8888;
// How long the task waits for frames when the list is empty.
constexpr uint32_t IDLE_SLEEP_MS = 20;

uint32_t RandomWord()
{
    uint32_t value = 0;
    if (getrandom(&value, sizeof(value), 0) == static_cast<ssize_t>(sizeof(value)))
        return value;
    std::random_device device;
    return device();
}
} // namespace

EncapsulatingOperation::EncapsulatingOperation(Encapsulator* parent) : m_parent(parent)
{
    std::memset(&m_oggPage, 0, sizeof(m_oggPage));
    ogg_stream_init(&m_oggStreamState, static_cast<int>(RandomWord() % SERIAL_BOUND));
}

EncapsulatingOperation::~EncapsulatingOperation()
{
    ogg_stream_clear(&m_oggStreamState);
}

void EncapsulatingOperation::main()
{
    SpeexCodec codec;
    codec.open(4);
    Encapsulator::PCMDatas& pcm = m_parent->getPCMDatas();
    for (;;)
    {
        std::string frame;
        {
            std::lock_guard<std::mutex> guard(pcm.lock);
            // The flags are looked at only once the list is empty, so frames already queued are
            // still encoded after the input stops or is cancelled.
            if (pcm.frames.empty())
            {
                // Looked at under the list's lock: no frame can slip in after the input ended.
                if (m_parent->isCanceled() || !m_parent->isMoreDataInputing())
                    break;
            }
            else
            {
                frame = std::move(pcm.frames.front());
                pcm.frames.pop_front();
            }
        }
        // Queued frames are FRAME_BYTES long, so an empty string means that nothing was taken. The
        // lock is released during the sleep, and the input thread can add frames.
        if (frame.empty())
        {
            SSleep(IDLE_SLEEP_MS);
            continue;
        }
        int16_t samples[FRAME_SAMPLES];
        // Copies 160 samples of 2 bytes, 320 in all. This relies on the writer's FRAME_BYTES; a
        // shorter frame would be read past its end.
        std::memcpy(samples, frame.data(), sizeof(samples));
        const std::string packet = codec.encode(samples, FRAME_SAMPLES);
        if (!packet.empty())
            inputOggPacketFromSpeexData(packet);
    }
    codec.close();
    if (m_parent->isCanceled())
        return;
    if (m_hasHeldPacket)
        submitHeldPacket(true);
    outputAPage(false, true);
    // The report runs on this worker thread while the task is still in progress, so a receiver
    // that joined the task from it would wait for itself.
    m_parent->encapsulatingOver(this);
}

void EncapsulatingOperation::writeHeaderWithComment(const std::string& comment)
{
    m_packetCount = 0;
    m_granulepos = 0;
    m_hasHeldPacket = false;
    const SpeexHeader& speexHeader = m_parent->getSpeexHeader();
    SVoiceLog("size of version(%.*s) chars array:%d",
              static_cast<int>(sizeof(speexHeader.speex_version)), speexHeader.speex_version,
              static_cast<int>(sizeof(speexHeader.speex_version)));

    // The header as every client has written it, whatever the installed library would fill in.
    unsigned char header[HEADER_BYTES] = {};
    std::memcpy(header, "Speex   ", 8);
    std::memcpy(header + 8, speexHeader.speex_version, sizeof(speexHeader.speex_version));
    // These 13 numbers fill the header from byte 28 (8 bytes of name, 20 of version) to its end:
    // 28 + 13 * 4 = 80. Only the version text comes from the writer's SpeexHeader, so a setting
    // changed there must be changed here too.
    const int32_t fields[13] = {1,  static_cast<int32_t>(HEADER_BYTES),  8000, 0, 4, 1,
                                -1, static_cast<int32_t>(FRAME_SAMPLES), 1,    1, 0, 0,
                                0};
    SByteWriter headerFields(header, sizeof(header));
    for (int i = 0; i < 13; ++i)
        headerFields.WriteAt(28 + 4 * i, fields[i]);
    ogg_packet packet;
    std::memset(&packet, 0, sizeof(packet));
    packet.packet = header;
    packet.bytes = HEADER_BYTES;
    packet.b_o_s = 1;
    packet.granulepos = 0;
    packet.packetno = m_packetCount++;
    ogg_stream_packetin(&m_oggStreamState, &packet);
    // Forced out so that the header sits alone on the first page, as Ogg Speex readers expect,
    // instead of sharing one with the comment.
    outputAPage(true, false);
    SVoiceLog("ogg header writed\n");

    // The packet is the vendor text's length, the text, and four zero bytes for a list of no
    // further comments: 4 + 27 + 4 = 35 bytes for COMMENT_TEXT.
    std::string body(4, '\0');
    SByteWriter(&body[0], body.size()).WriteAt(0, static_cast<int32_t>(comment.size()));
    body += comment;
    body.append(4, '\0');
    std::memset(&packet, 0, sizeof(packet));
    packet.packet = reinterpret_cast<unsigned char*>(&body[0]);
    packet.bytes = static_cast<long>(body.size());
    packet.granulepos = 0;
    packet.packetno = m_packetCount++;
    ogg_stream_packetin(&m_oggStreamState, &packet);
    outputAPage(true, false);
    SVoiceLog("ogg comment writed\n");
}

void EncapsulatingOperation::inputOggPacketFromSpeexData(const std::string& data)
{
    // Counts the samples up to the end of this packet: 160 for the first, 320 for the second, 8000
    // after one second of 50 frames.
    m_granulepos += FRAME_SAMPLES;
    if (m_hasHeldPacket)
    {
        submitHeldPacket(false);
        checkPageSufficient();
    }
    m_heldPacket = data;
    m_heldPacketNo = m_packetCount++;
    m_heldGranulepos = m_granulepos;
    m_hasHeldPacket = true;
}

void EncapsulatingOperation::submitHeldPacket(bool endOfStream)
{
    ogg_packet packet;
    std::memset(&packet, 0, sizeof(packet));
    packet.packet = reinterpret_cast<unsigned char*>(&m_heldPacket[0]);
    packet.bytes = static_cast<long>(m_heldPacket.size());
    packet.e_o_s = endOfStream ? 1 : 0;
    packet.granulepos = m_heldGranulepos;
    packet.packetno = m_heldPacketNo;
    ogg_stream_packetin(&m_oggStreamState, &packet);
    m_hasHeldPacket = false;
}

void EncapsulatingOperation::checkPageSufficient()
{
    outputAPage(false, false);
}

void EncapsulatingOperation::outputAPage(bool force, bool endOfStream)
{
    const bool flush = force || endOfStream;
    // One call yields one page; a flush at the end may have two to give.
    for (;;)
    {
        // Pageout gives nothing until enough data for a page has gathered, so most calls end at
        // once; flush takes whatever is pending.
        const int got = flush ? ogg_stream_flush(&m_oggStreamState, &m_oggPage)
                              : ogg_stream_pageout(&m_oggStreamState, &m_oggPage);
        if (got == 0)
            break;
        if (!flush)
            SVoiceLog("page out");
        // The page points into the stream's own memory, valid only until the next call on the
        // stream, so its bytes are copied out first.
        std::string& buffer = m_parent->getBufferData();
        buffer.append(reinterpret_cast<const char*>(m_oggPage.header),
                      static_cast<size_t>(m_oggPage.header_len));
        buffer.append(reinterpret_cast<const char*>(m_oggPage.body),
                      static_cast<size_t>(m_oggPage.body_len));
        writeDataToFile(buffer);
        buffer.clear();
    }
    if (endOfStream)
        SVoiceLog("end of stream");
}

void EncapsulatingOperation::writeDataToFile(const std::string& data)
{
    const std::string& path = m_parent->getFileName();
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
    {
        SVoiceLog("can not open the voice file %s", path.c_str());
        return;
    }
    if (std::fwrite(data.data(), 1, data.size(), file) != data.size())
        SVoiceLog("can not write the voice file %s", path.c_str());
    std::fclose(file);
}
