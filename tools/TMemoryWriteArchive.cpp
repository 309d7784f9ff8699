/*
 * Collects written bytes at the end of one string, so that an object's own Serialize can produce a
 * resource file in memory. ResourceFile writes the header first and then lets the object add
 * itself to the same archive; a position is the current end, and a read yields 0 bytes.
 */
#include "tools/TMemoryWriteArchive.h"

#include "engine/base/resource/SGraphicObject.h"

TMemoryWriteArchive::TMemoryWriteArchive() : m_version(SGraphicObject::FILE_VERSION)
{
}

std::string TMemoryWriteArchive::ResourceFile(SGraphicObject* object)
{
    if (object == nullptr)
        return std::string();
    TMemoryWriteArchive archive;
    archive.WriteUInt32(SGraphicObject::FILE_MAGIC);
    archive.WriteUInt32(SGraphicObject::FILE_VERSION);
    archive.WriteCString(object->GetName());
    object->Serialize(archive);
    // A failure drops the bytes collected so far, so the caller gets no partial file.
    return archive.HasFailed() != 0 ? std::string() : archive.m_bytes;
}

uint32_t TMemoryWriteArchive::Write(const void* bytes, uint32_t count)
{
    // A null or empty write adds nothing and returns 0.
    if (bytes == nullptr || count == 0)
        return 0;
    m_bytes.append(static_cast<const char*>(bytes), count);
    return count;
}

uint32_t TMemoryWriteArchive::GetSize()
{
    return static_cast<uint32_t>(m_bytes.size());
}

uint32_t TMemoryWriteArchive::Tell()
{
    return GetSize();
}

uint32_t TMemoryWriteArchive::Skip(uint32_t /*count*/)
{
    return GetSize();
}

uint32_t TMemoryWriteArchive::Seek(uint32_t /*position*/)
{
    return GetSize();
}

uint32_t TMemoryWriteArchive::Read(void* /*buffer*/, uint32_t /*count*/)
{
    return 0;
}

uint32_t TMemoryWriteArchive::WriteData(const void* bytes, uint32_t count)
{
    return Write(bytes, count);
}

uint32_t TMemoryWriteArchive::FromDevice(void* /*buffer*/, uint32_t /*count*/)
{
    return 0;
}
