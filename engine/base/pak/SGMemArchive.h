#pragma once

#include <cstdint>

#include "engine/base/io/SArchive.h"

/// A read-only archive over a file image in memory (the loader reads whole
/// resource files and parses them from memory). Writes are ignored. One
/// thread at a time.
class SGMemArchive : public SArchive
{
public:
    /// Reads the `size` bytes of `image` (a null image counts as empty); with `ownsImage` 1 the
    /// archive frees the image (an SCMalloc block) when closed or destroyed.
    SGMemArchive(const void* image, uint32_t size, uint32_t ownsImage);
    /// An empty archive, to be filled by Open.
    SGMemArchive();
    /// Releases an owned image.
    ~SGMemArchive() override;

    /// Replaces what the archive holds with the whole game file `path`, read through the
    /// package file system into an owned image with a zero byte after its end; the position
    /// is 0. 1, or 0 (the archive then empty) for a file that is missing, empty or cannot be
    /// read to its end.
    int32_t Open(const char* path);

    /// Releases an owned image and resets the archive to an empty one (failure mark cleared).
    void Close() override;

    // Reading.

    /// Copies up to `count` of the bytes left; returns the count copied (0 at the end or once
    /// failed).
    uint32_t Read(void* buffer, uint32_t count) override;
    /// The image size.
    uint32_t GetSize() override;
    /// The position.
    uint32_t Tell() override;
    /// Position = the smaller of position + count and the size; returns it.
    uint32_t Skip(uint32_t count) override;
    /// Position = `position`, not clamped; returns it.
    uint32_t Seek(uint32_t position) override;
    /// 1 when the position is at or past the size.
    int32_t IsEOF() override;

    // Writing, which a read-only archive ignores.

    /// 0.
    uint32_t IsSaving() override;
    /// Writes nothing; returns `count` unchanged.
    uint32_t Write(const void* bytes, uint32_t count) override;
    /// Writes nothing; returns 0.
    uint32_t WriteData(const void* bytes, uint32_t count) override;

private:
    const uint8_t* m_image;
    uint32_t m_position = 0;
    uint32_t m_size;
    uint32_t m_ownsImage;
};
