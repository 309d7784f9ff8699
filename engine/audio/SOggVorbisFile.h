#pragma once

#include <cstdint>
#include <memory>

class SPakfile;
struct OggVorbis_File;

/// How SOggVorbisFile::Decode ended.
enum SOggDecodeEnd : int32_t
{
    SOGG_DECODE_FULL = 0,   ///< the buffer holds stream data to its end (a loop may rewind inside)
    SOGG_DECODE_ENDED = 1,  ///< a stream that does not loop ended; the rest of the buffer is zero
    SOGG_DECODE_PAUSED = 2, ///< a looping stream with a loop pause ended; the rest is zero
};

/// An Ogg Vorbis stream decoded by vorbisfile from an engine file handle. The handle is the
/// stream's data source: it is not owned, and it may be closed between reads and opened again on
/// the same path (a stream read in pieces keeps no package file open).
///
/// Threads: one thread at a time.
class SOggVorbisFile
{
public:
    SOggVorbisFile();
    /// Closes the stream.
    ~SOggVorbisFile();
    SOggVorbisFile(const SOggVorbisFile&) = delete;
    SOggVorbisFile& operator=(const SOggVorbisFile&) = delete;

    /// Opens the stream over the open handle; 1, or 0 when the data is not Ogg Vorbis.
    int32_t Open(SPakfile* file);
    /// Closes the stream (not the handle); nothing when not open.
    void Close();
    /// 1 while open.
    int32_t IsOpen() const { return m_open; }

    /// The channel count of the current link, 0 when not open.
    uint32_t GetChannels();
    /// The sample rate of the current link, 0 when not open.
    int64_t GetRate();
    /// The samples per channel of the whole stream, or a negative value when unknown.
    int64_t GetTotalSamples();
    /// Decodes 16-bit signed little-endian interleaved samples into `buffer` until `size` bytes
    /// are written or the stream ends; the bytes written (never more than `size`).
    uint32_t Read(uint8_t* buffer, uint32_t size);
    /// Fills `size` bytes of `buffer` from the current position. At the end of the stream a
    /// looping stream without `loopPause` rewinds and goes on (one that yields nothing right after
    /// a rewind leaves the rest zero); otherwise the rest is zeroed. How it ended.
    SOggDecodeEnd Decode(uint8_t* buffer, uint32_t size, int32_t loop, uint32_t loopPause);
    /// Moves to a time in seconds (the end of the stream included); 1, or 0 when the stream
    /// cannot seek there.
    int32_t TimeSeek(double seconds);
    /// The stream time reached, in seconds (0 when not open).
    double TimeTell();

private:
    std::unique_ptr<OggVorbis_File> m_vorbis;
    int32_t m_open = 0;
};
