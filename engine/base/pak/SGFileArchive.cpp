/*
 * Passes archive calls on to one package-system file, whose own position serves reads, writes and
 * seeks alike. The saving flag fixed at construction decides whether Open creates the file or
 * opens it for reading. A short write sets the failure mark, and from then on Read returns 0
 * without touching the file.
 */
#include "engine/base/pak/SGFileArchive.h"

SGFileArchive::SGFileArchive(uint32_t saving, uint32_t version) : m_saving(saving)
{
    SetVersion(version);
}

SGFileArchive::~SGFileArchive()
{
    m_file.Close();
}

int32_t SGFileArchive::Open(const char* path)
{
    if (m_saving)
        return m_file.Create(path, 1);
    return m_file.Open(path, nullptr, SPAKFILE_OPEN_READ);
}

uint32_t SGFileArchive::Write(const void* bytes, uint32_t count)
{
    // Starts at zero, so a call that leaves it unset counts as a short write unless `count` is
    // zero too.
    uint32_t written = 0;
    m_file.WriteFile(bytes, count, &written);
    // A short write leaves a broken file; the writer learns it from HasFailed.
    if (written != count)
        SetFailed();
    return written;
}

uint32_t SGFileArchive::IsSaving()
{
    return m_saving;
}

uint32_t SGFileArchive::GetSize()
{
    return m_file.GetFileSize(nullptr);
}

uint32_t SGFileArchive::Tell()
{
    return m_file.GetFilePointer(nullptr);
}

uint32_t SGFileArchive::Skip(uint32_t count)
{
    return m_file.SetFilePointer(count, nullptr, SPAKFILE_CURRENT);
}

uint32_t SGFileArchive::Seek(uint32_t position)
{
    return m_file.SetFilePointer(position, nullptr, SPAKFILE_BEGIN);
}

int32_t SGFileArchive::IsEOF()
{
    return m_file.IsEOF();
}

void SGFileArchive::Close()
{
    m_file.Close();
}

uint32_t SGFileArchive::Read(void* buffer, uint32_t count)
{
    if (m_failed)
        return 0;
    uint32_t read = 0;
    m_file.ReadFile(buffer, count, &read);
    return read;
}

uint32_t SGFileArchive::WriteData(const void* bytes, uint32_t count)
{
    return Write(bytes, count);
}
