#pragma once

#include <cstdint>

#include "engine/base/io/SInput.h"
#include "engine/base/io/SOutput.h"

/// The stream through which an object's Serialize reads or writes its fields,
/// always in binary mode. It carries the version of the resource file it
/// belongs to, and a failure mark: once a read finds data that cannot be
/// taken (a value cut by the end of the data, a name longer than its buffer,
/// an object of an unknown class), the archive keeps the failure and reads
/// nothing more. One thread at a time.
class SArchive : public SOutput, public SInput
{
public:
    SArchive();
    ~SArchive() override;

    /// 1 when the archive writes, 0 when it reads.
    virtual uint32_t IsSaving() = 0;
    /// The size of the underlying file or image in bytes.
    virtual uint32_t GetSize() = 0;
    /// The current position.
    virtual uint32_t Tell() = 0;
    /// Moves the position forward by `count`; returns the new position.
    virtual uint32_t Skip(uint32_t count) = 0;
    /// Moves the position to `position` from the start; returns the new position.
    virtual uint32_t Seek(uint32_t position) = 0;
    /// 1 at or past the end, else 0.
    virtual int32_t IsEOF() = 0;
    /// Ends the archive.
    virtual void Close() = 0;
    /// Null in both archives.
    virtual void* GetBuffer();
    /// Reads up to `count` bytes; returns the count read (0 once failed).
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    /// Kept for later use; returns 0.
    virtual uint32_t Reserved();
    /// Writes the bytes; returns the count written.
    virtual uint32_t WriteData(const void* bytes, uint32_t count) = 0;
    /// The resource-file version the archive carries (0 until set).
    virtual uint32_t GetVersion();
    /// The raw read behind ReadBytes, which is Read; returns the count read (0 once failed).
    virtual uint32_t FromDevice(void* buffer, uint32_t count);

    /// Sets the version that Serialize sees (the file header's, while reading).
    virtual void SetVersion(uint32_t version);

    /// The bytes behind every typed read, from FromDevice: all `count` of them, or none. A read
    /// that finds fewer bytes leaves `buffer` unchanged, marks the archive failed and returns 0.
    uint32_t ReadBytes(void* buffer, uint32_t count) override;
    /// A 32-bit length, then the text into `buffer` (`size` bytes) with a terminator. A text that
    /// does not fit or ends early leaves an empty text and marks the archive failed.
    SInput& ReadCString(char* buffer, uint32_t size) override;

    /// 1 once a read has failed for good (data cut short, names too long, unknown classes),
    /// else 0.
    int32_t HasFailed() const { return m_failed; }
    /// Marks the archive failed: further reads return nothing.
    void SetFailed() { m_failed = 1; }

    /// The deepest that objects embedded in one another may nest in what is read: the reader
    /// of embedded objects goes down one call per level, so the data must not decide how deep.
    static constexpr int32_t MAX_EMBEDDED_DEPTH = 64;
    /// Enters one more level of embedded objects while reading; 1, or 0 with the archive marked
    /// failed when that would pass MAX_EMBEDDED_DEPTH. Each 1 is followed by LeaveEmbedded.
    int32_t EnterEmbedded();
    /// Leaves the level that EnterEmbedded entered.
    void LeaveEmbedded();

protected:
    int32_t m_failed = 0;

private:
    int32_t m_embeddedDepth = 0;
    uint32_t m_version = 0;
};
