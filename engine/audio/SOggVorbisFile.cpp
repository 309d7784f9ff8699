#include "engine/audio/SOggVorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/pak/SPakfile.h"

namespace
{
size_t ReadSource(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    // vorbisfile asks for bytes (size 1); larger requests than a handle
    // reads at once are simply answered in part.
    const size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
    uint32_t got = 0;
    static_cast<SPakfile*>(source)->ReadFile(
        buffer, static_cast<uint32_t>(std::min<size_t>(wanted, UINT32_MAX)), &got);
    return got;
}

int SeekSource(void* source, ogg_int64_t offset, int whence)
{
    SPAKFILE_SET_ORIGIN origin = SPAKFILE_BEGIN;
    if (whence == SPAKFILE_CURRENT)
        origin = SPAKFILE_CURRENT;
    else if (whence == SPAKFILE_END)
        origin = SPAKFILE_END;
    int32_t high = static_cast<int32_t>(offset >> 32);
    const uint32_t at = static_cast<SPakfile*>(source)->SetFilePointer(
        static_cast<uint32_t>(offset), &high, origin);
    return at == 0xFFFFFFFFu ? -1 : 0;
}

// The handle belongs to the caller, who closes it.
int CloseSource(void* /*source*/)
{
    return 0;
}

long TellSource(void* source)
{
    const uint32_t at = static_cast<SPakfile*>(source)->GetFilePointer(nullptr);
    return at == 0xFFFFFFFFu ? -1 : static_cast<long>(at);
}
} // namespace

SOggVorbisFile::SOggVorbisFile() : m_vorbis(std::make_unique<OggVorbis_File>())
{
}

SOggVorbisFile::~SOggVorbisFile()
{
    Close();
}

int32_t SOggVorbisFile::Open(SPakfile* file)
{
    Close();
    if (file == nullptr)
        return 0;
    const ov_callbacks callbacks = {&ReadSource, &SeekSource, &CloseSource, &TellSource};
    if (ov_open_callbacks(file, m_vorbis.get(), nullptr, 0, callbacks) != 0)
        return 0;
    m_open = 1;
    return 1;
}

void SOggVorbisFile::Close()
{
    if (!m_open)
        return;
    ov_clear(m_vorbis.get());
    m_open = 0;
}

uint32_t SOggVorbisFile::GetChannels()
{
    const vorbis_info* info = m_open ? ov_info(m_vorbis.get(), -1) : nullptr;
    return info != nullptr && info->channels > 0 ? static_cast<uint32_t>(info->channels) : 0;
}

int64_t SOggVorbisFile::GetRate()
{
    const vorbis_info* info = m_open ? ov_info(m_vorbis.get(), -1) : nullptr;
    return info != nullptr ? static_cast<int64_t>(info->rate) : 0;
}

int64_t SOggVorbisFile::GetTotalSamples()
{
    return m_open ? static_cast<int64_t>(ov_pcm_total(m_vorbis.get(), -1)) : -1;
}

uint32_t SOggVorbisFile::Read(uint8_t* buffer, uint32_t size)
{
    if (!m_open || buffer == nullptr)
        return 0;
    uint32_t done = 0;
    while (done < size)
    {
        const int wanted = static_cast<int>(std::min<uint32_t>(size - done, INT_MAX));
        int link = 0;
        const long got = ov_read(m_vorbis.get(), reinterpret_cast<char*>(buffer + done), wanted,
                                 0 /* little-endian */, 2 /* 16-bit */, 1 /* signed */, &link);
        // A hole in the data is skipped; the end and real errors end the stream.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(std::min<long>(got, wanted));
    }
    return done;
}

SOggDecodeEnd SOggVorbisFile::Decode(uint8_t* buffer, uint32_t size, int32_t loop,
                                     uint32_t loopPause)
{
    if (buffer == nullptr || size == 0)
        return SOGG_DECODE_FULL;
    uint32_t done = 0;
    bool rewound = false;
    for (;;)
    {
        const uint32_t got = Read(buffer + done, size - done);
        done += got;
        if (done == size)
            return SOGG_DECODE_FULL;
        // The stream yields nothing more. Only a loop without a pause goes
        // on from the start; one that again yields nothing right after the
        // rewind has nothing to give.
        if (!loop || loopPause != 0 || (rewound && got == 0) || !TimeSeek(0.0))
            break;
        rewound = true;
    }
    std::memset(buffer + done, 0, size - done);
    if (!loop)
        return SOGG_DECODE_ENDED;
    return loopPause != 0 ? SOGG_DECODE_PAUSED : SOGG_DECODE_FULL;
}

int32_t SOggVorbisFile::TimeSeek(double seconds)
{
    if (!m_open || !(seconds >= 0.0))
        return 0;
    OggVorbis_File* vorbis = m_vorbis.get();
    const int64_t total = ov_pcm_total(vorbis, -1);
    const vorbis_info* info = ov_info(vorbis, 0);
    if (ov_streams(vorbis) == 1 && total >= 0 && info != nullptr && info->rate > 0)
    {
        // The time is turned into the nearest sample. The library cuts it
        // instead, and a time read back from a sample position often lies a
        // hair below it: that sample would be played twice. The end of the
        // stream is a place to be too (a piece may end exactly there), which
        // the library's time seek refuses.
        const double sample = std::round(seconds * double(info->rate));
        const int64_t target = sample < double(total) ? int64_t(sample) : total;
        return ov_pcm_seek(vorbis, target) == 0 ? 1 : 0;
    }
    return ov_time_seek(vorbis, seconds) == 0 ? 1 : 0;
}

double SOggVorbisFile::TimeTell()
{
    return m_open ? ov_time_tell(m_vorbis.get()) : 0.0;
}
