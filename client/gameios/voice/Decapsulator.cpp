/*
 * Turns one Ogg/Speex voice file into PCM for a player. A play loads the file into memory on the
 * calling thread, then a task thread feeds those bytes to libogg in chunks, takes out whole pages,
 * splits the audio pages into packets and decodes each into a frame for the player. The task and
 * the callers share m_isPlaying, which the decoding loop looks at once per chunk, so clearing it
 * stops the work soon but not at once. The file's bytes and the player are also used by the task,
 * so a running task is joined before the bytes are replaced or the player is destroyed.
 */
#include "client/gameios/voice/Decapsulator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/gameios/voice/DecapsulatingDelegate.h"
#include "client/gameios/voice/RawAudioDataPlayer.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/SpeexCodec.h"

namespace
{
// Reads a regular file of at most `limit` bytes whole; empty when missing, unreadable or larger.
std::string ReadWholeFile(const std::string& path, int64_t limit)
{
    std::string data;
    struct stat info;
    // Folders and devices are turned away here, before anything is opened. The empty string that
    // comes back is later handled as an empty voice file.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return data;
    if (info.st_size > limit)
    {
        SVoiceLog("voice file too large (%lld bytes): %s", static_cast<long long>(info.st_size),
                  path.c_str());
        return data;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return data;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        data.append(chunk, got);
        // The file may have grown since it was measured.
        if (static_cast<int64_t>(data.size()) > limit)
        {
            // A file over the limit yields nothing at all, not a cut-off beginning.
            data.clear();
            break;
        }
    }
    std::fclose(file);
    return data;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
} // namespace

Decapsulator::Decapsulator(const std::string& fileName, DecapsulatingDelegate* delegate)
    : m_fileName(fileName), m_delegate(delegate)
{
    // A missing file is only logged: a later play reads no bytes and goes straight to marking the
    // player's input as over.
    if (!FileExists(m_fileName))
        SVoiceLog("要播放的文件不存在:%s", m_fileName.c_str());
}

Decapsulator::~Decapsulator()
{
    // The task hands samples to m_player, so it has to be joined before the player goes.
    endTask();
    // Disposing the queue waits for a callback under way, which may still report here.
    m_player.reset();
}

void Decapsulator::endTask()
{
    // The flag is cleared before the join, so the wait lasts at most for the chunk being decoded,
    // not for the rest of the file.
    m_isPlaying.store(false);
    if (m_task)
    {
        m_task->Join();
        m_task.reset();
    }
}

void Decapsulator::play()
{
    // A reading still under way ends first: one task feeds the player at a time.
    endTask();
    // Set after endTask, which clears it, and before the task starts, whose loop would otherwise
    // end without reading a chunk.
    m_isPlaying.store(true);
    if (!m_player)
        m_player = std::make_unique<RawAudioDataPlayer>(this);
    m_player->startPlay();
    // Replaced only while no task exists: the task works on this string by reference, without a
    // lock.
    m_fileData = ReadWholeFile(m_fileName, MAX_FILE_BYTES);
    m_task = std::make_unique<SThreadHelper<Decapsulator>>(this);
    m_task->BindFirst(&Decapsulator::runTask);
    if (!m_task->Start(0))
    {
        SVoiceLog("decapsulating task did not start for %s", m_fileName.c_str());
        m_task.reset();
        // Without a task nothing is decoded: the playback ends at once.
        m_player->setIsDataInputOver(true);
    }
}

void Decapsulator::stopPlaying()
{
    // The task is not joined here. It may still finish its current chunk before it sees the flag;
    // the next play or the destructor joins it.
    m_isPlaying.store(false);
    if (m_player)
        m_player->stopPlay();
}

void Decapsulator::decodeForTest(const std::string& data)
{
    // The decoding loop runs only while this flag is set, and no play has set it here.
    m_isPlaying.store(true);
    convertOggToPCMWithData(data);
    m_isPlaying.store(false);
}

void Decapsulator::runTask()
{
    convertOggToPCMWithData(m_fileData);
}

void Decapsulator::convertOggToPCMWithData(const std::string& data)
{
    // Doubles as the parsing state: 0 waits for the header page, 1 for the comment page, and from
    // 2 on pages are audio and the number grows with each packet.
    m_packetNo = 0;
    int32_t pageCount = 0;
    uint64_t decodedBytes = 0;
    bool oversizeLogged = false;
    bool limitReached = false;
    ogg_sync_state syncState;
    ogg_stream_state streamState;
    ogg_page page;
    ogg_packet packet;
    ogg_sync_init(&syncState);
    ogg_stream_init(&streamState, 0);
    const size_t total = data.size();
    size_t taken = 0;
    // An empty file holds nothing to sync on; the sync state would refuse its empty chunk as if
    // it had failed.
    bool reading = total > 0;
    if (!reading)
        SVoiceLog("voice file is empty: %s", m_fileName.c_str());
    while (reading && m_isPlaying.load())
    {
        // A file of 10000 bytes goes in as 4096, 4096 and 1808, and the short chunk ends the loop.
        // One of 8192 bytes needs a third pass with an empty chunk to end.
        const size_t chunk = std::min<size_t>(CHUNK_BYTES, total - taken);
        SVoiceLog("byteSizeToRead = %d, oggByteSize = %d, readedBytes = %d",
                  static_cast<int>(chunk), static_cast<int>(total), static_cast<int>(taken));
        char* buffer = ogg_sync_buffer(&syncState, static_cast<long>(chunk));
        bool refused = buffer == nullptr;
        if (!refused)
        {
            if (chunk > 0)
                std::memcpy(buffer, data.data() + taken, chunk);
            refused = ogg_sync_wrote(&syncState, static_cast<long>(chunk)) != 0;
        }
        if (refused)
        {
            error("the number of bytes written overflows the internal storage of the "
                  "ogg_sync_state struct or an internal error occurred.");
            break;
        }
        taken += chunk;

        int result = 0;
        // All complete pages are drained before the next chunk, because a page points into the
        // sync buffer, which ogg_sync_buffer may move. A page cut by the chunk's end stays there
        // until more bytes arrive.
        while ((result = ogg_sync_pageout(&syncState, &page)) != 0)
        {
            // A negative result means libogg skipped bytes to find the next page start; asking
            // again goes on from there.
            if (result < 0)
            {
                error("stream has not yet captured sync");
                continue;
            }
            SVoiceLog("to decode a page which was synced and returned");
            if (m_packetNo == 0)
            {
                SVoiceLog("it's the header page, check the header later");
                // A refused page leaves m_packetNo at 0, so the next page is tried as the header
                // in its turn.
                if (readOggHeaderToStreamState(&streamState, &page))
                {
                    m_packetNo = 1;
                    ++pageCount;
                }
                continue;
            }
            // The page after the header is taken for the comment by its place alone; its content
            // is not looked at.
            if (m_packetNo == 1)
            {
                SVoiceLog("it's the comment");
                m_packetNo = 2;
                ++pageCount;
                continue;
            }
            // The header and comment pages never entered the stream: the first audio page
            // (sequence 2) is taken in without a gap mark.
            streamState.pageno = pageCount;
            // libogg refuses a page whose serial number differs from the one taken over from the
            // header page.
            if (ogg_stream_pagein(&streamState, &page) != 0)
            {
                error("ogg_stream_pagein failure");
                reading = false;
                break;
            }
            // A fresh decoder for each page, as the files have always been decoded.
            SpeexCodec codec;
            codec.open(4);
            int got = 0;
            while ((got = ogg_stream_packetout(&streamState, &packet)) != 0)
            {
                // A gap in the stream is skipped; the packets after it still decode.
                if (got < 0)
                    continue;
                // Counts from 2 upwards, so the first audio packet makes it 3 and no later page
                // can be mistaken for a header or comment.
                ++m_packetNo;
                // Only this packet is dropped. The log line is written once per file, however many
                // such packets follow.
                if (packet.bytes > SpeexCodec::MAX_PACKET_BYTES)
                {
                    if (!oversizeLogged)
                        SVoiceLog("packet of %ld bytes is not decoded: %s",
                                  static_cast<long>(packet.bytes), m_fileName.c_str());
                    oversizeLogged = true;
                    continue;
                }
                int16_t samples[SpeexCodec::FRAME_SAMPLES] = {};
                const int32_t count =
                    codec.decode(packet.packet, static_cast<int32_t>(packet.bytes), samples);
                if (count <= 0)
                    continue;
                // The count is held to the size of `samples` before it becomes bytes, two for each
                // sample: 160 samples give 320 bytes.
                const uint32_t bytes =
                    static_cast<uint32_t>(std::min<int32_t>(count, SpeexCodec::FRAME_SAMPLES) * 2);
                // Tested before the frame is handed over, so a frame is passed on whole or not at
                // all. At 320 bytes a frame the limit of 1920000 bytes is reached after 6000
                // frames.
                if (decodedBytes + bytes > MAX_DECODED_BYTES)
                {
                    limitReached = true;
                    break;
                }
                packetDecoded(samples, bytes);
                decodedBytes += bytes;
            }
            ++pageCount;
            codec.close();
            if (limitReached)
            {
                SVoiceLog("voice file decodes past %llu bytes, the rest is dropped: %s",
                          static_cast<unsigned long long>(MAX_DECODED_BYTES), m_fileName.c_str());
                reading = false;
                break;
            }
        }
        if (!reading)
            break;
        // Logged after each chunk once its pages are used up, so it also appears in a normal run.
        SVoiceLog("not enough to decode a page or error");
        if (chunk < CHUNK_BYTES)
            break;
    }
    // Every way out of the loop leads here, including a stop, a refused page and an empty file;
    // the player must learn that no more samples will come.
    if (m_player)
        m_player->setIsDataInputOver(true);
    ogg_stream_reset(&streamState);
    ogg_sync_reset(&syncState);
    ogg_stream_clear(&streamState);
    ogg_sync_clear(&syncState);
    SVoiceLog("decode ogg to pcm: %d -> %d", static_cast<int>(total),
              static_cast<int>(decodedBytes));
}

bool Decapsulator::readOggHeaderToStreamState(ogg_stream_state* state, ogg_page* page)
{
    // The serial number is taken over only from an accepted page, since the stream later admits
    // only pages that carry it.
    if (state == nullptr || page == nullptr || page->body_len != 80)
        return false;
    ogg_stream_reset_serialno(state, ogg_page_serialno(page));
    return true;
}

void Decapsulator::packetDecoded(const int16_t* samples, uint32_t size)
{
    if (m_player)
        m_player->inputNewDataFromBuffer(samples, size);
}

void Decapsulator::error(const char* text)
{
    SVoiceLog("error:%s", text != nullptr ? text : "");
}

void Decapsulator::playingingOver()
{
    if (m_delegate != nullptr)
        m_delegate->decapsulatingAndPlayingOver();
}
