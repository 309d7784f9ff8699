#pragma once

#include <cstdint>
#include <string>

#include "engine/base/io/SArchive.h"

class SGraphicObject;

/// A writing archive that collects the bytes in memory, so that the engine's own Serialize
/// writes a resource file the tools hand on as bytes. It reports the version the engine writes
/// (SGraphicObject::FILE_VERSION), so every class writes its current layout. Nothing is read.
/// One thread at a time.
class TMemoryWriteArchive : public SArchive
{
public:
    TMemoryWriteArchive();

    /// The whole resource file of `object` as SGraphicObject::Save writes it (magic, version,
    /// the object's name, then its Serialize); "" for a null object or a write that failed.
    static std::string ResourceFile(SGraphicObject* object);

    /// The bytes written so far.
    const std::string& Bytes() const { return m_bytes; }

    uint32_t Write(const void* bytes, uint32_t count) override;
    /// 1.
    uint32_t IsSaving() override { return 1; }
    /// The bytes written.
    uint32_t GetSize() override;
    /// The end: the archive only appends.
    uint32_t Tell() override;
    /// Nothing moves: the end.
    uint32_t Skip(uint32_t count) override;
    /// Nothing moves: the end.
    uint32_t Seek(uint32_t position) override;
    /// 1.
    int32_t IsEOF() override { return 1; }
    /// Nothing to close.
    void Close() override {}
    /// Nothing is read: 0.
    uint32_t Read(void* buffer, uint32_t count) override;
    /// As Write.
    uint32_t WriteData(const void* bytes, uint32_t count) override;
    /// SGraphicObject::FILE_VERSION unless set otherwise.
    uint32_t GetVersion() override { return m_version; }
    /// Nothing is read: 0.
    uint32_t FromDevice(void* buffer, uint32_t count) override;
    void SetVersion(uint32_t version) override { m_version = version; }

private:
    std::string m_bytes;
    uint32_t m_version;
};
